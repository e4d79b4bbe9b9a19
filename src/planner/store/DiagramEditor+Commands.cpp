// The diagram editor's commands: each is one edit of the planner's selected block,
// counted when the block changed; and the queries the menus and clicks rely on.
#include "api/contracts/NonBlank.h"
#include "planner/store/DiagramEditor.h"
#include "planner/store/TrainingPlannerStore.h"

#include <cmath>

using Point = DrillContent::Point;

namespace {

// The codes setPosition accepts. The match is exact, so "SETTER" passes and "setter" is refused.
const QStringList& slotPositionCodes() {
    static const QStringList codes{"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL"};
    return codes;
}

// CourtInteraction gives its strokes the same colour and width through its own literals; change
// both places to keep them alike.
const QString kInkColor = QStringLiteral("#165DFC");

// The point where a player holds the ball.
Point holdingPoint(const DrillContent::Marker& player, bool half) {
    // Both offsets come to 0.45 m: 0.05 of the 9 m width, and along the court 0.05 of 9 m or 0.025
    // of 18 m. On a full court a player at (0.5, 0.5) holds the ball at (0.55, 0.475). The clamp
    // brings the point back inside near an edge.
    return CourtSpace::clamp({player.x + 0.05, player.y - (half ? 0.05 : 0.025)}, half);
}

// Duplicates collapse and the order of the ids is lost, so the edits that take the set cannot
// depend on selection order.
template <class List> QSet<QString> idSet(const List& ids) { return QSet<QString>(ids.begin(), ids.end()); }

} // namespace

void DiagramEditor::noteIfChanged(const std::optional<TrainingBlock>& before) {
    // Whole blocks are compared, so a command that leaves equal content is not counted. The caller
    // has to take its copy before editing.
    if (before != selectedBlock())
        noteEdit();
}

// The common route of most commands: keep the block as it was, run the edit through the planner,
// then count it if the block differs. With needsPhase set, nothing runs unless a phase is
// selected, so the edit can index phases with the number it gets. Without it the index is -1 and
// must not be used.
void DiagramEditor::applyEdit(bool needsPhase, const std::function<void(TrainingBlock&, int)>& edit) {
    const auto before = selectedBlock();
    int index = -1;
    if (needsPhase) {
        const auto selected = m_planner->selectedPhaseIndex();
        if (!selected)
            return;
        index = *selected;
    }
    // The edit and the index are captured by reference, and the comparison below needs the result,
    // so the callback has to run before this call returns.
    m_planner->updateSelectedBlock([&](TrainingBlock& block) { edit(block, index); });
    noteIfChanged(before);
}

// --- Markers -----------------------------------------------------------------------------------

void DiagramEditor::addMarker(const DrillContent::Marker& marker, double x, double y) {
    // The index goes unused because adding a marker is not tied to one phase, yet a phase must
    // still be selected.
    applyEdit(true, [&](TrainingBlock& b, int) { DiagramEditing::addMarker(marker, x, y, b.drillContent); });
}

void DiagramEditor::moveMarkers(const QMap<QString, Point>& targets) {
    applyEdit(true, [&](TrainingBlock& b, int i) { DiagramEditing::moveMarkers(targets, i, b.drillContent); });
}

void DiagramEditor::moveMarker(const QString& markerID, double x, double y) {
    // Shares the route of a group move, so single and group moves are stored and counted alike.
    moveMarkers({{markerID, Point{x, y}}});
}

// Moves the markers by a distance in metres, converted to court units per axis. A dx of 0.9 adds
// 0.1 to x; a dy of 0.9 adds 0.1 to y on a half court but 0.05 on a full one. Ids absent from the
// selected phase are ignored.
void DiagramEditor::nudge(const QList<QString>& markerIDs, double dx, double dy) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        auto& content = b.drillContent;
        const bool half = content.isHalfCourt();
        const double length = half ? 9.0 : 18.0;
        QMap<QString, Point> targets;
        for (const auto& m : content.phases[i].markers)
            if (markerIDs.contains(m.id))
                targets.insert(m.id, CourtSpace::clamp({m.x + dx / 9.0, m.y + dy / length}, half));
        // The targets go over in one call after the loop, so each is worked out from positions
        // before the nudge and the group counts as one edit.
        DiagramEditing::moveMarkers(targets, i, content);
    });
}

