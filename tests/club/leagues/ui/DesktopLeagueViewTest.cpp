// The desktop league section: the grid's cells as a table, the match row and meeting texts,
// and the screen offscreen: which layout shows, the table, the matchday box, the picker and
// the selected team's line.
#include "../../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "base/DateFieldFormat.h"
#include "club/leagues/LeagueDates.h"
#include "club/leagues/ui/DesktopLeagueGrid.h"
#include "club/leagues/ui/DesktopLeagueView.h"
#include "club/leagues/ui/LeagueView.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"

#include "design/BCMenuButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kDesktopNow(QDate(2026, 11, 10), QTime(12, 0), Qt::UTC);

TeamLeague::TeamRef deskTeam(const QString& uuid) {
    return TeamLeague::TeamRef{uuid, "Team " + uuid.toUpper(), std::nullopt};
}

TeamLeague::Match deskMatch(const QString& id, qint64 day, const QString& home, const QString& away,
                            std::optional<std::pair<qint64, qint64>> sets = std::nullopt, qint64 daysFromNow = -7) {
    TeamLeague::Match m;
    m.id = id;
    m.matchday = day;
    m.startsAt = kDesktopNow.addDays(daysFromNow);
    m.hasTime = true;
    m.home = deskTeam(home);
    m.away = deskTeam(away);
    if (sets)
        m.result = TeamLeague::Match::Result{sets->first, sets->second, {"25:20", "25:18"}};
    return m;
}

// Teams a (own), b, c; a beat b at home, b and c drew sets 2:2, c hosts a on matchday 2.
TeamLeague deskLeague() {
    TeamLeague league;
    league.status = TeamLeague::Status::ready;
    league.canManage = true;
    league.link = TeamLeague::Link{"a", "Team A", "L", "Regional League", std::nullopt, 1, 0, 1};
    for (const QString uuid : {"a", "b", "c"}) {
        TeamLeague::Row row;
        row.rank = league.table.size() + 1;
        row.team = deskTeam(uuid);
        row.isOwn = uuid == "a";
        league.table << row;
    }
    league.matches = QList<TeamLeague::Match>{deskMatch("ab", 1, "a", "b", std::pair{3, 1}),
                                              deskMatch("bc", 1, "b", "c", std::pair{2, 2}),
                                              deskMatch("ca", 2, "c", "a", std::nullopt, 4),
                                              deskMatch("ba", 2, "b", "a", std::nullopt, 5)};
    league.upcoming = {league.matches->at(2).fixture("a"), league.matches->at(3).fixture("a")};
    league.results = {league.matches->at(0).fixture("a")};
    league.seasonMatches = 4;
    return league;
}

} // namespace

