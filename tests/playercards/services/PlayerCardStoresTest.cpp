// The player card, target and Home Challenge stores against the in-memory transport.
#include "StoreFixture.h"
#include "playercards/services/HomeChallengeStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"

using namespace playercardstest;

namespace {

const QString cardsBase = QStringLiteral("teams/t1/player-cards");

class PlayerCardStoreTest : public StoreTest {
protected:
    // Calling this again changes what the next load gets. The ids keep their order, which the
    // tests on moving rely on.
    void serveList(const QStringList& ids) {
        QJsonArray list;
        for (const auto& id : ids)
            list.append(benchmarkJson(id));
        serve("GET", cardsBase + "/benchmarks", QJsonObject{{"benchmarks", list}});
    }
};

// The shape of the answer to both reading and writing one benchmark's Targets: it lists the
// overrides in full, so an empty array means that none are left.
QJsonObject targetsJson(const QString& benchmarkID, const QJsonArray& overrides) {
    return QJsonObject{{"benchmarkId", benchmarkID}, {"teamTarget", 3.5}, {"overrides", overrides},
                       {"members", QJsonArray{}}};
}

QJsonObject overrideJson(const QString& benchmarkID, const QString& position, double value) {
    return QJsonObject{{"benchmarkId", benchmarkID}, {"scope", "position"}, {"position", position}, {"value", value}};
}

// The result id is the only part that varies. It is what a review sends back.
QJsonObject pendingJson(const QString& id) {
    return QJsonObject{{"id", id},           {"benchmarkId", "b1"},         {"value", 3.7},
                       {"status", "pending"}, {"loggedAt", "2026-03-01T10:00:00Z"}, {"member", memberJson("m1", "Anna")},
                       {"benchmark", benchmarkJson("b1")}};
}

} // namespace

TEST_F(PlayerCardStoreTest, LoadStoresWhatArrivedBeforeAFailure) {
    serveList({"b1", "b2"});
    serve("GET", cardsBase + "/settings", QJsonObject{{"settings", QJsonObject{{"colourway", "forest"}, {"showScores", true}}}});
    serve("GET", cardsBase + "/catalog", QJsonObject{{"items", QJsonArray{}}});
    PlayerCardStore store(client.get(), "t1", onError());
    // This is the load that has to fetch the catalog, exactly once. The tests that pass false
    // register no catalog route.
    testsupport::await(store.load(true));
    EXPECT_EQ(store.benchmarks().size(), 2);
    EXPECT_EQ(store.settings()->colourway, "forest");
    EXPECT_EQ(transport->count("GET", api + cardsBase + "/catalog"), 1);

    // The list shrinks to one while the settings fail, so the two halves of a load can be told
    // apart: the new list is stored and the old settings stay.
    serveList({"b1"});
    serve("GET", cardsBase + "/settings", QJsonObject{{"error", "Boom"}}, 500);
    testsupport::await(store.load(false));
    EXPECT_EQ(store.benchmarks().size(), 1);
    EXPECT_EQ(store.settings()->colourway, "forest");
    // One failed part gives one report and leaves an error to show, and loading must still end.
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(store.error());
    EXPECT_FALSE(store.loading());
}

