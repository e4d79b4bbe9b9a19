// The court diagram of the selected block: who stands on the court, placing players and
// equipment, and the phase edits the court editors send through the store.
#include "planner/store/TrainingPlannerStore.h"

#include "planner/diagram/CourtSpace.h"
#include "planner/diagram/DiagramEditing.h"

#include <QSet>
#include <algorithm>

namespace {

// Resolves the markers of the selected block to players and turns court actions into edits of that
// block. A marker leads through its slot ID to the block's assignment and from there to a
// participant; courtMarkers() filters on that path and benchParticipants() takes the rest. Changes
// are functions that updateSelectedBlock() runs on a copy of the block and then commits, so an
// edit that alters nothing leaves no undo step. moveMarker() and removeMarker() change nothing
// themselves: they return an edit for one phase, to be run through a path such as updatePhase().
const QString participantKind = QStringLiteral("participant");

} // namespace

// Looks the selected ID up in the block afresh on each call, so the index follows a phase that was
// moved. An ID the block doesn't hold gives no index.
std::optional<int> TrainingPlannerStore::selectedPhaseIndex() const {
    const auto block = selectedBlock();
    const auto phaseID = m_selectedPhaseID.value();
    if (!block || !phaseID)
        return std::nullopt;
    const auto& phases = block->drillContent.phases;
    for (int i = 0; i < phases.size(); ++i)
        if (phases[i].id == *phaseID)
            return i;
    return std::nullopt;
}

// Gives the player behind a marker, or nothing for equipment, an unknown slot and a slot that has
// no player assigned.
std::optional<PlannerContracts::Participant> TrainingPlannerStore::participant(const DrillContent::Marker& marker) const {
    if (marker.kind != participantKind)
        return std::nullopt;
    const auto block = selectedBlock();
    if (!block)
        return std::nullopt;
    const auto assignment = block->assignment(marker.participantSlotId);
    if (!assignment || !assignment->playerId)
        return std::nullopt;
    // The loaded participant comes first, since it carries the player's own name and position.
    for (const auto& p : m_participants.value())
        if (p.id == *assignment->playerId)
            return p;
    // A player who isn't in the loaded list still shows, built from the label and slot stored in
    // the plan. The position is then the slot's own, so isOutOfPosition() is false for such a
    // player.
    PlannerContracts::Participant fromPlan;
    fromPlan.id = *assignment->playerId;
    fromPlan.name = assignment->labelSnapshot;
    for (const auto& slot : block->drillContent.participantSlots) {
        if (slot.id == marker.participantSlotId) {
            fromPlan.position = slot.position;
            break;
        }
    }
    return fromPlan;
}

QList<DrillContent::Marker> TrainingPlannerStore::courtMarkers() const {
    QList<DrillContent::Marker> markers;
    const auto phase = selectedPhase();
    if (!phase)
        return markers;
    // Equipment always stays in the result. A participant marker stays only when participant()
    // finds a player for it, so an unfilled slot draws nothing.
    for (const auto& marker : phase->markers)
        if (marker.kind != participantKind || participant(marker))
            markers.append(marker);
    return markers;
}

// Counts only the markers of the selected phase, so a player can stand on the court in one phase
// and on the bench in the next. With no phase selected, all loaded participants are on the bench.
QList<PlannerContracts::Participant> TrainingPlannerStore::benchParticipants() const {
    QSet<QString> onCourt;
    for (const auto& marker : courtMarkers())
        if (const auto p = participant(marker))
            onCourt.insert(p->id);
    QList<PlannerContracts::Participant> bench;
    for (const auto& p : m_participants.value())
        if (!onCourt.contains(p.id))
            bench.append(p);
    return bench;
}

// Nothing comes back both for an unknown slot and for a slot without a position; callers can't
// tell the two apart.
std::optional<QString> TrainingPlannerStore::slotPosition(const DrillContent::Marker& marker) const {
    const auto block = selectedBlock();
    if (!block || !marker.participantSlotId)
        return std::nullopt;
    for (const auto& slot : block->drillContent.participantSlots)
        if (slot.id == *marker.participantSlotId)
            return slot.position;
    return std::nullopt;
}

