// The diagram editor's state, the views of the displayed phase, the selection rules, the
// edit bookkeeping and the phase playback.
#include "planner/store/DiagramEditor.h"

#include "base/async/Sleep.h"
#include "planner/store/TrainingPlannerStore.h"

#include <algorithm>
#include <QPointer>
#include <cmath>

namespace {

const QString kParticipant = QStringLiteral("participant");

// Waits, then runs `then` on the editor unless the wait was cancelled or the editor went.
QCoro::Task<void> waitThen(QPointer<DiagramEditor> editor, DiagramEditor::Sleeper wait, std::chrono::milliseconds delay,
                        CancellationToken token, std::function<void(DiagramEditor&)> then) {
    // An exception from the wait is swallowed here, and the token decides what happens next. The
    // editor is checked after the wait because it may be destroyed while the coroutine is
    // suspended.
    try {
        co_await wait(delay, token);
    } catch (...) {
    }
    if (token.isCancelled() || !editor)
        co_return;
    then(*editor);
}

} // namespace

const QList<DiagramEditor::Tool>& DiagramEditor::allTools() {
    static const QList<Tool> tools{Tool::select, Tool::run, Tool::ball, Tool::draw, Tool::text, Tool::cone};
    return tools;
}

QString DiagramEditor::title(Tool tool) {
    switch (tool) {
    case Tool::select:
        return QStringLiteral("Select");
    case Tool::run:
        return QStringLiteral("Run arrow");
    case Tool::ball:
        return QStringLiteral("Ball arrow");
    case Tool::draw:
        return QStringLiteral("Draw");
    case Tool::text:
        return QStringLiteral("Text");
    case Tool::cone:
        return QStringLiteral("Cone");
    }
    // Reached for a value that none of the cases covers.
    return {};
}

DiagramEditor::DiagramEditor(std::shared_ptr<TrainingPlannerStore> planner, QObject* parent)
    : QObject(parent), m_planner(std::move(planner)) {
    // The wait is a replaceable member. noteEdit() and togglePlayback() copy it when they start,
    // so replacing it affects later waits and not one already running.
    sleep = [](std::chrono::milliseconds duration, CancellationToken token) {
        return sleepFor(duration, std::move(token));
    };
}

DiagramEditor::~DiagramEditor() = default;

// m_armed is a plain member, so the change has to be announced by hand. The signal is sent even
// when the value stays the same.
void DiagramEditor::setArmed(std::optional<Armed> armed) {
    m_armed = std::move(armed);
    emit changed();
}

std::optional<TrainingBlock> DiagramEditor::selectedBlock() const { return m_planner->selectedBlock(); }

// Coordinates are fractions of the court, so each axis is scaled before measuring. A gap of 0.1 in
// x is 0.9 metres, while the same gap in y depends on the court length.
double DiagramEditor::metres(Point a, Point b) const {
    return std::hypot((a.x - b.x) * 9.0, (a.y - b.y) * courtLength());
}

// --- Views of the displayed phase ----------------------------------------------------------

bool DiagramEditor::isHalfCourt() const {
    const auto block = selectedBlock();
    return block && block->drillContent.isHalfCourt();
}

// Lays the running gesture over a copy of the stored phase, so moves and bends show up without
// being saved. The marker lookups below build on this and therefore see dragged positions. Code
// that needs the saved state, such as commitArrow(), asks the planner instead.
std::optional<DrillContent::Phase> DiagramEditor::displayedPhase() const {
    auto phase = m_planner->selectedPhase();
    if (!phase)
        return std::nullopt;
    const Preview preview = m_preview.value();
    const bool half = isHalfCourt();
    if (!preview.moving.isEmpty()) {
        for (auto& marker : phase->markers) {
            const auto moved = preview.moving.constFind(marker.id);
            if (moved != preview.moving.constEnd()) {
                marker.x = moved->x;
                marker.y = moved->y;
            }
        }
        // Paths are reattached once, after all markers have moved, because a path may be tied to a
        // marker at both ends.
        DiagramEditing::reattachPaths(*phase, half);
    }
    if (preview.bendPathID && preview.bend) {
        for (auto& path : phase->movementPaths) {
            if (path.id == *preview.bendPathID) {
                DiagramEditing::setBend(*preview.bend, path, half);
                break;
            }
        }
    }
    return phase;
}