TEST_F(PlayerCardStoreTest, MovesSendTheWholeOrderAndOverridesOnlyChanges) {
    serveList({"b1", "b2", "b3"});
    serve("GET", cardsBase + "/settings", QJsonObject{{"settings", QJsonObject{{"colourway", "forest"}, {"showScores", true}}}});
    PlayerCardStore store(client.get(), "t1", onError());
    testsupport::await(store.load(false));
    transport->requests.clear();
    // The server's answer carries the new order, and the store's list is checked against it after
    // the move.
    serve("PUT", cardsBase + "/benchmarks", QJsonObject{{"benchmarks", QJsonArray{benchmarkJson("b2"), benchmarkJson("b3"),
                                                                              benchmarkJson("b1")}}});
    // A copy of b1, taken while it is first. It remains usable after the store's list has been
    // replaced.
    const auto first = store.benchmarks().first();
    // b1 is at index 0 already, so moving it up changes nothing and must not reach the server.
    testsupport::await(store.moveBenchmark(first, -1));
    EXPECT_TRUE(transport->requests.isEmpty());
    // The step overshoots: index 0 plus 5 lies beyond the last index, 2. The move stops at the end
    // of the list, giving b2, b3, b1.
    testsupport::await(store.moveBenchmark(first, 5));
    EXPECT_EQ(body(0), (QJsonObject{{"benchmarkIds", QJsonArray{"b2", "b3", "b1"}}}));
    EXPECT_EQ(store.benchmarks().last().id, "b1");

    transport->requests.clear();
    // A default Patch means leave this field alone. With both fields unchanged there is nothing to
    // send, so no request goes out.
    const coding::Patch<double> unchanged;
    testsupport::await(store.overrideBenchmark(first, unchanged, unchanged));
    EXPECT_TRUE(transport->requests.isEmpty());
    serve("PATCH", cardsBase + "/benchmarks/b1", QJsonObject{{"benchmark", benchmarkJson("b1")}});
    // Clearing differs from leaving alone: it has to be sent as an explicit null.
    const auto drop = coding::Patch<double>::clear();
    testsupport::await(store.overrideBenchmark(first, drop, drop));
    // Compared as raw bytes to show that both nulls are really written out. A missing key would
    // mean unchanged instead.
    EXPECT_EQ(transport->requests.at(0).body, QByteArray(R"({"floor":null,"teamTarget":null})"));
    EXPECT_EQ(PlayerCardStore::cardPath("t1", "m-1"), "teams/t1/player-cards/members/m%2D1/card");
}

TEST_F(PlayerCardStoreTest, CardForOnlyTheMemberItWasLoadedFor) {
    // The member exists in the path but the answer holds no card, so even asking for m1 must give
    // nothing.
    serve("GET", cardsBase + "/members/m1/card", QJsonValue::Null);
    PlayerCardStore store(client.get(), "t1", onError());
    testsupport::await(store.loadCard("m1"));
    EXPECT_FALSE(store.cardFor(QStringLiteral("m1")));
    // No member chosen also gives no card, rather than whichever was loaded last.
    EXPECT_FALSE(store.cardFor(std::nullopt));
    serve("POST", cardsBase + "/crest", QJsonObject{{"crestImage", "/crest.png"}});
    testsupport::await(store.uploadCrest("PNGDATA", "image/png"));
    // Index 0 is the card request, so the upload is at index 1.
    ASSERT_EQ(transport->requests.size(), 2);
    // The image goes out as it is, not wrapped in JSON.
    EXPECT_EQ(transport->requests.at(1).body, QByteArray("PNGDATA"));
    bool typed = false;
    // HTTP header names ignore case, so the name is compared that way while the value must match
    // exactly.
    for (const auto& [name, value] : transport->requests.at(1).headers)
        typed = typed || (name.compare("Content-Type", Qt::CaseInsensitive) == 0 && value == "image/png");
    EXPECT_TRUE(typed);
    // The settings were never loaded, and the crest's answer alone must not make the store look as
    // if they were.
    EXPECT_FALSE(store.settings());
}

