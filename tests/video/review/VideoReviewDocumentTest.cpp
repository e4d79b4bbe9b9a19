// The review document's own rules and the review requests' paths and answers.
#include "api/InMemoryTokenStorage.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "video/VideoReviewRequests.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;

TEST(VideoReviewDocument, NewFiltersAndStepLinks) {
    const ReviewFilter a = ReviewFilter::make(QStringLiteral("Our errors"));
    const ReviewFilter b = ReviewFilter::make(QStringLiteral("Our errors"));
    // Two filters with the same title still get different ids.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.id, a.id.toUpper());
    EXPECT_EQ(a.id.size(), 36);
    // A new filter starts with one default step rather than none.
    EXPECT_EQ(a.steps, QList<ReviewFilter::Step>{ReviewFilter::Step{}});
    EXPECT_EQ(a.shows, ReviewFilter::Shows::rallies);
    EXPECT_EQ(a.outcome, ReviewFilter::Outcome::any);
    ReviewFilter::Step them;
    them.team = ReviewFilter::Team::them;
    them.skills = {ScoutSkill::attack};
    // Only the team carries over to the following step; the skills start empty again. With no step
    // before it, the team is us.
    EXPECT_EQ(ReviewFilter::nextStep(them).team, ReviewFilter::Team::them);
    EXPECT_TRUE(ReviewFilter::nextStep(them).skills.isEmpty());
    EXPECT_EQ(ReviewFilter::nextStep(std::nullopt).team, ReviewFilter::Team::us);

    using T = ReviewFilter::Team;
    // Possession stays the same only when both steps name the same definite team. "Either" counts
    // as a change even when paired with itself, since the two touches may belong to different
    // sides.
    const QList<std::tuple<T, T, const char*>> links = {
        {T::us, T::us, "then, same possession"},       {T::them, T::them, "then, same possession"},
        {T::us, T::them, "then, next possession"},     {T::them, T::us, "then, next possession"},
        {T::us, T::either, "then, next possession"},   {T::either, T::us, "then, next possession"},
        {T::either, T::either, "then, next possession"}};
    for (const auto& [from, to, text] : links)
        EXPECT_EQ(ReviewFilter::stepLink(from, to), text);
}

TEST(VideoReviewDocument, RequiredKeys) {
    // Holds every required key and no dates, so it decodes with updatedAt left empty. The two
    // broken texts below each drop one key, first scoutIds and then filters.
    const QByteArray review = R"({"id":"r","teamId":"t","title":"x","scoutIds":[],"filters":[]})";
    EXPECT_FALSE(coding::decode<VideoReview>(review, coding::wire()).updatedAt.has_value());
    for (const char* broken : {R"({"id":"r","teamId":"t","title":"x","filters":[]})",
                               R"({"id":"r","teamId":"t","title":"x","scoutIds":[]})"})
        EXPECT_THROW(coding::decode<VideoReview>(QByteArray(broken), coding::wire()), coding::DecodeError);
    EXPECT_TRUE(coding::decode<VideoReviewList>(R"({"reviews":[]})", coding::wire()).reviews.isEmpty());
    // The first text has no reviews key, the second row lacks updatedAt and the third lacks
    // filterCount. One incomplete row fails the whole list instead of being skipped.
    for (const char* broken : {R"({})", R"({"reviews":[{"id":"r","title":"x","scoutIds":[],"filterCount":1}]})",
                               R"({"reviews":[{"id":"r","title":"x","scoutIds":[],"updatedAt":"2026-03-01T10:00:00Z"}]})"})
        EXPECT_THROW(coding::decode<VideoReviewList>(QByteArray(broken), coding::wire()), coding::DecodeError);
    // Empty optionals are left out of the JSON altogether, not written as null.
    const QByteArray player = coding::encode(ReviewPlayer{7, std::nullopt, std::nullopt}, coding::wire());
    EXPECT_EQ(player, R"({"number":7})");
}

TEST(VideoReviewRequests, PathsStayOneSegmentAndDeleteTakesAnySuccess) {
    auto transport = std::make_shared<FakeTransport>();
    auto storage = std::make_shared<InMemoryTokenStorage>();
    // The stored tokens and the two replies below have to be in place before restoreSession()
    // runs, as the later requests go through this signed-in client.
    storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
    transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
    });
    transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
    });
    MobileAPI api(QUrl("https://api.example.test"), std::nullopt, storage, transport);
    api.preferredLanguages = [] { return QStringList{"en"}; };
    ASSERT_TRUE(testsupport::await(api.restoreSession()));

    // The slash becomes %2F and the space %20, so an id cannot add a path level of its own.
    EXPECT_EQ(VideoReviewRequests::reviewPath(QStringLiteral("a/b c")), "video-reviews/a%2Fb%20c");
    EXPECT_EQ(VideoReviewRequests::listPath(QStringLiteral("Team7")), "teams/Team7/video-reviews");
    // Dots are not changed by percent-encoding, so ".." would still mean the parent level; it is
    // refused with an exception instead.
    EXPECT_THROW(VideoReviewRequests::reviewPath(QStringLiteral("..")), APIError);

    // The success value in the body is not consulted: false with status 200 still counts as
    // deleted.
    transport->on("DELETE", "/api/mobile/video-reviews/r1",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", false}}); });
    EXPECT_NO_THROW(testsupport::await(VideoReviewRequests::deleteVideoReview(&api, QStringLiteral("r1"))));
    // A 204 reply with an empty body makes the call throw, unlike the 200 reply with JSON above.
    transport->on("DELETE", "/api/mobile/video-reviews/r2",
                  [](const HTTPRequest&) { return FakeReply::text(204, {}); });
    EXPECT_ANY_THROW(testsupport::await(VideoReviewRequests::deleteVideoReview(&api, QStringLiteral("r2"))));

    // The reply echoes the title, scout ids and filters that were sent, and adds the id and team
    // id that a decoded review needs. It has no dates, which is why createdAt is empty afterwards.
    transport->on("PUT", "/api/mobile/video-reviews/r1", [](const HTTPRequest& request) {
        const QJsonObject body = FakeTransport::bodyObject(request);
        return FakeReply::json(200, QJsonObject{{"id", "r1"}, {"teamId", "t"}, {"title", body.value("title")},
                                                {"scoutIds", body.value("scoutIds")}, {"filters", body.value("filters")}});
    });
    const VideoReviewInput input{QStringLiteral("T"), {}, {}};
    const VideoReview updated = testsupport::await(VideoReviewRequests::updateVideoReview(&api, "r1", input));
    EXPECT_FALSE(updated.createdAt.has_value());
    const QJsonObject sent = FakeTransport::bodyObject(transport->requests.last());
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. The empty lists
    // are still sent, and the review id travels only in the path.
    EXPECT_EQ(sent.keys(), (QStringList{"filters", "scoutIds", "title"}));
}
