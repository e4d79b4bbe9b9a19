// The benchmark board and reward stores against the in-memory transport.
#include "StoreFixture.h"
#include "playercards/services/BenchmarkBoardStore.h"
#include "playercards/services/BenchmarkRewardStore.h"
#include "playercards/services/DutyRewardStore.h"

using namespace playercardstest;

namespace {

// Relative to the mobile API prefix: serve() adds that prefix when it registers a route and sent()
// cuts it off again, so one constant serves both the answers and the expected requests.
const QString boardCards = QStringLiteral("teams/t1/player-cards");

// The single entry stays in the answer whatever `shown` is, so boardJson("b1", false, 0) still
// carries Anna's row. Tests tell one answer from the next by shownCount and optedIn, not by the
// number of entries.
QJsonObject boardJson(const QString& benchmarkID, bool optedIn, int shown = 1) {
    return QJsonObject{{"benchmark", benchmarkJson(benchmarkID)},
                       {"entries", QJsonArray{QJsonObject{{"rank", 1},
                                                          {"member", memberJson("m1", "Anna")},
                                                          {"value", 3.6},
                                                          {"isYou", true}}}},
                       {"optedIn", optedIn},
                       {"shownCount", shown},
                       {"playerCount", 12}};
}

// Entries and shownCount are fixed at none, so a test can only tell two club boards apart by
// benchmark id or optedIn.
QJsonObject clubBoardJson(const QString& benchmarkID, bool optedIn) {
    return QJsonObject{{"benchmark", benchmarkJson(benchmarkID)},
                       {"clubGroup", QJsonObject{{"id", "g1"}, {"name", "Youth"}}},
                       {"entries", QJsonArray{}},
                       {"teamCount", 3},
                       {"optedIn", optedIn},
                       {"shownCount", 0},
                       {"playerCount", 40}};
}

class BoardStoreTest : public StoreTest {};

} // namespace

TEST_F(BoardStoreTest, PathsAsBuilt) {
    // Each identifier must stay one path segment: "b/1" becomes b%2F1 and "m 1" becomes m%201. The
    // hyphen is encoded too, as %2D, although a URL would allow it bare.
    EXPECT_EQ(BenchmarkBoardStore::historyPath("t-1", "m 1", "b/1"),
              "teams/t%2D1/player-cards/members/m%201/benchmarks/b%2F1");
    // Letters outside ASCII stay readable in the built path, while the underscore becomes %5F.
    EXPECT_EQ(BenchmarkBoardStore::clubBoardPath(QStringLiteral("Ølstykke"), "b_1"),
              QStringLiteral("teams/Ølstykke/player-cards/benchmarks/b%5F1/club-board"));
    // A segment of two dots would climb to the parent path, so the builder throws instead of
    // returning a path.
    EXPECT_THROW(BenchmarkBoardStore::boardPath("t1", ".."), APIError);
}

TEST_F(BoardStoreTest, BoardsKeyedByTheAskedIdAndHistoryNullClears) {
    // The answer names the benchmark "other" although "b1" was asked for. A store that took its
    // key from the answer would fail the contains("b1") check below.
    serve("GET", boardCards + "/benchmarks/b1/board", boardJson("other", true));
    // serve() turns a null value into the bare text "null" with status 200, so this is a
    // successful answer without a history.
    serve("GET", boardCards + "/members/m1/benchmarks/b1", QJsonValue::Null);
    BenchmarkBoardStore store(client.get(), "t1", onError());
    testsupport::await(store.perform(store.loadBoard("b1")));
    ASSERT_TRUE(store.boards().contains("b1"));
    EXPECT_EQ(store.boards()["b1"].benchmark.id, "other");
    EXPECT_EQ(store.optedIn(), true);
    // Null counts as a valid, empty answer: the history is unset and no error is left behind.
    testsupport::await(store.loadHistory("m1", "b1"));
    EXPECT_FALSE(store.history());
    EXPECT_FALSE(store.error());
}

TEST_F(BoardStoreTest, ClubBoardFailures) {
    BenchmarkBoardStore store(client.get(), "t1", onError());
    // This first board has to load, since the two failures that follow are told apart by whether
    // it survives them.
    serve("GET", boardCards + "/benchmarks/b1/club-board", clubBoardJson("b1", true));
    testsupport::await(store.loadClubBoard("b1"));
    ASSERT_TRUE(store.clubBoards().contains("b1"));

    // A server failure does not say that the board is gone, so the held one stays. The failure
    // goes to the error callback once, while error() stays empty.
    serve("GET", boardCards + "/benchmarks/b1/club-board", QJsonObject{{"error", "Boom"}}, 500);
    testsupport::await(store.loadClubBoard("b1"));
    EXPECT_TRUE(store.clubBoards().contains("b1"));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(store.error());

    // Not found does mean that there is no such board: the held one is dropped. The count of
    // reported errors stays at the one from the 500, so a 404 passes silently.
    serve("GET", boardCards + "/benchmarks/b1/club-board", QJsonObject{{"error", "NotFound"}}, 404);
    testsupport::await(store.loadClubBoard("b1"));
    EXPECT_FALSE(store.clubBoards().contains("b1"));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(store.loading());
}

