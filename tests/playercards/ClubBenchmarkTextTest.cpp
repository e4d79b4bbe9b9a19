// The club benchmark editor's texts: bare values, lists, the subtitle, the target chain,
// the team badges, the legend's benchmark and the candidates for adding a team.
#include "playercards/ClubBenchmarkText.h"

#include <gtest/gtest.h>

using ClubBenchmarks::Cell;
using ClubBenchmarks::ChainEntry;
using ClubBenchmarks::Group;
using ClubBenchmarks::GroupList;
using ClubBenchmarks::Matrix;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;
using ClubBenchmarks::TeamStatus;
using namespace ClubBenchmarkText;

namespace {

// The one key becomes id, name and catalogue key alike. That lets the last test address a row as
// Position{"plank", 1} and then recognise the benchmark it gets back by its id.
ClubBenchmarks::Benchmark textBenchmark(const QString& key, const QString& unit, double floor,
                                        double target) {
    ClubBenchmarks::Benchmark b;
    b.id = key;
    b.name = key;
    b.unit = unit;
    b.floor = floor;
    b.target = target;
    b.catalogKey = key;
    return b;
}

} // namespace

TEST(ClubBenchmarkTextTest, ValuesListsAndSubtitles) {
    const struct {
        // The text depends on the number and its unit together: 0.35 without a unit loses its
        // leading zero and gains a third digit, while 7.25 with a unit keeps its two decimals.
        double value;
        QString unit, text;
    } values[] = {
        {0.35, "", ".350"}, // no unit: thousandths below 1
        {52, "cm", "52"},   // the unit stands in the row header
        {75, "s", "75"},    // never minutes in the matrix
        {7.25, "of 10", "7.25"},
    };
    for (const auto& v : values)
        EXPECT_EQ(bareValue(v.value, v.unit), v.text) << v.value;

    // The joining word appears from two entries on, and a comma stands before it only from three
    // on. An empty list gives an empty text, so callers get no stray word.
    EXPECT_EQ(joinedList({}, "and"), "");
    EXPECT_EQ(joinedList({"U12"}, "and"), "U12");
    EXPECT_EQ(joinedList({"U12", "U13"}, "and"), "U12 and U13");
    EXPECT_EQ(joinedList({"Youth", "Seniors", "Masters"}, "or"), "Youth, Seniors, or Masters");

    // Each count picks its own singular or plural, and zero takes the plural. The last argument
    // swaps the closing part between the inheritance hint and "View only".
    EXPECT_EQ(subtitle("TV Club", 1, 1, true),
              "TV Club · 1 group · 1 benchmark · teams inherit, coaches may override");
    EXPECT_EQ(subtitle("TV Club", 0, 0, false), "TV Club · 0 groups · 0 benchmarks · View only");
    EXPECT_EQ(subtitle("TV Club", 3, 12, false), "TV Club · 3 groups · 12 benchmarks · View only");

    EXPECT_EQ(noRowsText(""), "No Benchmarks yet. Add one with Benchmark.");
    // The search text is quoted as it was typed, spaces included. An empty one means nothing was
    // searched for, so the hint to add a Benchmark comes instead.
    EXPECT_EQ(noRowsText(" Jump "), "No Benchmark matches “ Jump ”.");
    EXPECT_EQ(newGroupMessage({}), "Teams of a group share its Benchmarks and Targets.");
    // The example names are joined with "or"; without any, the whole example sentence is left out.
    EXPECT_EQ(newGroupMessage({"Herren", "Jugend"}),
              "Teams of a group share its Benchmarks and Targets. For example: Herren or Jugend.");
}

