// The player page views offscreen: the figures, session rows and comparison texts, and
// against the loopback development backend the page's load, failure and the cover sheet
// (pick, crop, share, remove) on the signed-in player's own page.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCRows.h"
#include "design/BCSymbolLabel.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCImageLoader.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/views/PlayerHeaderView.h"
#include "PlayerCoversRoutes.h"
#include "design/BCAlert.h"
#include "players/ui/PlayerCoverControls.h"
#include "players/ui/PlayerInsightsViews.h"
#include "players/ui/LeaderboardRows.h"
#include "players/ui/PlayerPage.h"
#include "players/ui/PlayerPeekView.h"
#include "players/ui/RanksView.h"
#include "records/Positions.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/FileDialogDriver.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QBoxLayout>
#include <QFile>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <memory>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <tuple>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kPagesNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

PlayerInsights pagesInsights(int sessions, bool comparison = true) {
    PlayerInsights insights;
    insights.player.id = "p1";
    insights.player.name = "Mila Ora";
    insights.player.totalPoints = 12345;
    insights.player.monthlyAttendance = 0;
    insights.player.currentStreak = -2;
    insights.player.position = QString("Setter");
    if (comparison)
        insights.positionComparison = PlayerInsights::Comparison{"Setter", 2, 5, true};
    for (int i = 0; i < sessions; ++i)
        insights.scoringSessions.append({QString("s%1").arg(i), QString("Training %1").arg(i),
                                         QDateTime(QDate(2026, 3, 2 + i), QTime(18, 0), Qt::UTC), i * 5});
    return insights;
}

QByteArray pagesPhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

QMessageBox* openAlert() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

PlayerCoverControlsView* openCoverSheet() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<PlayerCoverControlsView*>(w); sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

class PlayerTextsTest : public testsupport::ui::EnglishViewTest {
protected:
    // Rows a list let go of are deleted later: before the store they read goes.
    ~PlayerTextsTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A store of its own whose active team is the first team, signed in as `viewer` where one
    // is given.
    AppStore& leaderboardStore(const QString& viewer = {}) {
        m_board = std::make_unique<AppStore>(m_support.path());
        Team team;
        team.id = "team";
        team.name = "First Team";
        m_board->setActiveTeam(team);
        if (!viewer.isEmpty()) {
            APIContracts::Bootstrap boot;
            boot.user.id = viewer;
            m_board->setBootstrap(boot);
        }
        return *m_board;
    }

    // `count` players, "member-0" first with 100 points, each next one a point fewer.
    static Leaderboard playersByPoints(int count) {
        Leaderboard entries;
        for (int i = 0; i < count; ++i) {
            Leaderboard::Entry e;
            e.id = "member-" + QString::number(i);
            e.name = "Player " + QString::number(i);
            e.totalPoints = 100 - i;
            entries.leaderboard.append(e);
        }
        return entries;
    }

private:
    QTemporaryDir m_support;
    std::unique_ptr<AppStore> m_board;
};

class PlayerPagesTest : public devbackendtest::DevBackendViewTest {
protected:
    PlayerPagesTest() : DevBackendViewTest(kPagesNow) {}

    // An active player of the first team with an e-mail address, and their account.
    std::pair<QString, QString> player() const {
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return {*world.person(member.userId)->email, member.userId};
        return {};
    }
};

} // namespace

TEST_F(PlayerTextsTest, FiguresRowsAndComparisonSayWhatTheServerSent) {
    const auto insights = pagesInsights(3);
    EXPECT_EQ(PlayerStatsView::figures(insights.player), (QList<QString>{"12,345", "0", "-2"}));
    EXPECT_EQ(PlayerStatsView::figures(insights.player, QLocale(QLocale::German)).first(), "12.345");
    for (const auto& [points, text] : std::vector<std::pair<qint64, QString>>{
             {0, "+0 Team Points"}, {1, "+1 Team Point"}, {2, "+2 Team Points"}})
        EXPECT_EQ(ScoringSessionRow::pointsText(points), text);
    const auto& session = insights.scoringSessions.at(1);
    // Day, abbreviated month and year in the locale's order, as every other date of the program.
    EXPECT_EQ(ScoringSessionRow::dateText(session.date), "Mar 3, 2026");
    EXPECT_EQ(ScoringSessionRow::spokenLabel(session), "Training 1, Tuesday, March 3, 2026, 5 points");
    EXPECT_EQ(PlayerComparisonView::spokenComparison(*insights.positionComparison),
              "Setter: Tied for 2nd of 5 setters, ranked by total points");
    EXPECT_EQ(PlayerComparisonView::footnote("Eagles"),
              "Ranked by total points among active teammates on Eagles, not by position-specific performance. Tied "
              "players share the same rank.");
    EXPECT_EQ(PlayerDetailView::comparisonCaption(*insights.positionComparison),
              "By total points among active setters. Ties share a rank.");
    PlayerInsights::Player noPosition = insights.player;
    noPosition.position = std::nullopt;
    EXPECT_EQ(PlayerDetailView::identityLine(noPosition, "Eagles"), "Eagles");
    EXPECT_EQ(PlayerDetailView::identityLine(insights.player, "Eagles"), QString::fromUtf8("Setter · Eagles"));
}

TEST_F(PlayerTextsTest, ListsKeepTheServersOrderAndStackAtLargeTextSizes) {
    const auto insights = pagesInsights(3);
    ScoringHistoryView history(insights);
    history.show();
    settle();
    const QList<QWidget*> rows = findAll(&history, "scoring-session-s");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->objectName(), "scoring-session-s0");
    EXPECT_EQ(rows.at(2)->objectName(), "scoring-session-s2");
    EXPECT_EQ(find<BCTextLabel>(&history, "scoring-history-note")->text(), ScoringHistoryView::note());

    PlayerComparisonView none(pagesInsights(0, false), "Eagles");
    none.show();
    settle();
    EXPECT_TRUE(findAll(&none, "player-comparison-row").isEmpty());
    EXPECT_EQ(find<BCTextLabel>(&none, "player-comparison-empty")->text(), "No scoring sessions yet");

    PlayerStatsView stats(insights.player);
    stats.show();
    settle();
    auto* layout = qobject_cast<QBoxLayout*>(find(&stats, "player-stat-points")->parentWidget()->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->direction(), QBoxLayout::LeftToRight);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    settle();
    EXPECT_EQ(layout->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(layout->spacing(), 12);
}

TEST_F(PlayerPagesTest, APlayerSharesACoverOnTheirOwnPageAndRemovesIt) {
    const auto [email, userID] = player();
    ASSERT_FALSE(email.isEmpty());
    signIn(email);
    PlayerPageView page(*store, userID);
    page.resize(700, 900);
    page.show();
    ASSERT_TRUE(waitFor([&] { settle(); return page.detail() != nullptr; }, std::chrono::seconds(10)));
    PlayerDetailView* detail = page.detail();
    EXPECT_EQ(page.property("navigationTitle").toString(), page.insights()->player.name);
    auto* manage = find<BCButton>(detail, "player-manage-photo");
    ASSERT_TRUE(manage->isVisible());
    EXPECT_FALSE(detail->currentCover());

    manage->click();
    ASSERT_TRUE(waitFor([&] { settle(); return openCoverSheet() != nullptr; }));
    PlayerCoverControlsView* sheet = openCoverSheet();
    // Nothing picked, also after a cancelled chooser: the sheet may close. A photo chosen in
    // the chooser refuses closing even before it is ready.
    EXPECT_FALSE(sheet->model().dismissRefused);
    QTemporaryDir photos;
    const QString wide = photos.filePath("wide.jpg");
    {
        QFile file(wide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pagesPhoto(1400, 600));
    }
    auto* choose = find<BCButton>(sheet, "player-cover-choose");
    choose->click();
    ASSERT_TRUE(testsupport::ui::cancelFileDialog(testsupport::ui::shownFileDialog("player-cover-chooser")));
    choose->click(); // at once: the closed chooser is no longer in the way
    QFileDialog* chooser = testsupport::ui::shownFileDialog("player-cover-chooser");
    settle();
    EXPECT_FALSE(sheet->model().dismissRefused);
    ASSERT_TRUE(testsupport::ui::chooseInFileDialog(chooser, {wide}));
    settle();
    EXPECT_TRUE(sheet->isDismissRefused());
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->jpeg().has_value(); }));
    EXPECT_FALSE(sheet->model().preparing);
    EXPECT_TRUE(find(sheet, "player-cover-crop")->isVisible());
    find<QSlider>(sheet, "player-cover-focus-x")->setValue(250);
    EXPECT_DOUBLE_EQ(sheet->focusX(), 0.25);
    sheet->done();
    ASSERT_TRUE(waitFor([&] { settle(); return openCoverSheet() == nullptr; }, std::chrono::seconds(10)));
    ASSERT_TRUE(detail->currentCover());
    ASSERT_TRUE(detail->coverURL());
    EXPECT_TRUE(detail->coverURL()->startsWith(backend->origin().toString(QUrl::StripTrailingSlash)))
        << detail->coverURL()->toStdString();
    const auto shared = devbackend::playerCoverPath(*backend, store->activeTeam()->id, userID);
    EXPECT_EQ(detail->currentCover(), shared);
    // The team's list of covers names it, so pictures elsewhere can show it.
    ASSERT_TRUE(waitFor([&] {
        testsupport::await(store->loadPlayerCovers(true));
        return store->playerCovers().contains(userID);
    }, std::chrono::seconds(10)));
    EXPECT_EQ(store->playerCovers().value(userID).path(), *shared);

    // Again: the sheet offers the removal, asks, and stays open after it.
    manage->click();
    ASSERT_TRUE(waitFor([&] { settle(); return openCoverSheet() != nullptr; }));
    sheet = openCoverSheet();
    auto* remove = find<BCButton>(sheet, "player-cover-remove");
    ASSERT_TRUE(remove->isVisible());
    remove->click();
    ASSERT_TRUE(waitFor([&] { settle(); return openAlert() != nullptr; }));
    QAbstractButton* confirm = BCAlert::button(openAlert(), "Remove photo");
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !detail->currentCover(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(devbackend::playerCoverPath(*backend, store->activeTeam()->id, userID));
    EXPECT_EQ(openCoverSheet(), sheet);
    sheet->cancel();
    settle();
    EXPECT_EQ(openCoverSheet(), nullptr);
}