bool TrainingPlannerStore::isRelatedFit(const DrillContent::Marker& marker) const {
    if (marker.kind != participantKind)
        return false;
    const auto block = selectedBlock();
    if (!block)
        return false;
    const auto assignment = block->assignment(marker.participantSlotId);
    return assignment && assignment->isLooseFit();
}

// Compares the player's position with the one the slot asks for. A slot without a position, or one
// marked UNIVERSAL, suits everybody; a player without a position doesn't match any other slot.
bool TrainingPlannerStore::isOutOfPosition(const DrillContent::Marker& marker) const {
    const auto player = participant(marker);
    if (!player)
        return false;
    const auto position = slotPosition(marker);
    if (!position || *position == QStringLiteral("UNIVERSAL"))
        return false;
    return !player->position || *player->position != *position;
}

// Puts a player on the selected phase and returns the marker's ID, or nothing when editing is off,
// the player isn't loaded or no phase is selected. Slot and marker IDs are settled first, outside
// the edit, so that the ID can be returned.
std::optional<QString> TrainingPlannerStore::placeParticipant(const QString& participantID, double x, double y) {
    if (!canEdit())
        return std::nullopt;
    const auto participants = m_participants.value();
    const auto player = std::find_if(participants.begin(), participants.end(),
                                     [&](const auto& p) { return p.id == participantID; });
    if (player == participants.end())
        return std::nullopt;
    const auto block = selectedBlock();
    if (!block || !selectedPhaseIndex())
        return std::nullopt;

    // A player who already has an assignment in this block keeps that slot; the new ID counts only
    // for someone placed for the first time.
    QString slot = newDiagramID();
    for (const auto& a : block->playerAssignments) {
        if (a.playerId == participantID) {
            slot = a.participantSlotId;
            break;
        }
    }
    // The marker is searched in all phases, not just the selected one, so a player who stands in
    // phase 1 gets the same marker ID when placed in phase 2. A fresh slot matches no marker and
    // leads to a new ID.
    QString markerID;
    for (const auto& phase : block->drillContent.phases) {
        for (const auto& m : phase.markers) {
            if (m.kind == participantKind && m.participantSlotId == slot) {
                markerID = m.id;
                break;
            }
        }
        if (!markerID.isEmpty())
            break;
    }
    if (markerID.isEmpty())
        markerID = newDiagramID();
    const QString label =
        player->name && !player->name->trimmed().isEmpty() ? *player->name : QStringLiteral("Team member");

    const PlannerContracts::Participant placed = *player;
    updateSelectedBlock([&](TrainingBlock& b) {
        auto& slotList = b.drillContent.participantSlots;
        // Without this check a second placement of the same player would add the slot twice.
        if (std::none_of(slotList.begin(), slotList.end(), [&](const auto& s) { return s.id == slot; }))
            slotList.append({slot, placed.position, label});
        const auto current = b.assignment(slot);
        // An assignment that already names this player is left alone, with its stored label and
        // other fields. Otherwise the old one goes before the new one is added, so the slot keeps
        // a single assignment.
        if (!current || current->playerId != placed.id) {
            b.playerAssignments.removeIf([&](const auto& a) { return a.participantSlotId == slot; });
            b.playerAssignments.append({slot, placed.id, label, QStringLiteral("OVERRIDDEN"), std::nullopt});
        }
        // The zeros only fill the marker's coordinates; the real position goes to addMarker() as x
        // and y.
        const DrillContent::Marker marker{markerID, participantKind, slot, std::nullopt, 0, 0, std::nullopt};
        DiagramEditing::addMarker(marker, x, y, b.drillContent);
    });
    return markerID;
}