TEST(ClubBenchmarkTextTest, ChainEntriesAndBadges) {
    const struct {
        // The values stand in the order kind, position, age limit, Target, name, teams. The 60
        // turns up in none of the expected texts, because title and subtitle leave the Target
        // itself out.
        ChainEntry entry;
        QString title, subtitle;
    } rows[] = {
        {{ChainEntry::Kind::position, "OUTSIDE", 0, 60, "U14", {}},
         "Position · Outside hitter",
         "Counts for U14 outside hitters"},
        {{ChainEntry::Kind::position, "RIGHT_SIDE", 0, 60, "U14", {}},
         "Position · Right Side",
         "Counts for U14 right sides"},
        {{ChainEntry::Kind::ageGroup, {}, 16, 60, "U18", {}},
         "Age group · Under 16",
         "Counts for U18 players under 16"},
        {{ChainEntry::Kind::team, {}, 0, 60, "U18", {}},
         "Team · U18",
         "Overrides the club for all other positions"},
        {{ChainEntry::Kind::clubGroup, {}, 0, 60, "Youth", {}}, "Club · Youth", "No team uses it as is"},
        {{ChainEntry::Kind::clubGroup, {}, 0, 60, "Youth", {"U12"}}, "Club · Youth", "U12 uses this"},
        {{ChainEntry::Kind::clubGroup, {}, 0, 60, "Youth", {"U12", "U13"}},
         "Club · Youth",
         "U12 and U13 use this"},
    };
    // The club group's rows cover none, one and two teams, since the verb changes with the count:
    // "U12 uses this", but "U12 and U13 use this".
    for (const auto& row : rows) {
        EXPECT_EQ(chainTitle(row.entry), row.title);
        EXPECT_EQ(chainSubtitle(row.entry), row.subtitle);
    }
    EXPECT_EQ(statusBadge(TeamStatus::Hidden{}), "Hidden");
    EXPECT_EQ(statusBadge(TeamStatus::ClubValues{}), "Club values");
    // Only the overrides state carries a number, and one override needs the singular.
    EXPECT_EQ(statusBadge(TeamStatus::Overrides{1}), "1 override");
    EXPECT_EQ(statusBadge(TeamStatus::Overrides{3}), "3 overrides");
}

TEST(ClubBenchmarkTextTest, CellLabelsLegendAndCandidates) {
    // The two groups share no benchmark, so the matrix has two rows and two columns with one
    // filled cell in each row. The label and legend checks below rely on these gaps.
    Group youth{"g1", "Youth", {{"t1", "U12"}, {"t2", "U13"}}, {textBenchmark("jump", "cm", 40, 52)}};
    Group seniors{"g2", "Seniors", {{"t3", "Herren"}}, {textBenchmark("plank", "s", 60, 180)}};
    const Matrix matrix({youth, seniors}, QString());
    const QList<Row> rows = matrix.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(cellLabel(rows[0], "Youth", rows[0].cells[0]), "jump, Youth: Target 52 cm, from 40 cm");
    // Cells follow the order of the groups, so cell 1 of the jump row belongs to Seniors, which
    // has no such benchmark. The empty cell is still passed on and read out as not tracked.
    EXPECT_EQ(cellLabel(rows[0], "Seniors", rows[0].cells[1]), "jump, Seniors: not tracked");
    // The cell is an optional, filled here because plank belongs to Seniors. Changing a copy
    // leaves the matrix as it was for the legend checks below.
    Cell overridden = *rows[1].cells[1];
    overridden.overridden = true;
    // Unlike the bare values of the matrix, the spoken label writes seconds as minutes: 180
    // becomes 3:00 and 60 becomes 1:00.
    EXPECT_EQ(cellLabel(rows[1], "Seniors", overridden),
              "plank, Seniors: Target 3:00, from 1:00, a team overrides this value");

    // The legend explains the highlighted cell, else the first filled one in display order.
    EXPECT_EQ(legendBenchmark(matrix, Position{"plank", 1})->id, "plank");
    // Youth has no plank, so the highlighted cell is empty and the legend falls back to jump in
    // the first row.
    EXPECT_EQ(legendBenchmark(matrix, Position{"plank", 0})->id, "jump");
    EXPECT_EQ(legendBenchmark(matrix, std::nullopt)->id, "jump");
    // With no groups there is no filled cell to fall back to, so the result is empty and must be
    // checked before use.
    EXPECT_FALSE(legendBenchmark(Matrix({}, QString()), std::nullopt));

    GroupList list{{youth, seniors}, {{"t9", "Mixed"}}, {}};
    const QList<TeamCandidate> candidates = teamCandidates(list, "g2");
    // Teams without a group come first under their plain name, then those of other groups with the
    // group they would leave. Herren is missing because it already belongs to g2.
    EXPECT_EQ(candidates, (QList<TeamCandidate>{
                              {"t9", "Mixed"}, {"t1", "U12 (from Youth)"}, {"t2", "U13 (from Youth)"}}));
    // A list that has not arrived yet offers no candidates instead of failing.
    EXPECT_TRUE(teamCandidates(std::nullopt, "g1").isEmpty());
}
