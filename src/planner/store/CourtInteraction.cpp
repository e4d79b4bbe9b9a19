/*
 * Turns drags and taps on the court into a live preview and at most one edit of the planner's
 * selected phase. dragChanged builds the preview without touching the phase; dragEnded reads it,
 * commits what it describes and clears it. The hit tests scale normalised points by the size that
 * dragChanged or tap stored last, so a current size has to be in place before they run. dragEnded
 * takes no size and relies on the dragChanged before it. While the planner cannot be edited the
 * phase stays as it is, though tapping a marker still selects it.
 */
#include "planner/store/CourtInteraction.h"

#include "planner/diagram/CourtSpace.h"
#include "planner/store/TrainingPlannerStore.h"

#include <algorithm>
#include <cmath>

using Point = DrillContent::Point;

namespace {

// The most points an ink preview collects. Once it is full, later drag points are dropped and the
// stroke keeps its beginning.
constexpr int kMaxStroke = 2000;

// Limits each axis on its own, so a drag that leaves the court slides along its edge: (1.2, 0.4)
// becomes (1, 0.4).
Point clampUnit(Point p) { return {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)}; }

} // namespace

namespace plannertool {

// Kept by hand beside the enum: a new PlannerTool value has to be added here as well as in title.
const QList<PlannerTool>& allCases() {
    static const QList<PlannerTool> cases{PlannerTool::select, PlannerTool::path, PlannerTool::ink, PlannerTool::erase,
                                          PlannerTool::ball,   PlannerTool::cone, PlannerTool::ballCart};
    return cases;
}

QString title(PlannerTool tool) {
    // Without a default label, compilers that warn about unhandled enum values point out a tool
    // that lacks a title.
    switch (tool) {
    case PlannerTool::select:
        return QStringLiteral("Select");
    case PlannerTool::path:
        return QStringLiteral("Path");
    case PlannerTool::ink:
        return QStringLiteral("Ink");
    case PlannerTool::erase:
        return QStringLiteral("Erase");
    case PlannerTool::ball:
        return QStringLiteral("Ball");
    case PlannerTool::cone:
        return QStringLiteral("Cone");
    case PlannerTool::ballCart:
        return QStringLiteral("Ball cart");
    }
    return {};
}

} // namespace plannertool

// The planner must not be null, since the methods use it unchecked.
CourtInteraction::CourtInteraction(std::shared_ptr<TrainingPlannerStore> planner, QObject* parent)
    : QObject(parent), m_planner(std::move(planner)) {}

double CourtInteraction::distance(Point a, Point b) const {
    // Scaling before measuring matters because the drawing need not be square: at 300 by 600, a
    // step of 0.1 is 30 points across but 60 along.
    const QSizeF s = m_size.value();
    return std::hypot((a.x - b.x) * s.width(), (a.y - b.y) * s.height());
}

void CourtInteraction::resetPreview() { m_preview = Preview(); }

void CourtInteraction::editPhase(const std::function<void(DrillContent::Phase&)>& edit) {
    // The phase is looked up when the edit is made, so a gesture changes the phase selected at its
    // end, not at its start.
    m_planner->updatePhase(m_planner->selectedPhaseID(), edit);
}

// --- Hit tests ----------------------------------------------------------------------------

