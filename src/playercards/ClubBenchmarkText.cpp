/*
 * Words the club's benchmark matrix, its groups and the chain of values that apply to a team, for
 * display and for accessibility labels. Each function builds its result from its arguments alone
 * and keeps no state. Values go through PlayerCards::formatValue, and lists of names through
 * joinedList, so both read alike wherever they appear. chainTitle and chainSubtitle belong
 * together: they describe the same entry and branch on the same kind.
 */
#include "playercards/ClubBenchmarkText.h"
#include "base/Counted.h"

#include "playercards/BenchmarkValueText.h"
#include "records/Positions.h"

namespace ClubBenchmarkText {

using ClubBenchmarks::Cell;
using ClubBenchmarks::ChainEntry;
using ClubBenchmarks::Group;
using ClubBenchmarks::GroupList;
using ClubBenchmarks::Matrix;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;
using ClubBenchmarks::TeamRef;
using ClubBenchmarks::TeamStatus;

// Formatting as "reps" yields the plain number whatever the real unit is: 45 in "cm" gives "45",
// and 75 in "s" gives "75" instead of "1:15". The empty unit is passed on as it is, to keep its
// thousandths form such as ".345".
QString bareValue(double value, const QString& unit) {
    return PlayerCards::formatValue(value, unit.isEmpty() ? QString() : QStringLiteral("reps"));
}

// Three or more items get a comma before the word as well: A, B and C with "or" give "A, B, or C".
// Two items give "A or B", one is returned as it is, and none give an empty string.
QString joinedList(const QStringList& items, const QString& word) {
    if (items.size() <= 1)
        return items.isEmpty() ? QString() : items.first();
    if (items.size() == 2)
        return items[0] + u' ' + word + u' ' + items[1];
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", ") + word + u' ' +
           items.last();
}

// A position without a cell ends at "not tracked", since it has no benchmark to take values from.
// Otherwise the label reads like "Plank, Juniors: Target 1:30, from 45 s", plus the note on
// overrides if the cell is marked so.
QString cellLabel(const Row& row, const QString& groupName, const std::optional<Cell>& cell) {
    QString text = row.name + QStringLiteral(", ") + groupName;
    if (!cell)
        return text + QStringLiteral(": not tracked");
    const ClubBenchmarks::Benchmark& b = cell->benchmark;
    text += QStringLiteral(": Target ") + PlayerCards::formatValue(b.target, b.unit) +
            QStringLiteral(", from ") + PlayerCards::formatValue(b.floor, b.unit);
    if (cell->overridden)
        text += QStringLiteral(", a team overrides this value");
    return text;
}

QString subtitle(const QString& clubName, qsizetype groups, qsizetype benchmarks, bool administrator) {
    const QString groupText = counted(groups, QStringLiteral("group"), QStringLiteral("groups"));
    const QString benchmarkText = counted(benchmarks, QStringLiteral("benchmark"), QStringLiteral("benchmarks"));
    const QString role =
        administrator ? QStringLiteral("teams inherit, coaches may override") : QStringLiteral("View only");
    return QStringList{clubName, groupText, benchmarkText, role}.join(QStringLiteral(" · "));
}

// Prefers the highlighted cell. If its row is no longer in the matrix, its column lies outside the
// row or the cell is empty, the first filled cell in row order stands in, so a stale highlight
// does no harm. None means the matrix has no filled cell at all.
std::optional<ClubBenchmarks::Benchmark> legendBenchmark(const Matrix& matrix,
                                                         const std::optional<Position>& highlighted) {
    const QList<Row> rows = matrix.rows();
    if (highlighted)
        for (const Row& row : rows)
            if (row.key == highlighted->rowKey && highlighted->column >= 0 &&
                highlighted->column < row.cells.size() && row.cells[highlighted->column])
                return row.cells[highlighted->column]->benchmark;
    for (const Row& row : rows)
        for (const std::optional<Cell>& cell : row.cells)
            if (cell)
                return cell->benchmark;
    return std::nullopt;
}

