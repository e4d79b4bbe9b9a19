/*
 * Checks the JSON of point awards, training groups and predefined guests. Replies are decoded and
 * written back or must fail at a given path, while requests are only encoded and compared as
 * parsed JSON.
 */
#include "api/contracts/TeamPointContracts.h"
#include "api/contracts/PredefinedGuest.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;
using namespace APIContracts;

namespace {

TEST(PointAwardCoding, RawPointsIsTheOnlyOptionalFigure) {
    // A null rawPoints decodes to nullopt and its key is left out on writing; the other two
    // figures are kept as sent.
    expectRoundTrip<PointAward>(R"({"userId":"u","rawPoints":null,"appliedBonus":2,"finalPoints":12})",
                                coding::wire(), PointAward{"u", std::nullopt, 2, 12},
                                R"({"userId":"u","appliedBonus":2,"finalPoints":12})");
    expectRoundTrip<PointAward>(R"({"userId":"u","rawPoints":10,"appliedBonus":0,"finalPoints":10})",
                                coding::wire(), PointAward{"u", 10, 0, 10});
    // Numbers are not read from strings: finalPoints "1" is a type mismatch.
    expectErrors<PointAward>({
        {R"({"userId":"u","finalPoints":1})", Kind::KeyNotFound, "appliedBonus"},
        {R"({"userId":"u","appliedBonus":0})", Kind::KeyNotFound, "finalPoints"},
        {R"({"userId":"u","appliedBonus":0,"finalPoints":"1"})", Kind::TypeMismatch, "finalPoints"},
    });
}

TEST(TeamPointBodies, RepliesNeedTheirListButItMayBeEmpty) {
    expectRoundTrip<PointAwards>(R"({"awards":[]})", coding::wire(), PointAwards{});
    expectRoundTrip<GroupGeneration>(
        R"({"groups":[{"id":1,"players":[{"id":"u1","name":"Ada","points":3}]}]})", coding::wire(),
        GroupGeneration{{TrainingGroup{1, {TrainingPlayer{"u1", "Ada", 3}}}}});
    // A group's id is a number, so "1" is refused, whereas a player's id is a string.
    expectErrors<GroupGeneration>(
        {{R"({})", Kind::KeyNotFound, "groups"},
         {R"({"groups":[{"id":"1","players":[]}]})", Kind::TypeMismatch, "groups[0].id"}});
    expectErrors<GroupCandidates>(
        {{R"({"players":[{"id":"u","name":"x"}]})", Kind::KeyNotFound, "players[0].points"}});
    // The key is there but holds null, which gives ValueNotFound; KeyNotFound is for a key that is
    // missing.
    expectErrors<PointMutation>({{R"({"award":null})", Kind::ValueNotFound, "award"}});
}

TEST(TeamPointBodies, RequestsWriteEveryKey) {
    // A correction to 0 points must still write the key. The two numbers differ, so swapping
    // points and expectedFinalPoints would show.
    EXPECT_EQ(parsed(coding::encode(PointCorrectionRequest{"u", 0, "late", 12}, coding::wire())),
              parsed(R"({"userId":"u","points":0,"reason":"late","expectedFinalPoints":12})"));
    EXPECT_EQ(parsed(coding::encode(GroupRequest{4, {"a", "b"}}, coding::wire())),
              parsed(R"({"groupSize":4,"userIds":["a","b"]})"));
    EXPECT_EQ(parsed(coding::encode(PointRequest{"u", 100}, coding::wire())),
              parsed(R"({"userId":"u","points":100})"));
}

TEST(PredefinedGuestsCoding, AnEmptyGuestListIsValid) {
    expectRoundTrip<PredefinedGuests>(R"({"guests":[]})", coding::wire(), PredefinedGuests{});
    // The unknown key x is ignored on reading and does not come back on writing.
    expectRoundTrip<PredefinedGuests>(R"({"guests":[{"id":"g","name":"Kim","x":1}]})", coding::wire(),
                                      PredefinedGuests{{PredefinedGuest{"g", "Kim"}}},
                                      R"({"guests":[{"id":"g","name":"Kim"}]})");
    expectErrors<PredefinedGuests>({{R"({"guests":[{"id":"g"}]})", Kind::KeyNotFound, "guests[0].name"}});
}

} // namespace
