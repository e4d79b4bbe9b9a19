/*
 * Draws the court diagram back to front: surface and lines, snap targets, ghosts, ink and movement
 * paths, then the previews of a running gesture, each covering what came before. The phase
 * supplies the finished ink and paths, while the editor supplies the selection, ghosts and gesture
 * previews. Court positions pass through the projection into view points, and gaps, radii and pen
 * widths are then applied in view points. Finished strokes go through a cache of images shared by
 * every layer, and the previews are stroked directly.
 */
#include "planner/desktop/DiagramCourtLayer.h"

#include "planner/desktop/DrillMarks.h"

#include "design/BCPaint.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/store/DiagramEditor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// A pen whose dash lengths are given in points (QPen counts them in pen widths).
QPen pen(const QColor& colour, double width, QList<double> dashInPoints = {}, bool round = false) {
    // Dash lengths are divided by the width, so {7, 5} at width 2.5 becomes {2.8, 2}. Round caps
    // add half a width to both ends of a dash: that 7 point dash shows as 9.5 and its gap as 2.5.
    QPen p(colour, width);
    p.setCapStyle(round ? Qt::RoundCap : Qt::FlatCap);
    p.setJoinStyle(round ? Qt::RoundJoin : Qt::MiterJoin);
    p.setMiterLimit(10);
    if (!dashInPoints.isEmpty()) {
        QList<qreal> pattern;
        for (const double length : dashInPoints)
            pattern.append(length / width);
        p.setDashPattern(pattern);
        p.setDashOffset(0);
    }
    return p;
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Fills a triangle with its point at `tip`, aimed along the line from `before`. Its two sides are
// 11 long and open pi/7 (about 26 degrees) to either side, so the back edge lies about 9.9 behind
// the tip and is about 9.5 wide. Were both points equal, atan2 would give 0 and the head would
// point right.
void arrowHead(QPainter& painter, QPointF tip, QPointF before, const QColor& colour) {
    const double theta = std::atan2(tip.y() - before.y(), tip.x() - before.x());
    const double spread = std::numbers::pi / 7.0;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - 11.0 * QPointF(std::cos(theta - spread), std::sin(theta - spread)));
    head.lineTo(tip - 11.0 * QPointF(std::cos(theta + spread), std::sin(theta + spread)));
    head.closeSubpath();
    painter.fillPath(head, colour);
}

QPainterPath polyline(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// Polylines as drawn: their points on the canvas and their pens.
struct DiagramKeptStroke {
    // Points and pen together are the cache key, so a moved point, another colour or another width
    // each count as a new look.
    QList<QPointF> points;
    QPen pen;
    bool operator==(const DiagramKeptStroke&) const = default;
};

// Ink strokes run to thousands of points and curved arrows to dozens, and stroking them is
// most of a paint, while a drag moves one marker: each group of strokes is drawn once into an
// image per look, and the image after. Where the painter scales or places the canvas off
// whole pixels, they are drawn as they are.
void paintKeptStrokes(QPainter& painter, QList<DiagramKeptStroke> strokes) {
    if (strokes.isEmpty())
        return;
    // The kept image holds one pixel per unit. It matches direct drawing only under a pure shift
    // by whole pixels; a scale would blur it.
    const QTransform place = painter.deviceTransform();
    const bool whole = place.type() <= QTransform::TxTranslate && place.dx() == std::round(place.dx()) &&
                       place.dy() == std::round(place.dy());
    const auto strokeAll = [&](QPainter& p) {
        for (const auto& stroke : strokes)
            p.strokePath(polyline(stroke.points), stroke.pen);
    };
    if (!whole) {
        strokeAll(painter);
        return;
    }
    struct Kept {
        QList<DiagramKeptStroke> strokes;
        QImage image;
        QPoint at;
    };
    // One list serves all calls for the life of the process and has no lock, so painting must stay
    // on one thread.
    static QList<Kept> kept; // the looks drawn last, most recent first, within a budget of bytes
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept[i].strokes == strokes) {
            // A hit moves to the front, which keeps looks still in use away from the end where the
            // budget cuts. The entry is then read with first(), since index i no longer refers to
            // it.
            if (i > 0)
                kept.move(i, 0);
            painter.drawImage(kept.first().at, kept.first().image);
            return;
        }
    }
    QRectF reach;
    double widest = 0;
    for (const auto& stroke : strokes) {
        reach |= QPolygonF(stroke.points).boundingRect();
        widest = std::max(widest, stroke.pen.widthF());
    }
    // The points' bounds leave out the thickness of the line. A width of 3 reaches 1.5 beyond them
    // and gets a margin of 5, which also leaves room for smoothed edges. Rounding outwards to
    // whole pixels lets the image be placed without resampling.
    const QRect bounds = reach.adjusted(-widest - 2, -widest - 2, widest + 2, widest + 2).toAlignedRect();
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before strokes are blended onto
    // it.
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the image is drawn and moved. A new painter starts
        // without the caller's settings, hence antialiasing is set again.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Brings the top-left of the bounds to the image's origin; drawing the image at that same
        // corner undoes the shift.
        p.translate(-bounds.topLeft());
        strokeAll(p);
    }
    painter.drawImage(bounds.topLeft(), image);
    kept.prepend({std::move(strokes), std::move(image), bounds.topLeft()});
    constexpr qsizetype budget = 24 * 1024 * 1024;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        bytes += kept[i].image.sizeInBytes();
        // Entries are summed from the newest and cut where the total passes 24 MiB. At 4 bytes a
        // pixel an 800 by 600 image takes 1,920,000 bytes, so 13 of them fit. The newest entry
        // stays even if it exceeds the budget alone.
        if (bytes > budget && i > 0) {
            kept.resize(i);
            break;
        }
    }
}

