// The attendance history grid, offscreen against the in-memory transport.
#include "DesktopFixture.h"
#include "base/DateFieldFormat.h"
#include <QTest>

#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"
#include "support/ui/TextChecks.h"
#include "events/desktop/DesktopAttendanceView.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include "design/BCStockStyle.h"
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>

using namespace desktoptest;
using testsupport::await;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// One person as the server lists them, used directly for those who haven't answered and nested
// under "user" for those who have.
QJsonObject historyMember(const QString& id, const QString& name, bool guest = false) {
    return QJsonObject{{"id", id}, {"name", name}, {"isGuest", guest}};
}

// The row id is derived from the person, so the same person has the same row id in different
// trainings; people must be matched across columns by the user's id.
QJsonObject historyAnswer(const QString& person, const QString& name, const QString& status, bool guest = false) {
    return QJsonObject{{"id", "row-" + person}, {"status", status}, {"user", historyMember(person, name, guest)}};
}

// Serves one fixed history to each test: three trainings and a game, spread over two pages. A test
// signs in first, then calls show(), then waits until the view is idle and the expected lists have
// arrived. Destinations the view asks for are recorded in opened as "kind:id", so a click can be
// checked without a window to navigate.
class DesktopAttendanceViewTest : public DesktopTest {
protected:
    std::shared_ptr<QSettings> settings;
    std::unique_ptr<DesktopAttendanceView> view;
    QStringList opened;

    void SetUp() override {
        DesktopTest::SetUp();
        // A settings file of its own keeps the stored column count apart from the user's settings
        // and lets a test set it before the view is built.
        settings = std::make_shared<QSettings>(support.filePath("history.ini"), QSettings::IniFormat);
        // Newest first, with a game between the trainings and a cursor to a second page, so the
        // view has to filter by type and keep paging to find all three trainings.
        pastPages[""] = page({dated("p3", "2026-02-27T18:00:00Z"), dated("m", "2026-02-26T18:00:00Z", "GAME"),
                              dated("p2", "2026-02-24T18:00:00Z")},
                             QString("more"));
        pastPages["more"] = page({dated("p1", "2026-02-20T18:00:00Z")});
        // The answers are chosen so the totals differ: Ann 10 says yes to p1 and p2 (2 of 3), Gus
        // to p2 alone (1 of 3), and Ann 2 never does (0 of 3).
        attendance["p1"] = QJsonObject{{"attendees", QJsonArray{historyAnswer("a", "Ann 10", "YES"),
                                                                historyAnswer("b", "Ann 2", "MAYBE")}},
                                       {"noResponse", QJsonArray{}}};
        // The person with the blank name is listed here and in no other training, which also tests
        // how the grid fills the columns where someone isn't listed.
        attendance["p2"] = QJsonObject{{"attendees", QJsonArray{historyAnswer("a", "Ann 10", "YES"),
                                                                historyAnswer("g", "Gus", "YES", true)}},
                                       {"noResponse", QJsonArray{historyMember("c", "  ")}}};
        attendance["p3"] = QJsonObject{{"attendees", QJsonArray{historyAnswer("a", "Ann 10", "NO")}},
                                       {"noResponse", QJsonArray{}}};
        QJsonObject entry{{"id", "a"}, {"name", "Ann 10"}, {"totalPoints", 0}, {"monthlyAttendance", 0}, {"currentStreak", 4}};
        // Starts from the empty board and adds a single entry, so Ann 10 is the one person with a
        // streak.
        leaderboard = emptyLeaderboard();
        leaderboard.insert("leaderboard", QJsonArray{entry});
    }
    void TearDown() override {
        // The view was built on the store, so it has to go before the base class tears its
        // fixtures down.
        view.reset();
        DesktopTest::TearDown();
    }
    void show() {
        // Reads the settings while being built, so a stored count must be written before this
        // call.
        view = std::make_unique<DesktopAttendanceView>(*store, settings);
        // The view is both sender and context, so the connection ends with it, and a test may call
        // show() again for a new view.
        QObject::connect(view.get(), &DesktopAttendanceView::destinationRequested, view.get(),
                [this](const QString& d, const QString& id) { opened << d + ":" + id; });
        view->resize(1200, 700);
        view->show();
        settle();
    }
    // Settles before reading the flag, so work that is already due gets its turn first. Used as
    // the first condition inside waitFor, it is run again on each attempt.
    bool idle() {
        settle();
        return !view->isLoading();
    }
    QWidget* named(const QString& accessibleName) {
        // Returns the first match, hidden widgets included. A miss records a failure and gives
        // back null, so a caller that goes on to use the result needs an ASSERT to stop there.
        for (QWidget* w : view->findChildren<QWidget*>())
            if (w->accessibleName() == accessibleName)
                return w;
        ADD_FAILURE() << "no widget named " << accessibleName.toStdString();
        return nullptr;
    }
    // Reads the rows from the view's data in display order, so the sorting can be checked without
    // looking at labels.
    QStringList peopleNames() const {
        QStringList names;
        for (const auto& p : view->people())
            names << p.name;
        return names;
    }
};

