/*
 * Answers questions about a decoded reward overview and words its goals and payouts. Lookups
 * return copies, so changing a result leaves the overview as it was.
 */
#include "playercards/BenchmarkRewards.h"

#include "playercards/BenchmarkValueText.h"

#include <QStringList>

BC_CODING_INSTANTIATE(PlayerCards::Rewards);

namespace PlayerCards {

QString Reward::goalText() const {
    if (!personalBest)
        return QStringLiteral("Set your first result");
    return QStringLiteral("Beat ") + formatValue(*personalBest, unit);
}

std::optional<Reward> Rewards::reward(const QString& benchmarkId) const {
    // Stops at the first match, so list order would decide between duplicates.
    for (const Reward& rule : rewards)
        if (rule.benchmarkId == benchmarkId)
            return rule;
    return std::nullopt;
}

QList<DutyRewards::Reward> Rewards::visibleDutyRewards(bool showingAll) const {
    // mid() stops at the end of the list, so a list of two comes back whole.
    return showingAll ? dutyRewards : dutyRewards.mid(0, 3);
}

std::optional<QString> PayoutTotals::saveSummary() const {
    QStringList parts;
    // A total of zero or less adds no part, so the separator appears only between two paid kinds.
    if (teamPoints > 0)
        parts.append(RewardAmount{RewardKind::teamPoints, teamPoints}.label());
    if (squadTokens > 0)
        parts.append(RewardAmount{RewardKind::squadTokens, squadTokens}.label());
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · ")) + QStringLiteral(" on save");
}

} // namespace PlayerCards