TEST_F(PlayerPagesTest, PicksAreCheckedAndOnlyTheLatestCounts) {
    const auto [email, userID] = player();
    signIn(email);
    bool finished = false;
    int changes = 0;
    PlayerCoverControlsView sheet(*store, userID, store->activeTeam()->id, store->activeTeam()->name, false,
                                  [&](std::optional<QString>) { ++changes; }, [&] { finished = true; });
    sheet.open();
    settle();
    sheet.pick("broken.jpg", [] { return QByteArray("not a photo"); });
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet.model().preparing; }));
    EXPECT_EQ(sheet.model().error, QString::fromUtf8("Couldn’t open that photo. Choose another image."));
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());

    // A first pick that ends after a second one is dropped, whatever it gives.
    auto gate = std::make_shared<QSemaphore>(0);
    auto firstRead = std::make_shared<std::atomic<bool>>(false);
    sheet.pick("first.jpg", [gate, firstRead] {
        gate->acquire();
        *firstRead = true;
        return pagesPhoto(50, 50);
    });
    sheet.pick("second.jpg", [] { return QByteArray("still not a photo"); });
    ASSERT_TRUE(waitFor([&] { settle(); return sheet.model().error.has_value() && !sheet.model().preparing; }));
    gate->release();
    ASSERT_TRUE(waitFor([&] { return firstRead->load(); }));
    EXPECT_FALSE(waitFor([&] { settle(); return sheet.jpeg().has_value(); }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(sheet.model().error);

    // Cancel after a failed pick closes without asking.
    sheet.cancel();
    settle();
    EXPECT_TRUE(finished);
    EXPECT_EQ(openAlert(), nullptr);
    EXPECT_EQ(changes, 0);
}

TEST_F(PlayerPagesTest, ACoachSeesNoPhotoButtonAndAnUnknownPlayerFails) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto [email, userID] = player();
    PlayerPageView page(*store, userID);
    page.show();
    ASSERT_TRUE(waitFor([&] { settle(); return page.detail() != nullptr; }, std::chrono::seconds(10)));
    EXPECT_FALSE(find<BCButton>(page.detail(), "player-manage-photo")->isVisible());

    PlayerPageView missing(*store, "nobody");
    missing.show();
    ASSERT_TRUE(waitFor([&] { settle(); return missing.error().has_value(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(find<RecoveryView>(&missing, "player-page-recovery")->isVisible());
    EXPECT_EQ(missing.property("navigationTitle").toString(), "Player");
}

TEST_F(PlayerTextsTest, RankingRowsWordTheMetricMedalsAndTheViewer) {
    Leaderboard::Entry entry;
    entry.id = "u4";
    entry.name = "N";
    entry.totalPoints = 35;
    entry.monthlyAttendance = 9;
    entry.currentStreak = 1;
    EXPECT_EQ(RankingRow::spokenLabel(entry, 4, true, RankMetric::points), "Team Points rank 4, N, you, 35 Team Points");
    entry.isGuest = true;
    EXPECT_EQ(RankingRow::spokenLabel(entry, 2, false, RankMetric::attendance), "Attendance rank 2, N, guest, 9 sessions");
    entry.sessionsAttended = 4;
    EXPECT_EQ(RankingRow::spokenLabel(entry, 2, false, RankMetric::streak), "Streak rank 2, N, guest, 1 sessions");
    EXPECT_EQ(RankingRow::shownName("   "), "Team member");
    EXPECT_EQ(RankingRow::shownName(" Ana "), " Ana ");
    EXPECT_EQ(RankingRow::valueLabel(RankMetric::streak), "sessions");
    entry.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold},
                                                           {SideQuests::Quest::helper, SideQuests::Medal::bronze},
                                                           {SideQuests::Quest::referee, SideQuests::Medal::silver}};
    const auto marks = RankingRow::marks(entry);
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[0].spoken, "Scout Gold");
    EXPECT_EQ(marks[1].spoken, "Helper Bronze");
    EXPECT_EQ(marks[2].spoken, "Referee Silver");
    EXPECT_EQ(marks[0].symbol, "medal.fill");
    EXPECT_EQ(marks[0].tint, BCColor::fixed(0xD6A516, 1));
    EXPECT_EQ(marks[1].tint, BCColor::fixed(0xB8743A, 1));
    EXPECT_EQ(RanksView::metricNote(RankMetric::points), std::nullopt);
    EXPECT_EQ(RanksView::metricNote(RankMetric::streak), "Current run of attended trainings, longest first.");
    EXPECT_EQ(RanksLenses::fromRawValue("My card"), RanksLens::card);
    EXPECT_FALSE(RanksLenses::fromRawValue("my card"));
}

TEST_F(PlayerTextsTest, ThePeekShowsTotalsAndTheComparisonItHas) {
    QTemporaryDir support;
    AppStore bare(support.path());
    PlayerPeekSelection selection;
    selection.entry.id = "p1";
    selection.entry.name = "Mila Ora";
    selection.entry.isGuest = true;
    selection.teamID = "t1";
    selection.teamName = "First Team";
    using Peek = PlayerPeekView::Model;
    const Peek loading = PlayerPeekView::compute(bare, selection, std::nullopt, std::nullopt, true, std::nullopt);
    EXPECT_EQ(loading.part, Peek::Part::loading);
    EXPECT_EQ(loading.subtitle, "First Team") << "the team alone until the insights arrive";
    EXPECT_EQ(PlayerPeekView::compute(bare, selection, pagesInsights(0), QString("Gone"), false, std::nullopt).part,
              Peek::Part::failed);

    struct Row {
        qint64 points;
        std::optional<QString> position;
        bool comparison;
        bool tied;
        Peek::Comparison shown;
        qsizetype lines;
    };
    const Row rows[] = {
        {0, QString("Setter"), false, false, Peek::Comparison::none, 0},
        {12, QString("Setter"), false, false, Peek::Comparison::unavailable, 0},
        {12, std::nullopt, false, false, Peek::Comparison::none, 0},
        {12, QString("Setter"), true, false, Peek::Comparison::shown, 2},
        {12, QString("Setter"), true, true, Peek::Comparison::shown, 3},
    };
    for (const Row& row : rows) {
        PlayerInsights insights = pagesInsights(0, row.comparison);
        insights.player.totalPoints = row.points;
        insights.player.position = row.position;
        if (insights.positionComparison)
            insights.positionComparison->tied = row.tied;
        const Peek peek = PlayerPeekView::compute(bare, selection, insights, std::nullopt, false, std::nullopt);
        EXPECT_EQ(peek.comparison, row.shown) << row.points << " " << row.comparison;
        EXPECT_EQ(peek.comparisonLines.size(), row.lines);
    }
    PlayerInsights insights = pagesInsights(0);
    insights.player.totalPoints = 1234;
    insights.player.monthlyAttendance = 1;
    insights.player.currentStreak = 0;
    const Peek loaded = PlayerPeekView::compute(bare, selection, insights, std::nullopt, false, std::nullopt);
    EXPECT_EQ(loaded.subtitle, QString::fromUtf8("Setter · First Team"));
    EXPECT_EQ(loaded.totalPoints, "1,234");
    EXPECT_EQ(loaded.attendance, "1 session");
    EXPECT_EQ(loaded.streak, "0 sessions");
    EXPECT_EQ(loaded.comparisonLines.value(1), "Ranked by total points among active setters");
    EXPECT_FALSE(loaded.convertible) << "only a coach converts a guest";
}

TEST_F(PlayerTextsTest, TheLeaderboardBuildsOnlyTheRowsWithinReach) {
    AppStore& board = leaderboardStore("member-150");
    Leaderboard entries;
    for (int i = 0; i < 300; ++i) {
        Leaderboard::Entry e;
        e.id = "member-" + QString::number(i);
        e.name = "Player " + QString::number(i);
        e.totalPoints = 1000 - i * 3;
        e.isGuest = i % 9 == 0;
        if (i % 4 == 0)
            e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold}};
        entries.leaderboard.append(e);
    }
    board.setLeaderboard(entries);
    RanksView ranks(board);
    ranks.resize(600, 600);
    ranks.show();
    settle();
    LeaderboardRows* rows = ranks.rows();
    ASSERT_EQ(rows->count(), 300);
    const int rowHeight = rows->rowRect(0).height();
    EXPECT_EQ(rows->height(), 300 * rowHeight + 299) << "the list is as tall as all its rows and dividers";
    const auto built = [&] { return findAll(&ranks, "leaderboard-row-").size(); };
    EXPECT_LT(built(), 40);
    EXPECT_FALSE(findAll(&ranks, "leaderboard-row-member-0").isEmpty());
    EXPECT_TRUE(findAll(&ranks, "leaderboard-row-member-299").isEmpty());
    // Until the list first scrolls, only the rows the viewport shows are made; then those
    // within reach past its edges too.
    QWidget* viewport = ranks.scrollArea()->viewport();
    const auto pastTheViewport = [&] {
        int past = 0;
        for (RankingRow* row : rows->builtRows())
            if (!QRect(row->mapTo(viewport, QPoint()), row->size()).intersects(viewport->rect()))
                ++past;
        return past;
    };
    EXPECT_EQ(pastTheViewport(), 0);
    ranks.scrollArea()->verticalScrollBar()->setValue(1);
    settle();
    EXPECT_GT(pastTheViewport(), 0);
    // The viewer, far down, stands pinned until its own row comes into view.
    EXPECT_FALSE(ranks.viewerRowVisible());
    EXPECT_FALSE(findAll(&ranks, "leaderboard-pinned-viewer").isEmpty());

    QScrollBar* bar = ranks.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_TRUE(findAll(&ranks, "leaderboard-row-member-0").isEmpty()) << "rows out of reach are dropped";
    auto* last = find<RankingRow>(&ranks, "leaderboard-row-member-299");
    EXPECT_EQ(last->geometry(), rows->rowRect(299));
    EXPECT_TRUE(last->isVisible());
    EXPECT_LT(built(), 40);

    RankingRow* viewer = rows->reveal("member-150");
    ASSERT_TRUE(viewer);
    settle();
    EXPECT_TRUE(ranks.viewerRowVisible());
    EXPECT_TRUE(findAll(&ranks, "leaderboard-pinned-viewer").isEmpty());
    EXPECT_EQ(viewer->entry().id, "member-150");
    EXPECT_EQ(viewer->geometry(), rows->rowRect(150));
}