std::optional<DrillContent::Marker> CourtInteraction::marker(Point at) const {
    // The reach grows with the drawing but never falls below 34 points: a width of 200 gives 34, a
    // width of 600 gives 68. Among markers within reach the nearest wins, and on a tie the earlier
    // one.
    const double radius = 34.0 * std::max(1.0, m_size.value().width() / 300.0);
    std::optional<DrillContent::Marker> best;
    double bestDistance = 0;
    for (const DrillContent::Marker& m : m_planner->courtMarkers()) {
        const double d = distance({m.x, m.y}, at);
        if (d <= radius && (!best || d < bestDistance)) {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<int> CourtInteraction::bendHandleIndex(Point at, const QList<DrillContent::MovementPath>& paths) const {
    // Searched from the end, so the later path wins where handles overlap. Paths for which
    // bendHandlePoint gives nothing are skipped.
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        const auto handle = bendHandlePoint(paths[i].points);
        if (handle && distance(*handle, at) <= 24.0)
            return int(i);
    }
    return std::nullopt;
}

bool CourtInteraction::hitsPolyline(const QList<Point>& points, Point at) const {
    if (points.size() < 2)
        return false;
    const QSizeF s = m_size.value();
    const auto scaled = [&s](Point p) { return Point{p.x * s.width(), p.y * s.height()}; };
    const Point p = scaled(at);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const Point a = scaled(points[i]);
        const Point b = scaled(points[i + 1]);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;
        // A segment of zero length keeps t at 0 and is measured as a point, which avoids dividing
        // by zero. Otherwise t is the nearest position on the segment, held between its ends: for
        // (0, 0) to (100, 0), a touch at (130, 10) gives t = 1 and a distance of about 31.6, a
        // miss.
        double t = 0;
        if (lengthSquared > 0)
            t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
        if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) < 20.0)
            return true;
    }
    return false;
}

std::optional<int> CourtInteraction::pathIndex(Point at, const QList<DrillContent::MovementPath>& paths) const {
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
        if (hitsPolyline(curvePoints(paths[i].points, 24), at))
            return int(i);
    return std::nullopt;
}

std::optional<int> CourtInteraction::inkIndex(Point at, const QList<DrillContent::InkStroke>& strokes) const {
    for (qsizetype i = strokes.size() - 1; i >= 0; --i)
        if (hitsPolyline(strokes[i].points, at))
            return int(i);
    return std::nullopt;
}

// --- Gestures -----------------------------------------------------------------------------

void CourtInteraction::dragChanged(Point from, Point to, QSizeF size) {
    if (!m_planner->canEdit())
        return;
    m_size = size;
    // The current point is clamped for drawing and storing, while the hit tests below take the raw
    // start point.
    const Point current = clampUnit(to);
    Preview preview = m_preview.value();
    switch (m_tool.value()) {
    case PlannerTool::select:
        // Once a marker is caught it stays the one being moved, even when the drag passes over
        // others.
        if (!preview.movingMarkerID) {
            if (const auto hit = marker(from))
                preview.movingMarkerID = hit->id;
        }
        if (preview.movingMarkerID)
            preview.movingPoint = current;
        break;
    case PlannerTool::path:
        // A bend can begin only before the drag has a stroke. After the first change either the
        // path id or the stroke is set, so a new path cannot turn into a bend halfway.
        if (!preview.bendingPathID && preview.stroke.isEmpty()) {
            if (const auto phase = m_planner->selectedPhase())
                if (const auto index = bendHandleIndex(from, phase->movementPaths))
                    preview.bendingPathID = phase->movementPaths[*index].id;
        }
        if (preview.bendingPathID)
            preview.bendPoint = current;
        else
            preview.stroke = {clampUnit(from), current};
        break;
    case PlannerTool::ink:
        if (preview.stroke.isEmpty())
            preview.stroke.append(clampUnit(from));
        if (preview.stroke.size() < kMaxStroke)
            preview.stroke.append(current);
        break;
    default:
        break;
    }
    // The preview is changed as a copy and stored once, so observers never see it half updated.
    m_preview = preview;
}

