// The report screen's tables: their rows (the viewer's own line, the team row), which
// numbers open and the cells behind them, the fixed column sets, the point differential's
// players, the report screen's header texts, and what assistive technologies read of a
// drawn table.
#include "reports/ui/PhonePointDifferential.h"
#include "reports/ui/PhoneReportTables.h"
#include "reports/ui/ReportView.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <gtest/gtest.h>

using namespace Report;
using namespace testsupport::ui;

namespace {

// Leaves every number of the line at its default, so a test sets the few it cares about. The key
// and the member id are separate: a line without a member id, like Bo's below, can never be the
// viewer's.
PersonLine<Numbers> tableLine(const QString& key, const QString& name, std::optional<QString> member,
                              std::optional<qint64> number = std::nullopt) {
    PersonLine<Numbers> line;
    line.key = key;
    line.name = name;
    line.teamMemberId = std::move(member);
    line.number = number;
    return line;
}

// The figures are picked so that each rule has a case: 0 kills for a number that must not open, 2
// errors and 1 blocked attack for a column that adds two counts, 3 points against 5 errors for a
// negative difference. The team's totals are set by hand and are not the sum of the two players,
// so a row that read the wrong source would show it.
BoxScore tableBoxScore() {
    BoxScore box;
    auto ana = tableLine("p-ana", "Ana Maria Lima", QString("m-ana"), 7);
    ana.numbers.points = 3;
    ana.numbers.pointErrors = 5;
    ana.numbers.attack.kills = 0;
    ana.numbers.attack.errors = 2;
    ana.numbers.attack.blocked = 1;
    ana.numbers.attack.total = 6;
    ana.numbers.reception.total = 4;
    box.players = {ana, tableLine("p-bo", "Bo", std::nullopt)};
    box.total.attack.kills = 4;
    box.total.attack.total = 10;
    box.total.points = 12;
    return box;
}

// Looks a column up by its drawn title, so the tests do not depend on where a column stands.
// Titles must match exactly, including the true minus sign in "+/−".
int columnIndex(const QList<PhoneReportTable::Column<Numbers>>& columns, const QString& title) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).title == title)
            return i;
    // The callers hand the result straight to at(), so a title that is no longer in the table ends
    // in an index out of range and not in a plain failed expectation.
    return -1;
}

// The rows are the players in the report's order and then one for the team, so two players give
// three rows.
TEST(PhoneReportTablesTest, RowsMarkOnlyTheViewersMemberLineAndCloseWithTheTeam) {
    auto table = PhoneBoxScoreTable::table(tableBoxScore(), QString("m-ana"));
    auto rows = PhoneReportTable::rows(table);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0).mine);
    EXPECT_FALSE(rows.at(1).mine);
    EXPECT_EQ(rows.at(2).id, "team");
    EXPECT_EQ(rows.at(2).name, "Team");
    EXPECT_TRUE(rows.at(2).total);
    EXPECT_FALSE(rows.at(2).person);
    // The 22 characters are 14 of the name, 7 of ", you: " and the first digit of the first value
    // read out.
    EXPECT_EQ(PhoneReportTable::spokenLabel(table, rows.at(0)).left(22), "Ana Maria Lima, you: 3");

    // No viewer, or an account id that is not a member id: no line is the viewer's.
    for (const std::optional<QString>& viewer : {std::optional<QString>(), std::optional<QString>("p-ana")}) {
        // "p-ana" is the key of Ana's own line, so this would mark her row if the viewer were
        // matched by key and not by member id. The rows are built again for each viewer because
        // the mark is set while building them.
        table.viewerID = viewer;
        for (const auto& row : PhoneReportTable::rows(table))
            EXPECT_FALSE(row.mine);
    }

    // Short names show the last word, the team row always "Team".
    EXPECT_EQ(PhoneReportTable::shownName("Ana Maria Lima", true, false), "Lima");
    EXPECT_EQ(PhoneReportTable::shownName("Bo", true, false), "Bo");
    EXPECT_EQ(PhoneReportTable::shownName("Ana Maria Lima", false, false), "Ana Maria Lima");
    EXPECT_EQ(PhoneReportTable::shownName("Team", true, true), "Team");
    // A name of blanks has no last word to shorten to, so it comes back unchanged.
    EXPECT_EQ(PhoneReportTable::shownName("  ", true, false), "  ");
}