QList<DrillContent::Marker> DiagramEditor::visibleMarkers() const {
    const auto phase = displayedPhase();
    if (!phase)
        return {};
    return phase->markers;
}

// Counts only markers that the planner can match to a participant; participantMarkers() also
// returns those it cannot.
qsizetype DiagramEditor::playersOnCourt() const {
    const QList<DrillContent::Marker> markers = participantMarkers();
    return std::count_if(markers.cbegin(), markers.cend(),
                         [this](const DrillContent::Marker& m) { return m_planner->participant(m).has_value(); });
}

QList<DrillContent::Marker> DiagramEditor::participantMarkers() const {
    QList<DrillContent::Marker> result;
    for (const auto& marker : visibleMarkers())
        if (marker.kind == kParticipant)
            result.append(marker);
    return result;
}

QList<DiagramEditing::Ghost> DiagramEditor::ghostMarkers() const {
    if (!m_showsGhosts.value() || isPlaying())
        return {};
    const auto index = m_planner->selectedPhaseIndex();
    const auto block = selectedBlock();
    const auto phase = displayedPhase();
    // Ghosts compare with the phase before, so the first phase has none. At index 2 the comparison
    // is with phases[1]; this check also keeps that index from going below zero.
    if (!index || *index < 1 || !block || !phase)
        return {};
    const auto all = DiagramEditing::ghosts(block->drillContent.phases[*index - 1], *phase, isHalfCourt());
    QSet<QString> visible;
    for (const auto& marker : visibleMarkers())
        visible.insert(marker.id);
    QList<DiagramEditing::Ghost> result;
    // A participant's ghost is kept only while that participant's marker is in the displayed
    // phase. Ghosts of other kinds pass without this check.
    for (const auto& ghost : all)
        if (ghost.kind != kParticipant || visible.contains(ghost.markerID))
            result.append(ghost);
    return result;
}

std::optional<QString> DiagramEditor::arrowHandleMarkerID() const {
    const auto selected = m_selection.value();
    const Tool tool = m_tool.value();
    // The handle needs exactly one selected marker and disappears while markers are being moved,
    // during playback and with tools other than select, run and ball.
    if (selected.size() != 1 || !m_preview.value().moving.isEmpty() || isPlaying() ||
        !(tool == Tool::select || tool == Tool::run || tool == Tool::ball))
        return std::nullopt;
    const QString id = *selected.begin();
    // The selected id may belong to a cone or a note, which gets no handle, so it is checked
    // against the participants.
    for (const auto& marker : participantMarkers())
        if (marker.id == id)
            return id;
    return std::nullopt;
}

std::optional<DrillContent::Marker> DiagramEditor::marker(const QString& id) const {
    const auto phase = displayedPhase();
    if (!phase)
        return std::nullopt;
    for (const auto& marker : phase->markers)
        if (marker.id == id)
            return marker;
    return std::nullopt;
}

// The result follows the phase's marker order, not the order of selecting, and selected ids that
// are not in the phase are left out.
QList<DrillContent::Marker> DiagramEditor::selectedMarkers() const {
    const auto selected = m_selection.value();
    QList<DrillContent::Marker> result;
    for (const auto& marker : visibleMarkers())
        if (selected.contains(marker.id))
            result.append(marker);
    return result;
}

// Markers of every kind count as occupying their place, so cones and notes are also taken into
// account when a player is placed.
QList<DrillContent::Point> DiagramEditor::occupiedPoints() const {
    QList<Point> result;
    for (const auto& marker : visibleMarkers())
        result.append({marker.x, marker.y});
    return result;
}

