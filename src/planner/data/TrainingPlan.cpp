/*
 * Builds new blocks and their stored groups, and answers what a block's groups and slots look like
 * for display. Groups keep only player ids, and a marker is tied to its player through the slot id
 * that both the marker and the assignment carry.
 */
#include "planner/data/TrainingPlan.h"
#include "base/Counted.h"

#include "api/contracts/TrainingPlayer.h"
#include "base/Dates.h"

#include <algorithm>

bool TrainingBlock::Assignment::isLooseFit() const {
    return fit == QStringLiteral("RELATED") || fit == QStringLiteral("ANY");
}

QString TrainingBlock::Groups::label() const {
    if (groups.isEmpty())
        return {};
    // The first group sets the size the others must match: four groups of 3 give "4 × 3", while
    // sizes 3, 3 and 2 give "3 groups". The empty list has to be ruled out before first().
    const auto size = groups.first().userIds.size();
    const bool even =
        std::all_of(groups.begin(), groups.end(), [size](const Group& g) { return g.userIds.size() == size; });
    if (even && size == 2)
        return QStringLiteral("Pairs");
    if (even)
        return QString::number(groups.size()) + QStringLiteral(" \u00D7 ") + QString::number(size);
    return counted(groups.size(), QStringLiteral("group"), QStringLiteral("groups"));
}

TrainingBlock::Groups TrainingBlock::Groups::make(const QList<TrainingGroup>& generated, qint64 groupSize,
                                                  const QDateTime& date) {
    Groups result;
    result.groupSize = groupSize;
    result.generatedAt = isoWithMillis(date);
    for (qsizetype i = 0; i < generated.size(); ++i) {
        Group group;
        // Numbered by position, not by the generated group's own id.
        group.label = QStringLiteral("Group ") + QString::number(i + 1);
        for (const auto& player : generated[i].players)
            group.userIds.append(player.id);
        result.groups.append(group);
    }
    return result;
}

TrainingBlock TrainingBlock::make(std::optional<QString> title) {
    TrainingBlock block;
    block.id = newDiagramID();
    block.title = std::move(title);
    block.drillContent = DrillContent::make();
    return block;
}

bool TrainingBlock::isOpenSlot(const DrillContent::Marker& marker, const QList<Assignment>& assignments) {
    if (marker.kind != u"participant")
        return false;
    return std::none_of(assignments.cbegin(), assignments.cend(), [&](const Assignment& a) {
        // An assignment without a player leaves its slot open, and a participant marker without a
        // slot id counts as open too.
        return marker.participantSlotId && a.participantSlotId == *marker.participantSlotId && a.playerId;
    });
}

std::optional<TrainingBlock::Assignment> TrainingBlock::assignment(const std::optional<QString>& slotID) const {
    if (!slotID)
        return std::nullopt;
    for (const auto& a : playerAssignments)
        if (a.participantSlotId == *slotID)
            return a;
    return std::nullopt;
}