// A drawn table is two bands, the names and the numbers, whose lines match by index. The base
// sizes are exact at the large text size; above it the checks compare against that drawing and do
// not fix a scale.
TEST(PhoneReportTablesTest, TheTableGrowsWithTheTextSizeAndDropsShirtNumbersAtAccessibilitySizes) {
    const auto table = PhoneBoxScoreTable::table(tableBoxScore(), std::nullopt);
    const auto large = PhoneReportTable::drawn(table, BC::DynamicTypeSize::large);
    EXPECT_DOUBLE_EQ(large.names.header.first().first().width, PhoneReportTable::nameWidth);
    EXPECT_DOUBLE_EQ(large.numbers.lines.first().minHeight, PhoneReportTable::rowHeight);
    EXPECT_EQ(large.names.lines.first().values.first().badge, "7");

    const auto bigger = PhoneReportTable::drawn(table, BC::DynamicTypeSize::xxxLarge);
    EXPECT_GT(bigger.numbers.lines.first().minHeight, PhoneReportTable::rowHeight);
    EXPECT_GT(bigger.numbers.lines.first().values.first().width, large.numbers.lines.first().values.first().width);
    EXPECT_EQ(bigger.names.lines.first().values.first().badge, "7");

    const auto accessible = PhoneReportTable::drawn(table, BC::DynamicTypeSize::accessibility5);
    // An upper bound and not an exact width: at accessibility sizes the name column must not take
    // more than its cap from the numbers beside it.
    EXPECT_LE(accessible.names.header.first().first().width, PhoneReportTable::accessibleNameWidth);
    EXPECT_TRUE(accessible.names.lines.first().values.first().badge.isEmpty());
}

// Each entry of cells() pairs a column's index with the cell behind that number, so a column that
// does not open is simply absent from the list, and the first entry need not be column 0.
TEST(PhoneReportTablesTest, BoxScoreNumbersOpenOnlyWithCountsAndTheTeamRowOpensTheWholeTeam) {
    const auto table = PhoneBoxScoreTable::table(tableBoxScore(), std::nullopt);
    const auto& columns = table.columns;
    ASSERT_EQ(columns.size(), 13);
    EXPECT_EQ(columns.last().title, QString::fromUtf8("+/−"));
    const auto rows = PhoneReportTable::rows(table);
    const auto& ana = rows.at(0);
    // "E" counts attack errors and blocked attacks; "+/−" uses the minus sign.
    EXPECT_EQ(columns.at(columnIndex(columns, "E")).value(ana.numbers), "3");
    // 3 points less 5 errors is −2. The text carries the minus sign U+2212, so a comparison with
    // an ASCII hyphen would fail.
    EXPECT_EQ(columns.at(columnIndex(columns, QString::fromUtf8("+/−"))).value(ana.numbers), QString::fromUtf8("−2"));

    QStringList opened;
    for (const auto& [column, cell] : PhoneReportTable::cells(table, ana, true))
        opened << columns.at(column).title;
    // 0 kills, "–" rates and the rate-less columns do not open.
    EXPECT_EQ(opened, (QStringList{"E", "TA", "Rec"}));
    // With the last argument false nothing opens, even for the same row whose counts opened just
    // above.
    EXPECT_TRUE(PhoneReportTable::cells(table, ana, false).isEmpty());

    const auto teamCells = PhoneReportTable::cells(table, rows.last(), true);
    ASSERT_FALSE(teamCells.isEmpty());
    EXPECT_EQ(columns.at(teamCells.first().first).title, "K");
    // The kills of the whole team are the attacks of perfect quality with no person given. The 4
    // kills in the total make K open here, where Ana's 0 did not.
    EXPECT_EQ(teamCells.first().second, Cell::skill(ScoutSkill::attack, {ScoutQuality::perfect}, {}, std::nullopt,
                                                    QStringLiteral("Kills")));
    // The team has 12 points, so Pts stays closed because of its column and not for want of a
    // count.
    for (const auto& [column, cell] : teamCells)
        EXPECT_NE(columns.at(column).title, "Pts");
}