QFont captionBold() {
    QFont font = BC::font(BC::TextStyle::caption, QFont::Bold);
    return font;
}

} // namespace

// Moves `from` along the straight line to `to` by the given distance: (0, 0) towards (100, 0) by
// 20 gives (20, 0). Points no further apart than that leave `from` where it is, which also avoids
// dividing by zero when they coincide.
QPointF DiagramCourtLayer::pulledTowards(QPointF from, QPointF to, double by) {
    const double d = distance(from, to);
    if (d <= by)
        return from;
    return from + (to - from) * (by / d);
}

// Projects the sampled curve and shortens the ends attached to markers, so the line stops outside
// their discs. With a radius of 16, a straight two-point path from x = 0 to x = 100 runs from 19
// to 77. The wider gap at the end leaves room for the arrow tip. Ends without a marker keep their
// place.
QList<QPointF> DiagramCourtLayer::drawnPoints(const DrillContent::MovementPath& path) const {
    QList<QPointF> points;
    for (const auto& p : curvePoints(path.points, 24))
        points.append(projection.viewPoint(p));
    // The trimming below reads the second and the last but one point, so it needs two. The empty
    // result tells paint to skip the path.
    if (points.size() < 2)
        return {};
    const double r = radiusPoints();
    if (path.fromMarkerId)
        points.first() = pulledTowards(points[0], points[1], r + 3);
    if (path.toMarkerId)
        points.last() = pulledTowards(points.last(), points[points.size() - 2], r + 7);
    return points;
}