// The page for no team is made when the team goes, not with every screen: the screen's stack
// measured it, its icon and its wrapped texts, at every first open, though a team hides it.
// The stack of pages itself and the metric's note are made the first time they show too; the
// list stands where it stood once the stack has taken it in.
TEST_F(PlayerTextsTest, TheRanksScreenMakesItsNoTeamPageOnlyWhenTheTeamGoes) {
    AppStore& board = leaderboardStore("member-1");
    board.setLeaderboard(playersByPoints(3));
    RanksView ranks(board);
    ranks.resize(600, 600);
    ranks.show();
    settle();
    EXPECT_TRUE(findAll(&ranks, "no-team").isEmpty());
    EXPECT_TRUE(ranks.findChildren<QStackedWidget*>().isEmpty());
    EXPECT_TRUE(findAll(&ranks, "ranks-metric-note").isEmpty()) << "Team Points have no note";
    QWidget* list = find(&ranks, "ranks-list");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    const QRect placed(list->mapTo(&ranks, QPoint()), list->size());

    const std::optional<Team> team = board.activeTeam();
    board.setActiveTeam(std::nullopt);
    settle();
    ASSERT_EQ(findAll(&ranks, "no-team").size(), 1);
    EXPECT_TRUE(find(&ranks, "no-team")->isVisible());
    EXPECT_FALSE(list->isVisible());

    board.setActiveTeam(team);
    settle();
    EXPECT_FALSE(find(&ranks, "no-team")->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(QRect(list->mapTo(&ranks, QPoint()), list->size()), placed);
    EXPECT_EQ(findAll(&ranks, "leaderboard-row-").size(), 3);
}

// The Test Day button is made the first time the viewer coaches the team, and hides when the
// viewer no longer does.
TEST_F(PlayerTextsTest, TheRanksScreenMakesItsTestDayButtonWhenTheViewerCoaches) {
    AppStore& board = leaderboardStore("member-1");
    board.setLeaderboard(playersByPoints(3));
    RanksView ranks(board);
    ranks.resize(600, 600);
    ranks.show();
    settle();
    EXPECT_TRUE(findAll(&ranks, "ranks-test-day").isEmpty());

    Team team = *board.activeTeam();
    team.membership.role = "COACH";
    team.membership.status = "ACTIVE";
    board.setActiveTeam(team);
    settle();
    auto* testDay = find<QAbstractButton>(&ranks, "ranks-test-day");
    ASSERT_TRUE(testDay);
    EXPECT_TRUE(testDay->isVisible());
    EXPECT_EQ(testDay->text(), "Test Day");
    QSignalSpy asked(&ranks, &RanksView::destinationRequested);
    testDay->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.takeFirst().at(0).toString(), "testDay");

    team.membership.role = "PLAYER";
    board.setActiveTeam(team);
    settle();
    EXPECT_FALSE(testDay->isVisible());
}

// The metric menu is made the first time it may open (the button takes the focus or a press).
// Until then the button holds the menu's choices itself: it is measured and drawn as the
// button of the menu, and the choices follow the metric.
TEST_F(PlayerTextsTest, TheRanksMetricMenuIsMadeOnlyWhenItMayOpen) {
    AppStore& board = leaderboardStore("member-1");
    board.setLeaderboard(playersByPoints(3));
    RanksView ranks(board);
    ranks.resize(600, 600);
    ranks.show();
    settle();
    auto* button = find<RanksMetricButton>(&ranks, "ranks-metric");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->menu(), nullptr);
    const auto choices = [](const QList<QAction*>& actions) {
        QStringList out;
        for (const QAction* action : actions)
            out << action->text() + (action->isChecked() ? "*" : "");
        return out;
    };
    EXPECT_EQ(choices(button->actions()), QStringList({"Team Points*", "Attendance", "Streak"}));
    ranks.setMetric(RankMetric::attendance);
    settle();
    EXPECT_EQ(choices(button->actions()), QStringList({"Team Points", "Attendance*", "Streak"}));
    const QSize hint = button->sizeHint();
    const QImage unmade = button->grab().toImage();

    for (const QEvent::Type type : {QEvent::FocusIn, QEvent::MouseButtonPress}) {
        RanksView other(board);
        other.resize(600, 600);
        other.show();
        settle();
        auto* fresh = find<RanksMetricButton>(&other, "ranks-metric");
        ASSERT_TRUE(fresh);
        ASSERT_EQ(fresh->menu(), nullptr);
        if (type == QEvent::FocusIn) {
            fresh->setFocus(Qt::TabFocusReason);
        } else {
            // The press opens the menu at once: it is closed as soon as it shows.
            QTimer::singleShot(0, &other, [] {
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
            });
            QTest::mousePress(fresh, Qt::LeftButton, Qt::NoModifier, fresh->rect().center());
            QTest::mouseRelease(fresh, Qt::LeftButton, Qt::NoModifier, fresh->rect().center());
        }
        ASSERT_TRUE(fresh->menu()) << int(type);
        EXPECT_EQ(fresh->menu()->title(), "Ranked by");
        EXPECT_EQ(choices(fresh->menu()->actions()), QStringList({"Team Points*", "Attendance", "Streak"}));
    }

    // An assistive tool that starts finds the button of a menu, with its action to show it.
    {
        RanksView other(board);
        other.resize(600, 600);
        other.show();
        settle();
        auto* fresh = find<RanksMetricButton>(&other, "ranks-metric");
        ASSERT_TRUE(fresh);
        ASSERT_EQ(fresh->menu(), nullptr);
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        ASSERT_TRUE(fresh->menu());
        EXPECT_EQ(choices(fresh->menu()->actions()), QStringList({"Team Points*", "Attendance", "Streak"}));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(fresh);
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->role(), QAccessible::ButtonMenu);
        ASSERT_TRUE(spoken->actionInterface());
        EXPECT_TRUE(spoken->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }

    QMenu* menu = button->ensureMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(button->sizeHint(), hint);
    EXPECT_EQ(button->grab().toImage(), unmade) << "drawn as the button of its menu before the menu is made";
    menu->actions().at(2)->trigger();
    settle();
    EXPECT_EQ(ranks.metric(), RankMetric::streak);
    EXPECT_EQ(choices(menu->actions()), QStringList({"Team Points", "Attendance", "Streak*"}));
    EXPECT_EQ(button->accessibleName(), "Ranked by, Streak");
}