TEST(DesktopResultsGrid, CellsFollowResultsHighlightAndSelection) {
    using Cell = DesktopResultsGrid::Cell;
    const TeamLeague league = deskLeague();
    auto cells = DesktopResultsGrid::cells(league, std::nullopt, 2);
    EXPECT_EQ(cells[0][0].kind, Cell::Kind::diagonal);
    EXPECT_TRUE(cells[0][0].label.isEmpty());
    // a–b: home win; own match, so bold; not on matchday 2.
    EXPECT_EQ(cells[0][1].text, "3:1");
    EXPECT_EQ(cells[0][1].fill, Cell::Fill::won);
    EXPECT_TRUE(cells[0][1].bold);
    EXPECT_EQ(cells[0][1].border, Cell::Border::none);
    EXPECT_EQ(cells[0][1].label, "Team A against Team B, matchday 1: 3:1, sets 25:20, 25:18");
    // b–c: equal sets count as an away win.
    EXPECT_EQ(cells[1][2].fill, Cell::Fill::lost);
    EXPECT_FALSE(cells[1][2].bold);
    // a–c: never scheduled.
    EXPECT_EQ(cells[0][2].kind, Cell::Kind::unscheduled);
    EXPECT_EQ(cells[0][2].label, "Team A against Team C, not scheduled");
    // c–a: unplayed on the highlighted matchday.
    EXPECT_EQ(cells[2][0].fill, Cell::Fill::open);
    EXPECT_EQ(cells[2][0].border, Cell::Border::highlight);
    EXPECT_EQ(cells[2][0].text, formatDateFields(kDesktopNow.addDays(4), "dMM", leagueShownZone(), QLocale()));

    // A selection dims what is off its lines, except the highlighted matchday.
    cells = DesktopResultsGrid::cells(league, QString("c"), 2);
    EXPECT_EQ(cells[0][1].opacity, 0.55);
    EXPECT_EQ(cells[1][2].border, Cell::Border::selection);
    EXPECT_TRUE(cells[1][2].bold) << "on the selected team's line";
    EXPECT_EQ(cells[1][0].opacity, 1) << "b–a is on matchday 2";
    EXPECT_EQ(cells[2][0].border, Cell::Border::highlight) << "the highlight wins over the selection";
    cells = DesktopResultsGrid::cells(league, QString("nobody"), std::nullopt);
    EXPECT_EQ(cells[0][1].opacity, 0.55);
    EXPECT_EQ(cells[0][0].opacity, 1);
    for (const auto& header : DesktopResultsGrid::headers(league, QString("nobody")))
        EXPECT_FALSE(header.selected);

    TeamLeague bare = league;
    bare.matches.reset();
    for (const auto& line : DesktopResultsGrid::cells(bare, std::nullopt, std::nullopt))
        for (const auto& cell : line)
            EXPECT_TRUE(cell.kind == Cell::Kind::diagonal || cell.label.endsWith(", not scheduled"));
}

TEST(DesktopResultsGrid, CellsAndHeadersGrowWithTheTextSizeAndComeBack) {
    // At the normal size the grid keeps its given cells; at the largest, a result in its bold
    // face and a header's badge fit their cell, and the grid grows with them.
    const TeamLeague league = deskLeague();
    DesktopResultsGrid grid(league, std::nullopt, std::nullopt, QSize(46, 34));
    const QSize normal(2 * 12 + 150 + 3 * (46 + 3), 2 * 12 + 24 + 3 * (34 + 3));
    EXPECT_EQ(grid.cellSize(), QSize(46, 34));
    EXPECT_EQ(grid.size(), normal);

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    QFont result = BC::Typography::callout();
    result.setWeight(QFont::Bold);
    const QFontMetrics metrics(result);
    EXPECT_GE(grid.cellSize().width(), metrics.horizontalAdvance(QStringLiteral("3:1")) + 8);
    EXPECT_GE(grid.cellSize().height(), metrics.height() + 8);
    EXPECT_GT(grid.width(), normal.width());
    EXPECT_GT(grid.height(), normal.height());

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    EXPECT_EQ(grid.size(), normal);
}

TEST(DesktopResultsGrid, APaintAfterAChangeShowsTheNewState) {
    // The grid keeps its laid-out texts from paint to paint and copies its cells' shapes from
    // pictures: after a change it paints what a grid built in the new state paints, not what
    // it painted before.
    const TeamLeague league = deskLeague();
    auto& env = BCEnvironment::instance();
    struct Change {
        const char* what;
        std::function<void(DesktopResultsGrid&)> apply;
        std::optional<qint64> highlightAfter;
    };
    const QList<Change> changes{
        {"another matchday highlighted", [](DesktopResultsGrid& grid) { grid.setHighlight(2); }, 2},
        {"the dark appearance", [&env](DesktopResultsGrid&) { env.setPreferredAppearance(QStringLiteral("dark")); }, 1},
        {"the largest text size", [&env](DesktopResultsGrid&) { env.setTypeSize(BC::DynamicTypeSize::accessibility5); }, 1},
        {"a smaller text size", [&env](DesktopResultsGrid&) { env.setTypeSize(BC::DynamicTypeSize::small); }, 1},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        DesktopResultsGrid grid(league, std::nullopt, 1, QSize(46, 34));
        const QImage before = grid.grab().toImage();
        change.apply(grid);
        const QImage after = grid.grab().toImage();
        DesktopResultsGrid fresh(league, std::nullopt, change.highlightAfter, QSize(46, 34));
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fresh.grab().toImage());
        testsupport::ui::resetEnvironment();
    }
}