// Unlike a player, equipment has no slot or assignment. It goes into the selected phase alone, and
// a kind other than the three below is ignored.
void TrainingPlannerStore::addEquipment(const QString& kind, double x, double y) {
    if (!canEdit() || !selectedPhase())
        return;
    if (kind != QStringLiteral("ball") && kind != QStringLiteral("cone") && kind != QStringLiteral("ball-cart"))
        return;
    // Coordinates are fractions of the court, so a drop outside lands on the edge: x 1.2 becomes
    // 1.0 and y -0.1 becomes 0.0.
    const DrillContent::Marker marker{newDiagramID(),           kind, std::nullopt, std::nullopt,
                                      std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0), std::nullopt};
    const QString phaseID = *m_selectedPhaseID.value();
    updateSelectedBlock([&](TrainingBlock& b) {
        for (auto& phase : b.drillContent.phases) {
            if (phase.id == phaseID) {
                phase.markers.append(marker);
                return;
            }
        }
    });
    m_selectedMarkerID = marker.id;
}

// The ID and the position are captured by value because the returned function runs after this call
// has ended.
TrainingPlannerStore::PhaseEdit TrainingPlannerStore::moveMarker(QString markerID, double x, double y) {
    return [markerID, x, y](DrillContent::Phase& phase) {
        for (auto& m : phase.markers) {
            if (m.id == markerID) {
                m.x = std::clamp(x, 0.0, 1.0);
                m.y = std::clamp(y, 0.0, 1.0);
                return;
            }
        }
    };
}

TrainingPlannerStore::PhaseEdit TrainingPlannerStore::removeMarker(QString markerID) {
    return [markerID](DrillContent::Phase& phase) {
        phase.markers.removeIf([&](const auto& m) { return m.id == markerID; });
    };
}

// Shifts several markers by a court distance in one commit, so a single undo brings all of them
// back.
void TrainingPlannerStore::nudgeMarkers(const QList<QString>& markerIDs, double dx, double dy, int phaseIndex) {
    updateSelectedBlock([&](TrainingBlock& b) {
        auto& content = b.drillContent;
        // Leaving the edit here keeps the block as it was, and commit() then drops the unchanged
        // list.
        if (phaseIndex < 0 || phaseIndex >= content.phases.size())
            return;
        const bool half = content.isHalfCourt();
        // Turns the distance into a fraction of the court. A dx of 0.9 moves x by 0.1; a dy of 0.9
        // moves y by 0.05 on the full court (0.9 / 18) but by 0.1 on the half court (0.9 / 9).
        const double length = half ? 9.0 : 18.0;
        QMap<QString, DrillContent::Point> targets;
        for (const auto& m : content.phases[phaseIndex].markers)
            if (markerIDs.contains(m.id))
                targets.insert(m.id, CourtSpace::clamp({m.x + dx / 9.0, m.y + dy / length}, half));
        DiagramEditing::moveMarkers(targets, phaseIndex, content);
    });
}

void TrainingPlannerStore::setSlotPosition(const std::optional<QString>& position, const QString& slotID) {
    updateSelectedBlock([&](TrainingBlock& b) {
        for (auto& slot : b.drillContent.participantSlots) {
            if (slot.id == slotID) {
                slot.position = position;
                return;
            }
        }
    });
}

// Swaps the phase with the one that stands `by` places away; those in between stay put. With A, B,
// C, moving A by 2 gives C, B, A, and moving A by -1 does nothing.
void TrainingPlannerStore::movePhase(const QString& phaseID, int by) {
    updateSelectedBlock([&](TrainingBlock& b) {
        auto& phases = b.drillContent.phases;
        const auto it = std::find_if(phases.begin(), phases.end(), [&](const auto& p) { return p.id == phaseID; });
        if (it == phases.end())
            return;
        const qsizetype from = it - phases.begin();
        const qsizetype to = from + by;
        if (to >= 0 && to < phases.size())
            phases.swapItemsAt(from, to);
    });
}

void TrainingPlannerStore::deletePhase(const QString& phaseID) {
    updateSelectedBlock([&](TrainingBlock& b) {
        auto& phases = b.drillContent.phases;
        // The last remaining phase can't be deleted.
        if (phases.size() > 1)
            phases.removeIf([&](const auto& p) { return p.id == phaseID; });
    });
    // The selection changes only when the selected phase is gone; deleting another phase leaves
    // the view where it is.
    if (selectedPhase())
        return;
    std::optional<QString> first;
    if (const auto block = selectedBlock(); block && !block->drillContent.phases.isEmpty())
        first = block->drillContent.phases.first().id;
    m_selectedPhaseID = first;
}