// A shown screen ranks its members again for another metric and for a new board, whoever it
// ranked last: the order of the built rows follows each.
TEST_F(PlayerTextsTest, TheRanksScreenRanksAgainForAnotherMetricAndANewBoard) {
    AppStore& board = leaderboardStore();
    const auto boardOf = [](const QList<std::tuple<QString, qint64, qint64>>& members) {
        Leaderboard entries;
        for (const auto& [id, points, attendance] : members) {
            Leaderboard::Entry e;
            e.id = id;
            e.name = id;
            e.totalPoints = points;
            e.monthlyAttendance = attendance;
            entries.leaderboard.append(e);
        }
        return entries;
    };
    board.setLeaderboard(boardOf({{"ana", 10, 1}, {"ben", 5, 9}, {"cai", 1, 5}}));
    RanksView ranks(board);
    ranks.resize(600, 600);
    ranks.show();
    settle();
    const auto order = [&] {
        QStringList ids;
        for (qsizetype i = 0; i < ranks.rows()->count(); ++i)
            for (RankingRow* row : ranks.rows()->builtRows())
                if (row->geometry() == ranks.rows()->rowRect(i))
                    ids.append(row->entry().id);
        return ids;
    };
    EXPECT_EQ(order(), QStringList({"ana", "ben", "cai"}));
    ranks.setMetric(RankMetric::attendance);
    settle();
    EXPECT_EQ(order(), QStringList({"ben", "cai", "ana"}));
    board.setLeaderboard(boardOf({{"ana", 10, 1}, {"ben", 5, 2}, {"cai", 1, 5}}));
    settle();
    EXPECT_EQ(order(), QStringList({"cai", "ben", "ana"}));
    ranks.setMetric(RankMetric::points);
    settle();
    EXPECT_EQ(order(), QStringList({"ana", "ben", "cai"}));
}

// The list gives a row that scrolls out of reach to the member coming into it: the row then
// shows that member whole (name, figures, picture, badges, marks, ring, spoken label) and
// nothing of the one before, and draws exactly as a row made for that member would.
TEST_F(PlayerTextsTest, ARowGivenToAnotherMemberShowsOnlyThatMember) {
    AppStore& board = leaderboardStore("member-40");
    Leaderboard entries;
    for (int i = 0; i < 90; ++i) {
        Leaderboard::Entry e;
        e.id = "member-" + QString::number(i);
        // Names of different lengths: one that does not fit beside its badges puts them under it.
        e.name = i % 7 == 3 ? "Alexandrina Konstantinopoulou-Vandersteen " + QString::number(i)
                            : "Player " + QString::number(i);
        e.totalPoints = 100000 - i * 997;
        // Pictures on a closed loopback port: every load fails at once, offline.
        e.image = "https://127.0.0.1:9/" + e.id + ".png";
        e.isGuest = i % 5 == 0;
        if (i % 4 == 0)
            e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold},
                                                               {SideQuests::Quest::driver, SideQuests::Medal::bronze}};
        else if (i % 3 == 0)
            e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::driver, SideQuests::Medal::silver}};
        entries.leaderboard.append(e);
    }
    board.setLeaderboard(entries);
    RanksView ranks(board);
    ranks.resize(600, 500);
    ranks.show();
    settle();
    LeaderboardRows* rows = ranks.rows();
    const QList<RankMetrics::Ranked> ranked = RankMetrics::ranked(RankMetric::points, entries.leaderboard);
    ASSERT_EQ(rows->count(), ranked.size());

    // The texts (or symbols) of the parts of a kind that show, in reading order: the widgets of
    // that kind and the parts of that kind the row draws itself.
    const auto shownTexts = [](RankingRow* row, auto* kind, QList<RankingRow::DrawnPart::Kind> drawnKinds) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        QList<std::pair<QPoint, QString>> parts;
        for (Kind* part : row->findChildren<Kind*>())
            if (part->isVisibleTo(row)) {
                const QPoint at = part->mapTo(row, QPoint(0, 0));
                if constexpr (std::is_same_v<Kind, BCSymbolLabel>)
                    parts.append({{at.y(), at.x()}, part->symbol()});
                else
                    parts.append({{at.y(), at.x()}, part->text()});
            }
        for (const RankingRow::DrawnPart& part : row->drawnParts())
            if (drawnKinds.contains(part.kind))
                parts.append({{part.rect.top(), part.rect.left()}, part.text});
        std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
            return std::pair(a.first.x(), a.first.y()) < std::pair(b.first.x(), b.first.y());
        });
        QStringList texts;
        for (const auto& part : parts)
            texts << part.second;
        return texts;
    };
    using Drawn = RankingRow::DrawnPart::Kind;
    bool sawDrawn = false, sawKit = false;
    // Each row seen so far, with the member it showed; and the rows given to another member.
    QHash<RankingRow*, std::pair<QPointer<RankingRow>, QString>> shown;
    QSet<RankingRow*> given;
    QScrollBar* bar = ranks.scrollArea()->verticalScrollBar();
    for (int value = 0;; value = std::min(bar->maximum(), value + bar->pageStep() / 2)) {
        bar->setValue(value);
        settle();
        for (RankingRow* row : rows->builtRows()) {
            const qsizetype index = row->geometry().top() / (rows->rowRect(1).top());
            ASSERT_EQ(row->geometry(), rows->rowRect(index));
            const RankMetrics::Ranked& pair = ranked.at(index);
            const Leaderboard::Entry& e = pair.entry;
            const bool viewer = e.id == "member-40";
            SCOPED_TRACE(e.id.toStdString());
            const auto before = shown.value(row);
            if (before.first == row && before.second != e.id)
                given.insert(row);
            EXPECT_EQ(row->entry().id, e.id);
            EXPECT_EQ(row->objectName(), "leaderboard-row-" + e.id);
            EXPECT_EQ(row->accessibleName(), RankingRow::spokenLabel(e, pair.rank, viewer, RankMetric::points));
            EXPECT_EQ(row->rank(), pair.rank);
            if (BCRankRow* kit = row->row()) {
                // A name that does not hold on its line beside its badges: the kit's row shows.
                sawKit = true;
                EXPECT_TRUE(row->drawnParts().isEmpty());
                EXPECT_EQ(kit->rank(), pair.rank);
                EXPECT_EQ(kit->accessibleName(), kit->accessibilityText());
                EXPECT_TRUE(kit->accessibleName().startsWith(QString("Rank %1, %2").arg(pair.rank).arg(e.name)));
                EXPECT_EQ(kit->imageURL(), board.avatarURL(e.id, e.image));
                EXPECT_EQ(kit->marks(), RankingRow::marks(e));
            } else {
                sawDrawn = true;
                const QList<RankingRow::DrawnPart> parts = row->drawnParts();
                ASSERT_FALSE(parts.isEmpty());
                EXPECT_EQ(parts.first().kind, Drawn::rank);
                EXPECT_EQ(parts.first().text, QString::number(pair.rank));
            }
            // What shows: the name and the grouped points, the badges and marks of this member only.
            EXPECT_EQ(shownTexts(row, (BCTextLabel*)nullptr, {Drawn::name, Drawn::value}),
                      (QStringList{e.name, BCRankRow::formattedValue(e.totalPoints)}));
            QStringList badges;
            if (viewer)
                badges << "You";
            if (e.isGuest.value_or(false))
                badges << "Guest";
            EXPECT_EQ(shownTexts(row, (BCBadge*)nullptr, {Drawn::badge}), badges);
            QStringList marks;
            for (const BCRankRow::Mark& mark : RankingRow::marks(e))
                marks << mark.symbol;
            EXPECT_EQ(shownTexts(row, (BCSymbolLabel*)nullptr, {Drawn::mark}), marks);
            // The picture: the kit's avatar, or the one the row draws in its place.
            const QList<BCAvatar*> avatars = row->findChildren<BCAvatar*>();
            if (row->row()) {
                ASSERT_EQ(avatars.size(), 1);
                EXPECT_EQ(avatars.first()->name(), e.name);
                EXPECT_EQ(avatars.first()->imageURL(), board.avatarURL(e.id, e.image));
                EXPECT_EQ(avatars.first()->isCurrentUser(), viewer);
            } else {
                EXPECT_TRUE(avatars.isEmpty()) << "the row draws its picture itself";
                ASSERT_TRUE(row->drawnPhoto());
                EXPECT_EQ(row->drawnPhoto()->url(), board.avatarURL(e.id, e.image));
                const QList<RankingRow::DrawnPart> parts = row->drawnParts();
                const auto picture = std::find_if(parts.begin(), parts.end(), [](const RankingRow::DrawnPart& part) {
                    return part.kind == Drawn::picture;
                });
                ASSERT_NE(picture, parts.end());
                EXPECT_EQ(picture->text, e.name);
            }
            // Drawn as a row made for this member, in the same place.
            RankingRow fresh(board, e, pair.rank, viewer, RankMetric::points, rows);
            fresh.setGeometry(row->geometry());
            fresh.show();
            settle();
            EXPECT_EQ(fresh.grab().toImage(), row->grab().toImage());
        }
        for (RankingRow* row : rows->builtRows())
            shown.insert(row, {row, row->entry().id});
        if (value == bar->maximum())
            break;
    }
    EXPECT_GT(given.size(), 10) << "rows that left reach were given to the members coming into it";
    EXPECT_TRUE(sawDrawn && sawKit) << "rows that draw their parts and rows that show the kit's row";

    // A press on a row given to another member chooses that member.
    RankingRow* last = find<RankingRow>(&ranks, "leaderboard-row-member-89");
    ASSERT_TRUE(given.contains(last));
    std::optional<QString> chosen;
    QObject::disconnect(rows, &LeaderboardRows::chosen, &ranks, nullptr); // the peek needs a signed-in store
    QObject::connect(rows, &LeaderboardRows::chosen, &ranks, [&](const Leaderboard::Entry& e) { chosen = e.id; });
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    EXPECT_EQ(chosen, "member-89");
}

