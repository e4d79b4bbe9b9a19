/*
 * Checks the JSON that request bodies produce and the JSON that small replies accept. Requests go
 * one way, through written(), while replies are decoded and written back or must fail with a given
 * error.
 */
#include "api/contracts/RequestBodies.h"
#include "api/contracts/MemberTakeover.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;

namespace {

// Parses the encoded bytes again so that tests compare JSON values, and key order or spacing makes
// no difference.
template <class T> QJsonValue written(const T& value) {
    return parsed(coding::encode(value, coding::wire()).constData());
}

TEST(RequestBodies, ClearingFieldsAreSentAsNullOthersAreLeftOut) {
    // An empty locale must be sent as null, because a key left out could not be told from no
    // change.
    EXPECT_EQ(written(LanguageChange{}), parsed(R"({"locale":null})"));
    EXPECT_EQ(written(LanguageChange{QStringLiteral("de")}), parsed(R"({"locale":"de"})"));
    EXPECT_EQ(written(BirthYearBody{}), parsed(R"({"birthYear":null})"));
    EXPECT_EQ(written(BirthYearBody{2009}), parsed(R"({"birthYear":2009})"));
    EXPECT_EQ(written(MemberEmailBody{}), parsed(R"({"email":null})"));
    EXPECT_EQ(written(PositionsBody{std::nullopt, {"LIBERO"}}),
              parsed(R"({"position":null,"secondaryPositions":["LIBERO"]})"));
    EXPECT_EQ(written(GuestPositionBody{}), parsed(R"({"position":null})"));
    EXPECT_EQ(written(HallSlotSeriesLink{}), parsed(R"({"seriesId":null})"));
    // Here an absent value drops its key: without next, only code is written.
    EXPECT_EQ(written(WebSignInApproval{"123456", std::nullopt}), parsed(R"({"code":"123456"})"));
    EXPECT_EQ(written(WebSignInApproval{"1", QStringLiteral("/x")}), parsed(R"({"code":"1","next":"/x"})"));
    EXPECT_EQ(written(NotificationPreferencesChange{{{"RSVP_REMINDER", false}}}),
              parsed(R"({"preferences":{"RSVP_REMINDER":false}})"));
    EXPECT_EQ(written(ClubBenchmarkShown{}), parsed(R"({"hidden":false})"));
}

TEST(RequestBodies, SmallAnswersDecodeByTheirOwnRules) {
    // Only the user object is required; its null email and the unknown id vanish when written
    // back.
    expectRoundTrip<OnboardingIdentity>(R"({"user":{"email":null},"id":"x"})", coding::wire(),
                                        OnboardingIdentity{}, R"({"user":{}})");
    expectErrors<OnboardingIdentity>({{R"({})", Kind::KeyNotFound, "user"}});
    expectErrors<OnboardingCreated>({{R"({"teamId":"t"})", Kind::KeyNotFound, "organizationId"}});
    expectErrors<PushRegistration>({{R"({"registered":"yes"})", Kind::TypeMismatch, "registered"}});
    // The reply type leaves a null locale out, unlike LanguageChange above, which writes it.
    expectRoundTrip<LanguagePreference>(R"({"locale":null})", coding::wire(), LanguagePreference{}, R"({})");
}

TEST(MemberTakeoverCoding, TeamsAreOptionalButEachNeedsAllThreeNames) {
    expectRoundTrip<MemberTakeover>(R"({"playerName":"Ada","teamName":"U18","organizationName":"VC"})",
                                    coding::wire(), MemberTakeover{"Ada", "U18", "VC", std::nullopt});
    // In the second row the outer organizationName is present, yet the team without its own still
    // fails.
    expectErrors<MemberTakeover>({
        {R"({"playerName":"Ada","teamName":"U18"})", Kind::KeyNotFound, "organizationName"},
        {R"({"playerName":"A","teamName":"U","organizationName":"V","teams":[{"teamId":"t","teamName":"U"}]})",
         Kind::KeyNotFound, "teams[0].organizationName"},
    });
}

} // namespace