// --- Selection -------------------------------------------------------------------------------

void DiagramEditor::select(const QString& markerID, bool extending) {
    // Markers, a path and an ink stroke are alternatives: selecting a marker drops a selected path
    // or stroke.
    m_selectedPathID = std::nullopt;
    m_selectedInkID = std::nullopt;
    QSet<QString> selected = m_selection.value();
    // Extending works as a toggle, so choosing a selected marker again removes it and may leave
    // the selection empty.
    if (extending) {
        if (selected.contains(markerID))
            selected.remove(markerID);
        else
            selected.insert(markerID);
    } else {
        selected = {markerID};
    }
    m_selection = selected;
    // Arming belongs to one marker and survives only when that same marker is the one passed in.
    if (m_armed && m_armed->markerID != markerID)
        setArmed(std::nullopt);
}

void DiagramEditor::selectPath(const QString& pathID) {
    m_selection = QSet<QString>();
    m_selectedInkID = std::nullopt;
    setArmed(std::nullopt);
    m_selectedPathID = pathID;
}

void DiagramEditor::selectInk(const QString& inkID) {
    m_selection = QSet<QString>();
    m_selectedPathID = std::nullopt;
    m_selectedInkID = inkID;
}

void DiagramEditor::clearSelection() {
    m_selection = QSet<QString>();
    m_selectedPathID = std::nullopt;
    m_selectedInkID = std::nullopt;
    setArmed(std::nullopt);
}

void DiagramEditor::selectAllPlayers() {
    m_selectedPathID = std::nullopt;
    m_selectedInkID = std::nullopt;
    QSet<QString> ids;
    for (const auto& marker : participantMarkers())
        ids.insert(marker.id);
    m_selection = ids;
}

// Removes ids that the displayed phase does not contain, while a marker present under the same id
// stays selected. Without a phase, the valid set is empty and everything is cleared.
void DiagramEditor::pruneSelection() {
    QSet<QString> valid;
    for (const auto& marker : visibleMarkers())
        valid.insert(marker.id);
    QSet<QString> selected = m_selection.value();
    selected.intersect(valid);
    m_selection = selected;
    const auto phase = displayedPhase();
    if (const auto path = m_selectedPathID.value()) {
        const bool there = phase && std::any_of(phase->movementPaths.begin(), phase->movementPaths.end(),
                                                [&](const auto& p) { return p.id == *path; });
        if (!there)
            m_selectedPathID = std::nullopt;
    }
    if (const auto ink = m_selectedInkID.value()) {
        const bool there = phase && std::any_of(phase->inkStrokes.begin(), phase->inkStrokes.end(),
                                                [&](const auto& s) { return s.id == *ink; });
        if (!there)
            m_selectedInkID = std::nullopt;
    }
    if (m_armed && !valid.contains(m_armed->markerID))
        setArmed(std::nullopt);
}

// Takes the first rotation spot with no marker closer than 0.3 metres: a marker 0.2 away blocks
// it, one exactly 0.3 away does not. When all spots are taken, a fixed point is returned without
// checking whether it is free.
DrillContent::Point DiagramEditor::nextFreeSpot() const {
    const bool half = isHalfCourt();
    const QList<Point> occupied = occupiedPoints();
    for (const auto& entry : CourtSpace::rotationSpots(half)) {
        const Point spot = entry.second;
        const bool taken = std::any_of(occupied.begin(), occupied.end(),
                                       [&](const Point& p) { return metres(p, spot) < 0.3; });
        if (!taken)
            return spot;
    }
    return half ? Point{0.5, 0.5} : Point{0.5, 0.75};
}