TEST(DesktopResultsGrid, MatchRowsAndMeetingTexts) {
    TeamLeague::Match empty = deskMatch("x", 1, "a", "b", std::pair{3, 0});
    empty.result->sets.clear();
    EXPECT_TRUE(DesktopMatchRow::detailText(empty).isEmpty());
    EXPECT_EQ(DesktopMatchRow::spokenLabel(empty), "Team A 3, Team B 0. Sets ");
    TeamLeague::Match open = deskMatch("y", 1, "a", "b", std::nullopt);
    open.hasTime = false;
    EXPECT_EQ(DesktopMatchRow::detailText(open), leagueDayText(open.startsAt));

    TeamLeague league = deskLeague();
    const QStringList meetings = DesktopLeagueView::meetingTexts(league, "b");
    ASSERT_EQ(meetings.size(), 2);
    EXPECT_EQ(meetings[0], "You won 3:1 at home");
    EXPECT_EQ(meetings[1], "then away on " + leagueDayText(league.matches->at(3).startsAt));
    EXPECT_TRUE(DesktopLeagueView::meetingTexts(league, "a").isEmpty());
    league.table.clear();
    league.link.reset();
    EXPECT_TRUE(DesktopLeagueView::meetingTexts(league, "b").isEmpty()) << "no own team, no meetings";

    EXPECT_EQ(DesktopLeagueView::updatedText(std::nullopt, kDesktopNow), "just now");
    EXPECT_EQ(DesktopLeagueView::subtitle(deskLeague()), "Regional League");
}

namespace {

class DesktopLeagueViewTest : public TeamData {
protected:
    std::optional<DesktopLeagueView*> view;
    TeamLeague served = deskLeague();
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        signInAs("COACH");
        transport->on("GET", kApi + "teams/t1/league", [this](const HTTPRequest&) {
            return FakeReply::text(200, coding::encode(served, coding::wire()));
        });
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        if (view)
            delete *view;
        settle();
        TeamData::TearDown();
    }
    DesktopLeagueView* show() {
        auto* shown = new DesktopLeagueView(*store);
        shown->setNow([] { return kDesktopNow; });
        shown->resize(1300, 1200);
        shown->show();
        view = shown;
        settle();
        return shown;
    }
};

} // namespace

TEST_F(DesktopLeagueViewTest, OnlyAReadyLeagueGetsTheDesktopLayout) {
    auto* screen = show();
    ASSERT_TRUE(waitFor([&] { settle(); return screen->showsDesktopLayout(); }));
    EXPECT_EQ(screen->property("navigationSubtitle").toString(), "Regional League");
    EXPECT_EQ(screen->table()->height(), int(3 * 31.5 + 34));
    EXPECT_EQ(findAll(screen, "league-desktop-next-opponent").size(), 1) << "the next opponent alone";
    EXPECT_TRUE(screen->samsMenuButton()->isVisibleTo(screen));
    // The team cell's widget draws the name; the item under it only speaks it, or the name
    // would be drawn twice.
    for (int r = 0; r < screen->table()->rowCount(); ++r) {
        const QTableWidgetItem* team = screen->table()->item(r, 1);
        EXPECT_TRUE(team->text().isEmpty()) << r;
        EXPECT_EQ(team->data(Qt::AccessibleTextRole).toString(), served.table.at(r).team.name);
        EXPECT_TRUE(screen->table()->cellWidget(r, 1));
    }
    // The matchday's date stands apart from its title.
    QWidget* title = find(screen, "league-desktop-matchday-title");
    QWidget* day = find(screen, "league-desktop-matchday-date");
    EXPECT_GE(day->x() - title->geometry().right(), 6);

    TeamLeague unlinked;
    unlinked.canManage = false;
    served = unlinked;
    await(screen->reload());
    settle();
    EXPECT_FALSE(screen->showsDesktopLayout());
    EXPECT_TRUE(screen->sharedView()->isVisibleTo(screen));

    TeamLeague member = deskLeague();
    member.canManage = false;
    member.matches.reset();
    served = member;
    await(screen->reload());
    settle();
    EXPECT_TRUE(screen->showsDesktopLayout());
    EXPECT_FALSE(screen->samsMenuButton()->isVisibleTo(screen)) << "Refresh alone for a member";
    EXPECT_FALSE(screen->grid()) << "without matches no grid";
    EXPECT_TRUE(findAll(screen, "league-desktop-matchday").isEmpty());
}