// A ranking row draws what the kit's ranked row draws for the same member, in the same size
// and places, whether it draws the parts itself or shows the kit's row (a name that does not
// hold on its line beside its badges, the accessibility text sizes): ranks on a disc and
// off it, the viewer's ring, badges and marks, a blank name, light and dark, from the
// smallest text size to the largest; and as tall as the kit's row asks.
TEST_F(PlayerTextsTest, ARankingRowDrawsWhatTheKitsRankedRowDraws) {
    AppStore& board = leaderboardStore("member-viewer");
    struct Case {
        const char* name;
        qint64 rank;
        bool viewer;
        bool guest;
        int medals;
        BC::DynamicTypeSize size;
        const char* scheme;
        int width;
        bool drawn;
    };
    using T = BC::DynamicTypeSize;
    const Case cases[] = {
        {"Ana Lima", 1, false, false, 0, T::large, "light", 560, true},
        {"Bo", 2, true, false, 0, T::large, "light", 560, true},
        {"Cy Dunn", 3, false, true, 2, T::large, "dark", 560, true},
        {"Dee Evans", 4, true, true, 1, T::large, "light", 560, true},
        {"Ed", 57, false, false, 0, T::large, "light", 560, true},
        {"   ", 120, false, true, 0, T::large, "dark", 560, true},
        {"Fay Gould", 1234, true, true, 2, T::xSmall, "light", 560, true},
        {"Gus Hale", 9, false, true, 2, T::xxxLarge, "dark", 560, true},
        {"Hanna Ivarsdottir-Jonsson", 12, true, true, 2, T::large, "light", 340, false},
        {"Ida Jones", 5, true, true, 1, T::accessibility3, "light", 560, false},
    };
    const QString appearance = BCEnvironment::instance().preferredAppearance();
    const auto restore = qScopeGuard([&] {
        BCEnvironment::instance().setTypeSize(T::large);
        BCEnvironment::instance().setPreferredAppearance(appearance);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " rank " + std::to_string(c.rank) + " " + c.scheme);
        BCEnvironment::instance().setTypeSize(c.size);
        BCEnvironment::instance().setPreferredAppearance(c.scheme);
        Leaderboard::Entry e;
        e.id = c.viewer ? "member-viewer" : "member-other";
        e.name = c.name;
        e.totalPoints = 123456;
        e.image = "https://127.0.0.1:9/" + e.id + ".png";
        e.isGuest = c.guest;
        QList<SideQuests::EarnedMedal> medals{{SideQuests::Quest::scout, SideQuests::Medal::gold},
                                              {SideQuests::Quest::driver, SideQuests::Medal::bronze}};
        if (c.medals > 0)
            e.sideQuestMedals = medals.mid(0, c.medals);
        QWidget ours, theirs;
        auto* row = new RankingRow(board, e, c.rank, c.viewer, RankMetric::points, &ours);
        auto* kit = new BCRankRow(int(c.rank), RankingRow::shownName(e.name), board.avatarURL(e.id, e.image),
                                  std::nullopt, e.totalPoints, RankingRow::valueLabel(RankMetric::points), std::nullopt,
                                  c.viewer, c.guest, RankingRow::marks(e), &theirs);
        EXPECT_EQ(row->sizeHint(), kit->sizeHint());
        const QSize size(c.width, kit->sizeHint().height());
        for (QWidget* holder : {&ours, &theirs}) {
            holder->resize(size);
            holder->show();
        }
        row->setGeometry(QRect(QPoint(0, 0), size));
        kit->setGeometry(QRect(QPoint(0, 0), size));
        settle();
        EXPECT_EQ(row->row() == nullptr, c.drawn);
        EXPECT_EQ(row->drawnParts().isEmpty(), !c.drawn);
        EXPECT_EQ(ours.grab().toImage(), theirs.grab().toImage());
        // The drawn texts stand where the kit's row puts its labels: the name, then the value.
        if (c.drawn) {
            QList<RankingRow::DrawnPart> texts;
            for (const RankingRow::DrawnPart& part : row->drawnParts())
                if (part.kind == RankingRow::DrawnPart::Kind::name || part.kind == RankingRow::DrawnPart::Kind::value)
                    texts.append(part);
            const QList<BCTextLabel*> labels = kit->findChildren<BCTextLabel*>();
            ASSERT_EQ(texts.size(), 2);
            ASSERT_EQ(labels.size(), 2);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(texts[i].text, labels[i]->text());
                EXPECT_EQ(texts[i].rect.topLeft(), labels[i]->mapTo(kit, QPoint(0, 0)));
            }
            EXPECT_TRUE(row->findChildren<BCTextLabel*>().isEmpty()) << "the row draws its texts itself";
        }
    }
}

// A row that draws its parts draws the member's photo as the kit's row draws it, ringed or
// not, light and dark, whether the loader held the photo before the row was made or it
// arrives while the row shows.
TEST_F(PlayerTextsTest, ARankingRowDrawsThePhotoAsTheKitsRankedRowDoes) {
    AppStore& board = leaderboardStore("member-viewer");
    // Wider than tall and not one colour, so that the fill, the centring and the circle's cut show.
    QImage photo(48, 30, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixelColor(x, y, QColor(x * 5, 40 + y * 6, x < 24 ? 200 : 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "PNG"));
    BCImageLoader loader([bytes](QUrl) -> QCoro::Task<QByteArray> { co_return bytes; }, [](const QUrl&) { return true; });
    BCImageLoader* const shared = BCImageLoader::shared();
    const QString appearance = BCEnvironment::instance().preferredAppearance();
    BCImageLoader::setShared(&loader);
    const auto restore = qScopeGuard([&] {
        BCImageLoader::setShared(shared);
        BCEnvironment::instance().setPreferredAppearance(appearance);
    });
    struct Case {
        bool viewer;
        const char* scheme;
        bool heldBefore;
    };
    const Case cases[] = {{false, "light", true}, {true, "light", true}, {false, "dark", false}, {true, "dark", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.viewer ? "viewer " : "other ") + c.scheme + (c.heldBefore ? " held" : " arriving"));
        BCEnvironment::instance().setPreferredAppearance(c.scheme);
        Leaderboard::Entry e;
        e.id = c.viewer ? "member-viewer" : "member-other";
        e.name = "Ana Lima";
        e.totalPoints = 12;
        e.image = QStringLiteral("https://127.0.0.1:9/photo-%1.png").arg(++n);
        const std::optional<QUrl> url = board.avatarURL(e.id, e.image);
        ASSERT_TRUE(url);
        if (c.heldBefore)
            testsupport::await(loader.load(*url));
        ASSERT_EQ(loader.cached(*url).has_value(), c.heldBefore);
        QWidget ours, theirs;
        auto* row = new RankingRow(board, e, 5, c.viewer, RankMetric::points, &ours);
        auto* kit = new BCRankRow(5, e.name, url, std::nullopt, e.totalPoints, RankingRow::valueLabel(RankMetric::points),
                                  std::nullopt, c.viewer, false, {}, &theirs);
        const QSize size(560, kit->sizeHint().height());
        for (QWidget* holder : {&ours, &theirs}) {
            holder->resize(size);
            holder->show();
        }
        row->setGeometry(QRect(QPoint(0, 0), size));
        kit->setGeometry(QRect(QPoint(0, 0), size));
        settle();
        ASSERT_EQ(row->row(), nullptr);
        ASSERT_TRUE(row->drawnPhoto());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row->drawnPhoto()->image().isNull(); }));
        BCAvatar* kitAvatar = kit->findChild<BCAvatar*>();
        ASSERT_TRUE(kitAvatar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kitAvatar->hasPhoto(); }));
        settle();
        EXPECT_EQ(ours.grab().toImage(), theirs.grab().toImage());
    }
}

