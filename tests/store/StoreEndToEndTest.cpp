// The store over the production transport against the loopback test backend.
#include "StoreFixture.h"

#include "api/URLSessionTransport.h"
#include "store/StoreSupport.h"
#include "server/TestBackend.h"
#include "video/LocalVideoLibrary.h"

using namespace storetest;
using testsupport::await;
using devserver::ServerReply;
using devserver::ServerRequest;

namespace {

// Walks one session through restore, a paged event list, an accepted answer, a refused one and
// sign-out, over real HTTP requests. The route handlers keep counters, so the test can also tell
// how often the store asked.
TEST(StoreEndToEnd, StoredSessionToAnsweredEventThenSignOut) {
    devserver::TestBackend backend;
    const auto [access, refresh] = backend.issue("u1");
    auto storage = std::make_shared<InMemoryTokenStorage>();
    // Stored with tokens the backend itself issued, so that start() restores a session the
    // authorized routes accept.
    storage->item = coding::encode(SessionTokens{access, refresh, QString("u1"), std::nullopt}, coding::file());

    backend.authorizedRoute("GET", "bootstrap", [](const ServerRequest&, const QString& account) {
        return ServerReply::json(200, bootstrapBody({team("t1")}, QString("t1"), user(account)));
    });
    // Two pages of events joined by a cursor.
    backend.authorizedRoute("GET", "events*", [](const ServerRequest& r, const QString&) {
        // The order matters: the attendees path also starts with the path of e1, so the shorter
        // check would catch it if it came first.
        if (r.path.startsWith("/api/mobile/events/e1/attendees"))
            return ServerReply::json(200, QJsonObject{{"attendees", QJsonArray{attendee("r1", "u1", "YES")}}});
        if (r.path.startsWith("/api/mobile/events/e1"))
            return ServerReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"), QString("MAYBE")));
        // The first request has no cursor and gets e1 with a cursor; the next one carries it and
        // gets e2 without a further cursor. That makes the two list requests counted below.
        if (!r.query.contains("cursor"))
            return ServerReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z")}, QString("next/1")));
        return ServerReply::json(200, page({event("e2", "t1", "2026-03-05T18:00:00Z")}));
    });
    int answers = 0;
    backend.authorizedRoute("PUT", "events/*", [&](const ServerRequest& r, const QString& account) {
        // The first answer is accepted and later ones are refused, which gives one test both
        // outcomes.
        if (++answers > 1)
            return ServerReply::error(409, "MatchRatingRequired");
        return ServerReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", r.json()["status"]}, {"userId", account}}}});
    });
    int pendingLoads = 0;
    backend.authorizedRoute("GET", "teams/t1/*", [&](const ServerRequest& r, const QString&) {
        if (r.path.endsWith("/leaderboard"))
            return ServerReply::json(200, emptyLeaderboard());
        if (r.path.endsWith("/fines/board"))
            return ServerReply::json(200, storetest::emptyFineBoard());
        // Counts each GET below teams/t1/ that is neither the leaderboard nor the fine board, so a
        // further team request would also change this number.
        ++pendingLoads;
        const QJsonObject match{{"id", "m0"}, {"title", "U18 vs. Falcons"}, {"date", "2026-02-28T18:00:00Z"}, {"teamId", "t1"}};
        return ServerReply::json(200, QJsonObject{{"pending", QJsonArray{QJsonObject{{"event", match}, {"blocking", true}}}}});
    });

    auto api = std::make_shared<MobileAPI>(backend.origin(), std::nullopt, storage,
                                           std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    // Declared before the store, so the folder is removed after the store is destroyed.
    QTemporaryDir support;
    auto localAccess = std::make_shared<ScriptedLocalVideoAccess>();
    auto videos = std::make_shared<LocalVideoLibrary>(support.path(), backend.origin().toString(), localAccess,
                                                      [] { return QDateTime::currentDateTimeUtc(); });
    AppStore store(api, videos, nullptr, support.path());
    // A fixed clock at 08:00, one hour ahead of UTC, on 2 March: both events lie ahead and the
    // unrated match of 28 February lies behind.
    store.setNow([] { return QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600)); });

    await(store.start());
    ASSERT_EQ(store.phase(), AppStore::Phase::ready);
    EXPECT_EQ(store.activeTeam()->id, "t1");
    ASSERT_EQ(store.events().size(), 2);
    EXPECT_EQ(store.events().at(1).id, "e2");
    EXPECT_EQ(backend.count("GET", "/api/mobile/events"), 2);
    ASSERT_TRUE(store.details().contains("e1"));
    // The status matches the MAYBE in e1's detail, not the YES in the attendees reply.
    EXPECT_EQ(store.responseStatus(store.events().first()), ResponseStatus::maybe);

    const QString eventID = "e1";
    const std::optional<QString> own;
    const QString reason;
    await(store.saveResponse(eventID, own, ResponseStatus::going, reason));
    EXPECT_EQ(store.attendees().value("e1").size(), 1);

    // The server now wants the last match rated first.
    const int loadsBefore = pendingLoads;
    std::exception_ptr refusal;
    try {
        await(store.saveResponse(eventID, own, ResponseStatus::notGoing, reason));
    } catch (...) {
        refusal = std::current_exception();
    }
    EXPECT_TRUE(storesupport::isServerError(refusal, 409, "MatchRatingRequired"));
    // The refusal itself makes the store load the pending ratings once more, and that has happened
    // by the time saveResponse throws.
    EXPECT_EQ(pendingLoads, loadsBefore + 1);
    Event training = store.events().first();
    ASSERT_TRUE(store.blockingMatchRating(training));
    EXPECT_EQ(APIError::userMessage(refusal), "Rate your last match to respond to this training.");

    // Sign-out has to empty the data in memory as well as the stored item and the API's tokens.
    await(store.signOut());
    EXPECT_EQ(store.phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store.bootstrap());
    EXPECT_TRUE(store.events().isEmpty());
    EXPECT_TRUE(store.details().isEmpty());
    EXPECT_TRUE(store.pendingMatchRatings().isEmpty());
    EXPECT_FALSE(storage->item);
    EXPECT_FALSE(api->tokens());
}

} // namespace
