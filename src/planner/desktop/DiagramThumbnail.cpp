#include "planner/desktop/DiagramThumbnail.h"

#include "design/BCEnvironment.h"
#include "planner/desktop/DiagramMarkerToken.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/diagram/CourtSpace.h"

#include <QPainter>
#include <QPainterPath>

DiagramThumbnail::DiagramThumbnail(DrillContent::Phase phase, DrillContent::Court court, Assignments assignments,
                                   QWidget* parent)
    : QWidget(parent), m_phase(std::move(phase)), m_court(std::move(court)), m_assignments(std::move(assignments)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiagramThumbnail::setPhase(DrillContent::Phase phase, DrillContent::Court court, Assignments assignments) {
    if (phase == m_phase && court == m_court && assignments == m_assignments)
        return;
    m_phase = std::move(phase);
    m_court = std::move(court);
    m_assignments = std::move(assignments);
    update();
}

QRectF DiagramThumbnail::courtLines(QSizeF size, const DrillContent::Court& court) {
    const double s = size.height() / 15.0;
    return {3 * s, 3 * s, (court.mode == u"HALF" ? 9.0 : 18.0) * s, 9 * s};
}

QPointF DiagramThumbnail::markerPoint(QSizeF size, const DrillContent::Court& court, DrillContent::Point p) {
    return placeOnCourt(courtLines(size, court), p);
}

QVariant DiagramThumbnail::drillPictureMarks() const {
    DrillPictureMarks marks;
    marks.court = courtLines(QSizeF(size()), m_court);
    for (const auto& marker : m_phase.markers)
        if (marker.kind != u"note")
            marks.markers.append({{marker.x, marker.y}, markerPoint(QSizeF(size()), m_court, {marker.x, marker.y})});
    return QVariant::fromValue(marks);
}

void DiagramThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QSizeF(size()), m_phase, m_court, m_assignments, BCEnvironment::instance().colorScheme(this));
}

void DiagramThumbnail::paint(QPainter& painter, QSizeF size, const DrillContent::Phase& phase,
                             const DrillContent::Court& court, const Assignments& assignments, BCColorScheme scheme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool half = court.mode == u"HALF";
    const double s = size.height() / 15.0;
    const QRectF lines = courtLines(size, court);
    const auto map = [&](const DrillContent::Point& p) { return markerPoint(size, court, p); };
    painter.fillRect(QRectF(QPointF(0, 0), size), DiagramPalette::surround.resolve(scheme));
    painter.fillRect(lines, DiagramPalette::courtFloor.resolve(scheme));
    const double net = half ? 3 * s : 12 * s;
    painter.setPen(QPen(DiagramPalette::net.resolve(scheme), 2));
    painter.drawLine(QPointF(net, 12 * s), QPointF(net, 3 * s));
    for (const auto& path : phase.movementPaths) {
        const auto points = curvePoints(path.points, 24);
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
        if (!ball)
            pen.setDashPattern({3 / 1.2, 2 / 1.2});
        painter.strokePath(line, pen);
    }
    painter.setPen(Qt::NoPen);
    for (const auto& marker : phase.markers) {
        if (marker.kind == u"note")
            continue;
        double radius = 2.5;
        QColor colour = Qt::white;
        if (marker.kind == u"participant") {
            radius = 4;
            colour = (!half && marker.y < 0.5 ? DiagramPalette::playerFar : DiagramPalette::playerNear).resolve(scheme);
            if (TrainingBlock::isOpenSlot(marker, assignments)) {
                paintOpenSlotDisc(painter, map({marker.x, marker.y}), radius, colour, 1);
                painter.setPen(Qt::NoPen);
                continue;
            }
        } else if (marker.kind == u"cone") {
            colour = DiagramPalette::coneFill.resolve(scheme);
        }
        painter.setBrush(colour);
        painter.drawEllipse(map({marker.x, marker.y}), radius, radius);
    }
    painter.restore();
}
