/*
 * Turns the markers and ink of one drill phase into painted shapes and, on request, a log of where
 * they landed. paintPhase drives it: stored points go through the caller's map, ink is stroked
 * first, arrange settles order and places, and the note, object and player painters draw the
 * result. Those three painters append to the log while their own painter state is still in force,
 * and pictureMarks later combines that log with the phase's stored markers. No state is kept here
 * between calls.
 */
#include "planner/desktop/DrillMarks.h"

#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "planner/desktop/DiagramPalette.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace drillmarks {

namespace {

void record(Log* log, const QPainter& painter, const QString& kind, DrillContent::Point point, QPointF centre,
            double radius, QSizeF extent, const QString& look, bool beside = false) {
    if (!log)
        return;
    // The square root of the determinant gives the length scale even when the painter is rotated
    // or mirrored: a picture drawn at twice its size has determinant 4, so a radius of 6 is logged
    // as 12.
    const QTransform& t = painter.worldTransform();
    // A uniform scale in the pictures that draw scaled; the sizes follow it.
    const double scale = std::sqrt(std::abs(t.determinant()));
    // The point stays in the drill's own coordinates while the centre is in device coordinates, so
    // a reader of the log can match a drawing to its stored marker.
    log->append({kind, point, t.map(centre), radius * scale, extent * scale, look, beside, false});
}

void disc(QPainter& painter, QPointF centre, double radius, const QColor& fill) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    painter.fillPath(path, fill);
}

// A circle's border laid inside a circle of `radius`, filled as an outline so thin rings
// draw alike on every surface (a thin pen would take the raster's hairline path).
void insideRing(QPainter& painter, QPointF centre, double radius, const QPen& pen) {
    // Half the pen's width comes off so that the ring's outer edge lands on the radius: radius 10
    // with a 1.3 pen strokes a circle of 9.35, covering 8.7 to 10. The floor of 0 covers a pen
    // wider than the whole disc.
    const double r = std::max(0.0, radius - pen.widthF() / 2);
    QPainterPath circle;
    circle.addEllipse(centre, r, r);
    // The stroker takes width, caps, joins and dashes from the pen, so dashed rings come out as
    // filled outlines too.
    QPainterPathStroker stroker(pen);
    painter.fillPath(stroker.createStroke(circle), pen.color());
}

// Takes the dash and gap in painter units, whereas Qt counts a dash pattern in pen widths: width
// 2, on 4 and off 3 become {2, 1.5}. A width of 0 stays solid, since dividing by it would give no
// usable pattern.
QPen dashed(const QColor& colour, double width, double on, double off) {
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (width > 0)
        pen.setDashPattern({on / width, off / width});
    return pen;
}

double ringWidth(double radius) { return std::clamp(0.13 * radius, 0.6, 2.5); }

// The initials fit a disc from this radius on.
constexpr double kTextRadius = 5.5;

} // namespace

int layer(const QString& kind) {
    if (kind == u"note")
        return 0;
    if (kind == u"participant")
        return 2;
    // A kind not named above shares the layer of balls and cones, so arrange may move it off a
    // player, and paintPhase sends it to paintObject.
    return 1;
}

QList<DrillContent::Marker> layered(QList<DrillContent::Marker> markers) {
    // The sort has to be stable: markers within one layer compare equal, and their stored order
    // decides which covers which.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto& a, const auto& b) { return layer(a.kind) < layer(b.kind); });
    return markers;
}

// Keeps the direction from the player to the object and changes only the distance. With a player
// radius of 10 and an object radius of 6, the object's centre ends 10 + 0.35 * 6 = 12.1 from the
// player's centre, so it still overlaps the disc's edge a little.
QPointF besideDisc(QPointF disc, double radius, QPointF centre, double objectRadius) {
    QLineF out(disc, centre);
    // Straight on the disc's centre: out to its upper right, clear of a caption under it.
    if (out.length() < 0.1 * radius)
        out = QLineF(disc, disc + QPointF(1, -1));
    out.setLength(radius + besideShare * objectRadius);
    return out.p2();
}