TEST_F(DesktopLeagueViewTest, TheBoxThePickerAndTheSelectionMoveTogether) {
    auto* screen = show();
    ASSERT_TRUE(waitFor([&] { settle(); return screen->grid() != nullptr; }));
    const auto title = [&] { return find<BCTextLabel>(screen, "league-desktop-matchday-title")->text(); };
    EXPECT_EQ(title(), "Matchday 1");
    EXPECT_FALSE(find<QAbstractButton>(screen, "league-desktop-previous")->isEnabled());
    find<QAbstractButton>(screen, "league-desktop-next-matchday")->click();
    settle();
    EXPECT_EQ(title(), "Matchday 2");
    EXPECT_EQ(screen->highlightPicker()->currentText(), "Matchday 2") << "the box moves the picker";
    EXPECT_FALSE(find<QAbstractButton>(screen, "league-desktop-next-matchday")->isEnabled());
    screen->highlightPicker()->setCurrentIndex(0);
    emit screen->highlightPicker()->activated(0);
    settle();
    EXPECT_EQ(title(), "Matchday 1") << "the picker moves the box";

    screen->table()->selectRow(1);
    settle();
    EXPECT_EQ(screen->selection(), QString("b"));
    EXPECT_EQ(find<BCTextLabel>(screen, "league-desktop-meetings")->text(),
              "· You won 3:1 at home, then away on " + leagueDayText(store->league()->matches->at(3).startsAt));
    EXPECT_TRUE(DesktopResultsGrid::headers(*store->league(), screen->selection())[1].selected);
    screen->table()->selectRow(0);
    settle();
    EXPECT_TRUE(findAll(screen, "league-desktop-meetings").isEmpty()) << "the own team has no meetings";
}