TEST_F(BoardStoreTest, OptInTakesTheServersAnswerAndReloadsEveryBoard) {
    BenchmarkBoardStore store(client.get(), "t1", onError());
    // The answer contradicts the request on purpose: true is sent and false comes back. Only a
    // store that takes the server's word ends up with false.
    serve("PUT", boardCards + "/board-opt-in", QJsonObject{{"optedIn", false}});
    testsupport::await(store.setOptedIn(true));
    // No board is held yet, so the write must stand alone with no reload after it.
    EXPECT_EQ(sent(), QStringList{"PUT " + boardCards + "/board-opt-in"});
    EXPECT_EQ(body(0), (QJsonObject{{"optedIn", true}}));
    EXPECT_EQ(store.optedIn(), false);

    serve("GET", boardCards + "/benchmarks/b1/board", boardJson("b1", true));
    serve("GET", boardCards + "/benchmarks/b2/board", boardJson("b2", true));
    serve("GET", boardCards + "/benchmarks/b1/club-board", clubBoardJson("b1", true));
    testsupport::await(store.loadBoard("b1"));
    testsupport::await(store.loadBoard("b2"));
    testsupport::await(store.loadClubBoard("b1"));
    // Forgets the PUT and the three loads, so the list checked next holds only what opting out
    // sets off.
    transport->requests.clear();
    // The same routes now answer with changed boards. The store can show these values only if it
    // really fetches again after the write.
    serve("GET", boardCards + "/benchmarks/b1/board", boardJson("b1", false, 0));
    serve("GET", boardCards + "/benchmarks/b2/board", boardJson("b2", false, 0));
    serve("GET", boardCards + "/benchmarks/b1/club-board", clubBoardJson("b1", false));
    testsupport::await(store.setOptedIn(false));
    // The comparison is on the whole ordered list: first the write, then the boards b1 and b2,
    // then the club board. Reloading before the write would fetch boards with the old choice.
    EXPECT_EQ(sent(), (QStringList{"PUT " + boardCards + "/board-opt-in", "GET " + boardCards + "/benchmarks/b1/board",
                                   "GET " + boardCards + "/benchmarks/b2/board",
                                   "GET " + boardCards + "/benchmarks/b1/club-board"}));
    // b2 went from a shownCount of 1 to 0, so the reload's answer was stored and not merely
    // requested.
    EXPECT_EQ(store.boards()["b2"].shownCount, 0);
    EXPECT_EQ(store.optedIn(), false);

    transport->requests.clear();
    // A failed write throws to the caller and stops there: one request, no reloads, and the
    // earlier opt-in value stays.
    serve("PUT", boardCards + "/board-opt-in", QJsonObject{{"error", "Boom"}}, 500);
    EXPECT_THROW(testsupport::await(store.setOptedIn(true)), APIError);
    EXPECT_EQ(transport->requests.size(), 1);
    EXPECT_EQ(store.optedIn(), false);
}