TEST_F(DesktopAttendanceViewTest, TheGridShowsMarksRatesAndStreaksAndOpensATraining) {
    settings->setValue("macAttendanceCount", 7); // not a choice: reads as 10
    signIn("COACH");
    show();
    EXPECT_EQ(view->count(), 10);
    // Waits for three attendance lists, one for each training; the game in the history doesn't add
    // a fourth. The leaderboard is awaited too, because it loads separately. The streamed values
    // show which part was still missing after a timeout.
    ASSERT_TRUE(waitFor([&] { return idle() && store->attendees().size() == 3 && store->leaderboard(); }))
        << view->isLoading() << " " << store->attendees().size() << " " << store->leaderboard().has_value() << " "
        << store->ranksError().value_or("").toStdString() << " " << store->pastEvents().size();
    settle();
    // Paged on until every past page was read, since fewer than 10 trainings exist.
    EXPECT_FALSE(store->pastEventsCursor());
    // The title counts the trainings found, 3, and not the 10 asked for.
    EXPECT_EQ(view->subtitle(), "Last 3 trainings");
    QStringList columns;
    for (const Event& t : view->trainings())
        columns << t.id;
    // Columns run from oldest to newest, the reverse of how the pages arrive, and the game is left
    // out.
    EXPECT_EQ(columns, (QStringList{"p1", "p2", "p3"}));
    // Members before guests, numbers by value; a blank name reads "Team member".
    EXPECT_EQ(peopleNames(), (QStringList{"Ann 2", "Ann 10", "Team member", "Gus"}));

    // The date in the abbreviated style ("Mar 3, 2026"), not the numeric one.
    const QString p1Date = abbreviatedDateText(view->trainings()[0].date);
    EXPECT_FALSE(p1Date.contains(QLatin1Char('/')));
    EXPECT_TRUE(named("Ann 2, " + p1Date + ": Maybe"));
    // This person appears only in p2's list; being absent from p1's answers reads as no response
    // as well.
    EXPECT_TRUE(named("Team member, " + p1Date + ": No response"));
    // This is Gus, who went to p2 alone: 1 of 3 is 33.3 percent, shown as 33%. Nobody else in the
    // data has this ratio, so the name finds a single row.
    EXPECT_TRUE(named("Attended 1 of 3"));
    auto* rate = qobject_cast<QLabel*>(named("Attended 1 of 3"));
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->text(), "33%");
    // Ann 10 and Gus said yes to p2, so guests are included in the count under a date.
    EXPECT_EQ(qobject_cast<QLabel*>(named("Going count p2"))->text(), "2");

    auto* header = qobject_cast<QAbstractButton*>(named("Event p1, " + p1Date + ". Open attendance"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->toolTip(), "Event p1");
    QTest::mouseClick(header, Qt::LeftButton);
    // A person's cell opens the training of its column, the same place as the date above it, hence
    // two equal entries.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(named("Ann 2, " + p1Date + ": Maybe")), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"attendance:p1", "attendance:p1"}));

    // Fewer columns need no request for past events; the choice is kept.
    const int pastBefore = pastRequests("t1");
    view->setCount(5);
    EXPECT_EQ(settings->value("macAttendanceCount").toInt(), 5);
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(pastRequests("t1"), pastBefore);
}