// With two suggested names the message ends "For example: A or B."; without names the example is
// left out entirely.
QString newGroupMessage(const QStringList& suggestedNames) {
    const QString base = QStringLiteral("Teams of a group share its Benchmarks and Targets.");
    if (suggestedNames.isEmpty())
        return base;
    return base + QStringLiteral(" For example: ") + joinedList(suggestedNames, QStringLiteral("or")) + u'.';
}

// Tells an empty matrix from a search without matches by the search text alone, so callers should
// use it only when there are no rows to show.
QString noRowsText(const QString& search) {
    if (search.isEmpty())
        return QStringLiteral("No Benchmarks yet. Add one with Benchmark.");
    return QStringLiteral("No Benchmark matches “") + search + QStringLiteral("”.");
}

// For a position or an age group, entry.name is not part of the title; chainSubtitle shows it
// instead.
QString chainTitle(const ChainEntry& entry) {
    switch (entry.kind) {
    case ChainEntry::Kind::position:
        return QStringLiteral("Position · ") + positionName(entry.position);
    case ChainEntry::Kind::ageGroup:
        return QStringLiteral("Age group · Under ") + QString::number(entry.underAge);
    case ChainEntry::Kind::team:
        return QStringLiteral("Team · ") + entry.name;
    case ChainEntry::Kind::clubGroup:
        break;
    }
    // Club groups leave the switch by break and end here, which also gives the function a return
    // value on every path.
    return QStringLiteral("Club · ") + entry.name;
}

// The position's name is put in lower case and given an "s" to read as a plural within the
// sentence, so "Setter" would become "setters".
QString chainSubtitle(const ChainEntry& entry) {
    switch (entry.kind) {
    case ChainEntry::Kind::position:
        return QStringLiteral("Counts for ") + entry.name + u' ' + positionName(entry.position).toLower() +
               u's';
    case ChainEntry::Kind::ageGroup:
        return QStringLiteral("Counts for ") + entry.name + QStringLiteral(" players under ") +
               QString::number(entry.underAge);
    case ChainEntry::Kind::team:
        return QStringLiteral("Overrides the club for all other positions");
    case ChainEntry::Kind::clubGroup:
        break;
    }
    if (entry.teams.isEmpty())
        return QStringLiteral("No team uses it as is");
    // The verb follows the number of teams: "A uses this", but "A and B use this". The empty list
    // has already returned above.
    return joinedList(entry.teams, QStringLiteral("and")) +
           (entry.teams.size() == 1 ? QStringLiteral(" uses this") : QStringLiteral(" use this"));
}

// Any state that is neither Hidden nor Overrides reads as "Club values", so a new alternative in
// the variant would get that text until it has a branch here.
QString statusBadge(const TeamStatus::State& state) {
    if (std::holds_alternative<TeamStatus::Hidden>(state))
        return QStringLiteral("Hidden");
    if (const auto* overrides = std::get_if<TeamStatus::Overrides>(&state))
        return counted(overrides->count, QStringLiteral("override"), QStringLiteral("overrides"));
    return QStringLiteral("Club values");
}

// Teams without a group come first, then those of the other groups in list order, each naming the
// group it would leave, as in "Team A (from Juniors)". Without a loaded list the result is empty.
QList<TeamCandidate> teamCandidates(const std::optional<GroupList>& list, const QString& groupID) {
    QList<TeamCandidate> result;
    if (!list)
        return result;
    for (const TeamRef& team : list->ungroupedTeams)
        result.append({team.id, team.name});
    for (const Group& group : list->groups) {
        // The group's own teams are left out, since they already belong to it.
        if (group.id == groupID)
            continue;
        for (const TeamRef& team : group.teams)
            result.append({team.id, team.name + QStringLiteral(" (from ") + group.name + u')'});
    }
    return result;
}

} // namespace ClubBenchmarkText
