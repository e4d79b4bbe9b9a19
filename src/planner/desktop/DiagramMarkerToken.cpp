/*
 * Measures and paints a single marker token. look() sorts the marker into a case, and both
 * bounds() and paint() switch on that case, so a change to the halo, caption or object size in one
 * has to be matched in the other. Painting goes from back to front: selection or hover ring, then
 * the body drawn by drillmarks, then a player's caption. The painter's state is saved first and
 * restored at the end.
 */
#include "planner/desktop/DiagramMarkerToken.h"

#include "design/BCPaint.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DrillMarks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// A circle's border laid inside its edge.
void insideRing(QPainter& painter, QPointF centre, double diameter, const QPen& pen) {
    // A pen straddles its path, so the radius shrinks by half the pen's width. For a diameter of
    // 44 and a pen of 3 it is 20.5, and the outer edge falls at 22.
    const double r = diameter / 2 - pen.widthF() / 2;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
}

void disc(QPainter& painter, QPointF centre, double diameter, const QColor& fill) {
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    painter.fillPath(path, fill);
}

// Never below 10: a radius of 16 gives 9.92 and is raised to 10, while 20 gives 12.4. Measuring
// and drawing share this font, which keeps the caption inside its bounds.
QFont captionFont(double radius, QFont::Weight weight) { return BC::systemFont(std::max(0.62 * radius, 10.0), weight); }

} // namespace

// The order counts: a set player decides before the kind is read, a participant without one is an
// open slot, and a kind not named here is taken for a cart.
DiagramMarkerToken::Look DiagramMarkerToken::look() const {
    if (player)
        return Look::player;
    if (marker.kind == u"participant")
        return Look::openSlot;
    if (marker.kind == u"note")
        return Look::note;
    if (marker.kind == u"cone")
        return Look::cone;
    if (marker.kind == u"ball")
        return Look::ball;
    return Look::cart;
}

QRectF DiagramMarkerToken::bounds(QPointF centre) const {
    const double r = radius;
    switch (look()) {
    case Look::player: {
        // Half of the 2 * r + 12 selection disc in paint(). It is counted whether or not the token
        // is selected, so selecting or hovering doesn't change the bounds.
        const double halo = r + 6;
        const QFontMetricsF metrics(captionFont(r, QFont::DemiBold));
        QString caption = player->firstName();
        if (!playsAs.isEmpty())
            caption += QLatin1Char(' ') + playsAs;
        const double captionWidth = metrics.horizontalAdvance(caption) + 4;
        const double width = std::max(2 * halo, captionWidth);
        return QRectF(centre.x() - width / 2, centre.y() - halo, width, halo + r + 2 + metrics.height());
    }
    case Look::openSlot: {
        const double halo = r + 6;
        return QRectF(centre - QPointF(halo, halo), QSizeF(2 * halo, 2 * halo));
    }
    case Look::note:
        return drillmarks::noteCard(centre, marker.label.value_or(QString()), r);
    case Look::cone:
    case Look::ball:
    case Look::cart: {
        // The object and its selection halo.
        const double side = 2 * (drillmarks::objectShare * r + 4);
        return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    }
    return {};
}

void DiagramMarkerToken::paint(QPainter& painter, QPointF centre, BCColorScheme scheme, drillmarks::Log* log) const {
    using namespace DiagramPalette;
    const auto colour = [scheme](const BCColor& token) { return token.resolve(scheme); };
    const double r = radius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (look()) {
    case Look::player: {
        // Selection hides hover: a selected token under the pointer shows only the filled disc and
        // its ring.
        if (selected) {
            disc(painter, centre, 2 * r + 12, colour(selectionFill));
            insideRing(painter, centre, 2 * r + 12, QPen(colour(accent), 3));
        } else if (hovered) {
            QColor ring = colour(accent);
            ring.setAlphaF(ring.alphaF() * 0.6);
            insideRing(painter, centre, 2 * r + 8, QPen(ring, 2));
        }
        // From here to the end of the case this local hides the disc() helper, so the halo has to
        // be drawn above it.
        drillmarks::Player disc;
        disc.farSide = farSide;
        disc.fillIn = fillIn;
        disc.text = player->initials();
        drillmarks::paintPlayer(painter, centre, r, disc, drillmarks::Detail::written, scheme, log,
                                {marker.x, marker.y});
        // The caption row: first name, then what the player plays as; never truncated.
        const QFont nameFont = captionFont(r, QFont::DemiBold);
        const QFont asFont = captionFont(r, QFont::Normal);
        const QString name = player->firstName();
        const double nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
        const double asWidth = playsAs.isEmpty() ? 0 : 2 + QFontMetricsF(asFont).horizontalAdvance(playsAs);
        const double height = QFontMetricsF(nameFont).height();
        // Centres name and position as one row. With widths of 40 and 20 plus the gap of 2, the
        // name starts 31 left of the centre and the position 11 right of it.
        double x = centre.x() - (nameWidth + asWidth) / 2;
        const double top = centre.y() + r + 2;
        painter.setFont(nameFont);
        painter.setPen(colour(playerNameText));
        painter.drawText(QRectF(x, top, nameWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!playsAs.isEmpty()) {
            x += nameWidth + 2;
            painter.setFont(asFont);
            painter.setPen(colour(playsAsText));
            painter.drawText(QRectF(x, top, asWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, playsAs);
        }
        break;
    }
    case Look::openSlot: {
        if (selected) {
            disc(painter, centre, 2 * r + 12, colour(selectionFill));
            insideRing(painter, centre, 2 * r + 12, QPen(colour(accent), 3));
        } else if (hovered) {
            QColor ring = colour(accent);
            ring.setAlphaF(ring.alphaF() * 0.6);
            insideRing(painter, centre, 2 * r + 8, QPen(ring, 2));
        }
        drillmarks::Player disc;
        disc.farSide = farSide;
        disc.open = true;
        disc.text = slotTag;
        drillmarks::paintPlayer(painter, centre, r, disc, drillmarks::Detail::written, scheme, log,
                                {marker.x, marker.y});
        break;
    }
    case Look::note:
        // The selected flag is handed on, as no halo is drawn here for a note.
        drillmarks::paintNote(painter, centre, marker.label.value_or(QString()), r, selected, scheme, log,
                              {marker.x, marker.y});
        break;
    case Look::cone:
    case Look::ball:
    case Look::cart: {
        const double halo = drillmarks::objectShare * r + 4;
        if (selected && look() != Look::cart) {
            disc(painter, centre, 2 * halo, colour(selectionFill));
            insideRing(painter, centre, 2 * halo, QPen(colour(accent), 2));
        }
        drillmarks::paintObject(painter, centre, r, marker.kind, beside, scheme, log, {marker.x, marker.y});
        break;
    }
    }
    painter.restore();
}
