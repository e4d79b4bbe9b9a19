#pragma once
// The texts of the club benchmark editor: the matrix's cells and labels, the screen's
// subtitle and legend, the inspector's target chain and team badges, and the candidates
// for adding a team to a group. English list forms ("A, B, and C").
#include "playercards/ClubBenchmarks.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ClubBenchmarkText {

// A bare value as the matrix and chain show it: a plain number when the benchmark has a
// unit (the unit stands beside it), thousandths below 1 when it has none.
QString bareValue(double value, const QString& unit);
// "A", "A and B", "A, B, and C"; `word` is "and" or "or".
QString joinedList(const QStringList& items, const QString& word);

// "Row, Group: not tracked" or "Row, Group: Target 52 cm, from 40 cm[, a team overrides this value]".
QString cellLabel(const ClubBenchmarks::Row& row, const QString& groupName,
                  const std::optional<ClubBenchmarks::Cell>& cell);
// "<club> · 2 groups · 1 benchmark · View only".
QString subtitle(const QString& clubName, qsizetype groups, qsizetype benchmarks, bool administrator);
// The benchmark the legend explains: the highlighted cell's, else the first in display order.
std::optional<ClubBenchmarks::Benchmark>
legendBenchmark(const ClubBenchmarks::Matrix& matrix,
                const std::optional<ClubBenchmarks::Position>& highlighted);
// The "New club group" alert's message, with the suggested names as examples.
QString newGroupMessage(const QStringList& suggestedNames);
// "No Benchmark matches “x”." or "No Benchmarks yet. Add one with Benchmark.".
QString noRowsText(const QString& search);

QString chainTitle(const ClubBenchmarks::ChainEntry& entry);
QString chainSubtitle(const ClubBenchmarks::ChainEntry& entry);
// "Hidden", "1 override", "3 overrides", "Club values".
QString statusBadge(const ClubBenchmarks::TeamStatus::State& state);

struct TeamCandidate {
    QString teamID;
    QString title; // the team's name, "(from <group>)" for a team of another group
    bool operator==(const TeamCandidate&) const = default;
};
// Ungrouped teams first, then the teams of every other group in list order.
QList<TeamCandidate> teamCandidates(const std::optional<ClubBenchmarks::GroupList>& list,
                                    const QString& groupID);

} // namespace ClubBenchmarkText
