/*
 * Models the benchmarks as plain values that compare by content. GroupList owns groups, a Group
 * owns its teams and benchmarks, and a Benchmark owns the layers that teams put on it, linked to
 * the teams by id. These types carry a `coding` list that ties each member to its key. Matrix and
 * its parts have none: they are derived from the groups and must be built again when the groups or
 * the search change.
 */
#pragma once
// A club's benchmark standards: club groups with their teams and benchmarks, the layers
// teams put on them, and the club editor's matrix, cursor, team statuses and target chain.
#include "base/coding/Coding.h"
#include "playercards/Benchmark.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <variant>

namespace ClubBenchmarks {

// `id` is what layers are matched by, through TeamLayer::teamId; `name` is only carried along for
// display.
struct TeamRef {
    QString id;
    QString name;
    bool operator==(const TeamRef&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("id", &TeamRef::id), coding::field("name", &TeamRef::name));
};

// A target for some of a team's players. `scope` says whether `position` or `underAge` is meant,
// but the type does not enforce that the matching one is filled.
struct TargetOverride {
    enum class Scope { position, ageGroup };

    Scope scope = Scope::position;
    std::optional<QString> position;
    std::optional<qint64> underAge;
    double value = 0;

    bool operator==(const TargetOverride&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("scope", &TargetOverride::scope), coding::field("position", &TargetOverride::position),
                       coding::field("underAge", &TargetOverride::underAge), coding::field("value", &TargetOverride::value));
};

// What one team changes on one benchmark. An empty optional means that the team takes the club's
// value.
struct TeamLayer {
    QString teamId;
    QString benchmarkId;
    // Outranks the values below: they may stay set, but status and isOverridden disregard them
    // while this is true.
    bool hidden = false;
    // Empty differs from 0: a floor of 0 is a value of the team's own and adds 1 to ownValueCount.
    std::optional<double> teamFloor;
    std::optional<double> teamTarget;
    QList<TargetOverride> targetOverrides;

    // Values the team sets itself: its floor, its target and each override.
    qsizetype ownValueCount() const;

    bool operator==(const TeamLayer&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("teamId", &TeamLayer::teamId), coding::field("benchmarkId", &TeamLayer::benchmarkId),
        coding::field("hidden", &TeamLayer::hidden), coding::field("teamFloor", &TeamLayer::teamFloor),
        coding::field("teamTarget", &TeamLayer::teamTarget),
        coding::field("targetOverrides", &TeamLayer::targetOverrides));
};

// How one team stands towards one benchmark, as Benchmark::status works it out from the team's
// layer.
struct TeamStatus {
    // As the first alternative of State, this is what a default-made state holds, with a count of
    // 0. Benchmark::status never returns that count; it gives ClubValues instead.
    struct Overrides {
        qsizetype count = 0;
        bool operator==(const Overrides&) const = default;
    };
    struct ClubValues {
        bool operator==(const ClubValues&) const = default;
    };
    struct Hidden {
        bool operator==(const Hidden&) const = default;
    };
    using State = std::variant<Overrides, ClubValues, Hidden>;

    QString teamID;
    QString name;
    State state;

    bool operator==(const TeamStatus&) const = default;
};

// One step of Benchmark::targetChain. `kind` tells which of the other fields carry meaning; the
// rest keep their defaults.
struct ChainEntry {
    // Listed from most to least specific, the same order in which targetChain joins its parts.
    enum class Kind { position, ageGroup, team, clubGroup };

    Kind kind = Kind::clubGroup;
    QString position;   // position entries
    qint64 underAge = 0; // age-group entries
    double value = 0;
    QString name;       // the team's name, or the group's for the club entry
    QStringList teams;  // club entry: the teams that use the club's target

    bool operator==(const ChainEntry&) const = default;
};

// One benchmark of one club group, with the group's own floor and target and the teams' departures
// from them.
struct Benchmark {
    QString id;
    QString clubGroupId;
    QString name;
    QString unit;
    PlayerCards::Section section = PlayerCards::Section::athletics;
    PlayerCards::Direction direction = PlayerCards::Direction::higher;
    PlayerCards::Source source = PlayerCards::Source::testDay;
    double floor = 0;
    double target = 0;
    bool onCard = true;
    // When set, it alone identifies the matrix row, so groups may name the same catalogue
    // benchmark differently and still share a row.
    std::optional<QString> catalogKey;
    std::optional<QString> description;
    // Meant to hold one layer per team: layer() returns the first match and would never reach a
    // second.
    QList<TeamLayer> teams;

    // The catalogue key, or "custom:<name>:<unit>" trimmed and in lower case.
    QString rowKey() const;
    // Returns a copy, so changing it leaves the benchmark as it was; nullopt means that the team
    // has no layer.
    std::optional<TeamLayer> layer(const QString& teamID) const;
    // The teams that do not hide this benchmark, each with its layer if it has one.
    QList<std::pair<TeamRef, std::optional<TeamLayer>>> visibleTeams(const QList<TeamRef>& teams) const;
    // True when a visible team sets at least one value itself. A team that merely hides the
    // benchmark does not count.
    bool isOverridden(const QList<TeamRef>& teams) const;
    // Looks up by the team's id; the name is copied into the result unchecked.
    TeamStatus status(const TeamRef& team) const;
    QList<TeamStatus> statuses(const QList<TeamRef>& teams) const;
    // Every target that can apply to a player of these teams, most specific first; always
    // ends with the club group's own target.
    QList<ChainEntry> targetChain(const QString& groupName, const QList<TeamRef>& teams) const;

