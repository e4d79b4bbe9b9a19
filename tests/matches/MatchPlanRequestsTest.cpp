// The match-plan requests against a scripted server: paths, methods, bodies and replies.
#include "matches/MatchPlanRequests.h"

#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// Leaves out matchNumber and sharedAt, so a plan must decode without them. The section key is a
// parameter so that a test can put in one the client does not know and make the whole plan
// unreadable.
QJsonObject planJson(const QJsonValue& sectionKey = "general") {
    return QJsonObject{
        {"id", "p"},
        {"eventId", "e"},
        {"teamId", "t"},
        {"opponent", QJsonObject{{"id", "o"}, {"name", "Falcons"}}},
        {"event", QJsonObject{{"id", "e"}, {"title", "Match"}, {"date", "2026-03-07T18:00:00Z"}}},
        {"sections", QJsonArray{QJsonObject{
                         {"key", sectionKey}, {"text", ""}, {"revision", 0}, {"updatedAt", "2026-03-01T10:00:00Z"}}}},
        {"cards", QJsonArray{}},
        {"createdAt", "2026-03-01T10:00:00Z"},
        {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// There is no label key, as for a card without a label. The identifier is what varies, which lets
// a test tell which reply a returned card came from.
QJsonObject cardJson(const QString& id) {
    return QJsonObject{{"id", id},        {"players", QJsonArray{}},          {"notes", ""},
                       {"block", ""},     {"attackDirections", QJsonArray{}}, {"revision", 1},
                       {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// Gives each test its own signed-in MobileAPI over a scripted transport. Tests add the routes they
// need in their own bodies and then look at the requests the transport recorded.
class MatchPlanRequestsTest : public ::testing::Test {
protected:
    // Shared with the MobileAPI, so the test can still add replies and read requests after the
    // client has been built.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;

    // The order matters: the sign-in routes and the stored session have to be in place before
    // restoreSession runs, because it works from them. A failed ASSERT here makes the test body be
    // skipped, so later checks do not fail for want of a session.
    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
    }
};

// Identifiers are encoded more strictly than a URL demands: '-' and '_' become %2D and %5F
// although they may stand in a path as they are. The slash in "a b/c" becomes %2F and so cannot
// start a new path segment.
TEST_F(MatchPlanRequestsTest, PathsEncodeIdentifiersAndRefuseOnesThatCannotBe) {
    EXPECT_EQ(MatchPlan::apiPath("a b/c"), "events/a%20b%2Fc/match-plan");
    EXPECT_EQ(MatchPlan::apiPath("0A1B-2C"), "events/0A1B%2D2C/match-plan");
    EXPECT_EQ(MatchPlanRequests::cardPath("e", "k_1"), "events/e/match-plan/cards/k%5F1");
    // An empty identifier would leave an empty path segment, and "." and ".." have a special
    // meaning in paths, so they throw before a path is returned. The event "e" is valid, which
    // pins the second throw on the card identifier.
    for (const char* bad : {"", ".", ".."}) {
        EXPECT_THROW(MatchPlan::apiPath(bad), APIError) << bad;
        EXPECT_THROW(MatchPlanRequests::cardPath("e", bad), APIError) << bad;
    }
}

TEST_F(MatchPlanRequestsTest, CardRequestsSendTheirBodiesAndReturnTheReplyCard) {
    transport->on("POST", "/api/mobile/events/E/match-plan/cards/K/duplicate",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"card", cardJson("K2")}}); });
    // Creating answers 201 where the other routes answer 200, and the client has to take both as
    // success.
    transport->on("POST", "/api/mobile/events/E/match-plan/cards",
                  [](const HTTPRequest&) { return FakeReply::json(201, QJsonObject{{"card", cardJson("N")}}); });
    transport->on("DELETE", "/api/mobile/events/E/match-plan/cards/K",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"deleted", false}}); });

    EXPECT_EQ(testsupport::await(MatchPlanRequests::duplicateMatchPlanCard(api.get(), "E", "K")).id, "K2");
    // The body is absent altogether, not an empty object.
    EXPECT_FALSE(transport->requests.last().body.has_value());

    MatchPlan::CardInput input;
    input.players = {{7, std::nullopt, std::nullopt}};
    // The input has no identifier of its own, so "N" can have come from nowhere but the reply.
    EXPECT_EQ(testsupport::await(MatchPlanRequests::createMatchPlanCard(api.get(), "E", input)).id, "N");
    const QJsonObject sent = FakeTransport::bodyObject(transport->requests.last());
    // This is the plain player form, without name and position keys, while the absent label is
    // still sent as null.
    EXPECT_EQ(sent.value("players"), (QJsonArray{QJsonObject{{"jerseyNumber", 7}}}));
    EXPECT_TRUE(sent.value("label").isNull());

    // Whatever the reply's "deleted" says, a success is a success.
    testsupport::await(MatchPlanRequests::deleteMatchPlanCard(api.get(), "E", "K"));
    EXPECT_EQ(transport->count("DELETE", "/api/mobile/events/E/match-plan/cards/K"), 1);
}

TEST_F(MatchPlanRequestsTest, PlanRepliesReplaceThePlanOrFailWhole) {
    transport->on("PATCH", "/api/mobile/events/E/match-plan",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"plan", planJson()}}); });
    // "notes" is not a known section key, so this reply arrives with status 200 and still cannot
    // be decoded.
    transport->on("POST", "/api/mobile/events/E/match-plan/share", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"plan", planJson("notes")}});
    });
    transport->on("GET", "/api/mobile/events/E/match-plan/opponent-suggestion",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });

    const MatchPlan plan = testsupport::await(MatchPlanRequests::updateMatchPlanNumber(api.get(), "E", std::nullopt));
    EXPECT_EQ(plan.id, "p");
    // A default QJsonValue is null, so clearing the number sends the key with null and nothing
    // else.
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"matchNumber", QJsonValue()}}));
    // The caller gets a DecodeError instead of a plan lacking the bad section.
    EXPECT_THROW(testsupport::await(MatchPlanRequests::shareMatchPlan(api.get(), "E")), coding::DecodeError);
    // The share request was recorded even though reading its reply failed, and it had no body.
    EXPECT_FALSE(transport->requests.last().body.has_value());
    // An empty object is a valid answer that means there is no suggestion.
    EXPECT_EQ(testsupport::await(MatchPlanRequests::matchPlanOpponentSuggestion(api.get(), "E")), std::nullopt);
}

} // namespace
