/*
 * Checks the pool of known guests: the attendance sentence, which JSON keys may be absent, and how
 * a position is changed for one guest. A shared pool, decoded from JSON, holds the same id twice
 * so that the first-match rule can be seen. Position changes return a new pool, and the tests
 * compare it with the untouched original. The guest leaderboard's decoding is checked at the end.
 */
#include "events/GuestPool.h"

#include <gtest/gtest.h>

namespace {

// Holds a member with the optional keys left out. It is decoded alone and also spliced into the
// pool's JSON, so it has to stay one complete object.
const QByteArray kMember = R"({"id":"g1","name":"Mia","hasAccount":false,"attendedTrainings":2,
    "addedAt":"2025-08-01T09:00:00Z"})";

GuestPool pool() {
    // g2 appears twice, and only its first entry has a position and a link, which lets a test tell
    // the two apart after a change.
    const QByteArray json = QByteArray(R"({"guests":[)") + kMember + R"(,
        {"id":"g2","name":"Ben","hasAccount":true,"hasApp":true,"attendedTrainings":1,"invitedTrainings":3,
         "addedAt":"2025-08-02T09:00:00Z","position":"SETTER","emailUnsubscribed":false,
         "guestLink":{"token":"tk","url":"https://brindle.test/q/tk","expiresAt":"2025-09-01T00:00:00Z"}},
        {"id":"g2","name":"Ben again","hasAccount":true,"attendedTrainings":0,"addedAt":"2025-08-03T09:00:00Z"}],
        "organizationGuests":[{"id":"o1","name":"Lea"}]})";
    return coding::decode<GuestPool>(json, coding::wire());
}

} // namespace

TEST(GuestPool, AttendanceSentence) {
    // The noun follows the number invited: 1 gives "time", while 0 and 3 give "times". Only 1 of 1
    // reads "came once". More attended than invited is printed as it is, so 3 of 1 isn't capped.
    const std::tuple<qint64, qint64, QString> rows[] = {
        {1, 1, "came once"}, {0, 1, "came 0 of 1 time"}, {1, 3, "came 1 of 3 times"},
        {3, 1, "came 3 of 1 time"}, {2, 5, "came 2 of 5 times"}, {0, 0, "came 0 of 0 times"},
    };
    for (const auto& [attended, invited, text] : rows)
        EXPECT_EQ(guestAttendanceText(attended, invited), text);
}

TEST(GuestPool, OptionalMemberFieldsAndRequiredLists) {
    const GuestPoolMember member = coding::decode<GuestPoolMember>(kMember, coding::wire());
    // For position and guestLink the condition asks whether a value is present, not what it holds.
    EXPECT_FALSE(member.hasApp || member.invitedTrainings || member.guestLink || member.position ||
                 member.emailUnsubscribed);
    EXPECT_EQ(pool().guests[1].guestLink->token, "tk");

    // One list missing, an organization guest without a name, and a guest link without a url. A
    // single bad nested entry fails the whole pool instead of being skipped.
    const char* failing[] = {
        R"({"guests":[]})",
        R"({"guests":[],"organizationGuests":[{"id":"o1"}]})",
        R"({"guests":[{"id":"g","name":"M","hasAccount":false,"attendedTrainings":0,"addedAt":"2025-08-01T09:00:00Z",
            "guestLink":{"token":"t","expiresAt":"2025-09-01T00:00:00Z"}}],"organizationGuests":[]})",
    };
    for (const char* json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(coding::decode<GuestPool>(QByteArrayView(json), coding::wire()), coding::DecodeError);
    }
    // Both lists present but empty is valid, which shows that the first failing case fails for its
    // missing key.
    EXPECT_NO_THROW(coding::decode<GuestPool>(QByteArrayView(R"({"guests":[],"organizationGuests":[]})"), coding::wire()));
}

TEST(GuestPool, SettingPositionChangesOnlyTheFirstMatch) {
    const GuestPool original = pool();
    // An unknown id gives back an equal pool and raises no error.
    EXPECT_EQ(original.settingPosition(QString("LIBERO"), "nobody"), original);

    const GuestPool changed = original.settingPosition(QString("LIBERO"), "g2");
    EXPECT_EQ(changed.guests[1].position, QString("LIBERO"));
    EXPECT_FALSE(changed.guests[2].position.has_value());
    // Putting the old position back must make the whole pool equal again, which proves that no
    // other field or guest was touched.
    GuestPool rest = changed;
    rest.guests[1].position = original.guests[1].position;
    EXPECT_EQ(rest, original);

    // An empty optional clears the position (g2 starts with SETTER) and leaves the neighbouring
    // fields alone.
    const GuestPool cleared = original.settingPosition(std::nullopt, "g2");
    EXPECT_FALSE(cleared.guests[1].position.has_value());
    EXPECT_EQ(cleared.guests[1].hasApp, original.guests[1].hasApp);
    EXPECT_EQ(cleared.guests[1].guestLink, original.guests[1].guestLink);
}

TEST(GuestLeaderboard, Decoding) {
    EXPECT_TRUE(coding::decode<GuestLeaderboard>(QByteArrayView(R"({"leaderboard":[]})"), coding::wire())
                    .leaderboard.isEmpty());
    const auto board = coding::decode<GuestLeaderboard>(
        QByteArrayView(R"({"leaderboard":[{"id":"p","firstName":"Ana","totalPoints":12,"isGuest":true,"isViewer":false}]})"),
        coding::wire());
    EXPECT_EQ(board.leaderboard[0].totalPoints, 12);
    // Only isViewer is missing compared with the entry above, so it has no default.
    EXPECT_THROW(coding::decode<GuestLeaderboard>(
                     QByteArrayView(R"({"leaderboard":[{"id":"p","firstName":"Ana","totalPoints":1,"isGuest":true}]})"),
                     coding::wire()),
                 coding::DecodeError);
}