void DiagramCourtLayer::paint(QPainter& painter, BCColorScheme scheme) const {
    using namespace DiagramPalette;
    const auto colour = [scheme](const BCColor& token) { return token.resolve(scheme); };
    // Paired with the restore at the end, so the caller gets its pen, brush, font and hints back.
    // An early return in between would leave the state unbalanced.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double R = radiusPoints();
    const bool half = projection.space.half;
    const double length = projection.space.length();
    const auto view = [this](double x, double y) { return projection.viewPoint({x, y}); };

    // 1. Court surface.
    painter.fillPath(BC::roundedRect(QRectF(QPointF(0, 0), projection.size), 12), colour(surround));
    // The projected corners may come out in either order; normalizing keeps width and height
    // positive.
    const QRectF court = QRectF(view(0, 0), view(1, 1)).normalized();
    painter.fillRect(court, colour(courtFloor));
    painter.setPen(pen(colour(courtLine), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(court);
    QPainterPath attack;
    // Distances are in metres from the y = 0 edge and become fractions of the length. On a full
    // court 18 long they give 1/3 and 2/3, 3 metres either side of the net at 0.5; a half court
    // has its net on the edge itself.
    for (const double metres : half ? QList<double>{3.0} : QList<double>{6.0, 12.0}) {
        attack.moveTo(view(0, metres / length));
        attack.lineTo(view(1, metres / length));
    }
    painter.strokePath(attack, pen(colour(courtLine), 1.5));
    const double netY = half ? 0.0 : 0.5;
    painter.setPen(pen(colour(net), half ? 6 : 4, {}, true));
    // The net overhangs each sideline by 0.4 of the court's 9 metre width, about 0.044 as a
    // fraction.
    painter.drawLine(view(-0.4 / 9.0, netY), view(1 + 0.4 / 9.0, netY));

    const auto preview = editor->preview();

    // 2. Snap targets of a snapping drag of one player.
    if (preview.moving.size() == 1 && editor->snapping()) {
        // The size check above makes firstKey valid. The marker may still be absent, and other
        // kinds of marker get no targets.
        const auto moving = editor->marker(preview.moving.firstKey());
        if (moving && moving->kind == u"participant") {
            QFont font = captionBold();
            painter.setFont(font);
            for (const auto& [number, spot] : CourtSpace::rotationSpots(half)) {
                const QPointF centre = projection.viewPoint(spot);
                QPainterPath ring;
                ring.addEllipse(centre, R + 6, R + 6);
                if (preview.snap && preview.snap->position == number)
                    painter.fillPath(ring, colour(spotTarget));
                painter.strokePath(ring, pen(colour(spotRing), 1.2, {4, 3}));
                // Text takes the painter's own pen, whereas strokePath is handed one, so the pen
                // must be set before the number is drawn.
                painter.setPen(colour(spotRing));
                const QPointF label(centre.x() + R + 8, centre.y() - R - 6);
                painter.drawText(QRectF(label - QPointF(20, 10), QSizeF(40, 20)), Qt::AlignCenter,
                                 QString::number(number));
            }
            if (preview.snap)
                for (const auto& guide : preview.snap->guides) {
                    // The loop variable hides the palette's colour of the same name, hence the
                    // full qualification.
                    painter.setPen(pen(colour(DiagramPalette::guide), 1, {4, 3}));
                    painter.drawLine(projection.viewPoint(guide.from), projection.viewPoint(guide.to));
                }
        }
    }

    // 3. Ghosts.
    for (const auto& ghost : editor->ghostMarkers()) {
        const bool isPlayer = ghost.kind == u"participant";
        const double r = isPlayer ? R : 0.6 * R;
        const QPointF a = projection.viewPoint(ghost.from);
        const QPointF b = projection.viewPoint(ghost.to);
        // Dashes of 0.1 with round caps show as dots 2.5 across, about 6 apart.
        painter.setPen(pen(colour(ghostTrail), 2.5, {0.1, 6}, true));
        // Both ends are measured from the untouched centres. For a player with R = 16 the trail
        // starts 18 from the old place and stops 20 short of the new one.
        painter.drawLine(pulledTowards(a, b, r + 2), pulledTowards(b, a, r + 4));
        QPainterPath disc;
        disc.addEllipse(a, r, r);
        painter.fillPath(disc, colour(ghostFill));
        painter.strokePath(disc, pen(colour(ghostOutline), 1.5, {3, 3}));
        if (isPlayer && playerName) {
            painter.setFont(BC::systemFont(0.7 * r, QFont::Bold));
            painter.setPen(colour(ghostOutline));
            painter.drawText(QRectF(a - QPointF(r, r), QSizeF(2 * r, 2 * r)), Qt::AlignCenter, playerName(ghost.markerID));
        }
    }

    // Shared by finished ink and the ink preview, so a line being drawn looks like an unselected
    // finished one.
    const auto inkPen = [&](bool selected) { return drillmarks::inkPen(R, selected, scheme); };

    // 4. Ink, then movement paths.
    if (showsPaths) {
        // The ink forms one group and thus one image; changing, adding or selecting a stroke makes
        // a new look for the whole group.
        QList<DiagramKeptStroke> ink;
        for (const auto& stroke : phase.inkStrokes) {
            if (stroke.points.size() < 2)
                continue;
            QList<QPointF> points;
            points.reserve(stroke.points.size());
            for (const auto& p : stroke.points)
                points.append(projection.viewPoint(p));
            ink.append({std::move(points), inkPen(editor->selectedInkID() == stroke.id)});
        }
        paintKeptStrokes(painter, std::move(ink));
        for (const auto& path : phase.movementPaths) {
            const QList<QPointF> points = drawnPoints(path);
            if (points.size() < 2)
                continue;
            const bool selected = editor->selectedPathID() == path.id;
            const bool ball = path.kind == u"ball";
            const QColor tint = selected ? colour(accent) : colour(ball ? ballPath : runPath);
            // Each path is a group of its own, so bending one leaves the images of the others
            // usable. Balls get a solid line, other kinds a dashed one.
            paintKeptStrokes(painter, {{points, ball ? pen(tint, 3, {}, true) : pen(tint, 2.5, {7, 5}, true)}});
            arrowHead(painter, points.last(), points[points.size() - 2], tint);
            const auto caption = path.displayLabel();
            const auto anchorPoint = pathHandlePoint(path);
            if (caption && anchorPoint) {
                const QPointF anchor = projection.viewPoint(*anchorPoint);
                const QFont font = captionBold();
                // Wraps the caption within a width of 200. The pill adds 8 at each side and 3
                // above and below, so a text of 60 by 14 gets a pill of 76 by 20 with a corner
                // radius of 10.
                const QRectF measured =
                    QFontMetricsF(font).boundingRect(QRectF(0, 0, 200, 40), Qt::TextWordWrap, *caption);
                const double w = measured.width(), h = measured.height();
                const QRectF pill(anchor.x() - w / 2 - 8, anchor.y() - h / 2 - 3, w + 16, h + 6);
                painter.fillPath(BC::roundedRect(pill, pill.height() / 2), selected ? colour(accent) : colour(ballPath));
                painter.setFont(font);
                painter.setPen(selected ? QColor(Qt::white) : colour(pathLabelText));
                painter.drawText(pill, Qt::AlignCenter, *caption);
            } else if (selected && anchorPoint && path.points.size() <= 3) {
                // The handle shares its spot with the caption, so it appears where there is none,
                // and just for a selected path of at most three points.
                QPainterPath handle;
                handle.addEllipse(projection.viewPoint(*anchorPoint), 7, 7);
                painter.fillPath(handle, Qt::white);
                painter.strokePath(handle, pen(colour(accent), 2.5));
            }
        }
    }

    // 5. Gesture previews.
    if (const auto arrow = preview.arrow) {
        // A target id that matches no marker leaves `target` empty: the arrow then ends at the
        // pointer's own end point, without a ring.
        const auto target = arrow->targetMarkerID ? editor->marker(*arrow->targetMarkerID) : std::nullopt;
        const QPointF end = target ? view(target->x, target->y) : projection.viewPoint(arrow->end);
        const QPointF start = projection.viewPoint(arrow->start);
        // Uses the same gaps as drawnPoints. The end is trimmed first and the start is then pulled
        // towards that trimmed end.
        const QPointF lineEnd = target ? pulledTowards(end, start, R + 7) : end;
        const QPointF lineStart = arrow->fromMarkerID ? pulledTowards(start, lineEnd, R + 3) : start;
        // Without an explicit kind, a target id makes it a ball and its absence a run. This tests
        // the id, not the marker found, so an unmatched id still reads as "Ball".
        const QString kind = arrow->kind.value_or(arrow->targetMarkerID ? QStringLiteral("ball") : QStringLiteral("run"));
        const QColor tint = colour(accent);
        painter.setPen(kind == u"run" ? pen(tint, 3, {7, 5}, true) : pen(tint, 3, {}, true));
        painter.drawLine(lineStart, lineEnd);
        arrowHead(painter, lineEnd, lineStart, tint);
        if (target) {
            QPainterPath ring;
            ring.addEllipse(end, R + 6, R + 6);
            painter.strokePath(ring, pen(tint, 3));
        }
        QString label = QStringLiteral("Run");
        if (kind == u"ball")
            label = target ? QStringLiteral("Pass to ") + (playerName ? playerName(target->id) : QString())
                           : QStringLiteral("Ball");
        const QFont font = captionBold();
        painter.setFont(font);
        painter.setPen(tint);
        const double h = QFontMetricsF(font).height();
        // The label starts 14 right of the arrow's end and is centred 14 above it, measured from
        // the untrimmed end.
        painter.drawText(QRectF(end.x() + 14, end.y() - 14 - h / 2, 400, h), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    if (preview.ink.size() >= 2) {
        QList<QPointF> points;
        for (const auto& p : preview.ink)
            points.append(projection.viewPoint(p));
        // Stroked directly, so a half-drawn line does not push finished looks out of the kept
        // images.
        painter.strokePath(polyline(points), inkPen(false));
    }
    if (const auto marquee = preview.marquee) {
        // A marquee may be dragged in any direction, so its two corners come in no fixed order.
        const QRectF rect = QRectF(projection.viewPoint(marquee->first), projection.viewPoint(marquee->second)).normalized();
        painter.fillRect(rect, colour(marqueeFill));
        painter.setPen(pen(colour(accent), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    if (const auto placement = preview.placement) {
        QPainterPath ring;
        ring.addEllipse(projection.viewPoint(*placement), R + 4, R + 4);
        painter.fillPath(ring, colour(selectionFill));
        painter.strokePath(ring, pen(colour(accent), 2, {6, 4}));
    }
    painter.restore();
}
