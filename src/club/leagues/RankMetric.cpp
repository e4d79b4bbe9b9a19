/*
 * Ranks leaderboard entries by a chosen metric. value() supplies the number for both the sort and
 * the tie test, so order and rank cannot disagree. Name and id settle only the order among equal
 * values; entries with equal values still share a rank.
 */
#include "club/leagues/RankMetric.h"

#include "base/NameOrder.h"

#include <algorithm>

namespace RankMetrics {

QString rawValue(RankMetric metric) {
    switch (metric) {
    case RankMetric::points: return QStringLiteral("Team Points");
    case RankMetric::attendance: return QStringLiteral("Attendance");
    case RankMetric::streak: return QStringLiteral("Streak");
    }
    return {};
}

// The match is exact, including case; any other text gives none.
std::optional<RankMetric> fromRawValue(const QString& text) {
    for (RankMetric metric : allCases)
        if (rawValue(metric) == text)
            return metric;
    return std::nullopt;
}

qint64 attendance(const Leaderboard::Entry& entry) {
    // A sent 0 counts as 0; only an absent value falls back to the monthly figure.
    return entry.sessionsAttended.value_or(entry.monthlyAttendance);
}

qint64 value(RankMetric metric, const Leaderboard::Entry& entry) {
    switch (metric) {
    case RankMetric::points: return entry.totalPoints;
    case RankMetric::attendance: return attendance(entry);
    case RankMetric::streak: return entry.currentStreak;
    }
    return 0;
}

namespace {

bool before(RankMetric metric, const QCollator& names, const Leaderboard::Entry& a, const Leaderboard::Entry& b) {
    const qint64 va = value(metric, a);
    const qint64 vb = value(metric, b);
    if (va != vb)
        return va > vb;
    const int byName = names.compare(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    // Equal names still get a fixed order through the id, so the list does not depend on the order
    // received.
    return a.id < b.id;
}

QCollator rankCollator() {
    QCollator collator = nameCollator();
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "Player 2" comes before "Player 10".
    collator.setNumericMode(true);
    return collator;
}

} // namespace

bool isRankedBefore(RankMetric metric, const Leaderboard::Entry& a, const Leaderboard::Entry& b) {
    return before(metric, rankCollator(), a, b);
}

QList<Ranked> ranked(RankMetric metric, const QList<Leaderboard::Entry>& entries) {
    // Built once for the whole sort; isRankedBefore() makes a new one per call.
    const QCollator names = rankCollator();
    QList<Leaderboard::Entry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Leaderboard::Entry& a, const Leaderboard::Entry& b) { return before(metric, names, a, b); });
    QList<Ranked> out;
    out.reserve(sorted.size());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // The previous entry already carries the shared rank, so a tie copies it and anything else
        // takes its position. Values 9, 7, 7, 4 give 1, 2, 2, 4: the last stands at index 3 and
        // gets 3 + 1.
        const bool tie = !out.isEmpty() && value(metric, out.last().entry) == value(metric, sorted.at(i));
        out.append({tie ? out.last().rank : qint64(i + 1), sorted.at(i)});
    }
    return out;
}

QString valueText(RankMetric metric, const Leaderboard::Entry& entry) {
    return QString::number(value(metric, entry)) +
           (metric == RankMetric::points ? QStringLiteral(" Team Points") : QStringLiteral(" sessions"));
}

} // namespace RankMetrics
