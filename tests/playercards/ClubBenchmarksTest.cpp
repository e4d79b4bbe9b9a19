// The club editor's matrix, cursor, team statuses and target chains.
#include "playercards/ClubBenchmarks.h"

#include "base/CodingTestSupport.h"

// Inside the namespace, so its names win over the card names other files bring in.
namespace ClubBenchmarks {

using Kind = coding::DecodeError::Kind;

namespace {

// Without a catalogue key the benchmark counts as custom, and its row is then found by name and
// unit. The Target of 50 is the club value that the chain test expects at the end.
Benchmark clubBenchmark(const QString& id, const QString& name, const QString& unit,
                        PlayerCards::Section section = PlayerCards::Section::athletics,
                        std::optional<QString> catalogKey = std::nullopt) {
    Benchmark b;
    b.id = id;
    b.name = name;
    b.unit = unit;
    b.section = section;
    b.catalogKey = catalogKey;
    b.target = 50;
    return b;
}

// Floor and Target left empty mean that the team takes the club's value, so a layer made with the
// team alone changes nothing.
TeamLayer clubLayer(const QString& team, bool hidden = false, std::optional<double> floor = std::nullopt,
                    std::optional<double> target = std::nullopt, QList<TargetOverride> overrides = {}) {
    return TeamLayer{team, QStringLiteral("b"), hidden, floor, target, overrides};
}

// Collects the names in display order, which runs section by section and not in the order the
// groups list their benchmarks.
QStringList rowNames(const Matrix& matrix) {
    QStringList names;
    for (const Row& row : matrix.rows())
        names.append(row.name);
    return names;
}

} // namespace

TEST(ClubMatrix, RowsByKeyAcrossGroups) {
    // A custom key is built from the trimmed, lowercased name and the lowercased unit: " Block
    // jump " in "CM" becomes "custom:block jump:cm". It therefore meets "block jump" in "cm" of
    // the second group in one row.
    Group first{"g1", "Youth", {{"t1", "U14"}}, {clubBenchmark("a", " Block jump ", "CM", PlayerCards::Section::technique),
                                                 clubBenchmark("b", "Sprint", "s", PlayerCards::Section::athletics,
                                                               QStringLiteral("sprint20"))}};
    // A Floor alone is enough to mark the cell as overridden; the Target stays the club's.
    first.benchmarks[0].teams = {clubLayer("t1", false, 30)};
    // This group holds two custom sprints with the same name and unit, so both fall on the same
    // key and compete for one cell.
    Group second{"g2", "Seniors", {}, {clubBenchmark("c", "block jump", "cm", PlayerCards::Section::game),
                                       clubBenchmark("d", "Sprint", "s"), clubBenchmark("e", "Sprint", "s")}};
    Group empty{"g3", "Empty", {}, {}};
    const Matrix matrix({first, second, empty}, QString());
    // The group without teams or benchmarks still gets its column, so column numbers match the
    // positions in the group list.
    ASSERT_EQ(matrix.columns.size(), 3);
    EXPECT_EQ(matrix.columns[0].teamNames, QStringList{"U14"});
    // Catalogue sprint and custom sprint stand apart; the jump keeps its first name and section.
    EXPECT_EQ(rowNames(matrix), (QStringList{"Sprint", "Sprint", " Block jump "}));
    // The jump comes last although its group lists it first, because athletics is shown before
    // technique.
    const Row jump = matrix.rows().last();
    EXPECT_EQ(jump.key, "custom:block jump:cm");
    ASSERT_EQ(jump.cells.size(), 3);
    EXPECT_TRUE(jump.cells[0]->overridden);
    EXPECT_FALSE(jump.cells[1]->overridden);
    // A row has one cell per column, and a group that lacks the benchmark leaves an empty one
    // rather than shortening the row.
    EXPECT_FALSE(jump.cells[2]);
    // Of two benchmarks with the same key in one group, the later one fills the cell: "e" replaces
    // "d".
    EXPECT_EQ(matrix.rows()[1].cells[1]->benchmark.id, "e");
    // Only athletics and technique remain. The second group's jump is marked as game, but it joins
    // the existing row and opens no section of its own.
    EXPECT_EQ(matrix.sections.size(), 2);

    // The search text is trimmed and compared without regard to case, while the row keeps its name
    // as written.
    EXPECT_EQ(rowNames(Matrix({first, second}, QStringLiteral(" JUMP "))), QStringList{" Block jump "});
    // A text of spaces alone is no filter, so all three rows stay.
    EXPECT_EQ(rowNames(Matrix({first, second}, QStringLiteral("   "))).size(), 3);
    const Matrix none({first, second}, QStringLiteral("row"));
    EXPECT_TRUE(none.sections.isEmpty());
    // A search without a match removes the rows but keeps the columns. With no row to stand on, a
    // move then gives no position at all.
    EXPECT_EQ(none.columns.size(), 2);
    EXPECT_FALSE(none.position(std::nullopt, Move::down));
}

TEST(ClubMatrix, CursorMovesStopAtEdges) {
    // Both benchmarks have an empty unit, so their keys end in a bare colon, as in "custom:one:".
    Group g1{"g1", "A", {}, {clubBenchmark("a", "One", ""), clubBenchmark("b", "Two", "")}};
    Group g2{"g2", "B", {}, {}};
    const Matrix matrix({g1, g2}, QString());
    const Position first{"custom:one:", 0};
    // Without a cursor, even a jump to the last cell lands on the first one; the move itself is
    // not carried out.
    EXPECT_EQ(matrix.position(std::nullopt, Move::last), first);
    // A row that has gone, for example through a new filter, counts as no cursor, so the column 1
    // is dropped as well.
    EXPECT_EQ(matrix.position(Position{"gone", 1}, Move::down), first);
    EXPECT_EQ(matrix.position(first, Move::up), first);
    EXPECT_EQ(matrix.position(first, Move::down), (Position{"custom:two:", 0}));
    EXPECT_EQ(matrix.position(Position{"custom:one:", 1}, Move::right), (Position{"custom:one:", 1}));
    // The column is brought into range before the move: 7 becomes 1, the last column, and one step
    // left gives 0. Moving first would give 6 and end in column 1.
    EXPECT_EQ(matrix.position(Position{"custom:one:", 7}, Move::left), (Position{"custom:one:", 0}));
    // Group B tracks nothing, so this cell is empty. The cursor may stand on it all the same.
    EXPECT_EQ(matrix.position(first, Move::last), (Position{"custom:two:", 1}));
    EXPECT_EQ(matrix.position(Position{"custom:two:", 1}, Move::rowStart), (Position{"custom:two:", 0}));
    // Bottom changes the row only and keeps the column, unlike last, which also goes to the last
    // column.
    EXPECT_EQ(matrix.position(first, Move::bottom), (Position{"custom:two:", 0}));
}

TEST(ClubMatrix, StatusesAndTargetChain) {
    const QList<TeamRef> teams{{"t1", "U12"}, {"t2", "U14"}, {"t3", "U16"}, {"t4", "U18"}};
    Benchmark b = clubBenchmark("b", "Sprint", "s");
    using Scope = TargetOverride::Scope;
    // The four layers cover a Floor alone, a hidden team that also has values, a team with its own
    // Target and five narrower ones, and a layer without any change.
    b.teams = {clubLayer("t1", false, 4.0),
               clubLayer("t2", true, 4.0, 3.0),
               clubLayer("t3", false, std::nullopt, 3.2,
                         {{Scope::ageGroup, std::nullopt, 16, 3.3}, {Scope::position, "SETTER", std::nullopt, 3.4},
                          {Scope::ageGroup, std::nullopt, 12, 3.5}, {Scope::position, std::nullopt, 14, 3.6},
                          {Scope::ageGroup, std::nullopt, std::nullopt, 9}}),
               clubLayer("t4")};
    const QList<TeamStatus> statuses = b.statuses(teams);
    EXPECT_EQ(statuses[0].state, TeamStatus::State(TeamStatus::Overrides{1}));
    // Hidden outranks the two values this team also holds, so they are not counted.
    EXPECT_EQ(statuses[1].state, TeamStatus::State(TeamStatus::Hidden{}));
    // The six are the team's own Target and its five narrower ones. Even the last of them counts,
    // although it names neither a position nor an age.
    EXPECT_EQ(statuses[2].state, TeamStatus::State(TeamStatus::Overrides{6}));
    EXPECT_EQ(statuses[3].state, TeamStatus::State(TeamStatus::ClubValues{}));
    // A team without a layer is treated like one whose layer is empty.
    EXPECT_EQ(b.status({"t9", "Other"}).state, TeamStatus::State(TeamStatus::ClubValues{}));

    const QList<ChainEntry> chain = b.targetChain("Youth", teams);
    QStringList shape;
    for (const ChainEntry& entry : chain)
        shape.append(QString::number(int(entry.kind)) + ':' + entry.position + QString::number(entry.underAge) + '@' +
                     entry.name);
    // Positions come first, then ages from the youngest up, then the team and last the club. An
    // entry with just an age counts as an age group whatever its scope says, and the one with
    // neither is left out.
    EXPECT_EQ(shape, (QStringList{"0:SETTER0@U16", "1:12@U16", "1:14@U16", "1:16@U16", "2:0@U16", "3:0@Youth"}));
    // U12 changed only its Floor and still uses the club's Target. U14 is missing because it is
    // hidden, U16 because it has a Target of its own.
    EXPECT_EQ(chain.last().teams, (QStringList{"U12", "U18"}));
    EXPECT_EQ(chain.last().value, 50);

    const auto alone = b.targetChain("Youth", {});
    // The club's entry is there even when no team is, so a caller may read the last entry of the
    // chain.
    ASSERT_EQ(alone.size(), 1);
    EXPECT_TRUE(alone[0].teams.isEmpty());
}

TEST(ClubMatrix, Coding) {
    // The same text without its teams is refused below: an empty list must be sent as one and may
    // not be left out.
    const char* benchmark = R"({"id":"b","clubGroupId":"g","name":"n","unit":"","section":"game","direction":"higher",)"
                            R"("source":"testDay","floor":1,"target":2,"onCard":true,"teams":[]})";
    EXPECT_NO_THROW(coding::decode<Benchmark>(QByteArrayView(benchmark), coding::wire()));
    expectErrors<Benchmark>({
        {R"({"id":"b","clubGroupId":"g","name":"n","unit":"","section":"game","direction":"higher",)"
         R"("source":"testDay","floor":1,"target":2,"onCard":true})",
         Kind::KeyNotFound, "teams"},
    });
    // The scope of a narrower Target has no "team" value, and the error names the field that holds
    // the wrong word.
    expectErrors<TargetOverride>({{R"({"scope":"team","value":1})", Kind::DataCorrupted, "scope"}});
    // A null answer decodes to an empty optional and raises no error.
    EXPECT_FALSE(coding::decode<std::optional<GroupList>>(QByteArrayView("null"), coding::wire()));
}

} // namespace ClubBenchmarks
