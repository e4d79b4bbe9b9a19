#pragma once
// What a team's leaderboard is ranked by (Team Points, attendance or the attendance streak)
// and the ranking itself: highest value first, ties by name (case-insensitive, digits by
// value) and then id, with standard competition ranks (1, 2, 2, 4).
#include "club/leagues/Leaderboard.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

enum class RankMetric { points, attendance, streak };

namespace RankMetrics {

inline constexpr std::array<RankMetric, 3> allCases{RankMetric::points, RankMetric::attendance, RankMetric::streak};

// "Team Points", "Attendance", "Streak": the raw value is the label.
QString rawValue(RankMetric metric);
std::optional<RankMetric> fromRawValue(const QString& text);
// `sessionsAttended` when the server sent it, else `monthlyAttendance`.
qint64 attendance(const Leaderboard::Entry& entry);
qint64 value(RankMetric metric, const Leaderboard::Entry& entry);
bool isRankedBefore(RankMetric metric, const Leaderboard::Entry& a, const Leaderboard::Entry& b);

struct Ranked {
    qint64 rank = 0;
    Leaderboard::Entry entry;
    bool operator==(const Ranked&) const = default;
};
QList<Ranked> ranked(RankMetric metric, const QList<Leaderboard::Entry>& entries);
// "12 Team Points", "4 sessions".
QString valueText(RankMetric metric, const Leaderboard::Entry& entry);

} // namespace RankMetrics
