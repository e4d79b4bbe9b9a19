// The player-card road against the development backend: a Benchmark's detail with its
// boards, leaving and joining the boards, a Home Challenge confirmed by the coach, a Test
// Day from start to a corrected result, and a club group tracking a Benchmark.
#include "support/devbackend/DevBackendViewTest.h"

#include "playercards/services/BenchmarkBoardStore.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/services/HomeChallengeStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "playercards/services/TestDayStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/BenchmarkBoardsLens.h"
#include "playercards/ui/BenchmarkDetailScreen.h"
#include "playercards/ui/BenchmarkSummaryCard.h"
#include "support/Await.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using devbackend::DemoWorld;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kCardsNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class PlayerCardsEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    PlayerCardsEndToEndTest() : DevBackendViewTest(kCardsNow) {}

    void SetUp() override {
        DevBackendViewTest::SetUp();
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        ASSERT_TRUE(store->activeTeam());
        teamID = store->activeTeam()->id;
        memberID = store->bootstrap()->user.id;
    }
    std::function<void(std::exception_ptr)> ignore() {
        return [this](std::exception_ptr) { ++reported; };
    }

    QString teamID;
    QString memberID;
    int reported = 0;
};

} // namespace

TEST_F(PlayerCardsEndToEndTest, DetailBoardsAndTheOptIn) {
    const QString benchmarkID = teamID + QStringLiteral("-line-run");
    BenchmarkDetailScreen screen(*store, benchmarkID);
    screen.resize(640, 1400);
    screen.show();
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            // The boards load apart from the detail: wait until the club board shows too.
            return screen.summaryCard() && screen.rewardRow() && screen.optInToggle() &&
                   screen.optInToggle()->isEnabled() &&
                   screen.findChild<QWidget*>(QStringLiteral("club-board")) &&
                   screen.boards()->boards().contains(benchmarkID);
        },
        std::chrono::seconds(30)));
    BenchmarkBoardStore* boards = screen.boards();
    ASSERT_TRUE(boards->history());
    EXPECT_EQ(boards->history()->results.size(), 3);
    EXPECT_EQ(screen.title(), "Line run");
    ASSERT_TRUE(screen.summaryCard()->chart());
    EXPECT_TRUE(screen.rewardRow());
    // The demo club groups every team, so the club board stands in for the team board.
    ASSERT_TRUE(boards->clubBoards().contains(benchmarkID));
    ASSERT_TRUE(boards->boards().contains(benchmarkID));
    EXPECT_TRUE(screen.findChild<QWidget*>(QStringLiteral("club-board")));
    const qint64 shown = boards->clubBoards()[benchmarkID].shownCount;
    EXPECT_TRUE(screen.optInToggle()->isChecked());

    // Leaving: every held board reloads without the player.
    screen.optInToggle()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return boards->optedIn() == false && !screen.isSavingChoice(); },
                        std::chrono::seconds(30)));
    ASSERT_TRUE(waitFor([&] { return boards->clubBoards()[benchmarkID].shownCount == shown - 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(boards->boards()[benchmarkID].shownCount, boards->boards()[benchmarkID].entries.size());
    // A named copy: the loop must not run over a member of a temporary.
    const auto left = boards->boards().value(benchmarkID);
    for (const auto& entry : left.entries)
        EXPECT_FALSE(entry.isYou);

    // Joining again.
    testsupport::await(boards->setOptedIn(true));
    EXPECT_EQ(boards->clubBoards()[benchmarkID].shownCount, shown);
    EXPECT_EQ(boards->optedIn(), true);
    EXPECT_EQ(reported, 0);
}

TEST_F(PlayerCardsEndToEndTest, HomeChallengeTestDayAndClubGroup) {
    // A Home Challenge logged by the player waits for the coach, who confirms it.
    HomeChallengeStore challenges(&store->api(), teamID, ignore());
    testsupport::await(challenges.load(memberID));
    ASSERT_FALSE(challenges.challenges().isEmpty());
    const QString plank = teamID + QStringLiteral("-plank");
    const auto logged = testsupport::await(challenges.log(memberID, plank, 185));
    EXPECT_EQ(logged.status, PlayerCards::HomeChallengeStatus::pending);
    testsupport::await(challenges.loadPending());
    const auto waiting = challenges.pending();
    ASSERT_TRUE(std::any_of(waiting.begin(), waiting.end(), [&](const auto& p) { return p.id() == logged.id; }));
    testsupport::await(challenges.review({logged.id}, PlayerCards::HomeChallengeDecision::confirm));
    testsupport::await(challenges.load(memberID));
    for (const auto& challenge : challenges.challenges()) {
        if (challenge.benchmark.id == plank) {
            EXPECT_EQ(challenge.best, 185.0);
        }
    }

    // A Test Day from start to finish, then one result corrected.
    TestDayStore days(&store->api(), teamID, ignore());
    testsupport::await(days.load());
    EXPECT_TRUE(days.loaded());
    EXPECT_FALSE(days.testDay());
    testsupport::await(days.start({memberID}));
    ASSERT_TRUE(days.testDay());
    const QString run = teamID + QStringLiteral("-line-run");
    const PlayerCards::ResultEntry first{memberID, run, 7.5};
    testsupport::await(days.saveResult(first));
    EXPECT_THROW(testsupport::await(days.start({memberID})), APIError);
    testsupport::await(days.finish());
    ASSERT_TRUE(days.testDay()->finishedAt);
    const PlayerCards::ResultEntry late{memberID, run, 7.4};
    EXPECT_THROW(testsupport::await(days.saveResult(late)), APIError);

    TestDayResultsStore results(&store->api(), teamID, ignore());
    testsupport::await(results.perform(results.load()));
    ASSERT_TRUE(results.results());
    EXPECT_EQ(results.results()->testDay.id, days.testDay()->id);
    testsupport::await(results.correct(memberID, run, 7.6));
    const auto corrected = results.results()->entry(memberID, run);
    ASSERT_TRUE(corrected);
    EXPECT_EQ(corrected->value, 7.6);
    ASSERT_EQ(corrected->corrections.size(), 1);
    EXPECT_EQ(corrected->corrections[0].previousValue, 7.5);

    // A club group with a team, tracking a Benchmark, with its floor and Target changed.
    ClubBenchmarkStore club(&store->api(), ignore());
    testsupport::await(club.load());
    ASSERT_TRUE(club.list());
    const auto group = testsupport::await(club.createGroup(QStringLiteral("  Seniors\t")));
    EXPECT_EQ(group.name, "Seniors");
    testsupport::await(club.addTeam(teamID, group.id));
    const auto youth = club.list()->groups.first();
    ASSERT_FALSE(youth.benchmarks.isEmpty());
    const auto tracked = testsupport::await(club.track(youth.benchmarks.first(), group.id));
    EXPECT_EQ(tracked.catalogKey, youth.benchmarks.first().catalogKey);
    testsupport::await(club.updateValues(tracked, 9.9, 7.9));
    const auto groups = club.list()->groups;
    const auto seniors = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == group.id; });
    ASSERT_NE(seniors, groups.end());
    ASSERT_EQ(seniors->teams.size(), 1);
    ASSERT_EQ(seniors->benchmarks.size(), 1);
    EXPECT_EQ(seniors->benchmarks[0].target, 7.9);

    PlayerCardTargetStore targets(&store->api(), teamID, ignore());
    const auto setter = PlayerCards::TargetScope::forPosition(QStringLiteral("SETTER"));
    testsupport::await(targets.setTarget(setter, run, 7.7));
    EXPECT_EQ(targets.overrideCount(run), 1);
    EXPECT_EQ(reported, 0);
}

