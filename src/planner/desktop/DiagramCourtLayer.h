#pragma once
// Everything of one court-diagram phase that is not a marker, painted in one pass: the
// court, the rotation spots and guides of a snapping drag, the ghosts of the previous
// phase, ink, movement arrows with heads and labels, and the previews of the gesture in
// progress. It only draws; the court canvas builds one for every paint.
#include "design/BrindleTokens.h"
#include "planner/desktop/DiagramProjection.h"

#include <QList>
#include <QPointF>
#include <functional>

class DiagramEditor;
class QPainter;

struct DiagramCourtLayer {
    const DiagramEditor* editor = nullptr;
    DrillContent::Phase phase;
    DiagramProjection projection;
    double tokenRadius = 0.42; // metres
    bool showsPaths = true;
    // What stands for a marker's player in ghosts and in "Pass to " (its initials).
    std::function<QString(const QString& markerID)> playerName;

    // The token radius in points.
    double radiusPoints() const { return tokenRadius * projection.scale(); }
    void paint(QPainter& painter, BCColorScheme scheme) const;

    // The points a movement path is drawn through, its ends pulled back from the
    // markers it joins; fewer than two points draw nothing.
    QList<QPointF> drawnPoints(const DrillContent::MovementPath& path) const;
    // `from` moved towards `to` by `by`, when they lie farther apart than that.
    static QPointF pulledTowards(QPointF from, QPointF to, double by);
};