TEST_F(DesktopAttendanceViewTest, TheGridIsOneTabStopWalkedWithTheArrowKeys) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return idle() && store->attendees().size() == 3 && store->leaderboard(); }));
    settle();
    // Row 0 holds the dates and the rows after it the people; columns are the trainings, so
    // cells[row][column] can be compared with the focused widget directly.
    const QList<QList<QAbstractButton*>> cells = view->cells();
    ASSERT_EQ(cells.size(), 5); // the dates, then four people
    ASSERT_EQ(cells.first().size(), 3);
    view->activateWindow();
    // Keyboard focus is only given to a widget in the active window, so the key presses below
    // would go nowhere without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    // Once round the view with Tab: one stop in the whole grid, its first date.
    const auto tabRound = [&] {
        // Collects the widgets that Tab reaches and ends when one comes up again or nothing has
        // focus. The limit of 60 steps keeps a broken focus chain from looping forever.
        QList<QWidget*> stops;
        QTest::keyClick(view.get(), Qt::Key_Tab);
        for (int step = 0; step < 60 && QApplication::focusWidget() && !stops.contains(QApplication::focusWidget());
             ++step) {
            stops.append(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return stops;
    };
    // Keeps the stops inside the grid, since the round also passes through the view's other
    // controls.
    const auto inGrid = [&](const QList<QWidget*>& stops) {
        QList<QWidget*> found;
        for (QWidget* stop : stops)
            if (view->grid()->isAncestorOf(stop))
                found.append(stop);
        return found;
    };
    QList<QWidget*> gridStops = inGrid(tabRound());
    ASSERT_EQ(gridStops.size(), 1);
    EXPECT_EQ(gridStops.first(), cells[0][0]);

    // The arrows walk it (stopping at its edges), Home and End go along a row, and Return opens
    // the current cell's training.
    cells[0][0]->setFocus(Qt::TabFocusReason);
    // Each entry is a key and the cell that must have focus after it, starting from 0,0. Left and
    // Up there stay put, as does Right after End has reached 2,2. Row 4 is the last person, so a
    // second Down remains on it, and the final Up ends on 3,0. The checks after the loop depend on
    // that last position.
    const struct {
        Qt::Key key;
        int row, column;
    } steps[] = {{Qt::Key_Left, 0, 0}, {Qt::Key_Up, 0, 0},   {Qt::Key_Right, 0, 1}, {Qt::Key_Down, 1, 1},
                 {Qt::Key_Down, 2, 1}, {Qt::Key_End, 2, 2},  {Qt::Key_Right, 2, 2}, {Qt::Key_Home, 2, 0},
                 {Qt::Key_Down, 3, 0}, {Qt::Key_Down, 4, 0}, {Qt::Key_Down, 4, 0},  {Qt::Key_Up, 3, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // An ASSERT, because each step starts from the cell the one before it reached.
        ASSERT_EQ(QApplication::focusWidget(), cells[step.row][step.column])
            << QKeySequence(step.key).toString().toStdString() << " to " << step.row << "," << step.column;
    }
    // Focus is on row 3, column 0, so the training opened is the first column's, p1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{"attendance:p1"}));

    // Tab comes back to the cell it left, still the grid's only stop.
    QApplication::focusWidget()->clearFocus();
    gridStops = inGrid(tabRound());
    ASSERT_EQ(gridStops.size(), 1);
    EXPECT_EQ(gridStops.first(), cells[3][0]);
}

TEST_F(DesktopAttendanceViewTest, ANarrowPaneScrollsTheGridSidewaysInsideThePage) {
    // In the smallest window at the largest text size the grid is wider than its pane: it
    // scrolls sideways in a strip of its own, the page above and below it keeps the pane's
    // width (its legend flows and its hint wraps), walking to the last date brings it in, and
    // back at the first the names show again.
    struct NormalSizeAfter {
        // The text size belongs to a shared instance, so it would carry over into later tests.
        // Restoring it in a destructor also covers the early return of a failed ASSERT.
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return idle() && store->attendees().size() == 3 && store->leaderboard(); }));
    // The same view is resized from 600 to 420, so the second pass also begins with the grid's
    // current cell where the first one left it.
    for (const int width : {600, 420}) {
        SCOPED_TRACE(width);
        view->resize(width, 600);
        settle();
        auto* area = view->findChild<QScrollArea*>();
        ASSERT_TRUE(area && area->widget());
        const QWidget* page = area->widget();
        // If the page needed more width than the viewport, the whole page would have to scroll
        // sideways and not just the strip.
        EXPECT_LE(page->minimumSizeHint().expandedTo(page->minimumSize()).width(), area->viewport()->width());
        QScrollArea* strip = view->gridStrip();
        ASSERT_TRUE(strip);
        EXPECT_GT(view->grid()->width(), strip->viewport()->width()) << "the grid is wider than its pane here";
        EXPECT_TRUE(strip->horizontalScrollBar()->isVisible());
        // A lower strip would need a vertical scroll bar of its own inside a page that already
        // scrolls.
        EXPECT_GE(strip->viewport()->height(), view->grid()->height()) << "the strip shows the grid's whole height";
        // Labels inside the grid are skipped because they may lie outside the strip; the rest must
        // show their text whole at the pane's width.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && !view->grid()->isAncestorOf(label)) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }

        const QList<QList<QAbstractButton*>> cells = view->cells();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // Only the grid's current cell accepts focus, so this loop finds it wherever the previous
        // pass left it.
        for (const auto& row : cells)
            for (QAbstractButton* cell : row)
                if (cell->focusPolicy() != Qt::NoFocus)
                    cell->setFocus(Qt::TabFocusReason); // the grid's one stop
        // Up and then Down ends on row 1 from either start: from row 0, Up stays and Down moves to
        // 1; from row 1, Up goes to 0 and Down returns. End then goes to the last date.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QAbstractButton* last = cells[1].last();
        ASSERT_EQ(QApplication::focusWidget(), last);
        // Mapped into the strip's viewport, so the check is about the visible part and not the
        // cell's place in the grid.
        const QRect shown(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(strip->viewport()->rect().contains(shown)) << "the last date's cell scrolled into the strip";
        QTest::keyClick(last, Qt::Key_Home);
        // Requires the very start of the scroll range; bringing just the first date's cell into
        // view would leave the bar somewhere above 0.
        EXPECT_EQ(strip->horizontalScrollBar()->value(), 0) << "back at the first date, the names show again";
    }
}

// The range picker reads each choice whole at every text size, also when the size changes
// while the screen shows (a box sized once at its first show read "Last …").
TEST_F(DesktopAttendanceViewTest, TheRangeReadsWholeAsTheTextGrows) {
    // Resets the shared text size at the end of the test, also when an ASSERT leaves it early.
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    auto* range = qobject_cast<QComboBox*>(named("Trainings"));
    ASSERT_TRUE(range);
    // Goes up, back down and up again, so a width that only ever grows, or is measured once, isn't
    // enough to explain a pass at each size.
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::large,
                                           BC::DynamicTypeSize::accessibility3}) {
        BCEnvironment::instance().setTypeSize(size);
        settle();
        settle();
        for (int i = 0; i < range->count(); ++i) {
            // The check measures the current text, so each choice has to be selected in turn.
            range->setCurrentIndex(i);
            settle();
            EXPECT_TRUE(BCStockStyle::comboTextFits(range))
                << range->currentText().toStdString() << " at size " << int(size) << " in " << range->width();
        }
    }
}

