/*
 * Turns club groups into the editor's grid and works out what each team's layer changes on a
 * benchmark. The Matrix constructor makes one column per group and joins benchmarks into rows by
 * rowKey, asking isOverridden for each cell; position then moves a cursor over the flattened rows.
 * Questions about a team go through layer, which status and visibleTeams call, while isOverridden
 * and targetChain build on visibleTeams. The methods are const and return copies, so a result does
 * not follow later changes to the groups.
 */
#include "playercards/ClubBenchmarks.h"

#include <QHash>
#include <algorithm>

BC_CODING_INSTANTIATE(std::optional<ClubBenchmarks::GroupList>);

namespace ClubBenchmarks {

qsizetype TeamLayer::ownValueCount() const {
    return (teamFloor ? 1 : 0) + (teamTarget ? 1 : 0) + targetOverrides.size();
}

// Decides which benchmarks of different groups share a matrix row. Without a catalogue key, name
// and unit are folded, so " Sprint " in "S" and "sprint" in "s" both give "custom:sprint:s", while
// another unit gives another row.
QString Benchmark::rowKey() const {
    if (catalogKey)
        return *catalogKey;
    return QStringLiteral("custom:") + name.trimmed().toLower() + QLatin1Char(':') + unit.trimmed().toLower();
}

std::optional<TeamLayer> Benchmark::layer(const QString& teamID) const {
    for (const TeamLayer& entry : teams)
        if (entry.teamId == teamID)
            return entry;
    return std::nullopt;
}

QList<std::pair<TeamRef, std::optional<TeamLayer>>> Benchmark::visibleTeams(const QList<TeamRef>& refs) const {
    QList<std::pair<TeamRef, std::optional<TeamLayer>>> visible;
    for (const TeamRef& team : refs) {
        auto found = layer(team.id);
        // Only a layer with `hidden` set drops the team. A team without a layer stays in the list,
        // paired with nullopt.
        if (found && found->hidden)
            continue;
        visible.append({team, found});
    }
    return visible;
}

bool Benchmark::isOverridden(const QList<TeamRef>& refs) const {
    const auto visible = visibleTeams(refs);
    return std::any_of(visible.begin(), visible.end(),
                       [](const auto& pair) { return pair.second && pair.second->ownValueCount() > 0; });
}

TeamStatus Benchmark::status(const TeamRef& team) const {
    const auto found = layer(team.id);
    if (!found)
        return {team.id, team.name, TeamStatus::ClubValues{}};
    // Hidden is tested before the count, so a hidden layer that still holds a target reports
    // Hidden and not Overrides.
    if (found->hidden)
        return {team.id, team.name, TeamStatus::Hidden{}};
    const qsizetype own = found->ownValueCount();
    if (own == 0)
        return {team.id, team.name, TeamStatus::ClubValues{}};
    return {team.id, team.name, TeamStatus::Overrides{own}};
}

QList<TeamStatus> Benchmark::statuses(const QList<TeamRef>& refs) const {
    QList<TeamStatus> result;
    for (const TeamRef& team : refs)
        result.append(status(team));
    return result;
}

QList<ChainEntry> Benchmark::targetChain(const QString& groupName, const QList<TeamRef>& refs) const {
    QList<ChainEntry> positions;
    QList<ChainEntry> ages;
    QList<ChainEntry> teamEntries;
    QStringList inheriting;
    // Hidden teams are skipped here, so they add no entries and are not named among the teams that
    // inherit.
    for (const auto& [team, found] : visibleTeams(refs)) {
        if (found) {
            for (const TargetOverride& entry : found->targetOverrides) {
                // An override with neither a usable position nor an age adds nothing to the chain.
                if (entry.scope == TargetOverride::Scope::position && entry.position)
                    positions.append({ChainEntry::Kind::position, *entry.position, 0, entry.value, team.name, {}});
                else if (entry.underAge)
                    ages.append({ChainEntry::Kind::ageGroup, {}, *entry.underAge, entry.value, team.name, {}});
            }
        }
        // A team with overrides but no target of its own still counts as inheriting: the club's
        // target remains the fallback beneath its overrides.
        if (found && found->teamTarget)
            teamEntries.append({ChainEntry::Kind::team, {}, 0, *found->teamTarget, team.name, {}});
        else
            inheriting.append(team.name);
    }
    // The stable sort keeps team order within an age: under 14 from A, then under 12 and under 14
    // from B become 12 (B), 14 (A), 14 (B).
    std::stable_sort(ages.begin(), ages.end(),
                     [](const ChainEntry& a, const ChainEntry& b) { return a.underAge < b.underAge; });
    QList<ChainEntry> chain = positions + ages + teamEntries;
    chain.append({ChainEntry::Kind::clubGroup, {}, 0, target, groupName, inheriting});
    return chain;
}

Matrix::Matrix(const QList<Group>& groups, const QString& search) {
    QList<Row> allRows;
    QHash<QString, qsizetype> rowIndex;
    QHash<QString, PlayerCards::Section> rowSection;
    const qsizetype columnCount = groups.size();
    for (qsizetype column = 0; column < columnCount; ++column) {
        const Group& group = groups[column];
        for (const Benchmark& benchmark : group.benchmarks) {
            const QString key = benchmark.rowKey();
            auto found = rowIndex.constFind(key);
            if (found == rowIndex.constEnd()) {
                // The first group that has the key gives the row its name, unit and section; later
                // groups only fill their cell.
                Row row{key, benchmark.name, benchmark.unit, {}};
                // Sizing the row to every column up front makes the indexed write below valid and
                // leaves groups without this benchmark as empty slots.
                row.cells.resize(columnCount);
                // The size before the append is the index the new row is about to take.
                found = rowIndex.insert(key, allRows.size());
                allRows.append(row);
                rowSection.insert(key, benchmark.section);
            }
            // If one group holds two benchmarks with the same key, the later one takes the cell.
            allRows[*found].cells[column] = Cell{group.id, benchmark, benchmark.isOverridden(group.teams)};
        }
        QStringList names;
        for (const TeamRef& team : group.teams)
            names.append(team.name);
        columns.append({group.id, group.name, names});
    }
    const QString needle = search.trimmed().toLower();
    // Sections follow the order of allSections, and rows keep the order in which their keys were
    // first met.
    for (const PlayerCards::Section section : PlayerCards::allSections) {
        MatrixSection block{section, {}};
        for (const Row& row : allRows) {
            if (rowSection.value(row.key) != section)
                continue;
            // The search looks at the row's name only; a blank search keeps every row.
            if (!needle.isEmpty() && !row.name.trimmed().toLower().contains(needle))
                continue;
            block.rows.append(row);
        }
        if (!block.rows.isEmpty())
            sections.append(block);
    }
}

QList<Row> Matrix::rows() const {
    QList<Row> all;
    for (const MatrixSection& section : sections)
        all.append(section.rows);
    return all;
}

std::optional<Position> Matrix::position(const std::optional<Position>& from, Move move) const {
    const QList<Row> all = rows();
    if (all.isEmpty() || columns.isEmpty())
        return std::nullopt;
    qsizetype r = -1;
    if (from)
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i].key == from->rowKey) {
                r = i;
                break;
            }
    // Covers both no selection and a selected row that the search has filtered out. Past this
    // point `from` holds a value, which the dereference below needs.
    if (r < 0)
        return Position{all.first().key, 0};
    const qsizetype lastRow = all.size() - 1;
    const qsizetype lastColumn = columns.size() - 1;
    // The old column may lie beyond a shorter grid: column 5 of 3 becomes 2, and a move left then
    // gives 1.
    const qsizetype c = std::clamp<qsizetype>(from->column, 0, lastColumn);
    qsizetype row = r;
    qsizetype column = c;
    switch (move) {
    case Move::up:
        row = std::max<qsizetype>(r - 1, 0);
        break;
    case Move::down:
        row = std::min(r + 1, lastRow);
        break;
    case Move::left:
        column = std::max<qsizetype>(c - 1, 0);
        break;
    case Move::right:
        column = std::min(c + 1, lastColumn);
        break;
    case Move::rowStart:
        column = 0;
        break;
    case Move::rowEnd:
        column = lastColumn;
        break;
    case Move::top:
        row = 0;
        break;
    case Move::bottom:
        row = lastRow;
        break;
    case Move::first:
        row = 0;
        column = 0;
        break;
    case Move::last:
        row = lastRow;
        column = lastColumn;
        break;
    }
    return Position{all[row].key, column};
}

} // namespace ClubBenchmarks
