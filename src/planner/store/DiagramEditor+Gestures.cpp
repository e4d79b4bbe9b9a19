// The diagram editor's pointer gestures: clicks, marker moves, arrows, ink, the marquee,
// bending a path, and placing a bench participant. A drag only changes the preview until
// finishDrag() commits what it built as one edit.
#include "planner/store/DiagramEditor.h"
#include "planner/store/TrainingPlannerStore.h"

#include <cmath>

using Point = DrillContent::Point;

namespace {

const QString kGestureParticipant = QStringLiteral("participant");

// The cap counts raw points in the preview. finishDrag() thins them, so a full stroke of 2000
// points is stored as 1001.
constexpr int kMaxInk = 2000;


QString kindFor(DiagramEditor::Tool tool) {
    return tool == DiagramEditor::Tool::ball ? QStringLiteral("ball") : QStringLiteral("run");
}

bool drawsArrows(DiagramEditor::Tool tool) {
    return tool == DiagramEditor::Tool::run || tool == DiagramEditor::Tool::ball;
}

} // namespace

// Playback takes the first tap: it only stops the animation and neither places nor selects
// anything. Without edit rights the placing step is skipped, but paths and ink can still be
// selected.
void DiagramEditor::tap(Point at, double tolerance) {
    if (isPlaying()) {
        stopPlayback();
        return;
    }
    const bool editable = m_planner->canEdit();
    const Tool tool = m_tool.value();
    if (editable && (tool == Tool::cone || tool == Tool::text)) {
        DrillContent::Marker marker;
        // The id is made here rather than taken from addMarker(), so the same value can select the
        // new marker afterwards.
        marker.id = newDiagramID();
        marker.kind = tool == Tool::cone ? QStringLiteral("cone") : QStringLiteral("note");
        if (tool == Tool::text)
            marker.label = QStringLiteral("Note");
        marker.pinned = true;
        addMarker(marker, at.x, at.y);
        select(marker.id, false);
        return;
    }
    const auto phase = displayedPhase();
    if (phase) {
        // Paths are tested before ink, so where both lie within the tolerance the path is
        // selected.
        if (const auto index = pathIndex(at, phase->movementPaths, tolerance)) {
            selectPath(phase->movementPaths[*index].id);
            return;
        }
        if (const auto index = inkIndex(at, phase->inkStrokes, tolerance)) {
            selectInk(phase->inkStrokes[*index].id);
            return;
        }
    }
    clearSelection();
}

// The first event of a drag picks the mode and stores the starting data in the preview; later
// events see the mode set and only update it. The mode stays until cancelInteraction() clears it,
// which finishDrag() also calls, so changing the tool in mid-drag has no effect on the running
// gesture.
void DiagramEditor::markerDragChanged(const QString& markerID, Point from, Point to, bool skipSnapping) {
    if (!m_planner->canEdit() || isPlaying())
        return;
    if (!m_dragMode.value()) {
        const Tool tool = m_tool.value();
        Preview preview = m_preview.value();
        // An armed marker takes precedence over the current tool. Arming lasts for one drag: the
        // kind is copied into the draft first, because setArmed() then empties m_armed.
        if (m_armed && m_armed->markerID == markerID) {
            m_dragMode = DragMode::arrow;
            preview.arrow = ArrowDraft{markerID, from, to, std::nullopt, m_armed->kind};
            m_preview = preview;
            setArmed(std::nullopt);
        } else if (drawsArrows(tool)) {
            m_dragMode = DragMode::arrow;
            preview.arrow = ArrowDraft{markerID, from, to, std::nullopt, kindFor(tool)};
            m_preview = preview;
        } else {
            m_dragMode = DragMode::move;
            // Grabbing a marker outside the selection makes it the whole selection; grabbing one
            // inside it moves the group together.
            if (!m_selection.value().contains(markerID)) {
                m_selection = QSet<QString>{markerID};
                m_selectedPathID = std::nullopt;
                m_selectedInkID = std::nullopt;
            }
            // The origins must be recorded before anything moves. selectedMarkers() reads the
            // displayed phase, which already includes preview moves, so reading it again later
            // would add the offset twice.
            preview.origins.clear();
            for (const auto& marker : selectedMarkers())
                preview.origins.insert(marker.id, Point{marker.x, marker.y});
            m_preview = preview;
        }
    }
    if (m_dragMode.value() == DragMode::arrow)
        updateArrowDraft(to);
    else if (m_dragMode.value() == DragMode::move)
        updateMove(markerID, from, to, skipSnapping);
}