    bool operator==(const Benchmark&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &Benchmark::id), coding::field("clubGroupId", &Benchmark::clubGroupId),
        coding::field("name", &Benchmark::name), coding::field("unit", &Benchmark::unit),
        coding::field("section", &Benchmark::section), coding::field("direction", &Benchmark::direction),
        coding::field("source", &Benchmark::source), coding::field("floor", &Benchmark::floor),
        coding::field("target", &Benchmark::target), coding::field("onCard", &Benchmark::onCard),
        coding::field("catalogKey", &Benchmark::catalogKey), coding::field("description", &Benchmark::description),
        coding::field("teams", &Benchmark::teams));
};

// A column of the editor's grid. Its `teams` are the list to pass to the Benchmark methods that
// take teams, as the Matrix constructor does for isOverridden.
struct Group {
    QString id;
    QString name;
    QList<TeamRef> teams;
    QList<Benchmark> benchmarks;

    bool operator==(const Group&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("id", &Group::id), coding::field("name", &Group::name),
                       coding::field("teams", &Group::teams), coding::field("benchmarks", &Group::benchmarks));
};

// Coded as an optional (see the end of this header), so the absence of a list is distinct from a
// list with no groups.
struct GroupList {
    QList<Group> groups;
    QList<TeamRef> ungroupedTeams;
    QStringList suggestedNames;

    bool operator==(const GroupList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("groups", &GroupList::groups),
                                                  coding::field("ungroupedTeams", &GroupList::ungroupedTeams),
                                                  coding::field("suggestedNames", &GroupList::suggestedNames));
};

// The descriptive fields of a Benchmark without its id, group, catalogue key, description or team
// layers. The defaults match those of Benchmark.
struct Definition {
    QString name;
    QString unit;
    PlayerCards::Section section = PlayerCards::Section::athletics;
    PlayerCards::Direction direction = PlayerCards::Direction::higher;
    PlayerCards::Source source = PlayerCards::Source::testDay;
    double floor = 0;
    double target = 0;
    bool onCard = true;

    bool operator==(const Definition&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("name", &Definition::name), coding::field("unit", &Definition::unit),
        coding::field("section", &Definition::section), coding::field("direction", &Definition::direction),
        coding::field("source", &Definition::source), coding::field("floor", &Definition::floor),
        coding::field("target", &Definition::target), coding::field("onCard", &Definition::onCard));
};

// Wraps a single group under the key "group". Unlike the types above it has no equality operator.
struct GroupResult {
    Group group;
    static constexpr auto coding = coding::fields(coding::field("group", &GroupResult::group));
};

struct BenchmarkResult {
    Benchmark benchmark;
    static constexpr auto coding = coding::fields(coding::field("benchmark", &BenchmarkResult::benchmark));
};

// The club editor's grid.
struct Cell {
    QString groupID;
    Benchmark benchmark;
    // Worked out once when the Matrix is built, from the teams of the cell's group.
    bool overridden = false;
    bool operator==(const Cell&) const = default;
};

// `key` comes from Benchmark::rowKey. The name and unit are those of the first group with that
// key, so a cell's own benchmark may spell them differently.
struct Row {
    QString key;
    QString name;
    QString unit;
    QList<std::optional<Cell>> cells; // one slot per column
    bool operator==(const Row&) const = default;
};

// Stands at the same index as its group's slot in each Row::cells, which is why groups without
// benchmarks get a column too.
struct Column {
    QString id;
    QString name;
    QStringList teamNames;
    bool operator==(const Column&) const = default;
};

// The Matrix constructor adds a section only when at least one row survives the search.
struct MatrixSection {
    PlayerCards::Section section = PlayerCards::Section::athletics;
    QList<Row> rows;
    bool operator==(const MatrixSection&) const = default;
};

// Names the row by key and not by index, so a selection still finds its row after the matrix is
// rebuilt with another search. `column` is an index and is clamped when used.
struct Position {
    QString rowKey;
    qsizetype column = 0;
    bool operator==(const Position&) const = default;
};

// rowStart and rowEnd keep the row, top and bottom keep the column, and first and last set both.
enum class Move { up, down, left, right, rowStart, rowEnd, top, bottom, first, last };

struct Matrix {
    // Not affected by the search: a search without matches leaves all columns and no sections.
    QList<Column> columns;
    QList<MatrixSection> sections;

    // Rows by benchmark key across the groups (columns), filtered by name.
    Matrix(const QList<Group>& groups, const QString& search);

    // The rows of all sections in display order. Builds a new list on each call, so keep the
    // result when looping.
    QList<Row> rows() const;
    // The selected cell after `move`; the first cell when nothing valid is selected; none
    // for an empty matrix. Never wraps.
    std::optional<Position> position(const std::optional<Position>& from, Move move) const;
};

} // namespace ClubBenchmarks

// These strings are the coded form of the scope, so renaming one changes the exchanged data.
template <> struct coding::Enum<ClubBenchmarks::TargetOverride::Scope> {
    static constexpr std::array cases{std::pair{ClubBenchmarks::TargetOverride::Scope::position, "position"},
                                      std::pair{ClubBenchmarks::TargetOverride::Scope::ageGroup, "ageGroup"}};
};

// Paired with the BC_CODING_INSTANTIATE in ClubBenchmarks.cpp; both must name the same type.
BC_CODING_EXTERN(std::optional<ClubBenchmarks::GroupList>);