// A shown row that draws its parts shows the kit's row once the text grows to an accessibility
// size or the layout turns right to left, and draws its parts again when they are undone, each
// time as the kit's row draws the same member at the same size.
TEST_F(PlayerTextsTest, ARankingRowFollowsTheTextSizeAndDirectionWhileItShows) {
    AppStore& board = leaderboardStore("member-viewer");
    Leaderboard::Entry e;
    e.id = "member-viewer";
    e.name = "Ana Lima";
    e.totalPoints = 4321;
    e.isGuest = true;
    e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold}};
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    QWidget ours;
    auto* row = new RankingRow(board, e, 2, true, RankMetric::points, &ours);
    ours.resize(560, 200);
    row->setGeometry(0, 0, 560, 200);
    ours.show();
    settle();
    ASSERT_EQ(row->row(), nullptr) << "the row draws its parts";
    // The kit's row for the same member, as the row stands now.
    const auto drawsAsTheKit = [&] {
        QWidget theirs;
        theirs.setLayoutDirection(ours.layoutDirection());
        auto* kit = new BCRankRow(2, e.name, board.avatarURL(e.id, e.image), std::nullopt, e.totalPoints,
                                  RankingRow::valueLabel(RankMetric::points), std::nullopt, true, true,
                                  RankingRow::marks(e), &theirs);
        theirs.resize(ours.size());
        kit->setGeometry(row->geometry());
        theirs.show();
        settle();
        return ours.grab().toImage() == theirs.grab().toImage();
    };
    EXPECT_TRUE(drawsAsTheKit());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility2);
    settle();
    EXPECT_NE(row->row(), nullptr) << "the kit's row shows at an accessibility size";
    EXPECT_EQ(row->findChildren<BCAvatar*>().size(), 1);
    EXPECT_EQ(row->drawnPhoto(), nullptr);
    EXPECT_TRUE(drawsAsTheKit());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
    EXPECT_EQ(row->row(), nullptr);
    EXPECT_TRUE(row->findChildren<BCAvatar*>().isEmpty()) << "the row draws its picture again";
    ASSERT_NE(row->drawnPhoto(), nullptr);
    EXPECT_EQ(row->drawnPhoto()->url(), board.avatarURL(e.id, e.image));
    EXPECT_TRUE(drawsAsTheKit());
    ours.setLayoutDirection(Qt::RightToLeft);
    settle();
    EXPECT_NE(row->row(), nullptr) << "the kit's row shows right to left";
    EXPECT_TRUE(drawsAsTheKit());
    ours.setLayoutDirection(Qt::LeftToRight);
    settle();
    EXPECT_EQ(row->row(), nullptr);
    EXPECT_TRUE(drawsAsTheKit());
}

// Scrolled through, the list draws exactly as one made afresh where it stands, light and dark.
TEST_F(PlayerTextsTest, AScrolledLeaderboardDrawsAsOneMadeWhereItStands) {
    AppStore& board = leaderboardStore("member-30");
    Leaderboard entries;
    for (int i = 0; i < 60; ++i) {
        Leaderboard::Entry e;
        e.id = "member-" + QString::number(i);
        e.name = i % 5 == 2 ? "Bartholomew Featherstonehaugh " + QString::number(i) : "Player " + QString::number(i);
        e.totalPoints = 5000 - i * 71;
        e.isGuest = i % 6 == 0;
        if (i % 4 == 1)
            e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold}};
        entries.leaderboard.append(e);
    }
    board.setLeaderboard(entries);
    const QString appearance = BCEnvironment::instance().preferredAppearance();
    for (const char* scheme : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(scheme);
        RanksView ranks(board);
        ranks.resize(600, 500);
        ranks.show();
        settle();
        QScrollBar* bar = ranks.scrollArea()->verticalScrollBar();
        for (const double at : {0.3, 0.5, 1.0}) {
            SCOPED_TRACE(std::string(scheme) + " " + std::to_string(at));
            const int target = int(bar->maximum() * at);
            // Step by step from where it stands, as a wheel does.
            for (int value = bar->value(); value != target;
                 value = value < target ? std::min(target, value + 90) : std::max(target, value - 90)) {
                bar->setValue(value);
                settle();
            }
            bar->setValue(target);
            settle();
            const QImage scrolled = ranks.grab().toImage();
            ranks.rows()->setRows(RankMetrics::ranked(RankMetric::points, entries.leaderboard), RankMetric::points,
                                  QString("member-30"));
            settle();
            ASSERT_EQ(bar->value(), target);
            EXPECT_EQ(ranks.grab().toImage(), scrolled);
        }
    }
    BCEnvironment::instance().setPreferredAppearance(appearance);
}

// Tab walks the leaderboard's rows in the order they lie, each member once, and then leaves
// the list; Shift+Tab walks back the same way. The list scrolls with the focus and gives the
// rows that leave reach to the members coming into it, at every text size.
TEST_F(PlayerTextsTest, TabWalksTheLeaderboardInTheOrderItsRowsLie) {
    AppStore& board = leaderboardStore();
    Leaderboard entries;
    for (int i = 0; i < 30; ++i) {
        Leaderboard::Entry e;
        e.id = "member-" + QString::number(i);
        e.name = "Player " + QString::number(i);
        e.totalPoints = 3000 - i * 7;
        e.isGuest = i % 6 == 5;
        entries.leaderboard.append(e);
    }
    board.setLeaderboard(entries);
    QStringList order;
    for (const RankMetrics::Ranked& pair : RankMetrics::ranked(RankMetric::points, entries.leaderboard))
        order << "leaderboard-row-" + pair.entry.id;
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        // In a window with a control after the list, as the app's window has.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* ranks = new RanksView(board, &window);
        layout->addWidget(ranks);
        auto* after = new QPushButton("After", &window);
        after->setObjectName("after-list");
        layout->addWidget(after);
        window.resize(600, 520);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
        LeaderboardRows* rows = ranks->rows();
        ASSERT_LT(rows->builtRows().size(), order.size()) << "only the rows within reach are built";
        auto* metric = find<QWidget>(ranks, "ranks-metric");
        metric->setFocus(Qt::TabFocusReason);
        settle();
        // The focused control and, for a row, where it lies in the list.
        QSet<QWidget*> rowWidgets;
        const auto step = [&](Qt::Key key) {
            QWidget* from = QApplication::focusWidget();
            EXPECT_TRUE(from);
            if (!from)
                return QString();
            QTest::keyClick(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
            QWidget* now = QApplication::focusWidget();
            if (!now)
                return QString();
            if (auto* row = qobject_cast<RankingRow*>(now)) {
                rowWidgets.insert(row);
                const qsizetype at = order.indexOf(row->objectName());
                EXPECT_EQ(row->geometry(), rows->rowRect(at)) << row->objectName().toStdString();
                const QRect shown(row->mapTo(ranks->scrollArea()->viewport(), QPoint()), row->size());
                EXPECT_TRUE(ranks->scrollArea()->viewport()->rect().contains(shown))
                    << row->objectName().toStdString() << " is scrolled into view";
            }
            return now->objectName();
        };
        QStringList forth;
        for (int i = 0; i <= order.size(); ++i)
            forth << step(Qt::Key_Tab);
        EXPECT_EQ(forth.join(' ').toStdString(), (order + QStringList{"after-list"}).join(' ').toStdString());
        EXPECT_LT(rowWidgets.size(), order.size()) << "rows that left reach were given to the members coming in";
        QStringList back;
        for (int i = 0; i <= order.size(); ++i)
            back << step(Qt::Key_Backtab);
        QStringList reversed(order.crbegin(), order.crend());
        reversed << "ranks-metric";
        EXPECT_EQ(back.join(' ').toStdString(), reversed.join(' ').toStdString());
    }
}