TEST_F(PlayerCardStoreTest, TargetsMergeByBenchmarkAndSkipTeamScopes) {
    PlayerCardTargetStore store(client.get(), "t1", onError());
    // Two overrides for A stand around one for B, so the merge below has to take out entries that
    // are not neighbours.
    serve("GET", cardsBase + "/targets", QJsonObject{{"overrides", QJsonArray{overrideJson("A", "SETTER", 1),
                                                                          overrideJson("B", "LIBERO", 2),
                                                                          overrideJson("A", "MIDDLE", 3)}}});
    testsupport::await(store.loadOverrides());
    EXPECT_EQ(store.overrideCount("A"), 2);
    // The answer for A replaces all of A's overrides and leaves the others. SETTER and MIDDLE go,
    // B's LIBERO stays and A's OPPOSITE is added at the end, so two remain in the order B, A.
    serve("GET", cardsBase + "/benchmarks/A/targets", targetsJson("A", {overrideJson("A", "OPPOSITE", 4)}));
    testsupport::await(store.loadTargets("A"));
    ASSERT_EQ(store.overrides().size(), 2);
    EXPECT_EQ(store.overrides().at(0).benchmarkId, "B");
    EXPECT_EQ(store.overrides().at(1).scope.position, "OPPOSITE");

    transport->requests.clear();
    const auto team = PlayerCards::TargetScope::team();
    const auto club = PlayerCards::TargetScope::clubGroup();
    const auto setter = PlayerCards::TargetScope::forPosition("SETTER");
    // Team and club group scopes are not overrides that this store writes. Both calls finish
    // without an error and without a request.
    testsupport::await(store.setTarget(team, "A", 1));
    testsupport::await(store.removeTarget(club, "A"));
    EXPECT_TRUE(transport->requests.isEmpty());
    // The server answers the write with no overrides at all. The count for A falls to 0 although a
    // value was just sent, which shows that the answer is stored and not the value.
    serve("PUT", cardsBase + "/benchmarks/A/targets/positions/SETTER", targetsJson("A", {}));
    testsupport::await(store.setTarget(setter, "A", 12.5));
    EXPECT_EQ(body(0), (QJsonObject{{"value", 12.5}}));
    EXPECT_EQ(store.overrideCount("A"), 0);
    // An age group goes into the path as its plain number.
    EXPECT_EQ(PlayerCardTargetStore::overridePath("t1", "A", PlayerCards::TargetScope::forAgeGroup(16)),
              cardsBase + "/benchmarks/A/targets/age-groups/16");
    // A position code is one path segment, never a way into another path.
    EXPECT_EQ(PlayerCardTargetStore::overridePath("t1", "A", PlayerCards::TargetScope::forPosition("A/../B")),
              cardsBase + "/benchmarks/A/targets/positions/A%2F%2E%2E%2FB");

    serve("GET", cardsBase + "/benchmarks/A/targets", QJsonObject{{"error", "Boom"}}, 500);
    testsupport::await(store.loadTargets("A"));
    EXPECT_TRUE(store.error());
    // A later load that succeeds does not wipe the error left by the failed loadTargets, so the
    // failure stays visible.
    serve("GET", cardsBase + "/targets", QJsonObject{{"overrides", QJsonArray{}}});
    testsupport::await(store.loadOverrides());
    EXPECT_TRUE(store.error());
}