void DiagramEditor::lineUp(const QList<QString>& markerIDs) {
    applyEdit(true, [&](TrainingBlock& b, int i) { DiagramEditing::alignMarkers(idSet(markerIDs), i, b.drillContent); });
}

void DiagramEditor::spaceEvenly(const QList<QString>& markerIDs) {
    applyEdit(true,
              [&](TrainingBlock& b, int i) { DiagramEditing::distributeMarkers(idSet(markerIDs), i, b.drillContent); });
}

void DiagramEditor::setPinned(bool pinned, const QList<QString>& markerIDs) {
    applyEdit(true,
              [&](TrainingBlock& b, int i) { DiagramEditing::setPinned(pinned, idSet(markerIDs), i, b.drillContent); });
}

void DiagramEditor::deleteMarkers(const QList<QString>& markerIDs) {
    // Deletion works on cross-phase keys, so the ids are translated while the markers still exist.
    // A participant with slot "7" is deleted as "slot:7", whatever its marker id is in other
    // phases.
    QStringList keys;
    for (const auto& marker : visibleMarkers())
        if (markerIDs.contains(marker.id))
            keys.append(marker.crossPhaseKey());
    if (keys.isEmpty())
        return;
    // The keys are deleted inside one edit, so removing several markers counts once.
    applyEdit(true, [&](TrainingBlock& b, int) {
        for (const QString& key : keys)
            DiagramEditing::deleteMarker(key, b.drillContent);
    });
    // The deleted ids leave the selection too; otherwise it would go on naming markers that are
    // gone.
    QSet<QString> selected = m_selection.value();
    for (const QString& id : markerIDs)
        selected.remove(id);
    m_selection = selected;
}

void DiagramEditor::setNoteText(const QString& text, const QString& markerID) {
    applyEdit(true, [&](TrainingBlock& b, int i) { DiagramEditing::setNoteText(text, markerID, i, b.drillContent); });
}

void DiagramEditor::placeBall(const QString& id, double x, double y) {
    applyEdit(true, [&](TrainingBlock& b, int i) { DiagramEditing::placeBall(i, id, x, y, b.drillContent); });
}

void DiagramEditor::giveBall(const QString& playerID, const QString& ballID) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        auto& content = b.drillContent;
        const auto& markers = content.phases[i].markers;
        const auto player = std::find_if(markers.begin(), markers.end(), [&](const auto& m) { return m.id == playerID; });
        // An unknown player leaves the block unchanged, so nothing is counted.
        if (player == markers.end())
            return;
        // Worked out as a value before placeBall, which may change the marker list that player
        // points into.
        const Point hold = holdingPoint(*player, content.isHalfCourt());
        DiagramEditing::placeBall(i, ballID, hold.x, hold.y, content);
    });
}

void DiagramEditor::setPosition(const std::optional<QString>& position, const QString& markerID) {
    const auto found = marker(markerID);
    if (!found)
        return;
    // This command bypasses applyEdit because the position belongs to the participant slot, not to
    // a marker or phase. It therefore takes its own copy and checks canEdit itself. An empty
    // position is allowed through to the planner, while a marker without a slot changes nothing.
    const auto before = selectedBlock();
    if (m_planner->canEdit() && (!position || slotPositionCodes().contains(*position)) && found->participantSlotId)
        m_planner->setSlotPosition(position, *found->participantSlotId);
    noteIfChanged(before);
}

// --- Paths and ink -----------------------------------------------------------------------------

void DiagramEditor::addPath(const DrillContent::MovementPath& path) {
    applyEdit(true, [&](TrainingBlock& b, int i) { b.drillContent.phases[i].movementPaths.append(path); });
}

void DiagramEditor::addInkStroke(const QList<Point>& points) {
    const DrillContent::InkStroke stroke{newDiagramID(), points, kInkColor, 3.0};
    applyEdit(true, [&](TrainingBlock& b, int i) { b.drillContent.phases[i].inkStrokes.append(stroke); });
}

void DiagramEditor::deletePath(const QString& pathID) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        // Removes each path with this id, whereas the arrow and curve commands change only the
        // first match.
        b.drillContent.phases[i].movementPaths.removeIf([&](const auto& p) { return p.id == pathID; });
    });
}