// In a pane narrower than the two columns need (the smallest window, the largest text size),
// the grid goes below the table, nothing makes the page wider than its pane, and the table
// gives its team column what the names and badges need, scrolling sideways inside its frame
// where that is more than it has.
TEST_F(DesktopLeagueViewTest, ANarrowPaneStacksTheColumnsAndTheTableKeepsItsNames) {
    served.table[1].team.name = QStringLiteral("Harbour Spikers Volleyball");
    served.table[2].team.name = QStringLiteral("Riverside Owls Second Team");
    struct Case {
        BC::DynamicTypeSize size;
        int width;
        bool stacked;
    };
    auto* screen = show();
    ASSERT_TRUE(waitFor([&] { settle(); return screen->showsDesktopLayout(); }));
    for (const Case c : {Case{BC::DynamicTypeSize::large, 1300, false}, Case{BC::DynamicTypeSize::large, 744, true},
                         Case{BC::DynamicTypeSize::accessibility5, 612, true},
                         Case{BC::DynamicTypeSize::large, 1300, false}}) {
        SCOPED_TRACE(QStringLiteral("size %1, %2 wide").arg(int(c.size)).arg(c.width).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        screen->resize(c.width, 900);
        settle();
        settle();
        EXPECT_EQ(screen->isStacked(), c.stacked);
        auto* page = find(screen, "league-desktop")->findChild<QScrollArea*>();
        ASSERT_TRUE(page);
        EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
        QTableWidget* table = screen->table();
        ASSERT_TRUE(table);
        EXPECT_LE(table->mapTo(page->widget(), QPoint(table->width(), 0)).x(), page->viewport()->width());
        int columns = 0;
        for (int col = 0; col < table->columnCount(); ++col)
            columns += table->columnWidth(col);
        for (int r = 0; r < table->rowCount(); ++r)
            EXPECT_GE(table->columnWidth(1), table->cellWidget(r, 1)->sizeHint().width()) << r;
        // Sideways inside the table, and only where its columns are wider than it.
        EXPECT_EQ(table->horizontalScrollBar()->maximum() > 0, columns > table->viewport()->width());
        // The results grid likewise in a strip of its own, which shows its whole height and
        // leaves no band under it: its scroll bar's room only while it scrolls.
        auto* grid = find(screen, "league-results-grid");
        auto* strip = qobject_cast<QScrollArea*>(grid->parentWidget()->parentWidget());
        ASSERT_TRUE(strip);
        const bool sideways = grid->width() > strip->viewport()->width();
        EXPECT_EQ(strip->horizontalScrollBar()->isVisible(), sideways);
        EXPECT_EQ(strip->viewport()->height(), grid->height());
        EXPECT_EQ(strip->height(), grid->height() + (sideways ? strip->horizontalScrollBar()->height() : 0));
        for (const QLabel* label : page->widget()->findChildren<QLabel*>())
            if (label->isVisibleTo(screen) && !label->text().isEmpty() && !table->isAncestorOf(label)) {
                EXPECT_LE(label->mapTo(page->widget(), QPoint(label->width(), 0)).x(), page->viewport()->width() + 1)
                    << label->text().toStdString();
            }
    }
}

// The matchday picker moved by the arrows rebuilds the screen for the new matchday: the
// keyboard stays on the picker, so the next arrow goes on from there.
TEST_F(DesktopLeagueViewTest, ThePickerMovedByTheKeysKeepsTheKeyboard) {
    auto* screen = show();
    ASSERT_TRUE(waitFor([&] { settle(); return screen->grid() != nullptr; }));
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    screen->highlightPicker()->setFocus(Qt::TabFocusReason);
    for (const char* expected : {"Matchday 2", "Matchday 1"}) {
        SCOPED_TRACE(expected);
        const Qt::Key key = QByteArray(expected) == "Matchday 2" ? Qt::Key_Down : Qt::Key_Up;
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(waitFor([&] {
            settle();
            return screen->highlightPicker() && screen->highlightPicker()->currentText() == expected &&
                   QApplication::focusWidget() == screen->highlightPicker();
        })) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

TEST_F(DesktopLeagueViewTest, TheKeyboardFollowsATeamThroughTheResultsGrid) {
    auto* screen = show();
    ASSERT_TRUE(waitFor([&] { settle(); return screen->grid() != nullptr; }));
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    // Tab reaches the grid from the control before it, the matchday picker.
    screen->highlightPicker()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->highlightPicker(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), screen->grid());
    // Each key chooses a team; the grid rebuilt for it keeps the focus, so the next key goes on.
    const struct {
        Qt::Key key;
        std::optional<QString> team;
    } steps[] = {{Qt::Key_Down, "a"}, {Qt::Key_Right, "b"}, {Qt::Key_Down, "c"}, {Qt::Key_Down, "c"},
                 {Qt::Key_Up, "b"},   {Qt::Key_Home, "a"},  {Qt::Key_End, "c"},  {Qt::Key_Escape, std::nullopt}};
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        ASSERT_TRUE(QApplication::focusWidget() == screen->grid())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        QTest::keyClick(screen->grid(), step.key);
        settle();
        EXPECT_EQ(screen->selection(), step.team);
    }
    EXPECT_EQ(QApplication::focusWidget(), screen->grid());
    // The team chosen by keyboard is the one the table shows selected.
    QTest::keyClick(screen->grid(), Qt::Key_Down);
    settle();
    EXPECT_TRUE(screen->table()->selectionModel()->isRowSelected(0, {}));
    EXPECT_TRUE(find<QWidget>(screen, "league-desktop-selected")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), screen->grid());
}