QPointF heldInSight(QPointF centre, QSizeF extent, const QRectF& sight) {
    // A thing too large for the sight makes from exceed to, which std::clamp does not allow, so it
    // is centred instead. In a sight from 0 to 100 with half-size 10, a centre at 97 moves to 90;
    // in one from 0 to 15 the limits are 10 and 5, giving 7.5.
    const auto hold = [](double at, double from, double to) {
        return from > to ? (from + to) / 2 : std::clamp(at, from, to);
    };
    return {hold(centre.x(), sight.left() + extent.width(), sight.right() - extent.width()),
            hold(centre.y(), sight.top() + extent.height(), sight.bottom() - extent.height())};
}

QList<Placed> arrange(const QList<DrillContent::Marker>& markers,
                      const std::function<QPointF(const DrillContent::Marker&)>& at, double playerRadius, bool notes) {
    // Three lists joined at the end give the stacking: notes and free objects, then players, then
    // objects moved off a player. The players must all be gathered before the overlap test starts.
    QList<Placed> below, players, above;
    const double objectRadius = objectShare * playerRadius;
    for (const auto& marker : layered(markers)) {
        if (marker.kind == u"note" && !notes)
            continue;
        Placed placed{marker, at(marker), false};
        if (layer(marker.kind) == 2)
            players.append(placed);
        else
            below.append(placed);
    }
    for (qsizetype i = 0; i < below.size();) {
        Placed& object = below[i];
        // Notes share this list but stay where they are, even on top of a player's place.
        if (layer(object.marker.kind) != 1) {
            ++i;
            continue;
        }
        // The first player whose disc it would overlap, in drawing order.
        const auto on = std::find_if(players.cbegin(), players.cend(), [&](const Placed& p) {
            // Two circles overlap when their centres are closer than the sum of their radii: with
            // a player radius of 10 the object's is 6, so a distance of 15 counts and exactly 16
            // does not.
            return QLineF(p.centre, object.centre).length() < playerRadius + objectRadius;
        });
        if (on == players.cend()) {
            ++i;
            continue;
        }
        object.centre = besideDisc(on->centre, playerRadius, object.centre, objectRadius);
        object.beside = true;
        above.append(object);
        // The index stays put because the next object slides into this place; advancing here would
        // skip it.
        below.removeAt(i);
    }
    return below + players + above;
}

void paintPlayer(QPainter& painter, QPointF centre, double radius, const Player& player, Detail detail,
                 BCColorScheme scheme, Log* log, DrillContent::Point point) {
    using namespace DiagramPalette;
    // Save and restore keep the hint, font and pen set here from leaking into the caller's next
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor side = (player.farSide ? playerFar : playerNear).resolve(scheme);
    const double ring = ringWidth(radius);
    if (player.open) {
        QColor wash = side;
        // An open slot is a wash at 35 percent of the side colour's own opacity, so a colour that
        // is already translucent stays in proportion.
        wash.setAlphaF(side.alphaF() * 0.35f);
        disc(painter, centre, radius, wash);
        insideRing(painter, centre, radius, dashed(side, ring, 2 * ring, 1.5 * ring));
    } else {
        disc(painter, centre, radius, side);
        insideRing(painter, centre, radius, QPen(courtLine.resolve(scheme), ring));
    }
    if (player.fillIn) {
        const double width = std::clamp(0.16 * radius, 0.8, 2.5);
        // insideRing measures from the outer edge, so the extra 2 * width + 1 leaves a gap of
        // width + 1 round the disc. At radius 10 the width is 1.6: the ring covers 12.6 to 14.2.
        insideRing(painter, centre, radius + 2 * width + 1, dashed(fillInRing.resolve(scheme), width, 2 * width, 1.2 * width));
    }
    if (detail == Detail::written && radius >= kTextRadius && !player.text.isEmpty()) {
        painter.setFont(BC::systemFont(std::max(0.74 * radius, 1.0), QFont::Bold));
        // White would be lost on the pale wash of an open slot, so its text takes the side's full
        // colour.
        painter.setPen(player.open ? side : QColor(Qt::white));
        // The box is three discs wide, giving a longer text room to stay centred on the player
        // while it runs past the disc.
        painter.drawText(QRectF(centre.x() - 3 * radius, centre.y() - radius, 6 * radius, 2 * radius), Qt::AlignCenter,
                         player.text);
    }
    // The logged radius and extent are the disc's alone; the fill-in ring outside it is not
    // counted.
    record(log, painter, QStringLiteral("participant"), point, centre, radius, QSizeF(radius, radius),
           player.open ? QStringLiteral("player/open") : QStringLiteral("player"));
    painter.restore();
}

