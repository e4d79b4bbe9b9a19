// The store destroyed while its loads wait: nothing resumes into it afterwards.
#include "StoreFixture.h"

using namespace storetest;
using testsupport::outcomeOf;
using testsupport::spinUntil;

namespace {

TEST_F(TeamData, DestroyingTheStoreWithLoadsInFlightResumesNoneOfThem) {
    // rows: the answers arrive after the store is gone, or the store takes the last
    // client with it and the client's requests end on the way out
    for (bool storeOwnsTheClient : {false, true}) {
        SCOPED_TRACE(storeOwnsTheClient);
        restart();
        events = [](const HTTPRequest&) { return FakeReply::json(200, page({})); };
        details = [](const HTTPRequest&) { return serverError(404, "NotFound"); };
        signInAs("COACH");
        events = [](const HTTPRequest&) { return held(FakeReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z")}))); };
        details = [](const HTTPRequest& r) {
            return held(FakeReply::json(200, detail(event(r.url.path().section('/', -1), "t1", "2026-03-03T18:00:00Z"))));
        };
        quietTeam("t1");
        transport->on("GET", kApi + "teams/t1/leaderboard",
                      [](const HTTPRequest&) { return held(FakeReply::json(200, emptyLeaderboard())); });

        // Every team load, nested operations and a queued follow-up of the events load.
        QString teamData, followUp, detailLoad;
        auto first = outcomeOf(store->loadTeamData(store->isAdmin()), &teamData);
        auto second = outcomeOf(store->loadEvents(), &followUp);
        auto third = outcomeOf(store->loadEventDetail("e2"), &detailLoad);
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() >= 3; }));
        EXPECT_TRUE(teamData.isEmpty());

        if (storeOwnsTheClient) {
            api.reset();
            store.reset();
        } else {
            store.reset();
        }
        transport->release();
        ASSERT_TRUE(spinUntil([&] { return !teamData.isEmpty() && !followUp.isEmpty() && !detailLoad.isEmpty(); }));
        // Each caller hears a cancellation: no operation went on inside the dead store
        // (under AddressSanitizer any that did is a use after free).
        EXPECT_EQ(teamData, "cancelled");
        EXPECT_EQ(followUp, "cancelled");
        EXPECT_EQ(detailLoad, "cancelled");
        EXPECT_TRUE(spinUntil([&] { return transport->heldCount() == 0; }));
        // The queued follow-up never started: only the first events page was asked for.
        EXPECT_EQ(sentStartingWith("GET", "events?"), 1);
    }
}

} // namespace