TEST_F(DesktopAttendanceViewTest, ATeamSwitchLoadsTheOtherTeamsHistory) {
    // The second team has a single training on one page and a person the first team lacks, so
    // anything left over from the first team would show.
    pastPagesT2[""] = page({dated("q1", "2026-02-25T18:00:00Z", "TRAINING", "t2")});
    attendance["q1"] = QJsonObject{{"attendees", QJsonArray{historyAnswer("z", "Zoe", "YES")}},
                                   {"noResponse", QJsonArray{}}};
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return idle() && store->attendees().size() == 3; }));
    // Switching teams completes before the new history is known to be there, so the wait that
    // follows looks for q1 by its id.
    await(store->selectTeam(teamNamed("t2")));
    ASSERT_TRUE(waitFor([&] { return idle() && store->attendees().contains("q1"); }));
    settle();
    // A single training drops the number from the title.
    EXPECT_EQ(view->subtitle(), "Last training");
    // The names of the first team must be gone, not merely joined by Zoe.
    EXPECT_EQ(peopleNames(), (QStringList{"Zoe"}));
}

TEST_F(DesktopAttendanceViewTest, TheWindowsRefreshShowsTheNamesTheServerHoldsNow) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return idle() && store->attendees().size() == 3; }));
    EXPECT_TRUE(named("Ann 10"));
    // Renamed on the server in every training's list; the counts stay as they were.
    for (const QString& id : {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")}) {
        // QJsonObject and QJsonArray hand out copies, so the changed rows go back into the list
        // and the list back into attendance; without both steps the server would keep sending the
        // old name.
        QJsonObject list = attendance[id];
        QJsonArray rows = list["attendees"].toArray();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].toObject()["user"].toObject()["id"] == "a")
                rows[i] = historyAnswer("a", "Zoe Renamed", rows[i].toObject()["status"].toString());
        list["attendees"] = rows;
        attendance[id] = list;
    }
    // Goes through the window's refresh command instead of calling the view, so the link between
    // the two is tested as well.
    QAction* refresh = BCRefresh::command(view.get());
    ASSERT_TRUE(refresh);
    refresh->trigger();
    // Reads the visible labels and not the store, so data that is reloaded but not redrawn counts
    // as a failure.
    const auto shownNames = [&] {
        QStringList names;
        for (const BCTextLabel* label : view->findChildren<BCTextLabel*>())
            if (label->isVisible())
                names << label->text();
        return names;
    };
    // The wait ends only when the new name is visible, because the view can be idle just before
    // the refresh starts to load.
    EXPECT_TRUE(waitFor([&] { return idle() && shownNames().contains("Zoe Renamed"); }))
        << shownNames().join(" | ").toStdString();
    EXPECT_FALSE(shownNames().contains("Ann 10")) << shownNames().join(" | ").toStdString();
}