void DiagramEditor::cancelInteraction() {
    Preview cleared;
    // A lifted bench player is not part of a drag mode, so the lift survives the reset. Its
    // placement is dropped until the next move computes one.
    cleared.liftedPlayerID = m_preview.value().liftedPlayerID;
    m_preview = cleared;
    m_dragMode = std::nullopt;
}

void DiagramEditor::noteEdit() {
    m_editCount = m_editCount.value() + 1;
    m_showsUndoPill = true;
    // The earlier timer is cancelled so that each edit starts a full five seconds. With edits at 0
    // and 3 seconds the pill hides at 8; the first timer would otherwise hide it at 5.
    m_undoPillTask.cancel();
    QPointer<DiagramEditor> self(this);
    Sleeper wait = sleep;
    // Coroutine arguments are named values (g++ 12 may destroy a temporary one twice).
    m_undoPillTask = TaskHandle([self, wait](CancellationToken token) {
        const std::chrono::milliseconds delay = std::chrono::seconds(5);
        std::function<void(DiagramEditor&)> hide = [](DiagramEditor& editor) { editor.m_showsUndoPill = false; };
        return waitThen(self, wait, delay, token, hide);
    });
}

// --- Playback ---------------------------------------------------------------------------------

void DiagramEditor::togglePlayback(const QDateTime& now) {
    if (isPlaying()) {
        stopPlayback();
        return;
    }
    const auto block = selectedBlock();
    // Playback needs at least two phases to move between.
    if (!block || block->drillContent.phases.size() < 2)
        return;
    // Drags and selection are cleared before the start time is set, so no half-finished preview is
    // carried into playback.
    cancelInteraction();
    clearSelection();
    m_playStart = now;
    // The duration is in seconds and is rounded to whole milliseconds, so 2.5 becomes 2500. The
    // task below stops playback once that time has passed.
    const auto duration =
        std::chrono::milliseconds(qint64(std::llround(DiagramPlayback::duration(block->drillContent) * 1000.0)));
    QPointer<DiagramEditor> self(this);
    Sleeper wait = sleep;
    // A stopped playback's task is cancelled, not dropped: it may be the caller.
    m_playTask = TaskHandle([self, wait, duration](CancellationToken token) {
        std::function<void(DiagramEditor&)> stop = [](DiagramEditor& editor) { editor.stopPlayback(); };
        return waitThen(self, wait, duration, token, stop);
    });
}

void DiagramEditor::stopPlayback() {
    m_playTask.cancel();
    m_playStart = std::nullopt;
}

std::optional<DiagramPlayback::Frame> DiagramEditor::playbackFrame(const QDateTime& at) const {
    const auto start = m_playStart.value();
    const auto block = selectedBlock();
    if (!start || !block)
        return std::nullopt;
    // The time comes from the caller, not from a clock read here, so it must be on the same basis
    // as the one given to togglePlayback(). A gap of 1500 milliseconds gives 1.5 seconds.
    const double elapsed = double(start->msecsTo(at)) / 1000.0;
    return DiagramPlayback::frame(block->drillContent, elapsed, m_reduceMotion.value());
}

void DiagramEditor::selectPhase(const std::optional<QString>& phaseID) {
    if (isPlaying())
        stopPlayback();
    // The order matters. The preview is keyed by marker id and would be laid over the new phase if
    // it were still there, and pruning must run after the switch because it checks ids against the
    // phase then displayed.
    cancelInteraction();
    m_planner->setSelectedPhaseID(phaseID);
    pruneSelection();
}

void DiagramEditor::stepPhase(int by) {
    const auto index = m_planner->selectedPhaseIndex();
    const auto block = selectedBlock();
    if (!index || !block)
        return;
    const int target = *index + by;
    // Steps do not wrap around: going back from index 0 gives -1 and is ignored, as is going past
    // the last phase. In both cases playback and selection stay untouched.
    if (target < 0 || target >= block->drillContent.phases.size())
        return;
    selectPhase(block->drillContent.phases[target].id);
}
