/*
 * Draws one phase of a drill through a single static paint routine that serves both the widget and
 * callers with their own painter. paintEvent passes it the stored phase, court and assignments;
 * drillPictureMarks runs it on a recording painter with a log, to report what is drawn. courtLines
 * and paint each derive the same scale from the height, so the two must change together.
 */
#include "planner/desktop/DiagramThumbnail.h"

#include "design/BCEnvironment.h"
#include "planner/desktop/DrillMarks.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/diagram/CourtSpace.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>

DiagramThumbnail::DiagramThumbnail(DrillContent::Phase phase, DrillContent::Court court, Assignments assignments,
                                   QWidget* parent)
    : QWidget(parent), m_phase(std::move(phase)), m_court(std::move(court)), m_assignments(std::move(assignments)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiagramThumbnail::setPhase(DrillContent::Phase phase, DrillContent::Court court, Assignments assignments) {
    // Equal values return early, so passing the same phase again causes no repaint.
    if (phase == m_phase && court == m_court && assignments == m_assignments)
        return;
    m_phase = std::move(phase);
    m_court = std::move(court);
    m_assignments = std::move(assignments);
    update();
}

QRectF DiagramThumbnail::courtLines(QSizeF size, const DrillContent::Court& court) {
    const double s = size.height() / 15.0;
    // The height is split into 3 units of surround, 9 of court and 3 of surround. At a height of
    // 150 a unit is 10, so the lines start at (30, 30) and measure 180 by 90, or 90 by 90 for a
    // half court.
    return {3 * s, 3 * s, (court.mode == u"HALF" ? 9.0 : 18.0) * s, 9 * s};
}

QPointF DiagramThumbnail::markerPoint(QSizeF size, const DrillContent::Court& court, DrillContent::Point p) {
    return placeOnCourt(courtLines(size, court), p);
}

QVariant DiagramThumbnail::drillPictureMarks() const {
    return drillPictureMarks(QSizeF(size()), m_phase, m_court, m_assignments, BCEnvironment::instance().colorScheme(this));
}

QVariant DiagramThumbnail::drillPictureMarks(QSizeF size, const DrillContent::Phase& phase,
                                             const DrillContent::Court& court, const Assignments& assignments,
                                             BCColorScheme scheme, QPointF at) {
    // What paint() draws, run again with its drawings recorded.
    QPicture picture;
    QPainter painter(&picture);
    drillmarks::Log painted;
    paint(painter, size, phase, court, assignments, scheme, &painted);
    painter.end();
    // paint works from the origin, so the court's rectangle is moved by the offset here, and the
    // offset is handed on with the log.
    return QVariant::fromValue(drillmarks::pictureMarks(courtLines(size, court).translated(at), true, &phase,
                                                        drillmarks::Detail::plain, painted, at));
}

void DiagramThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QSizeF(size()), m_phase, m_court, m_assignments, BCEnvironment::instance().colorScheme(this));
}

void DiagramThumbnail::paint(QPainter& painter, QSizeF size, const DrillContent::Phase& phase,
                             const DrillContent::Court& court, const Assignments& assignments, BCColorScheme scheme,
                             drillmarks::Log* log) {
    // The painter may belong to a caller, so its state is saved here and restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool half = court.mode == u"HALF";
    const double s = size.height() / 15.0;
    const QRectF lines = courtLines(size, court);
    const auto map = [&](const DrillContent::Point& p) { return markerPoint(size, court, p); };
    painter.fillRect(QRectF(QPointF(0, 0), size), DiagramPalette::surround.resolve(scheme));
    painter.fillRect(lines, DiagramPalette::courtFloor.resolve(scheme));
    // The net stands at the left edge of a half court and midway on a full one: with s at 10, x is
    // 30 or 120, the latter being 30 plus half of 180.
    const double net = half ? 3 * s : 12 * s;
    painter.setPen(QPen(DiagramPalette::net.resolve(scheme), 2));
    painter.drawLine(QPointF(net, 12 * s), QPointF(net, 3 * s));
    for (const auto& path : phase.movementPaths) {
        const auto points = curvePoints(path.points, 24);
        // A line needs two points, and this check also keeps points.first() below from meeting an
        // empty list.
        if (points.size() < 2)
            continue;
        QPainterPath line;
        line.moveTo(map(points.first()));
        for (qsizetype i = 1; i < points.size(); ++i)
            line.lineTo(map(points[i]));
        const bool ball = path.kind == QStringLiteral("ball");
        QPen pen((ball ? DiagramPalette::ballPath : DiagramPalette::runPath).resolve(scheme), 1.2);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt counts dashes in pen widths, so dividing by 1.2 gives dashes 3 units long with gaps
        // of 2. The flat cap keeps them so; Qt's default square cap would lengthen each dash.
        if (!ball)
            pen.setDashPattern({3 / 1.2, 2 / 1.2});
        painter.strokePath(line, pen);
    }
    drillmarks::Phase marks;
    marks.phase = &phase;
    marks.half = half;
    // This closure and the player one below refer to paint's arguments, so marks must not be used
    // after paint returns.
    marks.map = map;
    marks.playerRadius = 4;
    marks.player = [&](const DrillContent::Marker& marker) {
        drillmarks::Player player;
        player.open = TrainingBlock::isOpenSlot(marker, assignments);
        return player;
    };
    drillmarks::paintPhase(painter, marks, scheme, log);
    painter.restore();
}