void paintObject(QPainter& painter, QPointF centre, double playerRadius, const QString& kind, bool beside,
                 BCColorScheme scheme, Log* log, DrillContent::Point point) {
    using namespace DiagramPalette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double r = objectShare * playerRadius;
    const double line = std::clamp(0.14 * r, 0.5, 2.0);
    // Beside a player: a ring in the court's line colour parts it from his disc.
    if (beside)
        disc(painter, centre, r + line, courtLine.resolve(scheme));
    QString look;
    if (kind == u"ball") {
        look = QStringLiteral("ball");
        disc(painter, centre, r, Qt::white);
        const QColor seam = net.resolve(scheme);
        insideRing(painter, centre, r, QPen(seam, line));
        // Seams are left out below a ball radius of 3, which is a player radius of 5.
        if (r >= 3) {
            // Two seams bending across the ball.
            QPainterPath seams;
            seams.moveTo(centre + QPointF(-r * 0.95, -r * 0.25));
            seams.quadTo(centre + QPointF(0, r * 0.35), centre + QPointF(r * 0.95, -r * 0.25));
            seams.moveTo(centre + QPointF(-r * 0.2, -r * 0.97));
            seams.quadTo(centre + QPointF(-r * 0.05, 0), centre + QPointF(-r * 0.55, r * 0.8));
            painter.fillPath(QPainterPathStroker(QPen(seam, line * 0.8)).createStroke(seams), seam);
        }
    } else if (kind == u"cone") {
        look = QStringLiteral("cone");
        QPainterPath cone;
        cone.moveTo(centre.x(), centre.y() - r);
        cone.lineTo(centre.x() + 0.9 * r, centre.y() + 0.8 * r);
        cone.lineTo(centre.x() - 0.9 * r, centre.y() + 0.8 * r);
        cone.closeSubpath();
        painter.fillPath(cone, coneFill.resolve(scheme));
    } else {
        look = QStringLiteral("cart");
        BCIcon::paint(painter, QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)), QStringLiteral("cart.fill"),
                      runPath.resolve(scheme), 1.6 * r);
    }
    record(log, painter, kind, point, centre, r, QSizeF(r, r), look, beside);
    painter.restore();
}

// The floor of 11 holds until the player radius reaches about 16.7, so notes in smaller pictures
// do not shrink with the discs.
double noteFontSize(double playerRadius) { return std::max(0.66 * playerRadius, 11.0); }

// Font and padding must match those in paintNote, or the text would wrap differently from how it
// was measured here. At a player radius of 10 and a width limit of 220, the padding is 5 a side
// and the text gets 210.
QRectF noteCard(QPointF centre, const QString& text, double playerRadius, double maxWidth) {
    const QFontMetricsF metrics(BC::systemFont(noteFontSize(playerRadius), QFont::DemiBold));
    const double padX = std::max(4.0, 0.5 * playerRadius), padY = std::max(2.0, 0.25 * playerRadius);
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, maxWidth - 2 * padX, 2 * metrics.lineSpacing()),
                                                 Qt::TextWordWrap, text);
    // Qt's measured rectangle can exceed the one it was given when the text does not fit, so both
    // sides are capped before the padding goes on.
    const QSizeF size(std::min(measured.width(), maxWidth - 2 * padX) + 2 * padX,
                      std::min(measured.height(), 2 * metrics.lineSpacing()) + 2 * padY);
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void paintNote(QPainter& painter, QPointF centre, const QString& text, double playerRadius, bool selected,
               BCColorScheme scheme, Log* log, DrillContent::Point point, double maxWidth) {
    using namespace DiagramPalette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF card = noteCard(centre, text, playerRadius, maxWidth);
    const double corner = std::min(6.0, card.height() / 3);
    painter.fillPath(BC::roundedRect(card, corner), noteFill.resolve(scheme));
    const double border = selected ? 2 : 1;
    // The outline is inset by half its width, which keeps the selected border of 2 inside the same
    // card as the plain border of 1.
    painter.strokePath(BC::roundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2), corner),
                       QPen((selected ? accent : noteBorder).resolve(scheme), border));
    painter.setFont(BC::systemFont(noteFontSize(playerRadius), QFont::DemiBold));
    painter.setPen(noteText.resolve(scheme));
    // Text beyond the two lines the card allows is cut at its edge; intersecting keeps any clip
    // the caller had set.
    painter.setClipRect(card, Qt::IntersectClip);
    const double padX = std::max(4.0, 0.5 * playerRadius), padY = std::max(2.0, 0.25 * playerRadius);
    painter.drawText(card.adjusted(padX, padY, -padX, -padY), Qt::AlignCenter | Qt::TextWordWrap, text);
    record(log, painter, QStringLiteral("note"), point, card.center(), std::min(card.width(), card.height()) / 2,
           card.size() / 2, QStringLiteral("note"));
    painter.restore();
}