void DiagramEditor::deleteInk(const QString& inkID) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        b.drillContent.phases[i].inkStrokes.removeIf([&](const auto& s) { return s.id == inkID; });
    });
}

namespace {

// The first path of the phase with the id, or none.
DrillContent::MovementPath* firstPath(DrillContent::Phase& phase, const QString& id) {
    // The pointer leads into the phase's own list, so it is good only until that list changes. The
    // callers use it at once inside their edit, and a null result leaves the block as it was.
    for (auto& path : phase.movementPaths)
        if (path.id == id)
            return &path;
    return nullptr;
}

} // namespace

void DiagramEditor::setArrowType(DiagramEditing::ArrowType type, const QString& pathID) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        if (auto* path = firstPath(b.drillContent.phases[i], pathID))
            DiagramEditing::setArrowType(type, *path);
    });
}

void DiagramEditor::toggleCurve(const QString& pathID) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        const bool half = b.drillContent.isHalfCourt();
        if (auto* path = firstPath(b.drillContent.phases[i], pathID))
            DiagramEditing::toggleCurve(*path, half);
    });
}

void DiagramEditor::setBend(double bend, const QString& pathID) {
    applyEdit(true, [&](TrainingBlock& b, int i) {
        const bool half = b.drillContent.isHalfCourt();
        if (auto* path = firstPath(b.drillContent.phases[i], pathID))
            DiagramEditing::setBend(bend, *path, half);
    });
}

// --- Phases --------------------------------------------------------------------------------------

void DiagramEditor::duplicatePhase(const std::optional<QString>& phaseID) {
    // Kept for two uses: finding the source phase and telling afterwards whether a phase was
    // really added.
    const auto block = selectedBlock();
    if (!block)
        return;
    std::optional<int> source;
    if (phaseID) {
        const auto& phases = block->drillContent.phases;
        for (qsizetype i = 0; i < phases.size(); ++i) {
            if (phases[i].id == *phaseID) {
                source = int(i);
                break;
            }
        }
    }
    // No id, or one that matches no phase, means the selected phase is duplicated.
    if (!source)
        source = m_planner->selectedPhaseIndex();
    if (!source)
        return;
    const QString newID = newDiagramID();
    const int after = *source;
    m_planner->updateSelectedBlock([&](TrainingBlock& b) { DiagramEditing::addPhase(after, newID, b.drillContent); });
    // An unchanged block means no phase was added. Leaving here keeps newID from being selected
    // when no phase carries it.
    if (block == selectedBlock())
        return;
    noteEdit();
    m_planner->setSelectedPhaseID(newID);
    // The path and ink selections refer to the phase just left, so they are dropped once the copy
    // is selected.
    m_selectedPathID = std::nullopt;
    m_selectedInkID = std::nullopt;
    pruneSelection();
}

void DiagramEditor::deletePhase(const QString& phaseID) {
    const auto block = selectedBlock();
    // The last phase cannot be deleted: with two phases one may go, with one the command does
    // nothing.
    if (!block || block->drillContent.phases.size() < 2)
        return;
    m_planner->deletePhase(phaseID);
    noteIfChanged(block);
    pruneSelection();
}

void DiagramEditor::movePhase(const QString& phaseID, int by) {
    const auto before = selectedBlock();
    m_planner->movePhase(phaseID, by);
    noteIfChanged(before);
}

void DiagramEditor::renamePhase(const QString& phaseID, const QString& name) {
    // The phase is found by its id, so renaming works without a selected phase.
    applyEdit(false, [&](TrainingBlock& b, int) {
        for (auto& phase : b.drillContent.phases) {
            if (phase.id == phaseID) {
                // When nonBlank returns nothing, the label becomes "Phase" instead of being left
                // empty.
                phase.label = nonBlank(name).value_or(QStringLiteral("Phase"));
                return;
            }
        }
    });
}

// A phase's own transition comes first, then the diagram's playback value. If playback has 900, a
// phase without its own gives 900; with no block or an unknown id the answer is 700, the default
// of Playback.
qint64 DiagramEditor::transitionMs(const QString& phaseID) const {
    const auto block = selectedBlock();
    if (!block)
        return 700;
    for (const auto& phase : block->drillContent.phases)
        if (phase.id == phaseID)
            return phase.transitionMs.value_or(block->drillContent.playback.transitionMs);
    return 700;
}