void DiagramEditor::updateMove(const QString& grabbing, Point from, Point to, bool skipSnapping) {
    const bool half = isHalfCourt();
    Preview preview = m_preview.value();
    // The offset is the whole distance since the drag began, applied to the origins and not to the
    // last positions. A marker at x 0.4 dragged from 0.5 to 0.6 lands at 0.5 however many events
    // arrive, and overshooting the limit is undone by moving back.
    const double dx = to.x - from.x, dy = to.y - from.y;
    QMap<QString, Point> moved;
    for (auto it = preview.origins.constBegin(); it != preview.origins.constEnd(); ++it)
        moved.insert(it.key(), CourtSpace::clamp({it->x + dx, it->y + dy}, half));
    // The snap from the previous event is dropped first, so it does not linger when this event
    // does not snap.
    preview.snap.reset();
    // Snapping applies to a single participant on its own; a group keeps its plain offsets. The
    // grabbed marker is left out of the neighbours, or it would be aligned with itself.
    if (moved.size() == 1 && m_snapping.value() && !skipSnapping) {
        const auto grabbed = marker(grabbing);
        if (grabbed && grabbed->kind == kGestureParticipant && moved.contains(grabbing)) {
            QList<Point> others;
            for (const auto& m : participantMarkers())
                if (m.id != grabbing)
                    others.append({m.x, m.y});
            const auto snapped = DiagramSnapping::snap(moved.value(grabbing), others, half);
            moved.insert(grabbing, snapped.point);
            preview.snap = snapped;
        }
    }
    preview.moving = moved;
    m_preview = preview;
}

void DiagramEditor::arrowHandleDragChanged(const QString& markerID, Point to) {
    if (!m_planner->canEdit() || isPlaying())
        return;
    const auto player = marker(markerID);
    if (!player)
        return;
    if (!m_dragMode.value()) {
        m_dragMode = DragMode::arrow;
        Preview preview = m_preview.value();
        // The arrow starts at the marker's own position, not where the handle was grabbed. Its
        // kind stays empty, which leaves the choice between ball and run to commitArrow().
        preview.arrow = ArrowDraft{markerID, Point{player->x, player->y}, to, std::nullopt, std::nullopt};
        m_preview = preview;
    }
    updateArrowDraft(to);
}

void DiagramEditor::updateArrowDraft(Point to) {
    Preview preview = m_preview.value();
    if (!preview.arrow)
        return;
    // The drawn end is clamped, while the target search below uses the raw pointer position. The
    // end stays under the pointer even when a target is found; commitArrow() moves it onto the
    // marker.
    preview.arrow->end = CourtSpace::clamp(to, isHalfCourt());
    const auto target = arrowTarget(preview.arrow->fromMarkerID, to);
    preview.arrow->targetMarkerID = target ? std::optional<QString>(target->id) : std::nullopt;
    m_preview = preview;
}

std::optional<DrillContent::Marker> DiagramEditor::arrowTarget(const std::optional<QString>& from, Point near) const {
    std::optional<DrillContent::Marker> best;
    double bestDistance = 0;
    const double radius = m_targetRadius.value();
    for (const auto& marker : participantMarkers()) {
        if (from && marker.id == *from)
            continue;
        const double d = metres({marker.x, marker.y}, near);
        if (d <= radius && (!best || d < bestDistance)) {
            best = marker;
            bestDistance = d;
        }
    }
    return best;
}