TEST_F(DesktopAttendanceViewTest, PlayersFailuresAndEmptyHistories) {
    signIn("PLAYER");
    show();
    auto* pages = view->findChild<QStackedWidget*>();
    ASSERT_TRUE(pages);
    EXPECT_EQ(qobject_cast<BCEmptyState*>(pages->currentWidget())->titleLabel()->text(), "Coaches only");
    // A player's refresh must not start loading, so the flag is read at once without waiting.
    view->refresh();
    EXPECT_FALSE(view->isLoading());

    // The view goes before the restart because it was built on the current store.
    view.reset();
    restart();
    signIn("COACH");
    // Registered before show(), so the view's first request for past events already fails and the
    // error page appears instead of an empty history.
    transport->on("GET", kApi + "events?period=past*", [](const HTTPRequest&) { return offline(); });
    show();
    ASSERT_TRUE(waitFor([&] { return idle() && store->pastEventsError(); }));
    // Looked up again because the earlier pointer died with the first view.
    pages = view->findChild<QStackedWidget*>();
    auto* failed = qobject_cast<BCEmptyState*>(pages->currentWidget());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->titleLabel()->text(), QString::fromUtf8("Trainings couldn’t load"));
    EXPECT_EQ(failed->messageLabel()->text(), QString::fromUtf8("Try again when you’re connected."));

    // Only matches in the past: no trainings to show.
    pastPages[""] = page({dated("m", "2026-02-26T18:00:00Z", "GAME")});
    // Puts the regular answers back in place of the offline one, so the retry below can succeed.
    routes();
    // The retry happens in the same view, which is why pages stays valid for the last check.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(named("Try again")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return idle() && store->pastEventsLoaded() && !store->pastEventsError(); }));
    settle();
    // A history that holds only a game counts as having no trainings, and this text must differ
    // from the one for a failed load.
    EXPECT_EQ(qobject_cast<BCEmptyState*>(pages->currentWidget())->titleLabel()->text(), "No past trainings");
}

} // namespace