// The viewer's row, ringed, is as tall as its avatar and the ring: the rows' one height was
// measured on rows without the ring, which cut it at the top and bottom.
TEST_F(PlayerTextsTest, TheViewersAvatarRingShowsWholeInItsRow) {
    AppStore& board = leaderboardStore("member-3");
    board.setLeaderboard(playersByPoints(6));
    RanksView ranks(board);
    ranks.resize(600, 900);
    ranks.show();
    settle();
    auto* row = find<RankingRow>(&ranks, "leaderboard-row-member-3");
    // A row that draws its picture holds it whole, as wide and tall as the ringed avatar asks.
    if (!row->row()) {
        const BCAvatar ringed(QStringLiteral("A B"), std::nullopt, BCAvatar::Size::md, true);
        ASSERT_GT(ringed.sizeHint().height(), int(ringed.diameter())) << "the viewer's avatar has its ring";
        bool drawn = false;
        for (const RankingRow::DrawnPart& part : row->drawnParts())
            if (part.kind == RankingRow::DrawnPart::Kind::picture) {
                drawn = true;
                EXPECT_EQ(part.rect.size(), ringed.sizeHint());
                EXPECT_TRUE(row->rect().contains(part.rect));
            }
        EXPECT_TRUE(drawn);
        return;
    }
    const QList<BCAvatar*> avatars = row->findChildren<BCAvatar*>();
    ASSERT_EQ(avatars.size(), 1);
    BCAvatar* avatar = avatars.first();
    ASSERT_GT(avatar->sizeHint().height(), int(avatar->diameter())) << "the viewer's avatar has its ring";
    // Every widget between the avatar and the row holds the whole avatar, so nothing cuts it.
    for (QWidget* holder = avatar->parentWidget(); holder; holder = holder->parentWidget()) {
        const QRect inHolder(avatar->mapTo(holder, QPoint(0, 0)), avatar->sizeHint());
        EXPECT_TRUE(holder->rect().contains(inHolder)) << holder->metaObject()->className();
        if (holder == row)
            break;
    }
    EXPECT_GE(avatar->height(), avatar->sizeHint().height());
}

// Ben, second in Ranks, takes over the team as its coach: he stays in Ranks with the Team
// Points, sessions and streak he earned, and his row still opens his peek.
TEST_F(PlayerPagesTest, APlayerMadeCoachKeepsHisRanks) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QString ben = QStringLiteral("player-ben");
    const auto entryOf = [&]() -> std::optional<Leaderboard::Entry> {
        const std::optional<Leaderboard> board = store->leaderboard(); // held: the range reads it
        for (const Leaderboard::Entry& entry : board->leaderboard)
            if (entry.id == ben)
                return entry;
        return std::nullopt;
    };
    testsupport::await(store->loadLeaderboard());
    ASSERT_TRUE(store->leaderboard());
    const std::optional<Leaderboard::Entry> before = entryOf();
    ASSERT_TRUE(before);
    ASSERT_GT(before->totalPoints, 0);

    const QString team = store->activeTeam()->id;
    const QList<TeamMember> members = testsupport::await(store->fetchTeamMembers(team));
    const auto member = std::find_if(members.cbegin(), members.cend(), [&](const TeamMember& m) { return m.userId == ben; });
    ASSERT_NE(member, members.cend());
    testsupport::await(store->makeCoach(*member, team));
    testsupport::await(store->loadLeaderboard());
    const std::optional<Leaderboard::Entry> after = entryOf();
    ASSERT_TRUE(after) << "a coach is a member of the board";
    EXPECT_EQ(after->totalPoints, before->totalPoints);
    EXPECT_EQ(after->monthlyAttendance, before->monthlyAttendance);
    EXPECT_EQ(after->sessionsAttended, before->sessionsAttended);
    EXPECT_EQ(after->currentStreak, before->currentStreak);

    RanksView ranks(*store);
    ranks.resize(600, 900);
    ranks.show();
    settle();
    ASSERT_TRUE(ranks.rows()->reveal(ben));
    auto* row = qobject_cast<RankingRow*>(find(&ranks, "leaderboard-row-" + ben));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isVisible());
    row->click();
    ASSERT_TRUE(ranks.peek());
    EXPECT_EQ(ranks.peek()->entry.id, ben);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ranks-peek" && w->isVisible())
                sheet = w;
        return sheet && !findAll(sheet, "peekOpenPlayerPage").isEmpty();
    }, std::chrono::seconds(10))) << "his peek loads as a player's does";
    EXPECT_TRUE(findAll(sheet, "peek-unavailable").isEmpty());
}

namespace {

// Whether the focus ring shows across the middle of `row`'s top (or bottom) edge in the
// picture of its window: a ring colour just outside the edge or on it.
bool pagesRingShows(QWidget* row, bool top) {
    QWidget* window = row->window();
    const QImage shot = window->grab().toImage();
    const double dpr = shot.devicePixelRatio();
    const QColor ring = BC::focusRingColor(BCEnvironment::instance().colorScheme(row));
    const QPoint edge = row->mapTo(window, QPoint(row->width() / 2, top ? 0 : row->height() - 1));
    for (int out = -1; out <= BC::focusRingReach; ++out) {
        const QColor seen = shot.pixelColor(QPointF(edge.x(), edge.y() + (top ? -out : out)).toPoint() * dpr);
        if (std::abs(seen.red() - ring.red()) + std::abs(seen.green() - ring.green()) +
                std::abs(seen.blue() - ring.blue()) <= 60)
            return true;
    }
    return false;
}

} // namespace

// The viewer's pinned row comes and goes as the viewer's own row leaves and enters the list's
// view; the list kept its height only while the pinned row showed, so Tab onto the row above
// the viewer's grew the list under it and moved the focused row from its ring.
TEST_F(PlayerPagesTest, TheRanksListKeepsItsHeightAsThePinnedRowComesAndGoes) {
    // The viewer ranked last, so that the viewer's row stands pinned while the list is at its top.
    signIn(player().first);
    testsupport::await(store->loadLeaderboard());
    ASSERT_TRUE(store->leaderboard());
    const auto ranked = RankMetrics::ranked(RankMetric::points, store->leaderboard()->leaderboard);
    QString lastEmail;
    for (const auto& pair : ranked)
        if (const auto* person = backend->world().person(pair.entry.id);
            person && person->email && !pair.entry.isGuest.value_or(false))
            lastEmail = *person->email;
    ASSERT_FALSE(lastEmail.isEmpty());
    signIn(lastEmail);
    testsupport::await(store->loadLeaderboard());

    RanksView ranks(*store);
    ranks.resize(600, 300);
    ranks.show();
    ranks.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ranks));
    settle();
    QScrollBar* bar = ranks.scrollArea()->verticalScrollBar();
    bar->setValue(0);
    settle();
    auto* pinned = qobject_cast<RankingRow*>(find(&ranks, "leaderboard-pinned-viewer"));
    ASSERT_TRUE(pinned && pinned->isVisible());
    const int height = ranks.scrollArea()->viewport()->height();
    pinned->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(pinned->hasFocus());
    EXPECT_TRUE(pagesRingShows(pinned, true));
    EXPECT_TRUE(pagesRingShows(pinned, false));

    // Tab onto the row above the viewer's: the viewer's own row comes into view and the
    // pinned one goes, and the focused row stays where the focus found it, ringed.
    const QString viewer = store->bootstrap()->user.id;
    qsizetype at = -1;
    for (qsizetype i = 0; i < ranked.size(); ++i)
        if (ranked.at(i).entry.id == viewer)
            at = i;
    ASSERT_GT(at, 0);
    const QString above = ranked.at(at - 1).entry.id;
    bar->setValue(bar->maximum());
    settle();
    auto* row = qobject_cast<RankingRow*>(find(&ranks, "leaderboard-row-" + above));
    ASSERT_TRUE(row);
    row->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(row->hasFocus());
    EXPECT_TRUE(ranks.viewerRowVisible());
    EXPECT_TRUE(findAll(&ranks, "leaderboard-pinned-viewer").isEmpty());
    EXPECT_EQ(ranks.scrollArea()->viewport()->height(), height);
    EXPECT_TRUE(pagesRingShows(row, true));
    EXPECT_TRUE(pagesRingShows(row, false));
}

