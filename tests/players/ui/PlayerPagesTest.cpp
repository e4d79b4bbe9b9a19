// The player page views offscreen: the figures, session rows and comparison texts, and
// against the loopback development backend the page's load, failure and the cover sheet
// (pick, crop, share, remove) on the signed-in player's own page.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/views/PlayerHeaderView.h"
#include "PlayerCoversRoutes.h"
#include "design/BCAlert.h"
#include "players/ui/PlayerCoverControls.h"
#include "players/ui/PlayerInsightsViews.h"
#include "players/ui/PlayerPage.h"
#include "players/ui/RanksView.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QBoxLayout>
#include <QImageWriter>
#include <QMessageBox>
#include <QSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <atomic>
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

class PlayerTextsTest : public testsupport::ui::EnglishViewTest {};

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
    EXPECT_EQ(ScoringSessionRow::pointsText(0), "+0 Team Points");
    const auto& session = insights.scoringSessions.at(1);
    EXPECT_EQ(ScoringSessionRow::dateText(session.date), "3 Mar 2026");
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
    // Nothing picked: the sheet may close; a pick refuses closing even before it is ready.
    EXPECT_FALSE(sheet->model().dismissRefused);
    sheet->pick("wide.jpg", [] { return pagesPhoto(1400, 600); });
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

TEST_F(PlayerPagesTest, TheRanksListPinsTheViewerAndOpensAPeek) {
    const auto [email, userID] = player();
    signIn(email);
    testsupport::await(store->loadLeaderboard());
    ASSERT_TRUE(store->leaderboard());
    RanksView ranks(*store);
    ranks.resize(600, 260);
    ranks.show();
    settle();
    const QList<QWidget*> rows = findAll(&ranks, "leaderboard-row-");
    ASSERT_EQ(rows.size(), store->leaderboard()->leaderboard.size());
    EXPECT_FALSE(find(&ranks, "ranks-test-day")->isVisible()) << "players have no Test Day button";
    // The pinned row stands in exactly while the viewer's list row is out of sight.
    const auto pinnedShown = [&] { return !findAll(&ranks, "leaderboard-pinned-viewer").isEmpty(); };
    EXPECT_EQ(pinnedShown(), !ranks.viewerRowVisible());
    ranks.scrollArea()->ensureWidgetVisible(find(&ranks, "leaderboard-row-" + userID), 0, 0);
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

    qobject_cast<QAbstractButton*>(findAll(&ranks, "leaderboard-row-").first())->click();
    ASSERT_TRUE(ranks.peek());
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
    // The scoring sessions open inside the sheet and lead back to the peek.
    qobject_cast<QAbstractButton*>(findAll(sheet, "peekScoringHistory").first())->click();
    settle();
    ASSERT_EQ(testsupport::ui::findAllExact(sheet, "scoring-history").size(), 1);
    EXPECT_TRUE(testsupport::ui::findAllExact(sheet, "scoring-history").first()->isVisible());
    qobject_cast<QAbstractButton*>(findAll(sheet, "ranks-peek-back").first())->click();
    settle();
    EXPECT_TRUE(findAll(sheet, "peekOpenPlayerPage").first()->isVisible());
    qobject_cast<QAbstractButton*>(findAll(sheet, "peekOpenPlayerPage").first())->click();
    settle();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->startsWith("playerPage:"));
    EXPECT_FALSE(ranks.peek());
}
