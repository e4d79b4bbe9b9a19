#pragma once
// Court geometry of a diagram: the 3 m margin around a half or full court and the six
// rotation spots, in normalised court units.
#include "planner/diagram/DrillContent.h"

#include <QList>
#include <QMap>
#include <optional>
#include <utility>

struct CourtSpace {
    bool half = false;

    double length() const { return half ? 9.0 : 18.0; }
    static DrillContent::Point clamp(DrillContent::Point point, bool halfCourt);
    // Spots 1 to 6 in that order.
    static QList<std::pair<int, DrillContent::Point>> rotationSpots(bool halfCourt);
};

// Sets the court mode and clamps every marker, path and ink point into the new space
// (nothing is rescaled).
void setCourtMode(DrillContent& content, const QString& mode);

namespace DiagramSnapping {

struct Guide {
    DrillContent::Point from;
    DrillContent::Point to;
    bool operator==(const Guide&) const = default;
};

struct Result {
    DrillContent::Point point;
    std::optional<int> position; // the rotation spot snapped to
    QList<Guide> guides;
    bool operator==(const Result&) const = default;
};

// A dragged player: onto a rotation spot within 0.6 m, else into line (0.22 m) with
// `others`, with the guide lines to draw.
Result snap(DrillContent::Point point, const QList<DrillContent::Point>& others, bool halfCourt);
// Where a player placed near `point` goes: a free rotation spot within 0.8 m, else the point.
DrillContent::Point placementSpot(DrillContent::Point point, const QList<DrillContent::Point>& occupied, bool halfCourt);

} // namespace DiagramSnapping

namespace DiagramPlayback {

struct Frame {
    int phaseIndex = 0;
    std::optional<double> progress; // none while a phase is held
    QMap<QString, DrillContent::Point> positions;
    bool operator==(const Frame&) const = default;
};

QMap<QString, DrillContent::Point> markerPositions(const DrillContent::Phase& phase);
QMap<QString, DrillContent::Point> positions(const DrillContent::Phase& from, const DrillContent::Phase& to,
                                             double progress);
double duration(const DrillContent& content);
// None once the playback is over.
std::optional<Frame> frame(const DrillContent& content, double seconds, bool reduceMotion);
QList<double> phaseStartTimes(const DrillContent& content);

} // namespace DiagramPlayback

// Twice the signed distance of a three-point path's middle from its chord, over the
// chord's length; 0 for other paths.
double pathBend(const DrillContent::MovementPath& path, bool halfCourt);
// Where a path's handle and label sit.
std::optional<DrillContent::Point> pathHandlePoint(const DrillContent::MovementPath& path);
// The n + 1 points of the curve through a three-point list; other lists unchanged.
QList<DrillContent::Point> curvePoints(const QList<DrillContent::Point>& points, int segments);
std::optional<DrillContent::Point> bendHandlePoint(const QList<DrillContent::Point>& points);
