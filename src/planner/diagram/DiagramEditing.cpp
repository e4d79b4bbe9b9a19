/*
 * Changes a DrillContent in place for edits to markers, notes, the ball, phases and paths. A
 * marker has its own entry in each phase, and edits find its namesakes through crossPhaseKey,
 * while paths refer to marker ids within their own phase. Aligning, distributing and placing an
 * existing ball hand their targets to moveMarkers, which clamps them and decides which phases
 * follow. Edits that move or remove existing markers finish with reattachPaths, so that tied path
 * ends sit on their markers again.
 */
#include "planner/diagram/DiagramEditing.h"

#include "base/CharacterCount.h"

#include "planner/diagram/CourtSpace.h"

#include <algorithm>
#include <cmath>

namespace DiagramEditing {

namespace {

using Point = DrillContent::Point;

double lengthOf(bool half) { return half ? 9.0 : 18.0; }

bool inRange(int index, const DrillContent& content) { return index >= 0 && index < content.phases.size(); }

// Returns the first match or null. The pointer goes into phase.markers, so it must not be kept
// across an append or a removal.
DrillContent::Marker* firstWithKey(DrillContent::Phase& phase, const QString& key) {
    for (auto& marker : phase.markers)
        if (crossPhaseKey(marker) == key)
            return &marker;
    return nullptr;
}

void place(DrillContent::Marker& marker, Point point) {
    marker.x = point.x;
    marker.y = point.y;
}

// The chosen markers of a phase in phase order, and their spreads in metres.
struct Chosen {
    QList<DrillContent::Marker> markers;
    double across = 0;
    double along = 0;
};

Chosen chosen(const QSet<QString>& ids, const DrillContent::Phase& phase, bool half) {
    Chosen result;
    for (const auto& marker : phase.markers)
        if (ids.contains(marker.id))
            result.markers.append(marker);
    // On an empty list minmax_element returns end iterators, which must not be dereferenced below.
    if (result.markers.isEmpty())
        return result;
    auto [minX, maxX] = std::minmax_element(result.markers.begin(), result.markers.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(result.markers.begin(), result.markers.end(),
                                            [](const auto& a, const auto& b) { return a.y < b.y; });
    result.across = (maxX->x - minX->x) * 9.0;
    result.along = (maxY->y - minY->y) * lengthOf(half);
    return result;
}

// The path's end points in metres and back.
Point toMetres(Point p, bool half) { return {p.x * 9.0, p.y * lengthOf(half)}; }
Point fromMetres(Point p, bool half) { return {p.x / 9.0, p.y / lengthOf(half)}; }

// Rebuilds the path from its two ends and drops whatever lay between. Coinciding ends give no
// direction to bend in, so such a path gets no middle point.
void bendPath(double bend, bool useBend, DrillContent::MovementPath& path, bool half) {
    if (path.points.isEmpty())
        return;
    const Point first = path.points.first();
    const Point last = path.points.last();
    const Point a = toMetres(first, half);
    const Point b = toMetres(last, half);
    const Point d{b.x - a.x, b.y - a.y};
    const double length = std::hypot(d.x, d.y);
    if (useBend && length > 0) {
        // The middle is offset at right angles to the chord by half the bend times its length:
        // from (0, 0) to (6, 0) m, a bend of 0.15 puts it at (3, 0.45). pathBend reads 0.15 back
        // unless the clamp moved the point.
        const Point middle{(a.x + b.x) / 2 - bend * 0.5 * d.y, (a.y + b.y) / 2 + bend * 0.5 * d.x};
        path.points = {first, CourtSpace::clamp(fromMetres(middle, half), half), last};
    } else {
        path.points = {first, last};
    }
}

} // namespace

// arrowType searches this list, so a ball type left out here would be read back as pass.
QList<ArrowType> allArrowTypes() {
    return {ArrowType::run, ArrowType::serve, ArrowType::pass, ArrowType::set, ArrowType::attack, ArrowType::free};
}

QString rawValue(ArrowType type) {
    switch (type) {
    case ArrowType::run: return QStringLiteral("run");
    case ArrowType::serve: return QStringLiteral("serve");
    case ArrowType::pass: return QStringLiteral("pass");
    case ArrowType::set: return QStringLiteral("set");
    case ArrowType::attack: return QStringLiteral("attack");
    case ArrowType::free: return QStringLiteral("free");
    }
    return {};
}

QString title(ArrowType type) {
    QString raw = rawValue(type);
    return raw.left(1).toUpper() + raw.mid(1);
}

// A path that isn't of kind ball is a run whatever its ballAction holds; a ball path with a
// missing or unknown action counts as pass.
ArrowType arrowType(const DrillContent::MovementPath& path) {
    if (path.kind != QStringLiteral("ball"))
        return ArrowType::run;
    for (ArrowType type : allArrowTypes())
        if (type != ArrowType::run && path.ballAction == rawValue(type))
            return type;
    return ArrowType::pass;
}

QString crossPhaseKey(const DrillContent::Marker& marker) { return marker.crossPhaseKey(); }

// A pinned marker moves in every phase that has it. Any other moves in this phase and in the
// following ones for as long as it still stood at its old place: with x = 0.5 in phases 0 to 2 and
// 0.7 in phase 3, a move to 0.6 in phase 0 changes phases 0 to 2. Ids not found in the phase are
// skipped.
void moveMarkers(const QMap<QString, Point>& targets, int phaseIndex, DrillContent& content) {
    if (!inRange(phaseIndex, content))
        return;
    const bool half = content.isHalfCourt();
    QSet<int> changed;
    // QMap iterates its keys in ascending order.
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        auto& markers = content.phases[phaseIndex].markers;
        const auto found =
            std::find_if(markers.begin(), markers.end(), [&](const auto& m) { return m.id == it.key(); });
        if (found == markers.end())
            continue;
        const QString key = crossPhaseKey(*found);
        // Read before the marker is placed, since later phases are compared with the old position.
        const Point before{found->x, found->y};
        const Point target = CourtSpace::clamp(it.value(), half);
        if (found->pinned == true) {
            for (int p = 0; p < content.phases.size(); ++p) {
                if (auto* namesake = firstWithKey(content.phases[p], key)) {
                    place(*namesake, target);
                    changed.insert(p);
                }
            }
            continue;
        }
        place(*found, target);
        changed.insert(phaseIndex);
        for (int p = phaseIndex + 1; p < content.phases.size(); ++p) {
            auto* namesake = firstWithKey(content.phases[p], key);
            // The first phase without the marker, or with it elsewhere, ends the carrying forward,
            // even if a later one would match again. The tolerance of 0.0001 is about 1 mm across
            // the court.
            if (!namesake || std::abs(namesake->x - before.x) > 0.0001 || std::abs(namesake->y - before.y) > 0.0001)
                break;
            place(*namesake, target);
            changed.insert(p);
        }
    }
    // Done after all targets are placed, so each touched phase is reattached once, with final
    // positions.
    for (int p : changed)
        reattachPaths(content.phases[p], half);
}

// Keeps the coordinates on the axis with the larger spread in metres and averages the other; a tie
// gives a row of equal y. On a full court, (0.2, 0.5) and (0.8, 0.6) spread 5.4 m across and 1.8 m
// along, so both get y = 0.55.
void alignMarkers(const QSet<QString>& ids, int phaseIndex, DrillContent& content) {
    if (!inRange(phaseIndex, content))
        return;
    const Chosen c = chosen(ids, content.phases[phaseIndex], content.isHalfCourt());
    if (c.markers.size() < 2)
        return;
    double sumX = 0, sumY = 0;
    for (const auto& m : c.markers) {
        sumX += m.x;
        sumY += m.y;
    }
    const double n = double(c.markers.size());
    QMap<QString, Point> targets;
    for (const auto& m : c.markers)
        targets.insert(m.id, c.across >= c.along ? Point{m.x, sumY / n} : Point{sumX / n, m.y});
    moveMarkers(targets, phaseIndex, content);
}

// The outer two keep their places and the rest are spaced evenly between them along the wider
// axis, so fewer than three leave nothing to do. Values 0.1, 0.2 and 0.7 become 0.1, 0.4 and 0.7.
void distributeMarkers(const QSet<QString>& ids, int phaseIndex, DrillContent& content) {
    if (!inRange(phaseIndex, content))
        return;
    Chosen c = chosen(ids, content.phases[phaseIndex], content.isHalfCourt());
    if (c.markers.size() < 3)
        return;
    const bool alongX = c.along <= c.across;
    auto coordinate = [alongX](const DrillContent::Marker& m) { return alongX ? m.x : m.y; };
    std::stable_sort(c.markers.begin(), c.markers.end(), [&](const auto& a, const auto& b) {
        if (coordinate(a) != coordinate(b))
            return coordinate(a) < coordinate(b);
        // Equal coordinates are ordered by id, so the result doesn't depend on the markers' order
        // in the phase.
        return a.id < b.id;
    });
    const qsizetype n = c.markers.size();
    const double a = coordinate(c.markers.first());
    const double b = coordinate(c.markers.last());
    QMap<QString, Point> targets;
    for (qsizetype i = 0; i < n; ++i) {
        const auto& m = c.markers[i];
        const double value = i == n - 1 ? b : a + double(i) * (b - a) / double(n - 1);
        targets.insert(m.id, alongX ? Point{value, m.y} : Point{m.x, value});
    }
    moveMarkers(targets, phaseIndex, content);
}

// Each phase lacking the key gets a copy with the same id; a phase that already has it keeps its
// marker where it is.
void addMarker(const DrillContent::Marker& marker, double x, double y, DrillContent& content) {
    const Point at = CourtSpace::clamp({x, y}, content.isHalfCourt());
    const QString key = crossPhaseKey(marker);
    for (auto& phase : content.phases) {
        if (firstWithKey(phase, key))
            continue;
        DrillContent::Marker copy = marker;
        place(copy, at);
        phase.markers.append(copy);
    }
}

void deleteMarker(const QString& key, DrillContent& content) {
    const bool half = content.isHalfCourt();
    for (auto& phase : content.phases) {
        // Ids are collected first because paths name ids, not keys, and the markers are already
        // gone when the paths are filtered.
        QSet<QString> ids;
        for (const auto& m : phase.markers)
            if (crossPhaseKey(m) == key)
                ids.insert(m.id);
        if (ids.isEmpty())
            continue;
        phase.markers.removeIf([&](const auto& m) { return ids.contains(m.id); });
        phase.movementPaths.removeIf([&](const auto& p) {
            return (p.fromMarkerId && ids.contains(*p.fromMarkerId)) || (p.toMarkerId && ids.contains(*p.toMarkerId));
        });
        reattachPaths(phase, half);
    }
}

// Pinning copies the marker's position in the given phase to its namesakes in all phases;
// unpinning clears the flag and leaves them where they are.
void setPinned(bool pinned, const QSet<QString>& markerIDs, int phaseIndex, DrillContent& content) {
    if (!inRange(phaseIndex, content))
        return;
    const bool half = content.isHalfCourt();
    const auto markers = content.phases[phaseIndex].markers;
    for (const auto& marker : markers) {
        if (!markerIDs.contains(marker.id))
            continue;
        const QString key = crossPhaseKey(marker);
        const Point at = CourtSpace::clamp({marker.x, marker.y}, half);
        for (auto& phase : content.phases) {
            auto* namesake = firstWithKey(phase, key);
            if (!namesake)
                continue;
            if (pinned) {
                namesake->pinned = true;
                place(*namesake, at);
            } else {
                namesake->pinned.reset();
            }
        }
    }
    for (auto& phase : content.phases)
        reattachPaths(phase, half);
}

void setNoteText(const QString& text, const QString& markerID, int phaseIndex, DrillContent& content) {
    if (!inRange(phaseIndex, content))
        return;
    const auto& markers = content.phases[phaseIndex].markers;
    const auto note = std::find_if(markers.begin(), markers.end(), [&](const auto& m) { return m.id == markerID; });
    if (note == markers.end() || note->kind != QStringLiteral("note"))
        return;
    QString label = text.trimmed();
    if (label.isEmpty())
        label = QStringLiteral("Note");
    label = leftGraphemes(label, kLongestNoteText);
    const QString key = crossPhaseKey(*note);
    for (auto& phase : content.phases)
        if (auto* namesake = firstWithKey(phase, key))
            namesake->label = label;
}

// The phase's first ball is reused: it moves by the rules of moveMarkers, which can include later
// phases, and id is ignored. Without a ball, a new one is added to this phase alone.
void placeBall(int phaseIndex, const QString& id, double x, double y, DrillContent& content) {
    if (!inRange(phaseIndex, content))
        return;
    const auto& markers = content.phases[phaseIndex].markers;
    const auto ball =
        std::find_if(markers.begin(), markers.end(), [](const auto& m) { return m.kind == QStringLiteral("ball"); });
    if (ball != markers.end()) {
        moveMarkers({{ball->id, Point{x, y}}}, phaseIndex, content);
        return;
    }
    const Point at = CourtSpace::clamp({x, y}, content.isHalfCourt());
    content.phases[phaseIndex].markers.append(
        {id, QStringLiteral("ball"), std::nullopt, std::nullopt, at.x, at.y, std::nullopt});
}

// The new phase starts with the markers of the one before it, ids and pins included, but without
// its paths. The label comes from the number of phases, not the place: added after index 0 of
// three, it is Phase 4 at index 1.
std::optional<int> addPhase(int after, const QString& id, DrillContent& content) {
    if (!inRange(after, content))
        return std::nullopt;
    DrillContent::Phase phase;
    phase.id = id;
    phase.label = QStringLiteral("Phase ") + QString::number(content.phases.size() + 1);
    phase.markers = content.phases[after].markers;
    phase.transitionMs = 800;
    content.phases.insert(after + 1, phase);
    return after + 1;
}

// Limits first, then rounds to the nearest 100 ms: inside the limits, 1249 becomes 1200 and 1250
// becomes 1300.
qint64 keptTransition(qint64 ms) {
    const qint64 limited = std::clamp<qint64>(ms, kShortestTransitionMs, kLongestTransitionMs);
    return qint64(std::round(double(limited) / 100.0)) * 100;
}

void setTransition(qint64 ms, int phaseIndex, DrillContent& content) {
    // A transition leads into its phase, so phase 0 has none to set.
    if (phaseIndex <= 0 || !inRange(phaseIndex, content))
        return;
    content.phases[phaseIndex].transitionMs = keptTransition(ms);
}

// Puts tied ends on their markers. If the marker isn't in the phase, the tie is dropped and the
// end stays where it was as a free point. Paths of fewer than two points are passed over.
void reattachPaths(DrillContent::Phase& phase, bool halfCourt) {
    QMap<QString, Point> positions;
    for (const auto& m : phase.markers)
        if (!positions.contains(m.id))
            positions.insert(m.id, {m.x, m.y});
    for (auto& path : phase.movementPaths) {
        if (path.points.size() < 2)
            continue;
        const Point oldFirst = path.points.first();
        const Point oldLast = path.points.last();
        if (path.fromMarkerId) {
            if (positions.contains(*path.fromMarkerId))
                path.points.first() = positions.value(*path.fromMarkerId);
            else
                path.fromMarkerId.reset();
        }
        if (path.toMarkerId) {
            if (positions.contains(*path.toMarkerId))
                path.points.last() = positions.value(*path.toMarkerId);
            else
                path.toMarkerId.reset();
        }
        if (path.points.size() == 3) {
            // The middle follows by the mean shift of both ends, so the curve moves along with
            // them: one end moving by 0.2 takes it along by 0.1. This is why the old ends are
            // saved above.
            const double dx = ((path.points.first().x - oldFirst.x) + (path.points.last().x - oldLast.x)) / 2;
            const double dy = ((path.points.first().y - oldFirst.y) + (path.points.last().y - oldLast.y)) / 2;
            path.points[1] = CourtSpace::clamp({path.points[1].x + dx, path.points[1].y + dy}, halfCourt);
        }
    }
}

// A run clears ballAction so that no earlier action stays behind; arrowType then reads back the
// type set here.
void setArrowType(ArrowType type, DrillContent::MovementPath& path) {
    if (type == ArrowType::run) {
        path.kind = QStringLiteral("run");
        path.ballAction.reset();
    } else {
        path.kind = QStringLiteral("ball");
        path.ballAction = rawValue(type);
    }
}

void toggleCurve(DrillContent::MovementPath& path, bool halfCourt) {
    if (path.points.isEmpty())
        return;
    // Just a path of exactly two points is bent; one that already has a middle point is
    // straightened.
    bendPath(0.15, path.points.size() == 2, path, halfCourt);
}

void setBend(double bend, DrillContent::MovementPath& path, bool halfCourt) {
    // Bends below 0.01, which on a 6 m chord is less than 3 cm off the line, give a straight
    // two-point path.
    bendPath(bend, std::abs(bend) >= 0.01, path, halfCourt);
}

QList<Ghost> ghosts(const DrillContent::Phase& previous, const DrillContent::Phase& current, bool halfCourt) {
    QList<Ghost> result;
    for (const auto& marker : current.markers) {
        if (marker.kind == QStringLiteral("note") || marker.kind == QStringLiteral("ball"))
            continue;
        const QString key = crossPhaseKey(marker);
        const auto before = std::find_if(previous.markers.begin(), previous.markers.end(),
                                         [&](const auto& m) { return crossPhaseKey(m) == key; });
        if (before == previous.markers.end())
            continue;
        const double dx = (marker.x - before->x) * 9.0;
        const double dy = (marker.y - before->y) * lengthOf(halfCourt);
        // Compared in metres: a shift of 0.005 across is 0.045 m and counts as standing still,
        // while 0.01 is 0.09 m and gives a ghost.
        if (std::hypot(dx, dy) >= 0.05)
            result.append({marker.id, marker.kind, {before->x, before->y}, {marker.x, marker.y}});
    }
    return result;
}

} // namespace DiagramEditing
