#include "planner/desktop/DiagramMarkerToken.h"

#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "planner/desktop/DiagramPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {

// A circle's border laid inside its edge.
void insideRing(QPainter& painter, QPointF centre, double diameter, const QPen& pen) {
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

QFont captionFont(double radius, QFont::Weight weight) { return BC::systemFont(std::max(0.62 * radius, 10.0), weight); }

QFont noteFont(double radius) { return BC::systemFont(std::max(0.66 * radius, 11.0), QFont::DemiBold); }

// The note's text frame: at most 220 points wide with padding, two lines.
QSizeF noteSize(const QString& text, double radius) {
    const QFontMetricsF metrics(noteFont(radius));
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, 220 - 16, 2 * metrics.lineSpacing()),
                                                 Qt::TextWordWrap, text);
    const double height = std::min(measured.height(), 2 * metrics.lineSpacing());
    return {std::min(measured.width(), 220.0 - 16) + 16, height + 8};
}

} // namespace

void paintOpenSlotDisc(QPainter& painter, QPointF centre, double radius, const QColor& side, double ringWidth) {
    painter.save();
    QColor wash = side;
    wash.setAlphaF(side.alphaF() * 0.35);
    disc(painter, centre, 2 * radius, wash);
    QPen dashed(side, ringWidth);
    if (ringWidth > 0)
        dashed.setDashPattern({3.2 / 1.6, 2.4 / 1.6});
    insideRing(painter, centre, 2 * radius, dashed);
    painter.restore();
}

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
    case Look::note: {
        const QSizeF size = noteSize(marker.label.value_or(QString()), r);
        return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    }
    case Look::cone:
        return QRectF(centre - QPointF(0.9 * r, 0.9 * r), QSizeF(1.8 * r, 1.8 * r));
    case Look::ball: {
        const double side = 0.85 * r * 1.2 + 8;
        return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    case Look::cart:
        return QRectF(centre - QPointF(0.6 * r, 0.6 * r), QSizeF(1.2 * r, 1.2 * r));
    }
    return {};
}

void DiagramMarkerToken::paint(QPainter& painter, QPointF centre, BCColorScheme scheme) const {
    using namespace DiagramPalette;
    const auto colour = [scheme](const BCColor& token) { return token.resolve(scheme); };
    const double r = radius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (look()) {
    case Look::player: {
        if (selected) {
            disc(painter, centre, 2 * r + 12, colour(selectionFill));
            insideRing(painter, centre, 2 * r + 12, QPen(colour(accent), 3));
        } else if (hovered) {
            QColor ring = colour(accent);
            ring.setAlphaF(ring.alphaF() * 0.6);
            insideRing(painter, centre, 2 * r + 8, QPen(ring, 2));
        }
        disc(painter, centre, 2 * r, colour(farSide ? playerFar : playerNear));
        insideRing(painter, centre, 2 * r, QPen(Qt::white, 2));
        if (fillIn) {
            QPen dashed(colour(fillInRing), 2.5);
            dashed.setDashPattern({5 / 2.5, 3 / 2.5});
            insideRing(painter, centre, 2 * r + 8, dashed);
        }
        painter.setFont(BC::systemFont(0.74 * r, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)), Qt::AlignCenter, player->initials());
        // The caption row: first name, then what the player plays as; never truncated.
        const QFont nameFont = captionFont(r, QFont::DemiBold);
        const QFont asFont = captionFont(r, QFont::Normal);
        const QString name = player->firstName();
        const double nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
        const double asWidth = playsAs.isEmpty() ? 0 : 2 + QFontMetricsF(asFont).horizontalAdvance(playsAs);
        const double height = QFontMetricsF(nameFont).height();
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
        const QColor side = colour(farSide ? playerFar : playerNear);
        paintOpenSlotDisc(painter, centre, r, side, 2.5);
        painter.setFont(BC::systemFont(0.66 * r, QFont::Bold));
        painter.setPen(side);
        painter.drawText(QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)), Qt::AlignCenter, slotTag);
        break;
    }
    case Look::note: {
        const QString text = marker.label.value_or(QString());
        const QRectF card = bounds(centre);
        const QPainterPath shape = BC::roundedRect(card, 6);
        painter.fillPath(shape, colour(noteFill));
        const double border = selected ? 2 : 1;
        painter.strokePath(BC::roundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2), 6),
                           QPen(colour(selected ? accent : noteBorder), border));
        painter.setFont(noteFont(r));
        painter.setPen(colour(noteText));
        painter.setClipRect(card);
        painter.drawText(card.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
        break;
    }
    case Look::cone: {
        const QRectF frame = bounds(centre);
        if (selected) {
            disc(painter, centre, frame.width(), colour(selectionFill));
            insideRing(painter, centre, frame.width(), QPen(colour(accent), 2));
        }
        BCIcon::paint(painter, frame, QStringLiteral("cone.fill"), colour(coneFill), 1.1 * r);
        break;
    }
    case Look::ball: {
        const QRectF frame = bounds(centre);
        if (selected) {
            disc(painter, centre, frame.width(), colour(selectionFill));
            insideRing(painter, centre, frame.width(), QPen(colour(accent), 2));
        }
        const QRectF glyph = frame.adjusted(4, 4, -4, -4);
        disc(painter, centre, glyph.width() - 4, Qt::white);
        BCIcon::paint(painter, glyph, QStringLiteral("volleyball.fill"), colour(net), 0.85 * r);
        break;
    }
    case Look::cart:
        BCIcon::paint(painter, bounds(centre), QStringLiteral("cart.fill"), colour(runPath), r);
        break;
    }
    painter.restore();
}