// Handles drags that start without a marker. Ink is tried first, then arrows, then the marquee,
// which needs no edit rights because it changes only the selection.
void DiagramEditor::dragChanged(Point from, Point to, bool shift, bool allowsMarquee) {
    if (isPlaying())
        return;
    const bool half = isHalfCourt();
    const bool editable = m_planner->canEdit();
    const Tool tool = m_tool.value();
    if (!m_dragMode.value()) {
        Preview preview = m_preview.value();
        if ((m_drawing.value() || tool == Tool::draw) && editable) {
            m_dragMode = DragMode::ink;
            preview.ink = {CourtSpace::clamp(from, half)};
            m_preview = preview;
        } else if (drawsArrows(tool) && editable) {
            m_dragMode = DragMode::arrow;
            preview.arrow = ArrowDraft{std::nullopt, CourtSpace::clamp(from, half), to, std::nullopt, kindFor(tool)};
            m_preview = preview;
        } else if (allowsMarquee && tool == Tool::select) {
            m_dragMode = DragMode::marquee;
            // The selection from before the drag is kept as a base, so a shift drag adds to it.
            // Without shift the base is empty.
            preview.marqueeBase = shift ? m_selection.value() : QSet<QString>();
            m_preview = preview;
            if (!shift)
                clearSelection();
        } else {
            // Leaving here keeps the mode unset, and the switch below must not be reached then
            // because it reads the mode's value.
            return;
        }
    }
    switch (*m_dragMode.value()) {
    case DragMode::arrow:
        updateArrowDraft(to);
        break;
    case DragMode::marquee: {
        Preview preview = m_preview.value();
        preview.marquee = std::pair<Point, Point>{from, to};
        const double left = std::min(from.x, to.x), right = std::max(from.x, to.x);
        const double top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
        // The selection is rebuilt from the base on each event, so a marker drops out again when
        // the rectangle shrinks away from it. Edges count as inside, and notes are not picked up.
        QSet<QString> selected = preview.marqueeBase;
        for (const auto& marker : visibleMarkers())
            if (marker.kind != u"note" && marker.x >= left && marker.x <= right && marker.y >= top &&
                marker.y <= bottom)
                selected.insert(marker.id);
        m_preview = preview;
        m_selection = selected;
        break;
    }
    case DragMode::ink: {
        Preview preview = m_preview.value();
        // At the limit the stroke stops growing but the drag goes on, and what was collected can
        // still be committed.
        if (preview.ink.size() < kMaxInk) {
            preview.ink.append(CourtSpace::clamp(to, half));
            m_preview = preview;
        }
        break;
    }
    default:
        break;
    }
}

void DiagramEditor::bendDragChanged(const QString& pathID, Point to) {
    if (!m_planner->canEdit() || isPlaying())
        return;
    const auto phase = m_planner->selectedPhase();
    if (!phase)
        return;
    // The path comes from the stored phase, not the displayed one, so the bend already previewed
    // does not influence the next measurement.
    const auto path = std::find_if(phase->movementPaths.begin(), phase->movementPaths.end(),
                                   [&](const auto& p) { return p.id == pathID; });
    if (path == phase->movementPaths.end() || path->points.isEmpty())
        return;
    m_dragMode = DragMode::bend;
    DrillContent::MovementPath through = *path;
    // The bend is measured by building a three-point path from the first point through the pointer
    // to the last, and asking pathBend() for its value.
    through.points = {path->points.first(), to, path->points.last()};
    double bend = pathBend(through, isHalfCourt());
    // Small bends become straight and large ones are limited: 0.02 gives 0, 0.8 gives 0.6 and -0.9
    // gives -0.6.
    bend = std::abs(bend) < 0.03 ? 0.0 : std::clamp(bend, -0.6, 0.6);
    Preview preview = m_preview.value();
    preview.bendPathID = pathID;
    preview.bend = bend;
    m_preview = preview;
}

void DiagramEditor::finishDrag() {
    // The preview and mode are copied before cancelInteraction() wipes them. Clearing comes first
    // on every path, so a drag that ends without edit rights leaves no preview behind.
    const Preview preview = m_preview.value();
    const auto mode = m_dragMode.value();
    cancelInteraction();
    if (!m_planner->canEdit() || !mode)
        return;
    switch (*mode) {
    case DragMode::move: {
        QMap<QString, Point> changed;
        for (auto it = preview.moving.constBegin(); it != preview.moving.constEnd(); ++it) {
            const auto origin = preview.origins.constFind(it.key());
            // Markers that ended where they began are left out, and if none remain no edit is
            // made.
            if (origin == preview.origins.constEnd() || !(*origin == *it))
                changed.insert(it.key(), *it);
        }
        if (!changed.isEmpty())
            moveMarkers(changed);
        break;
    }
    case DragMode::arrow:
        if (preview.arrow)
            commitArrow(*preview.arrow);
        break;
    case DragMode::ink: {
        // The first ink event already adds two points, the start and the current position, so a
        // stroke needs at least two events to be kept.
        if (preview.ink.size() < 3)
            break;
        QList<Point> kept;
        // Every second point is kept, and the last one is added when the step misses it. Four
        // points keep indexes 0, 2 and 3; five keep 0, 2 and 4.
        for (qsizetype i = 0; i < preview.ink.size(); i += 2)
            kept.append(preview.ink[i]);
        if ((preview.ink.size() - 1) % 2 != 0)
            kept.append(preview.ink.last());
        addInkStroke(kept);
        break;
    }
    case DragMode::bend:
        if (preview.bendPathID && preview.bend)
            setBend(*preview.bend, *preview.bendPathID);
        break;
    // The marquee wrote its selection during the drag, so nothing is left to commit.
    case DragMode::marquee:
        break;
    }
}