double inkWidth(double playerRadius) { return std::clamp(0.2 * playerRadius, 0.8, 3.0); }

QPen inkPen(double playerRadius, bool selected, BCColorScheme scheme) {
    const double width = inkWidth(playerRadius) * (selected ? 5.0 / 3 : 1);
    QPen pen(DiagramPalette::inkLine.resolve(scheme), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The dashes are 9 on and 5 off in painter units, divided by the width for Qt. inkWidth is at
    // least 0.8, so the division cannot meet zero.
    if (selected)
        pen.setDashPattern({9 / width, 5 / width});
    return pen;
}

void paintInk(QPainter& painter, const QPolygonF& line, double playerRadius, bool selected, BCColorScheme scheme) {
    // A single point has no length to stroke, so such a stroke leaves no mark.
    if (line.size() < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addPolygon(line);
    painter.strokePath(path, inkPen(playerRadius, selected, scheme));
    painter.restore();
}

void paintPhase(QPainter& painter, const Phase& what, BCColorScheme scheme, Log* log) {
    // Without a phase nothing is drawn. With one, map must be set, because calling an empty
    // std::function throws; player and noteText may be left empty.
    if (!what.phase)
        return;
    const bool written = showsNotesAndInk(what.detail);
    if (written)
        for (const auto& stroke : what.phase->inkStrokes) {
            QPolygonF line;
            for (const auto& p : stroke.points)
                line << what.map(p);
            paintInk(painter, line, what.playerRadius, false, scheme);
        }
    const auto at = [&](const DrillContent::Marker& m) { return what.map({m.x, m.y}); };
    for (const Placed& placed : arrange(what.phase->markers, at, what.playerRadius, written)) {
        const auto& marker = placed.marker;
        const DrillContent::Point point{marker.x, marker.y};
        if (marker.kind == u"note") {
            const QString label = marker.label.value_or(QString());
            paintNote(painter, placed.centre, what.noteText ? what.noteText(label) : label, what.playerRadius, false,
                      scheme, log, point, 18 * what.playerRadius);
        } else if (marker.kind == u"participant") {
            Player player = what.player ? what.player(marker) : Player{};
            // Set after the callback, so it overrides whatever side that returned. On a full court
            // y 0.49 is the far side and 0.5 the near one; on a half court everyone is near.
            player.farSide = !what.half && marker.y < 0.5;
            paintPlayer(painter, placed.centre, what.playerRadius, player, what.detail, scheme, log, point);
        } else {
            paintObject(painter, placed.centre, what.playerRadius, marker.kind, placed.beside, scheme, log, point);
        }
    }
}

DrillPictureMarks pictureMarks(QRectF court, bool landscape, const DrillContent::Phase* phase, Detail detail,
                               const Log& painted, QPointF offset) {
    DrillPictureMarks marks;
    marks.court = court;
    marks.landscape = landscape;
    marks.showsNotes = showsNotesAndInk(detail);
    // Lists the phase's markers, notes included, even when the detail leaves notes undrawn;
    // showsNotes tells a reader which case applies.
    if (phase)
        for (const auto& marker : phase->markers)
            marks.shown.append({marker.kind, {marker.x, marker.y}});
    // Each mark is copied, so the offset does not alter the caller's log.
    for (DrillPaintedMark mark : painted) {
        mark.centre += offset;
        marks.painted.append(mark);
    }
    return marks;
}

} // namespace drillmarks