TEST_F(PlayerCardsEndToEndTest, BenchmarksLensShowsChipsAndTheChosenBoard) {
    BenchmarkBoardsLens lens(*store, 1);
    lens.resize(640, 1200);
    lens.show();
    ASSERT_TRUE(waitFor([&] { settle(); return !lens.chips().isEmpty() && lens.findChild<BenchmarkBoardList*>(); },
                        std::chrono::seconds(30)));
    EXPECT_TRUE(lens.findChild<QWidget*>(QStringLiteral("ranks-team-benchmarks")));
    const auto onCard = lens.onCardBenchmarks();
    ASSERT_EQ(lens.chips().size(), onCard.size());
    EXPECT_EQ(lens.selection(), onCard.first().id);
    EXPECT_TRUE(lens.chips().first()->isSelected());
    lens.chips().last()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return lens.boards()->boards().contains(onCard.last().id); },
                        std::chrono::seconds(30)));
    settle();
    EXPECT_TRUE(lens.chips().last()->isSelected());
    EXPECT_TRUE(lens.findChild<QWidget*>(QStringLiteral("benchmark-board-privacy")));
}

// In a strip narrower than its chips, every chip can be reached: the keyboard moves along them
// and brings the focused one into view, and the mouse wheel scrolls the strip sideways.
TEST_F(PlayerCardsEndToEndTest, EveryBenchmarkChipCanBeReachedInANarrowStrip) {
    BenchmarkBoardsLens lens(*store, 1);
    lens.resize(320, 900);
    lens.show();
    ASSERT_TRUE(waitFor([&] { settle(); return lens.chips().size() >= 3 && lens.findChild<BenchmarkBoardList*>(); },
                        std::chrono::seconds(30)));
    // The strip is made again with each render.
    const auto strip = [&] { return testsupport::ui::find<QScrollArea>(&lens, "ranks-benchmark-chips"); };
    const auto inView = [&](const QWidget* chip) {
        const QRect shown(chip->mapTo(strip()->viewport(), QPoint(0, 0)), chip->size());
        return strip()->viewport()->rect().contains(shown);
    };
    ASSERT_FALSE(inView(lens.chips().last())) << "the chips overflow the strip";

    // The keyboard: Tab from the first chip, then the arrow keys, reach the last one.
    lens.activateWindow();
    lens.chips().first()->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < lens.chips().size() && QApplication::focusWidget() != lens.chips().last(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), lens.chips().last());
    EXPECT_TRUE(inView(lens.chips().last()));
    QTest::keyClick(lens.chips().last(), Qt::Key_Left);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), lens.chips().at(lens.chips().size() - 2));
    // Space chooses it; the strip made again keeps it in view, with the keyboard.
    const QString chosen = lens.chips().at(lens.chips().size() - 2)->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return lens.chips().size() >= 2 && lens.chips().at(lens.chips().size() - 2)->isSelected() &&
               QApplication::focusWidget() == lens.chips().at(lens.chips().size() - 2);
    }, std::chrono::seconds(30)));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), chosen);
    EXPECT_TRUE(inView(lens.chips().at(lens.chips().size() - 2)));

    // The wheel: back to the start, then turned down until the last chip shows.
    strip()->horizontalScrollBar()->setValue(0);
    ASSERT_FALSE(inView(lens.chips().last()));
    for (int turn = 0; turn < 20 && !inView(lens.chips().last()); ++turn) {
        QWidget* viewport = strip()->viewport();
        const QPointF at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_TRUE(inView(lens.chips().last()));
}