TEST_F(BoardStoreTest, RewardsFollowTheMemberAndWritesReplaceTheOverview) {
    const QJsonObject overview{{"rewards", QJsonArray{QJsonObject{{"benchmarkId", "b1"},
                                                                 {"benchmarkName", "Sprint"},
                                                                 {"unit", "s"},
                                                                 {"kind", "teamPoints"},
                                                                 {"amount", 10},
                                                                 {"updatedAt", "2026-03-01T10:00:00Z"}}}},
                               {"payouts", QJsonArray{}}};
    serve("GET", boardCards + "/members/m1/rewards", overview);
    // m1 loads and m2 fails, which shows what the store holds when the member changes but the new
    // answer never comes.
    serve("GET", boardCards + "/members/m2/rewards", QJsonObject{{"error", "Boom"}}, 500);
    BenchmarkRewardStore store(client.get(), "t1", onError());
    testsupport::await(store.load("m1"));
    ASSERT_TRUE(store.rewards());
    EXPECT_TRUE(store.rewards()->reward("b1"));

    // The store moves to m2 although the load failed, and it empties the rewards. Keeping them
    // would show m1's rewards under m2's id.
    testsupport::await(store.load("m2"));
    EXPECT_EQ(store.memberID(), "m2");
    EXPECT_FALSE(store.rewards());
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(store.error());

    transport->requests.clear();
    // The write is answered with the whole overview, so the store can return from m2 to m1 without
    // a GET of its own.
    serve("PUT", boardCards + "/members/m1/rewards/b1", overview);
    const PlayerCards::RewardChoice choice{PlayerCards::RewardKind::squadTokens, 5};
    testsupport::await(store.setReward("m1", "b1", choice));
    EXPECT_EQ(sent(), QStringList{"PUT " + boardCards + "/members/m1/rewards/b1"});
    // Member and benchmark travel in the path, so the body carries only the kind and the amount.
    EXPECT_EQ(body(0), (QJsonObject{{"kind", "squadTokens"}, {"amount", 5}}));
    EXPECT_EQ(store.memberID(), "m1");
    EXPECT_TRUE(store.rewards());
    EXPECT_EQ(BenchmarkRewardStore::rewardsPath("t1", "a b/c"), "teams/t1/player-cards/members/a%20b%2Fc/rewards");

    // A failed removal throws and leaves the overview as it was. The reported count stays at the
    // one from loading m2, so write failures reach the caller and not the error callback.
    serve("DELETE", boardCards + "/members/m1/rewards/b1", QJsonObject{{"error", "Boom"}}, 500);
    const auto before = store.rewards();
    EXPECT_THROW(testsupport::await(store.removeReward("m1", "b1")), APIError);
    EXPECT_EQ(store.rewards(), before);
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(BoardStoreTest, DutyRewardsGiveMovesTheDutyAndAConflictReloads) {
    const QString duties = QStringLiteral("teams/t1/duty-rewards");
    // Only id and status vary, so the counts below depend on status alone.
    const auto duty = [](const QString& id, const QString& status) {
        return QJsonObject{{"id", id},         {"duty", "teamDuty"}, {"title", "Scorer"},  {"context", "Home match"},
                           {"at", "2026-03-01T10:00:00Z"}, {"member", memberJson("m1", "Anna")}, {"status", status}};
    };
    const QJsonObject reward{{"id", "r1"},       {"duty", "teamDuty"},      {"dutyTitle", "Scorer"},
                             {"dutyContext", "Home match"}, {"dutyAt", "2026-03-01T10:00:00Z"}, {"kind", "teamPoints"},
                             {"amount", 5},      {"rewardedAt", "2026-03-02T10:00:00Z"}};
    serve("GET", duties, QJsonObject{{"duties", QJsonArray{duty("d1", "open"), duty("d2", "open")}}});
    // Load and give share one path and differ only by method.
    serve("POST", duties, QJsonObject{{"reward", reward}});
    DutyRewardStore store(client.get(), "t1", onError());
    testsupport::await(store.load());
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.count(DutyRewards::Filter::open), 2);
    const auto first = store.duties().first();
    // The note is two spaces. It counts as no note, so the body must leave the key out.
    const auto given = testsupport::await(store.give(first, PlayerCards::RewardKind::teamPoints, 5, QStringLiteral("  ")));
    EXPECT_EQ(given.id, "r1");
    // The requests were not cleared after the load, so index 0 is the GET and index 1 the POST.
    EXPECT_FALSE(body(1).contains("note"));
    // Two open duties become one open and one rewarded. The GET route would still answer with both
    // open, so these counts come from the store moving the duty itself.
    EXPECT_EQ(store.count(DutyRewards::Filter::open), 1);
    EXPECT_EQ(store.count(DutyRewards::Filter::rewarded), 1);

    transport->requests.clear();
    serve("POST", duties, QJsonObject{{"error", "DutyAlreadyRewarded"}}, 409);
    // The list as it stands after the conflict: d2 has been rewarded elsewhere in the meantime.
    serve("GET", duties, QJsonObject{{"duties", QJsonArray{duty("d1", "rewarded"), duty("d2", "rewardedByAnotherTeam")}}});
    const auto second = store.duties().last();
    // The conflict still throws, but only after the list has been fetched again, so the caller
    // sees the refusal and the store already holds the new state.
    EXPECT_THROW(testsupport::await(store.give(second, PlayerCards::RewardKind::squadTokens, 3, QString())), APIError);
    EXPECT_EQ(sent(), (QStringList{"POST " + duties, "GET " + duties}));
    // The rewarded filter covers both statuses: d1 as rewarded and d2 as rewardedByAnotherTeam
    // make 2.
    EXPECT_EQ(store.count(DutyRewards::Filter::rewarded), 2);
    EXPECT_EQ(DutyRewardStore::path("a b/c"), "teams/a%20b%2Fc/duty-rewards");
}
