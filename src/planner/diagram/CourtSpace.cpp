/*
 * Works in normalised court units, where x runs from 0 to 1 over 9 m and y over 9 m or 18 m, so
 * distances are scaled to metres before they are compared. The snapping functions pull a player to
 * a rotation spot or into line with others, and otherwise clamp the point to the margin. Playback
 * turns a time into a held phase or an interpolated step between two phases. The path functions
 * measure and draw three-point curves.
 */
#include "planner/diagram/CourtSpace.h"

#include <algorithm>
#include <cmath>

// The 3 m margin is 3/9 = 1/3 across the court. Along it, it is also 1/3 on a half court but 3/18
// = 1/6 on a full one, so y = 1.3 is kept on a half court and becomes 7/6 on a full one.
DrillContent::Point CourtSpace::clamp(DrillContent::Point point, bool halfCourt) {
    const double low = halfCourt ? -1.0 / 3.0 : -1.0 / 6.0;
    const double high = halfCourt ? 4.0 / 3.0 : 7.0 / 6.0;
    return {std::min(std::max(point.x, -1.0 / 3.0), 4.0 / 3.0), std::min(std::max(point.y, low), high)};
}

// On a full court the spots lie in the half with the larger y: 9 + 1.8 = 10.8 m gives y = 0.6 for
// the front row, where a half court gives 1.8 / 9 = 0.2.
QList<std::pair<int, DrillContent::Point>> CourtSpace::rotationSpots(bool halfCourt) {
    const double length = halfCourt ? 9.0 : 18.0;
    const double front = (halfCourt ? 1.8 : 10.8) / length;
    const double back = (halfCourt ? 6.5 : 15.5) / length;
    return {{1, {7.65 / 9, back}}, {2, {7.65 / 9, front}}, {3, {0.5, front}},
            {4, {1.35 / 9, front}}, {5, {1.35 / 9, back}}, {6, {0.5, back}}};
}

// Any mode other than HALF is handled as a full court. The half court allows the wider range of y,
// so a switch to HALF moves no point that was within the full court's range, while the reverse can
// pull points in.
void setCourtMode(DrillContent& content, const QString& mode) {
    content.court.mode = mode;
    const bool half = mode == QStringLiteral("HALF");
    for (auto& phase : content.phases) {
        for (auto& marker : phase.markers) {
            const auto p = CourtSpace::clamp({marker.x, marker.y}, half);
            marker.x = p.x;
            marker.y = p.y;
        }
        for (auto& path : phase.movementPaths)
            for (auto& point : path.points)
                point = CourtSpace::clamp(point, half);
        for (auto& stroke : phase.inkStrokes)
            for (auto& point : stroke.points)
                point = CourtSpace::clamp(point, half);
    }
}

namespace {

using Point = DrillContent::Point;

double courtLength(bool half) { return half ? 9.0 : 18.0; }
double distanceInMetres(Point a, Point b, bool half) {
    return std::hypot((a.x - b.x) * 9.0, (a.y - b.y) * courtLength(half));
}
double clampX(double x) { return std::min(std::max(x, -1.0 / 3.0), 4.0 / 3.0); }
double clampY(double y, bool half) { return CourtSpace::clamp({0, y}, half).y; }

qint64 transitionOf(const DrillContent& content, int index) {
    return content.phases[index].transitionMs.value_or(content.playback.transitionMs);
}

} // namespace

namespace DiagramSnapping {

// Rotation spots win over alignment. They are at least 3.15 m apart, so at most one lies within
// 0.6 m and the search order doesn't matter.
Result snap(Point point, const QList<Point>& others, bool halfCourt) {
    for (const auto& [number, spot] : CourtSpace::rotationSpots(halfCourt))
        if (distanceInMetres(point, spot, halfCourt) < 0.6)
            return {spot, number, {}};
    if (others.isEmpty())
        return {CourtSpace::clamp(point, halfCourt), std::nullopt, {}};
    const double length = courtLength(halfCourt);
    double cx = point.x * 9.0;
    double cy = point.y * length;
    QList<Guide> guides;
    // Each neighbour is compared with the coordinates as earlier neighbours have already shifted
    // them, so the order of others can affect the result.
    for (const Point& other : others) {
        const double ox = other.x * 9.0;
        const double oy = other.y * length;
        if (std::abs(cx - ox) < 0.22) {
            const double x = clampX(ox / 9.0);
            guides.append(Guide{{x, clampY((std::min(cy, oy) - 0.8) / length, halfCourt)},
                                {x, clampY((std::max(cy, oy) + 0.8) / length, halfCourt)}});
            cx = ox;
        }
        if (std::abs(cy - oy) < 0.22) {
            const double y = clampY(oy / length, halfCourt);
            guides.append(Guide{{clampX((std::min(cx, ox) - 0.8) / 9.0), y}, {clampX((std::max(cx, ox) + 0.8) / 9.0), y}});
            cy = oy;
        }
    }
    return {CourtSpace::clamp({cx / 9.0, cy / length}, halfCourt), std::nullopt, guides};
}

Point placementSpot(Point point, const QList<Point>& occupied, bool halfCourt) {
    for (const auto& [number, spot] : CourtSpace::rotationSpots(halfCourt)) {
        if (distanceInMetres(point, spot, halfCourt) >= 0.8)
            continue;
        const Point candidate = spot;
        // A marker within 0.3 m occupies the spot; the new player then stays at the clamped point
        // and isn't stacked on it.
        const bool taken = std::any_of(occupied.begin(), occupied.end(),
                                       [&](const Point& o) { return distanceInMetres(o, candidate, halfCourt) < 0.3; });
        if (!taken)
            return spot;
    }
    return CourtSpace::clamp(point, halfCourt);
}

} // namespace DiagramSnapping