// At the largest text the viewer's pinned row stood at its own width, narrower than the
// list's rows, and its wrapped texts had the page size the screen by its height for the
// width, taller than the page. It stands as wide and as tall as the rows of the list, and the
// screen as tall as its page.
TEST_F(PlayerPagesTest, ThePinnedRowIsARowOfTheListAtTheLargestTextSize) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(player().first);
    testsupport::await(store->loadLeaderboard());
    ASSERT_TRUE(store->leaderboard());
    // In a page as the app's stack gives each screen.
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* shown = new RanksView(*store);
    RanksView& ranks = *shown;
    page.setWidget(shown);
    page.resize(1000, 780);
    page.show();
    settle();
    // The list scrolled to its end, the viewer's row out of sight above.
    QScrollBar* bar = ranks.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    if (ranks.viewerRowVisible()) {
        bar->setValue(0);
        settle();
    }
    ASSERT_FALSE(ranks.viewerRowVisible());
    auto* pinned = qobject_cast<RankingRow*>(find(&ranks, "leaderboard-pinned-viewer"));
    ASSERT_TRUE(pinned && pinned->isVisible());
    RankingRow* listed = ranks.rows()->builtRows().value(0);
    ASSERT_TRUE(listed);
    EXPECT_EQ(pinned->width(), listed->width());
    EXPECT_EQ(pinned->height(), listed->height());
    EXPECT_EQ(ranks.height(), page.viewport()->height()) << "the page does not scroll the screen";
}

TEST_F(PlayerPagesTest, TheRanksListPinsTheViewerAndOpensAPeek) {
    const auto [email, userID] = player();
    signIn(email);
    testsupport::await(store->loadLeaderboard());
    ASSERT_TRUE(store->leaderboard());
    RanksView ranks(*store);
    ranks.resize(600, 260);
    ranks.show();
    settle();
    // Rows are built as they come within reach of the viewport.
    const QList<QWidget*> rows = findAll(&ranks, "leaderboard-row-");
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_LE(rows.size(), store->leaderboard()->leaderboard.size());
    EXPECT_EQ(ranks.rows()->count(), store->leaderboard()->leaderboard.size());
    EXPECT_TRUE(findAll(&ranks, "ranks-test-day").isEmpty()) << "players have no Test Day button";
    // The pinned row stands in exactly while the viewer's list row is out of sight.
    const auto pinnedShown = [&] { return !findAll(&ranks, "leaderboard-pinned-viewer").isEmpty(); };
    EXPECT_EQ(pinnedShown(), !ranks.viewerRowVisible());
    ASSERT_TRUE(ranks.rows()->reveal(userID));
    EXPECT_TRUE(find(&ranks, "leaderboard-row-" + userID)->isVisible());
    settle();
    EXPECT_TRUE(ranks.viewerRowVisible());
    EXPECT_FALSE(pinnedShown());
    ranks.scrollArea()->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_EQ(pinnedShown(), !ranks.viewerRowVisible());

    ranks.setMetric(RankMetric::streak);
    settle();
    EXPECT_EQ(find<BCTextLabel>(&ranks, "ranks-metric-note")->text(), "Current run of attended trainings, longest first.");
    EXPECT_EQ(find(&ranks, "ranks-metric")->accessibleName(), "Ranked by, Streak");
    ranks.setLens(RanksLens::card);
    settle();
    EXPECT_FALSE(pinnedShown());
    const int version = ranks.cardVersion();
    testsupport::await(ranks.refresh());
    EXPECT_EQ(ranks.cardVersion(), version + 1);
    ranks.setLens(RanksLens::points);
    settle();

    // A member who earned Team Points, so that the peek has scoring sessions to show (the
    // coach, on the board too, earns none by coaching).
    RankingRow* pressed = nullptr;
    for (QWidget* w : findAll(&ranks, "leaderboard-row-"))
        if (auto* row = qobject_cast<RankingRow*>(w); row && !pressed && row->entry().totalPoints > 0)
            pressed = row;
    ASSERT_TRUE(pressed);
    pressed->click();
    ASSERT_TRUE(ranks.peek());
    EXPECT_EQ(ranks.peek()->entry.id, pressed->entry().id) << "the peek shows the member the row shows";
    ASSERT_TRUE(waitFor([] {
        settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ranks-peek" && w->isVisible())
                return true;
        return false;
    }));
    std::optional<QString> opened;
    QObject::connect(&ranks, &RanksView::destinationRequested, &ranks,
                     [&](const QString& name, const QString& id) { opened = name + ":" + id; });
    QWidget* sheet = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ranks-peek")
            sheet = w;
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(sheet, "peekOpenPlayerPage").isEmpty(); }, std::chrono::seconds(10)));
    // Positions read as their names, as everywhere else, never as the server's codes.
    for (BCTextLabel* label : sheet->findChildren<BCTextLabel*>())
        for (const QString& code : positionCodes())
            EXPECT_FALSE(label->text().contains(QRegularExpression("\\b" + code + "\\b"))) << label->text().toStdString();
    // The scoring sessions open inside the sheet and lead back to the peek.
    qobject_cast<QAbstractButton*>(findAll(sheet, "peekScoringHistory").first())->click();
    settle();
    ASSERT_EQ(testsupport::ui::findAllExact(sheet, "scoring-history").size(), 1);
    EXPECT_TRUE(testsupport::ui::findAllExact(sheet, "scoring-history").first()->isVisible());
    // Each session's date shows whole beside its title ("24 De" was cut).
    const QList<QWidget*> dates = testsupport::ui::findAllExact(sheet, "scoring-session-date");
    EXPECT_FALSE(dates.isEmpty());
    for (QWidget* w : dates) {
        auto* date = qobject_cast<BCTextLabel*>(w);
        ASSERT_TRUE(date);
        EXPECT_GE(date->contentsRect().width(), date->fontMetrics().horizontalAdvance(date->text()))
            << date->text().toStdString();
    }
    // The page says what it is, not only the way back.
    auto* pageTitle = testsupport::ui::findAllExact(sheet, "ranks-peek-title").value(0);
    ASSERT_TRUE(pageTitle);
    EXPECT_TRUE(pageTitle->isVisible());
    EXPECT_EQ(qobject_cast<BCTextLabel*>(pageTitle)->text(), "Scoring sessions");
    qobject_cast<QAbstractButton*>(findAll(sheet, "ranks-peek-back").first())->click();
    settle();
    EXPECT_TRUE(findAll(sheet, "peekOpenPlayerPage").first()->isVisible());
    qobject_cast<QAbstractButton*>(findAll(sheet, "peekOpenPlayerPage").first())->click();
    settle();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->startsWith("playerPage:"));
    EXPECT_FALSE(ranks.peek());
}

TEST_F(PlayerPagesTest, ACoachConvertsAGuestFromThePeekAfterConfirming) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadLeaderboard());
    ASSERT_TRUE(store->leaderboard());
    std::optional<Leaderboard::Entry> guest;
    // Named copies: the store hands out its leaderboard by value.
    const Leaderboard before = *store->leaderboard();
    for (const Leaderboard::Entry& entry : before.leaderboard)
        if (entry.isGuest.value_or(false))
            guest = entry;
    ASSERT_TRUE(guest);
    PlayerPeekView peek(*store, {*guest, store->activeTeam()->id, store->activeTeam()->name});
    int closed = 0;
    QObject::connect(&peek, &PlayerPeekView::closeRequested, &peek, [&] { ++closed; });
    peek.resize(420, 700);
    peek.show();
    // Posted renders only: the loopback backend answers once sockets are read, so the
    // load cannot have ended yet.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(findAll(&peek, "peek-loading").isEmpty()) << "the first display shows the progress row";
    ASSERT_TRUE(waitFor([&] { settle(); return !peek.loading() && peek.insights(); }, std::chrono::seconds(10)));
    settle();
    find<QAbstractButton>(&peek, "convert-guest-button")->click();
    ASSERT_TRUE(waitFor([] { settle(); return openAlert() != nullptr; }));
    EXPECT_EQ(openAlert()->text(), "Convert " + guest->name + " to team member?");
    QAbstractButton* confirm = BCAlert::button(openAlert(), "Convert");
    ASSERT_TRUE(confirm);
    confirm->click();
    peek.convert();
    ASSERT_TRUE(waitFor([&] { settle(); return closed == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(closed, 1) << "a second Convert while the first runs does nothing";
    // The ranks reload through the store: the entry is a member now.
    EXPECT_TRUE(waitFor([&] {
        settle();
        const std::optional<Leaderboard> after = store->leaderboard();
        for (const Leaderboard::Entry& entry : after->leaderboard)
            if (entry.id == guest->id)
                return !entry.isGuest.value_or(false);
        return false;
    }, std::chrono::seconds(10)));
}