// One rally served without a known rotation is enough to add the extra line. The lines counted
// here leave out the team row, which is added when the rows are built.
TEST(PhoneReportTablesTest, SideOutShowsUnassignedOnlyWithARallyAndOpensCountsButNotEmptyRates) {
    SideOutReport report;
    RotationNumbers r1;
    r1.rotation = 1;
    r1.received = 5;
    r1.sideOutRate = 0;
    report.rotations = {r1};
    report.total = r1;
    EXPECT_EQ(PhoneSideOutTable::table(report).lines.size(), 1);
    report.unassigned.served = 1;
    const auto table = PhoneSideOutTable::table(report);
    ASSERT_EQ(table.lines.size(), 2);
    EXPECT_EQ(table.lines.at(1).name, "Unassigned");
    EXPECT_EQ(table.lines.at(1).key, "none");
    EXPECT_EQ(table.lines.at(0).name, "R1");

    const auto rows = PhoneReportTable::rows(table);
    QStringList opened;
    for (const auto& [column, cell] : PhoneReportTable::cells(table, rows.at(0), true))
        opened << table.columns.at(column).title;
    EXPECT_EQ(opened, QStringList{"Rec"}); // "0%" and "–" never open
    // The team row's cells stand for all rallies.
    const auto team = PhoneReportTable::cells(table, rows.last(), true);
    ASSERT_EQ(team.size(), 1);
    // The total is a copy of R1, so the numbers alone cannot tell the two rows apart; the true
    // passed here asks for the team's form of the cell.
    EXPECT_EQ(team.first().second, SideOutColumns::columns().at(2).cell(r1, true));
}

// The players' total takes what the team's own actions won and lost: 3 kills, 1 ace and 2 blocks
// make 6, and 2 attack errors and 1 serve error make 3. The 4 opponent errors and 5 opponent kills
// belong to no player and stay out, so the difference is 3 and not the report's 40 − 30 = 10.
TEST(PhoneReportTablesTest, PointDifferentialPlayersCountActionPointsAgainstErrors) {
    PointDifferential report;
    report.total.points = 40;
    report.total.pointsLost = 30;
    report.total.won = {{"kill", 3}, {"ace", 1}, {"block", 2}, {"opponentError", 4}};
    report.total.lost = {{"attackError", 2}, {"serveError", 1}, {"opponentKill", 5}};
    PersonLine<PlayerPoints> ana;
    ana.key = "p-ana";
    ana.name = "Ana Lima";
    ana.teamMemberId = "m-ana";
    ana.numbers = {4, 1, 3};
    report.players = {ana};
    const auto table = PhonePointDifferential::players(report, QString("m-ana"));
    EXPECT_EQ(table.total.points, 6);
    EXPECT_EQ(table.total.errors, 3);
    EXPECT_EQ(table.total.differential, 3);

    const auto rows = PhoneReportTable::rows(table);
    EXPECT_TRUE(rows.first().mine);
    const auto cells = PhoneReportTable::cells(table, rows.first(), true);
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells.first().second.title, QString::fromUtf8("Ana Lima · points"));
    ASSERT_EQ(cells.first().second.query.size(), 2);
    EXPECT_EQ(cells.first().second.query.at(0).name, "credit");
    EXPECT_EQ(cells.first().second.query.at(0).value, "points");
    EXPECT_EQ(cells.first().second.query.at(1).name, "player");
    // The query names the player by the line's key, while the viewer's mark above is found by the
    // member id "m-ana".
    EXPECT_EQ(cells.first().second.query.at(1).value, "p-ana");
    EXPECT_TRUE(PhoneReportTable::cells(table, rows.last(), true).isEmpty()) << "the team row's numbers do not open";

    EXPECT_EQ(PhonePointDifferential::differenceContext(5), "more won than lost");
    EXPECT_EQ(PhonePointDifferential::differenceContext(-2), "more lost than won");
    EXPECT_EQ(PhonePointDifferential::differenceContext(0), "level");
}