void CourtInteraction::dragEnded(Point at) {
    const Preview preview = m_preview.value();
    const Point release = clampUnit(at);
    if (!m_planner->canEdit()) {
        resetPreview();
        return;
    }
    // What the drag caught is decided ahead of the current tool, so a marker move or a bend still
    // completes if the tool changed midway.
    if (preview.movingMarkerID) {
        m_planner->updatePhase(m_planner->selectedPhaseID(),
                               TrainingPlannerStore::moveMarker(*preview.movingMarkerID, release.x, release.y));
    } else if (preview.bendingPathID) {
        const auto phase = m_planner->selectedPhase();
        // The path may have gone, or another phase may be selected, since the bend began; then no
        // edit is made.
        const bool found = phase && std::any_of(phase->movementPaths.begin(), phase->movementPaths.end(),
                                                [&](const auto& p) { return p.id == *preview.bendingPathID; });
        if (found) {
            const QString id = *preview.bendingPathID;
            const double straightWithin = 12.0;
            const CourtInteraction* self = this;
            editPhase([id, release, straightWithin, self](DrillContent::Phase& phase) {
                for (auto& path : phase.movementPaths) {
                    if (path.id != id)
                        continue;
                    if (path.points.isEmpty())
                        return;
                    const Point first = path.points.first();
                    const Point last = path.points.last();
                    const Point middle{(first.x + last.x) / 2, (first.y + last.y) / 2};
                    // Releasing near the middle of the ends straightens the path. With ends (0.2,
                    // 0.5) and (0.8, 0.5) on a drawing 300 wide, a release at (0.53, 0.5) is 9
                    // points from the middle and gives a straight line; at (0.55, 0.5) it is 15
                    // points away and becomes the bend point.
                    if (self->distance(release, middle) < straightWithin)
                        path.points = {first, last};
                    else
                        path.points = {first, release, last};
                    return;
                }
            });
        }
    } else if (m_tool.value() == PlannerTool::path) {
        // A drag ending less than 16 points from its start adds no path, so a slight slip leaves
        // nothing behind.
        if (!preview.stroke.isEmpty() && distance(release, preview.stroke.first()) >= 16.0) {
            DrillContent::MovementPath path;
            path.id = newDiagramID();
            path.points = {preview.stroke.first(), release};
            editPhase([path](DrillContent::Phase& phase) { phase.movementPaths.append(path); });
        }
    } else if (m_tool.value() == PlannerTool::ink) {
        if (preview.stroke.size() >= 2) {
            const DrillContent::InkStroke stroke{newDiagramID(), preview.stroke, QStringLiteral("#165DFC"), 3.0};
            editPhase([stroke](DrillContent::Phase& phase) { phase.inkStrokes.append(stroke); });
        }
    }
    resetPreview();
}

void CourtInteraction::tap(Point at, QSizeF size) {
    if (!m_planner->canEdit())
        return;
    // Has to precede the marker test, which measures with this size.
    m_size = size;
    // Taps on a marker belong to markerTapped, so equipment is not dropped onto a marker and erase
    // does not reach a path beneath it.
    if (marker(at))
        return;
    const Point point = clampUnit(at);
    switch (m_tool.value()) {
    case PlannerTool::ball:
        m_planner->addEquipment(QStringLiteral("ball"), point.x, point.y);
        break;
    case PlannerTool::cone:
        m_planner->addEquipment(QStringLiteral("cone"), point.x, point.y);
        break;
    case PlannerTool::ballCart:
        m_planner->addEquipment(QStringLiteral("ball-cart"), point.x, point.y);
        break;
    case PlannerTool::erase: {
        const auto phase = m_planner->selectedPhase();
        if (!phase)
            break;
        // One tap erases from one list only: ink is tried when no path was hit.
        if (const auto index = pathIndex(at, phase->movementPaths)) {
            const QString id = phase->movementPaths[*index].id;
            editPhase([id](DrillContent::Phase& p) {
                p.movementPaths.removeIf([&](const auto& path) { return path.id == id; });
            });
        } else if (const auto ink = inkIndex(at, phase->inkStrokes)) {
            const QString id = phase->inkStrokes[*ink].id;
            editPhase([id](DrillContent::Phase& p) {
                p.inkStrokes.removeIf([&](const auto& stroke) { return stroke.id == id; });
            });
        }
        break;
    }
    default:
        break;
    }
}

void CourtInteraction::markerTapped(const QString& markerID) {
    // When editing is not allowed, the erase tool falls through and selects the marker instead.
    if (m_planner->canEdit() && m_tool.value() == PlannerTool::erase) {
        m_planner->updatePhase(m_planner->selectedPhaseID(), TrainingPlannerStore::removeMarker(markerID));
        m_planner->setSelectedMarkerID(std::nullopt);
        return;
    }
    m_planner->setSelectedMarkerID(markerID);
}
