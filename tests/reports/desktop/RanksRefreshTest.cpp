// Ranks against the in-memory transport: the window's Refresh shows the totals the server
// holds now, not the ones the section loaded with.
#include "../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "design/BCRefresh.h"
#include "players/ui/RanksView.h"
#include "reports/desktop/DesktopRanksView.h"
#include "store/AppStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QTableWidget>

using namespace storetest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Checks that the window's refresh command makes a ranks view show the leaderboard reply as it
// stands at that moment. Each test registers a handler that captures its local `points` by
// reference, so assigning the variable changes what the next request gets. The two text collectors
// flatten what a view shows into one string, and the tests poll that string until the expected
// total turns up. DesktopRanksView is simply shown and waited on, while RanksView needs the
// store's leaderboard loaded before it is built.
QString ranksRefreshCells(const QWidget* view) {
    QStringList texts;
    // item() is null for a cell that was never given an item, so such cells add nothing to the
    // list.
    for (const QTableWidget* table : view->findChildren<QTableWidget*>())
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* item = table->item(r, c))
                    texts << item->text();
    // The separator keeps digits of neighbouring cells apart: a 3 followed by a 5 gives "3 | 5",
    // which does not contain "35".
    return texts.join(QStringLiteral(" | "));
}

class RanksRefresh : public TeamData {};

TEST_F(RanksRefresh, TheWindowsRefreshShowsTheTotalsTheServerHoldsNow) {
    testsupport::ui::resetEnvironment();
    signInAs("PLAYER");
    // Must outlive the handler's calls, since the handler holds a reference and builds its JSON
    // anew for each request.
    qint64 points = 35;
    transport->on("GET", kApi + "teams/t1/leaderboard", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"leaderboard", QJsonArray{QJsonObject{{"id", "u9"}, {"name", "Ana"},
                                                                                       {"totalPoints", points},
                                                                                       {"monthlyAttendance", 3},
                                                                                       {"currentStreak", 0}}}},
                                                {"gamification", QJsonObject{{"viewerTokenBalance", 0},
                                                                             {"hasPublicBands", false}}}});
    });
    QWidget window;
    window.resize(1300, 800);
    auto* row = new QHBoxLayout(&window);
    auto* ranks = new DesktopRanksView(*store, &window);
    row->addWidget(ranks);
    window.show();
    // The old total has to be on show before the first refresh. Otherwise a first load that came
    // late could bring 38 by itself and the refresh would prove nothing.
    ASSERT_TRUE(waitFor([&] { settle(); return ranksRefreshCells(ranks).contains("35"); }))
        << ranksRefreshCells(ranks).toStdString();
    // Two rounds show that the command works again after it has worked once. Neither 38 nor 58
    // occurs in the other numbers of the reply, so a match comes from the total.
    for (const qint64 now : {38, 58}) {
        SCOPED_TRACE(now);
        points = now;
        QAction* refresh = BCRefresh::command(&window);
        ASSERT_TRUE(refresh);
        refresh->trigger();
        EXPECT_TRUE(waitFor([&] { settle(); return ranksRefreshCells(ranks).contains(QString::number(now)); }))
            << ranksRefreshCells(ranks).toStdString();
    }
}

// The Ranks page pushed from the Squad: its rows say their totals in their spoken labels.
QString ranksRefreshShown(const QWidget* view) {
    // Table cells go in whether visible or not, but accessible names only from visible widgets, so
    // a hidden row with an old total cannot satisfy the wait.
    QStringList texts{ranksRefreshCells(view)};
    for (const QWidget* child : view->findChildren<QWidget*>())
        if (child->isVisible() && !child->accessibleName().isEmpty())
            texts << child->accessibleName();
    return texts.join(QStringLiteral(" | "));
}

TEST_F(RanksRefresh, ThePushedPageShowsTheTotalsTheServerHoldsNowOnTheWindowsRefresh) {
    testsupport::ui::resetEnvironment();
    signInAs("PLAYER");
    qint64 points = 35;
    transport->on("GET", kApi + "teams/t1/leaderboard", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"leaderboard", QJsonArray{QJsonObject{{"id", "u9"}, {"name", "Ana"},
                                                                                       {"totalPoints", points},
                                                                                       {"monthlyAttendance", 3},
                                                                                       {"currentStreak", 0}}}},
                                                {"gamification", QJsonObject{{"viewerTokenBalance", 0},
                                                                             {"hasPublicBands", false}}}});
    });
    QWidget window;
    window.resize(1300, 800);
    auto* row = new QHBoxLayout(&window);
    // The page shows the totals the store holds; the Squad that pushed it loaded them.
    testsupport::await(store->loadLeaderboard());
    auto* ranks = new RanksView(*store, &window);
    row->addWidget(ranks);
    window.show();
    ASSERT_TRUE(waitFor([&] { settle(); return ranksRefreshShown(ranks).contains("35"); }))
        << ranksRefreshShown(ranks).toStdString();
    for (const qint64 now : {38, 58}) {
        SCOPED_TRACE(now);
        // Set before the trigger, so that the request the refresh causes is answered with the new
        // total.
        points = now;
        QAction* refresh = BCRefresh::command(&window);
        ASSERT_TRUE(refresh);
        refresh->trigger();
        EXPECT_TRUE(waitFor([&] { settle(); return ranksRefreshShown(ranks).contains(QString::number(now)); }))
            << ranksRefreshShown(ranks).toStdString();
    }
}

} // namespace