TEST(PhoneReportTablesTest, ScreenHeaderSetsAndNotices) {
    Frame frame;
    frame.scope = Scope::season;
    frame.season.name = "2026/27";
    EXPECT_EQ(ReportScreen::headerTitle(frame), "0 matches counted");
    Match counted;
    counted.eventId = "e1";
    counted.title = "Home vs Away";
    counted.status = Match::Status::counted;
    counted.candidateCount = 1;
    counted.counted = Candidate{};
    frame.matches = {counted};
    EXPECT_EQ(ReportScreen::headerTitle(frame), "1 match counted");
    EXPECT_TRUE(ReportScreen::setOptions(frame).isEmpty()) << "the season has no set picker";

    frame.scope = Scope::match;
    // A counted match without set scores joins an empty list, which leaves the label and its
    // trailing space.
    EXPECT_EQ(ReportScreen::headerTitle(frame), "Sets ");
    // This changes the frame's copy of the match. The variable counted keeps no scores, and the
    // matches copied from it further down start without them.
    frame.matches.first().counted->setScores = {SetScore{1, 25, 21}};
    EXPECT_TRUE(ReportScreen::setOptions(frame).isEmpty()) << "one set gives no picker";
    frame.matches.first().counted->setScores.append(SetScore{2, 23, 25});
    EXPECT_EQ(ReportScreen::headerTitle(frame), "Sets 25:21, 23:25");
    // Option 0 stands for the whole match and the others are set numbers, so two sets give three
    // options.
    EXPECT_EQ(ReportScreen::setOptions(frame), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(ReportScreen::setOptionTitle(0), "Match");
    frame.matches.first().counted.reset();
    EXPECT_EQ(ReportScreen::headerTitle(frame), "This match");

    Match choice = counted;
    choice.eventId = "e2";
    choice.title = "Cup";
    choice.status = Match::Status::needsChoice;
    choice.candidateCount = 2;
    choice.counted.reset();
    Match unreadable = choice;
    unreadable.eventId = "e3";
    unreadable.status = Match::Status::unreadable;
    Match scouting = counted;
    scouting.eventId = "e4";
    scouting.title = "Derby";
    scouting.counted = Candidate{};
    scouting.counted->inProgress = true;
    // The matches go in the reverse of the order expected of the notices: choices to make come
    // first, then unreadable scouts, then those still in progress, whatever the order in the
    // frame.
    frame.matches = {scouting, unreadable, choice};
    frame.canChooseScouts = false;
    auto notices = ReportScreen::notices(frame);
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices.at(0).title, "Cup is left out");
    EXPECT_EQ(notices.at(0).message, "It has 2 Match Scouts. A coach chooses the one that counts.");
    EXPECT_FALSE(notices.at(0).choose);
    EXPECT_EQ(notices.at(1).message, QString::fromUtf8("Its Match Scout couldn’t be read."));
    EXPECT_EQ(notices.at(2).tone, BCBanner::Tone::info);
    EXPECT_EQ(notices.at(2).title, "Derby is still being scouted");
    EXPECT_EQ(notices.at(2).message, "Counted to the first set. Numbers grow as the scout goes on.");
    frame.canChooseScouts = true;
    notices = ReportScreen::notices(frame);
    EXPECT_TRUE(notices.at(0).choose);
    EXPECT_EQ(notices.at(0).message, "It has 2 Match Scouts. Choose the one that counts.");

    EXPECT_EQ(ReportScreen::failureTitle(Kind::sideOut),
              QString::fromUtf8("The side-out by rotation report couldn’t load"));
    frame.matches.clear();
    EXPECT_EQ(ReportScreen::emptyText(frame), "Once a match of Season 2026/27 is scouted, its numbers appear here.");
}