namespace DiagramPlayback {

QMap<QString, Point> markerPositions(const DrillContent::Phase& phase) {
    QMap<QString, Point> map;
    for (const auto& marker : phase.markers)
        if (!map.contains(marker.id))
            map.insert(marker.id, {marker.x, marker.y});
    return map;
}

// Partners are found by crossPhaseKey, but the result is keyed by the ids in the target phase. A
// marker new there stands at its final place from the start, and one missing there is dropped.
// From x = 0.2 to 0.6, progress 0.25 gives 0.3.
QMap<QString, Point> positions(const DrillContent::Phase& from, const DrillContent::Phase& to, double progress) {
    QMap<QString, Point> map;
    for (const auto& marker : to.markers) {
        const QString key = marker.crossPhaseKey();
        const auto source = std::find_if(from.markers.begin(), from.markers.end(),
                                         [&](const auto& m) { return m.crossPhaseKey() == key; });
        if (source == from.markers.end())
            map.insert(marker.id, {marker.x, marker.y});
        else
            map.insert(marker.id, {source->x + (marker.x - source->x) * progress,
                                   source->y + (marker.y - source->y) * progress});
    }
    return map;
}

// Seconds for a 650 ms hold per phase plus the transitions into phases 1 and up; phase 0's own
// transition doesn't count. Three phases with 800 ms transitions give 1950 + 1600 = 3550 ms, so
// 3.55.
double duration(const DrillContent& content) {
    const int n = int(content.phases.size());
    if (n == 0)
        return 0;
    qint64 total = 650 * qint64(n);
    for (int i = 1; i < n; ++i)
        total += transitionOf(content, i);
    return double(total) / 1000.0;
}

std::optional<Frame> frame(const DrillContent& content, double seconds, bool reduceMotion) {
    if (content.phases.isEmpty())
        return std::nullopt;
    double t = std::isnan(seconds) || seconds < 0 ? 0 : seconds * 1000.0;
    int i = 0;
    // Each round takes one hold and one transition off t. With two phases and an 800 ms
    // transition, 850 ms leaves 200 ms of movement, so p = 0.25 and eased = 0.125; from 2100 ms on
    // there is no frame.
    while (true) {
        if (t < 650)
            return Frame{i, std::nullopt, markerPositions(content.phases[i])};
        if (i == content.phases.size() - 1)
            return std::nullopt;
        t -= 650;
        const double move = std::max<qint64>(transitionOf(content, i + 1), 1);
        if (t < move) {
            const double p = t / move;
            // Quadratic easing in and out, its halves meeting at 0.5. Reduced motion shows the
            // target positions at once, while the reported progress stays the linear p.
            const double eased = reduceMotion ? 1.0 : (p < 0.5 ? 2 * p * p : 1 - (2 - 2 * p) * (2 - 2 * p) / 2);
            return Frame{i, p, positions(content.phases[i], content.phases[i + 1], eased)};
        }
        t -= move;
        ++i;
    }
}

QList<double> phaseStartTimes(const DrillContent& content) {
    QList<double> starts;
    if (content.phases.isEmpty())
        return starts;
    qint64 sum = 0;
    starts.append(0);
    for (int i = 1; i < content.phases.size(); ++i) {
        sum += transitionOf(content, i);
        starts.append(double(sum) / 1000.0);
    }
    return starts;
}

} // namespace DiagramPlayback

double pathBend(const DrillContent::MovementPath& path, bool halfCourt) {
    if (path.points.size() != 3)
        return 0;
    const double length = courtLength(halfCourt);
    const Point a{path.points[0].x * 9, path.points[0].y * length};
    const Point m{path.points[1].x * 9, path.points[1].y * length};
    const Point c{path.points[2].x * 9, path.points[2].y * length};
    const Point d{c.x - a.x, c.y - a.y};
    const double len = std::hypot(d.x, d.y);
    if (len == 0)
        return 0;
    // Unit normal of the chord, so the sign of the bend tells the side. A 6 m chord with its
    // middle 0.45 m off gives 2 * 0.45 / 6 = 0.15.
    const Point n{-d.y / len, d.x / len};
    return 2 * ((m.x - (a.x + c.x) / 2) * n.x + (m.y - (a.y + c.y) / 2) * n.y) / len;
}

std::optional<Point> bendHandlePoint(const QList<Point>& points) {
    if (points.size() == 3)
        return points[1];
    if (points.size() == 2)
        return Point{(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2};
    return std::nullopt;
}

std::optional<Point> pathHandlePoint(const DrillContent::MovementPath& path) {
    if (path.points.isEmpty())
        return std::nullopt;
    if (path.points.size() == 3)
        return path.points[1];
    return bendHandlePoint({path.points.first(), path.points.last()});
}

QList<Point> curvePoints(const QList<Point>& points, int segments) {
    if (points.size() != 3 || segments <= 0)
        return points;
    const Point a = points[0], b = points[1], c = points[2];
    // Control point of a quadratic Bézier curve, chosen so that the curve passes through b at t =
    // 0.5: for y values 0, 1, 0 it is 2, and 2 * 0.5 * 0.5 * 2 = 1.
    const Point k{2 * b.x - (a.x + c.x) / 2, 2 * b.y - (a.y + c.y) / 2};
    QList<Point> curve;
    for (int j = 0; j <= segments; ++j) {
        const double t = double(j) / segments;
        const double u = 1 - t;
        curve.append({u * u * a.x + 2 * u * t * k.x + t * t * c.x, u * u * a.y + 2 * u * t * k.y + t * t * c.y});
    }
    return curve;
}
