/*
 * Decodes small hand-written boards and checks which keys may be missing or null and which make
 * decoding fail. The failures are matched by their kind and by the path to the key, so an error
 * has to point at the right entry.
 */
#include "club/leagues/Leaderboard.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;

namespace {

// Has no outer braces, because board() splices it in behind the entries.
const char* kGamification = R"("gamification":{"viewerTokenBalance":4,"hasPublicBands":false})";

// Puts the entries between the brackets as they are, so an empty string gives an empty list.
QByteArray board(const char* entries) {
    return "{\"leaderboard\":[" + QByteArray(entries) + "]," + kGamification + "}";
}

TEST(LeaderboardCoding, AnEntryNeedsOnlyItsFiveFigures) {
    const auto b = coding::decode<Leaderboard>(
        board(
            R"({"id":"u","name":"Ada","totalPoints":12,"monthlyAttendance":3,"currentStreak":2,"isGuest":null})"),
        coding::wire());
    ASSERT_EQ(b.leaderboard.size(), 1);
    const auto& e = b.leaderboard[0];
    EXPECT_EQ(e.image, std::nullopt);
    EXPECT_EQ(e.gamification, std::nullopt);
    EXPECT_EQ(e.isGuest, std::nullopt);
    EXPECT_EQ(e.sessionsAttended, std::nullopt);
    EXPECT_EQ(e.sideQuestMedals, std::nullopt);
    EXPECT_EQ(b.gamification.viewerTokenBalance, 4);

    EXPECT_TRUE(coding::decode<Leaderboard>(board(""), coding::wire()).leaderboard.isEmpty());
    // Here the entry's gamification is present and only the field in it is null, unlike the entry
    // above, which lacks the whole block.
    const auto perks = coding::decode<Leaderboard>(
        board(R"({"id":"u","name":"A","totalPoints":0,"monthlyAttendance":0,"currentStreak":0,
                  "gamification":{"activeCardType":null},"sideQuestMedals":[{"quest":"SCOUT","medal":"bronze"}]})"),
        coding::wire());
    ASSERT_TRUE(perks.leaderboard[0].gamification);
    EXPECT_EQ(perks.leaderboard[0].gamification->activeCardType, std::nullopt);
    EXPECT_EQ(perks.leaderboard[0].sideQuestMedals->size(), 1);
}

TEST(LeaderboardCoding, AMissingFigureOrFlagFailsTheBoard) {
    // The pointers from constData() lead into temporary byte arrays, which live until this whole
    // call has ended; they must not be kept beyond it.
    expectErrors<Leaderboard>({
        {R"({"leaderboard":[],"gamification":{"viewerTokenBalance":4}})", Kind::KeyNotFound,
         "gamification.hasPublicBands"},
        {R"({"leaderboard":[]})", Kind::KeyNotFound, "gamification"},
        {board(R"({"id":"u","name":"A","totalPoints":0,"monthlyAttendance":0})").constData(),
         Kind::KeyNotFound, "leaderboard[0].currentStreak"},
        {board(R"({"id":"u","name":"A","totalPoints":0,"monthlyAttendance":0,"currentStreak":0,
                   "sideQuestMedals":[{"quest":"SCOUT","medal":"platinum"}]})")
             .constData(),
         Kind::DataCorrupted, "leaderboard[0].sideQuestMedals[0].medal"},
    });
}

} // namespace