TEST_F(PlayerCardStoreTest, HomeChallengesLogThenReloadAndReviewInOrder) {
    HomeChallengeStore store(client.get(), "t1", onError());
    const QString member = cardsBase + "/members/m1/home-challenges";
    // The answer to logging holds just the new result, without the member's list, so the store has
    // to fetch the list afterwards.
    serve("POST", member,
          QJsonObject{{"homeChallenge", QJsonObject{{"id", "r1"}, {"benchmarkId", "b1"}, {"value", 3.7},
                                                    {"status", "pending"}, {"loggedAt", "2026-03-01T10:00:00Z"}}}});
    serve("GET", member, QJsonObject{{"homeChallenges", QJsonArray{QJsonObject{{"benchmark", benchmarkJson("b1")}}}}});
    // The returned result is the one from the POST, while challenges() is filled by the GET that
    // follows it. The GET has to come second to include the new result.
    const auto logged = testsupport::await(store.log("m1", "b1", 3.7));
    EXPECT_EQ(logged.id, "r1");
    EXPECT_EQ(sent(), (QStringList{"POST " + member, "GET " + member}));
    EXPECT_EQ(body(0), (QJsonObject{{"benchmarkId", "b1"}, {"value", 3.7}}));
    EXPECT_EQ(store.challenges().size(), 1);

    transport->requests.clear();
    // Nothing is pending yet, so there are no ids to confirm and no request is made.
    testsupport::await(store.confirmAll());
    EXPECT_TRUE(transport->requests.isEmpty());
    // p2 comes before p1 on purpose: the review must send the ids in the listed order, not sorted.
    serve("GET", cardsBase + "/home-challenges/pending", QJsonObject{{"pending", QJsonArray{pendingJson("p2"), pendingJson("p1")}}});
    // The answer still lists p1 as pending. The store must end with that one entry instead of
    // assuming that confirming everything leaves none.
    serve("POST", cardsBase + "/home-challenges/review", QJsonObject{{"reviewed", 2}, {"pending", QJsonArray{pendingJson("p1")}}});
    testsupport::await(store.perform(store.loadPending()));
    testsupport::await(store.confirmAll());
    // Index 0 is the GET for the pending list, so the review is at index 1.
    EXPECT_EQ(body(1), (QJsonObject{{"resultIds", QJsonArray{"p2", "p1"}}, {"decision", "confirm"}}));
    ASSERT_EQ(store.pending().size(), 1);
    EXPECT_EQ(HomeChallengeStore::memberPath("t1", "a/b-c"), cardsBase + "/members/a%2Fb%2Dc/home-challenges");
}

TEST_F(PlayerCardStoreTest, TargetWritesGoOutOneAtATimeSoTheNewestAnswerStands) {
    // Each answer is the server's whole picture after its write: the first write's answer,
    // were it to land after the second's, would drop the second Target again.
    PlayerCardTargetStore store(client.get(), "t1", onError());
    const QString targets = cardsBase + "/benchmarks/A/targets/positions/";
    // Registered directly because serve() cannot hold a reply back. The full path is needed here,
    // so the API prefix is added by hand.
    transport->on("PUT", api + targets + "SETTER", [](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(200, targetsJson("A", {overrideJson("A", "SETTER", 1)}));
        reply.hold = true;
        return reply;
    });
    // The second write's answer contains both Targets, as the server would see them once the first
    // write is done.
    serve("PUT", targets + "LIBERO", targetsJson("A", {overrideJson("A", "SETTER", 1), overrideJson("A", "LIBERO", 2)}));
    serve("GET", cardsBase + "/benchmarks/A/targets",
          targetsJson("A", {overrideJson("A", "SETTER", 1), overrideJson("A", "LIBERO", 2)}));

    // All three calls start before any is awaited, so they overlap and the store itself has to put
    // them in order. The tasks are kept in variables to be awaited later.
    auto setter = store.setTarget(PlayerCards::TargetScope::forPosition("SETTER"), "A", 1);
    auto libero = store.setTarget(PlayerCards::TargetScope::forPosition("LIBERO"), "A", 2);
    auto reload = store.loadTargets("A");
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // Gives a second request the chance to go out too early. Without this turn of the event loop
    // the next check could pass just because nothing had run yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), QStringList{"PUT " + targets + "SETTER"});

    // The held reply has to be let go before the awaits, since the first write cannot finish
    // without it and the other two wait behind it.
    transport->release();
    testsupport::await(std::move(setter));
    testsupport::await(std::move(libero));
    testsupport::await(std::move(reload));
    // The read waits its turn as well: a GET that overtook the LIBERO write could bring back a
    // list without it.
    EXPECT_EQ(sent(), (QStringList{"PUT " + targets + "SETTER", "PUT " + targets + "LIBERO",
                                   "GET " + cardsBase + "/benchmarks/A/targets"}));
    EXPECT_EQ(store.overrideCount("A"), 2);
    EXPECT_TRUE(reported.isEmpty());
}