void DiagramEditor::commitArrow(const ArrowDraft& arrow) {
    const auto phase = m_planner->selectedPhase();
    if (!phase)
        return;
    const bool half = isHalfCourt();
    // Ids are looked up in the stored phase. An id that is empty or not found there gives no
    // marker, and that end falls back to the clamped draft point.
    const auto find = [&](const std::optional<QString>& id) -> std::optional<DrillContent::Marker> {
        if (!id)
            return std::nullopt;
        for (const auto& m : phase->markers)
            if (m.id == *id)
                return m;
        return std::nullopt;
    };
    const auto source = find(arrow.fromMarkerID);
    const auto target = find(arrow.targetMarkerID);
    const Point start = source ? Point{source->x, source->y} : CourtSpace::clamp(arrow.start, half);
    const Point end = target ? Point{target->x, target->y} : CourtSpace::clamp(arrow.end, half);
    // The length is checked after both ends have moved onto their markers, so two players closer
    // than 0.6 metres get no arrow between them.
    if (metres(start, end) < 0.6)
        return;
    // A kind given by the tool or by arming wins, so a run arrow may end on a player. Without one,
    // ending on a participant makes a ball arrow and ending elsewhere a run.
    const QString kind = arrow.kind.value_or(target ? QStringLiteral("ball") : QStringLiteral("run"));
    std::optional<QString> action;
    if (kind == u"ball") {
        bool serve = false;
        if (source) {
            // A ball arrow counts as a serve when its source marker is near an end of the court.
            // On a full court, y 0.98 scales to 17.64, which passes 17.5; on a half court only the
            // high end counts, from 8.5 of 9. Serve is decided before pass, so a serve aimed at a
            // player stays a serve.
            const double y = source->y * (half ? 9.0 : 18.0);
            serve = half ? y >= 8.5 : (y <= 0.5 || y >= 17.5);
        }
        action = serve ? QStringLiteral("serve") : target ? QStringLiteral("pass") : QStringLiteral("attack");
    }
    DrillContent::MovementPath path;
    path.id = newDiagramID();
    path.points = {start, end};
    path.kind = kind;
    path.ballAction = action;
    if (source)
        path.fromMarkerId = source->id;
    if (target)
        path.toMarkerId = target->id;
    addPath(path);
    m_selection = QSet<QString>();
    m_selectedPathID = path.id;
    // The arrow tools last for one arrow: once it is added the tool returns to select, with the
    // new path selected.
    if (drawsArrows(m_tool.value()))
        m_tool = Tool::select;
}

// --- Bench participants ---------------------------------------------------------------------

void DiagramEditor::liftPlayer(const QString& participantID) {
    if (!m_planner->canEdit())
        return;
    Preview preview = m_preview.value();
    preview.liftedPlayerID = participantID;
    // A newly lifted player has no spot until moveLiftedPlayer() supplies one, so a spot from an
    // earlier lift must not remain.
    preview.placement.reset();
    m_preview = preview;
}

void DiagramEditor::moveLiftedPlayer(Point to, bool offCourt) {
    Preview preview = m_preview.value();
    if (!preview.liftedPlayerID)
        return;
    if (offCourt)
        preview.placement.reset();
    else
        preview.placement = DiagramSnapping::placementSpot(to, occupiedPoints(), isHalfCourt());
    m_preview = preview;
}

// Ends the lift without placing anyone; placePlayer() is a separate call and does not read the
// lift state.
void DiagramEditor::endLift() {
    Preview preview = m_preview.value();
    preview.liftedPlayerID.reset();
    preview.placement.reset();
    m_preview = preview;
}

bool DiagramEditor::placePlayer(const QString& participantID, Point at, bool atFreeSpot) {
    if (!m_planner->canEdit())
        return false;
    // With atFreeSpot set, the given point is ignored and the first free rotation spot is used.
    const Point spot = atFreeSpot ? nextFreeSpot() : DiagramSnapping::placementSpot(at, occupiedPoints(), isHalfCourt());
    const auto markerID = m_planner->placeParticipant(participantID, spot.x, spot.y);
    // Without a marker id nothing was placed, so the edit is not noted and the selection stays as
    // it was.
    if (!markerID)
        return false;
    noteEdit();
    clearSelection();
    m_selection = QSet<QString>{*markerID};
    return true;
}