void DiagramEditor::setTransition(qint64 ms, const QString& phaseID) {
    applyEdit(false, [&](TrainingBlock& b, int) {
        const auto& phases = b.drillContent.phases;
        for (qsizetype i = 0; i < phases.size(); ++i) {
            if (phases[i].id == phaseID) {
                DiagramEditing::setTransition(ms, int(i), b.drillContent);
                // The search ends with the first match, so a repeated id changes one phase only.
                return;
            }
        }
    });
}

void DiagramEditor::deleteSelection() {
    // One call deletes one sort of thing: a selected path first, else selected ink, else the
    // selected markers. Markers stay selected and untouched when a path or ink goes.
    if (const auto path = m_selectedPathID.value()) {
        deletePath(*path);
        // Cleared only while it still names the deleted path, so a selection made during the edit
        // survives.
        if (m_selectedPathID.value() == path)
            m_selectedPathID = std::nullopt;
        return;
    }
    if (const auto ink = m_selectedInkID.value()) {
        deleteInk(*ink);
        m_selectedInkID = std::nullopt;
        return;
    }
    const QSet<QString> selected = m_selection.value();
    deleteMarkers(QList<QString>(selected.begin(), selected.end()));
}

// --- Queries --------------------------------------------------------------------------------------

bool DiagramEditor::allPinned(const QList<QString>& markerIDs) const {
    // Counting matches makes an empty list, or one naming no visible marker, give false instead of
    // a vacuous true.
    int found = 0;
    for (const auto& marker : visibleMarkers()) {
        if (!markerIDs.contains(marker.id))
            continue;
        ++found;
        // An unset pinned value differs from true as well, so such a marker counts as not pinned.
        if (marker.pinned != true)
            return false;
    }
    return found > 0;
}

bool DiagramEditor::holdsBall(const QString& markerID) const {
    const auto player = marker(markerID);
    const auto phase = displayedPhase();
    if (!player || !phase)
        return false;
    // Only the first ball of the displayed phase is considered; a second one at the player's hand
    // is not noticed.
    const auto ball = std::find_if(phase->markers.begin(), phase->markers.end(),
                                   [](const auto& m) { return m.kind == u"ball"; });
    if (ball == phase->markers.end())
        return false;
    // Uses the same point as giveBall, with a small margin instead of exact equality. A ball 0.01
    // of the width away is 0.09 m off and still held; at 0.02 it is 0.18 m off and not.
    return metres(holdingPoint(*player, isHalfCourt()), {ball->x, ball->y}) < 0.1;
}

// Tolerance is in metres, so reach does not depend on the size of the drawing, unlike the test in
// CourtInteraction. A distance equal to the tolerance counts as a hit, and fewer than two points
// never do.
bool DiagramEditor::hitsPolyline(const QList<Point>& points, Point at, double tolerance) const {
    if (points.size() < 2)
        return false;
    const double length = courtLength();
    // The axes have different scales: on a full court 0.02 is 0.18 m across but 0.36 m along, so
    // distances in raw units would be skewed.
    const auto toMetres = [length](Point p) { return Point{p.x * 9.0, p.y * length}; };
    const Point p = toMetres(at);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const Point a = toMetres(points[i]);
        const Point b = toMetres(points[i + 1]);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;
        // Repeated points make a segment of zero length, which is measured from its start instead
        // of dividing by zero.
        const double t =
            lengthSquared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
        if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= tolerance)
            return true;
    }
    return false;
}

std::optional<int> DiagramEditor::pathIndex(Point at, const QList<DrillContent::MovementPath>& paths,
                                            double tolerance) const {
    // Runs from the end, so where paths cross the later one is chosen. The index refers to the
    // list passed in and holds only while that list is unchanged.
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
        if (hitsPolyline(curvePoints(paths[i].points, 24), at, tolerance))
            return int(i);
    return std::nullopt;
}

std::optional<int> DiagramEditor::inkIndex(Point at, const QList<DrillContent::InkStroke>& strokes,
                                           double tolerance) const {
    // Ink is tested on its stored points, without the curvePoints step used for paths.
    for (qsizetype i = strokes.size() - 1; i >= 0; --i)
        if (hitsPolyline(strokes[i].points, at, tolerance))
            return int(i);
    return std::nullopt;
}