class PhoneReportTableViewTest : public ViewTest {};

TEST_F(PhoneReportTableViewTest, AssistiveTechnologiesReadEachRowAndOpenItsNumbers) {
    QList<Cell> opened;
    const auto table = PhoneBoxScoreTable::table(tableBoxScore(), QString("m-ana"));
    // The callback keeps a reference to opened, which is declared before the view and so outlives
    // it.
    PhoneReportTableView view(PhoneReportTable::drawn(table), [&](const Cell& cell) { opened.append(cell); });
    view.resize(700, 300);
    view.show();
    settle();

    // The name column is hidden; the number band speaks for the rows.
    QAccessibleInterface* names = QAccessible::queryAccessibleInterface(view.names());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->childCount(), 0);
    EXPECT_TRUE(names->state().invisible);
    EXPECT_TRUE(view.names()->model().lines.first().selected);
    EXPECT_EQ(view.names()->model().lines.first().values.first().text, "Lima");
    EXPECT_EQ(view.names()->model().lines.first().values.first().badge, "7");

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view.numbers());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    // The children are the rows for Ana, Bo and the team; the column titles are not a child of
    // their own and are read as each value's description instead.
    ASSERT_EQ(grid->childCount(), 3);
    QAccessibleInterface* ana = grid->child(0);
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->role(), QAccessible::Row);
    EXPECT_TRUE(ana->text(QAccessible::Name).startsWith("Ana Maria Lima, you: "));
    EXPECT_EQ(ana->parent(), grid);
    EXPECT_EQ(grid->indexOfChild(ana), 0);
    auto* actions = ana->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->actionNames(),
              (QStringList{QString::fromUtf8("Show E: Ana Maria Lima · Attack errors and blocked attacks"),
                           QString::fromUtf8("Show TA: Ana Maria Lima · Attacks"),
                           QString::fromUtf8("Show Rec: Ana Maria Lima · Receptions")}));
    // An action is called by its full name, so the text must match one of those listed above
    // exactly.
    actions->doAction(QString::fromUtf8("Show TA: Ana Maria Lima · Attacks"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().title.endsWith("Attacks"));

    // Each value is a cell read with its column's title; one that opens can be pressed.
    QAccessibleInterface* kills = ana->child(1);
    ASSERT_TRUE(kills);
    EXPECT_EQ(kills->role(), QAccessible::Cell);
    EXPECT_EQ(kills->text(QAccessible::Name), "0");
    EXPECT_EQ(kills->text(QAccessible::Description), "K");
    EXPECT_TRUE(kills->actionInterface()->actionNames().isEmpty());
    QAccessibleInterface* errors = ana->child(2);
    ASSERT_TRUE(errors);
    // A value is found at its place in its row, and only there.
    EXPECT_EQ(ana->indexOfChild(kills), 1);
    EXPECT_EQ(ana->indexOfChild(errors), 2);
    // The grid's direct children are rows, so a value two levels down has no index in it.
    EXPECT_EQ(grid->indexOfChild(kills), -1);
    ASSERT_EQ(errors->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    errors->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 2);
    // Only the queries are compared, which is why the title can be a placeholder. Column E stands
    // for two qualities, error and poor, matching its count of 2 errors and 1 blocked attack.
    EXPECT_EQ(opened.last().query, Cell::skill(ScoutSkill::attack, {ScoutQuality::error, ScoutQuality::poor}, {},
                                               Cell::Person(table.lines.first()), QStringLiteral("x"))
                                       .query);

    // A new model drops the old interfaces: the row count follows the model.
    auto drawn = PhoneReportTable::drawn(table);
    // Removing the last line drops the team row and leaves Ana and Bo. The grid's interface still
    // answers after the change, but the row and value interfaces taken earlier must not be used
    // past setModel.
    drawn.numbers.lines.removeLast();
    view.numbers()->setModel(drawn.numbers);
    EXPECT_EQ(grid->childCount(), 2);
    EXPECT_TRUE(grid->child(1)->text(QAccessible::Name).startsWith("Bo: "));
}

} // namespace
