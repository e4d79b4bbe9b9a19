/*
 * Pins down how the records decode from and encode to JSON, and the small rules computed on them,
 * such as labels, equality and fallback names. Each test builds its own values from literal JSON
 * and needs no transport or client. Server payloads go through coding::wire(), stored session
 * tokens through coding::file().
 */
#include "api/AccountRecords.h"
#include "api/Notifications.h"
#include "records/PlayerQR.h"
#include "api/SessionTokens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Comparing objects instead of bytes ignores key order and spacing. Text that is no JSON object
// gives an empty one.
QJsonObject parsed(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

TEST(Notifications, KindsDecodeExactlyAndKeepTheirOrder) {
    const QList<NotificationKind> kinds = allNotificationKinds();
    // Fatal on a wrong count, because front() and back() below need a list that is not empty.
    ASSERT_EQ(kinds.size(), 11);
    EXPECT_EQ(kinds.front(), NotificationKind::rsvpReminder);
    EXPECT_EQ(kinds.back(), NotificationKind::squadCard);
    EXPECT_EQ(notificationKind("SQUAD_CARD"), NotificationKind::squadCard);
    // Codes match by exact case; other spellings give no kind.
    EXPECT_EQ(notificationKind("squad_card"), std::nullopt);
    EXPECT_EQ(notificationDetail(NotificationKind::rsvpReminder),
              QString::fromUtf8("When an event is coming up and you haven’t answered yet."));

    const auto route = coding::decode<NotificationRoute>(R"({"kind":"HALL_CLOSURE","teamId":"t1"})", coding::wire());
    EXPECT_EQ(route.kind, NotificationKind::hallClosure);
    // The absent event id leaves no key behind, not even a null: exactly two keys are written.
    EXPECT_EQ(parsed(coding::encode(route, coding::wire())), (QJsonObject{{"kind", "HALL_CLOSURE"}, {"teamId", "t1"}}));
    EXPECT_THROW(coding::decode<NotificationRoute>(R"({"kind":"squad_card","teamId":"t1"})", coding::wire()),
                 coding::DecodeError);
    EXPECT_THROW(coding::decode<NotificationRoute>(R"({"kind":"SQUAD_CARD"})", coding::wire()), coding::DecodeError);
    NotificationRoute withEvent = route;
    // The event id takes part in equality, so two routes to the same team can still differ.
    withEvent.eventId = "e1";
    EXPECT_NE(route, withEvent);
}

TEST(Notifications, PreferencesDefaultToOnAndKeepUnknownCodes) {
    const auto empty = coding::decode<NotificationPreferences>(R"({"preferences":{}})", coding::wire());
    // A kind without an entry counts as enabled, so an empty map turns nothing off.
    for (NotificationKind kind : allNotificationKinds())
        EXPECT_TRUE(empty.isEnabled(kind));
    const auto some = coding::decode<NotificationPreferences>(
        R"({"preferences":{"HALL_CLOSURE":false,"FUTURE_KIND":false}})", coding::wire());
    for (NotificationKind kind : allNotificationKinds())
        EXPECT_EQ(some.isEnabled(kind), kind != NotificationKind::hallClosure);
    // Both entries survive the round trip. Dropping the unknown code would leave 1 and lose that
    // setting on the next save.
    EXPECT_EQ(parsed(coding::encode(some, coding::wire()))["preferences"].toObject().size(), 2);
    // The map may be empty, but its key is required.
    EXPECT_THROW(coding::decode<NotificationPreferences>("{}", coding::wire()), coding::DecodeError);
}

TEST(Notifications, ReminderLabels) {
    // Hours are minutes divided by 60 and cut, so 90 reads as 1 hour and 30 as 0 hours. Whole days
    // take over at 1440, and 10080 (7 x 1440) reads as a week.
    const std::pair<std::optional<qint64>, QString> rows[] = {
        {std::nullopt, "Off"},           {120, "2 hours before"}, {360, "6 hours before"},
        {1440, "1 day before"},          {2880, "2 days before"}, {4320, "3 days before"},
        {10080, "1 week before"},        {90, "1 hour before"},   {60, "1 hour before"},
        {30, "0 hours before"},          {180, "3 hours before"}, {0, "0 hours before"},
    };
    for (const auto& [minutes, label] : rows)
        EXPECT_EQ(rsvpReminderLabel(minutes), label) << (minutes ? *minutes : -1);
}

TEST(PlayerQRRecords, SameInvitationUsesAStrictHundredthOfASecond) {
    const QDateTime expiry(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    InvitationStatus a{expiry, std::nullopt, std::nullopt};
    // The limit itself is outside: 5 ms apart is the same invitation, 10 ms is already another.
    EXPECT_TRUE(a.isSameInvitation({expiry.addMSecs(5), std::nullopt, std::nullopt}));
    EXPECT_FALSE(a.isSameInvitation({expiry.addMSecs(20), std::nullopt, std::nullopt}));
    EXPECT_FALSE(a.isSameInvitation({expiry.addMSecs(10), std::nullopt, std::nullopt}));
    InvitationStatus claimedOnce{expiry, expiry.addDays(-1), std::nullopt};
    InvitationStatus claimedTwice{expiry, expiry.addDays(-2), std::nullopt};
    // The second date is not compared by value: one day and two days before the expiry still
    // match.
    EXPECT_TRUE(claimedOnce.isSameInvitation(claimedTwice));
    // The third date does count: absent on one side and set on the other makes two invitations.
    EXPECT_FALSE(a.isSameInvitation({expiry, std::nullopt, expiry}));
}

TEST(PlayerQRRecords, LandingNeedsOnlyItsStatus) {
    const auto landing = coding::decode<PlayerQRLanding>(R"({"status":"EXPIRED","teamId":null})", coding::wire());
    // The null team and the missing keys end up as the same empty values.
    EXPECT_EQ(landing, (PlayerQRLanding{"EXPIRED", {}, {}, {}, {}, {}}));
    // An expired status is data, not a decoding error; isValid() is what tells it apart.
    EXPECT_FALSE(landing.isValid());
    EXPECT_THROW(coding::decode<PlayerQRLanding>(R"({"playerName":"Ana"})", coding::wire()), coding::DecodeError);
    const auto invitation = coding::decode<PlayerQRInvitation>(
        R"({"token":"t","url":"https://x.test/player-qr/t","expiresAt":"2026-01-01T00:00:00Z"})", coding::wire());
    EXPECT_FALSE(invitation.claimedAt);
}

TEST(SessionTokensCoding, WritesOnlyPresentKeysAndNeedsBothTokens) {
    const SessionTokens bare{"a", "r", std::nullopt, std::nullopt};
    const QByteArray json = coding::encode(bare, coding::file());
    EXPECT_EQ(parsed(json), (QJsonObject{{"accessToken", "a"}, {"refreshToken", "r"}}));
    EXPECT_EQ(coding::decode<SessionTokens>(json, coding::file()), bare);
    const SessionTokens full{"a", "r", "acc", PendingPlayerQRClaim{"tok", {"VALID", "Ana", {}, {}, "t1", {}}}};
    EXPECT_EQ(coding::decode<SessionTokens>(coding::encode(full, coding::file()), coding::file()), full);
    // A missing key, a number for a token, an array and plain garbage all surface as the same
    // error type, so a reader of the file has one failure to handle.
    for (const char* broken : {R"({"accessToken":"a"})", R"({"accessToken":"a","refreshToken":5})", "[]", "x"})
        EXPECT_THROW(coding::decode<SessionTokens>(QByteArray(broken), coding::file()), coding::DecodeError) << broken;
}

TEST(AccountRecords, TakeoverTeamsAndDeviceNames) {
    auto takeover = coding::decode<MemberTakeover>(
        R"({"playerName":"Ana","teamName":"A","organizationName":"Club","teams":null})", coding::wire());
    EXPECT_TRUE(takeover.otherTeamNames().isEmpty());
    takeover.teams = QList<MemberTakeover::TeamRef>{{"1", "A", "C"}, {"2", "B", "C"}, {"3", "C", "C"}};
    // The takeover's own team "A" is left out and the others keep their order.
    EXPECT_EQ(takeover.otherTeamNames(), (QStringList{"B", "C"}));
    EXPECT_THROW(coding::decode<MemberTakeover>(R"({"playerName":"Ana","teamName":"A"})", coding::wire()),
                 coding::DecodeError);

    // A name with visible text is shown untouched, outer spaces included. A blank one falls back
    // to the platform's label, while an absent one gives "Unnamed device" for these platforms.
    const std::tuple<std::optional<QString>, QString, QString> rows[] = {
        {QString("  Anna's laptop "), "ANDROID", "  Anna's laptop "},
        {QString(" \n "), "WEB", "Web browser"},
        {std::nullopt, "web", "Unnamed device"},
        {std::nullopt, "MAC", "Unnamed device"},
    };
    for (const auto& [name, platform, shown] : rows) {
        DeviceSession session{"s", platform, name, "ACTIVE", {}};
        EXPECT_EQ(session.displayName(), shown);
    }
}

} // namespace
