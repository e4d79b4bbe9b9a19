/*
 * Covers who counts as a coach, how strictly TeamMember decodes, how invitation details survive a
 * refresh, and the marker that team setup leaves in QSettings. Members are built from the kMember
 * JSON and times from at, so the tests share constants but no changing state.
 */
#include "records/Team.h"
#include "records/TeamMember.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Offsets from one fixed instant make differences of a few milliseconds exact and independent of
// the clock.
QDateTime at(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(1'760'000'000'000 + msecs, Qt::UTC);
}

const QByteArray kMember = R"({"id":"m1","userId":"u1","role":"PLAYER","status":"ACTIVE",
    "user":{"id":"u1","isGuest":false,"isUnclaimed":true}})";

// Starts from a member without optional fields, so the two arguments are the only claim data it
// can hold.
TeamMember memberWithClaim(std::optional<TeamMemberClaimLink> link, std::optional<InvitationStatus> status) {
    TeamMember member = coding::decode<TeamMember>(kMember, coding::wire());
    member.claimLink = std::move(link);
    member.claimLinkStatus = std::move(status);
    return member;
}

} // namespace

TEST(Team, CoachRule) {
    struct Row {
        QString role, status;
        std::optional<QString> accountRole;
        bool coach;
    };
    // A coach needs the role COACH together with the status ACTIVE; an ADMIN account passes
    // whatever the membership says. The values are matched with case, and COACH as an account role
    // grants nothing.
    const Row rows[] = {
        {"COACH", "ACTIVE", std::nullopt, true},   {"COACH", "ON_HOLD", std::nullopt, false},
        {"COACH", "ON_HOLD", "ADMIN", true},       {"PLAYER", "ACTIVE", "ADMIN", true},
        {"PLAYER", "ACTIVE", "admin", false},      {"coach", "ACTIVE", std::nullopt, false},
        {"COACH", "active", std::nullopt, false},  {"PLAYER", "ACTIVE", "COACH", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.role + "/" + row.status + "/" + row.accountRole.value_or("-")).toStdString());
        const Team team{"t1", "U18", {row.role, row.status, std::nullopt}};
        EXPECT_EQ(team.isCoach(row.accountRole), row.coach);
    }
}

TEST(TeamMember, RequiredFlagsAndOptionalFields) {
    const TeamMember member = coding::decode<TeamMember>(kMember, coding::wire());
    EXPECT_FALSE(member.position || member.secondaryPositions || member.jerseyNumber || member.birthYear ||
                 member.claimLink || member.qrInvitation || member.qrInvitationStatus || member.claimLinkStatus);
    EXPECT_FALSE(member.qrStatus().has_value());
    EXPECT_EQ(coding::decode<TeamMember>(coding::encode(member, coding::wire()), coding::wire()), member);

    // In order: isUnclaimed missing, isGuest null, a fractional jersey number and an unreadable
    // expiry. The last two sit in optional fields, which may be absent but not malformed.
    const char* failing[] = {
        R"({"id":"m1","userId":"u1","role":"PLAYER","status":"ACTIVE","user":{"id":"u1","isGuest":false}})",
        R"({"id":"m1","userId":"u1","role":"PLAYER","status":"ACTIVE","user":{"id":"u1","isGuest":null,"isUnclaimed":true}})",
        R"({"id":"m1","userId":"u1","role":"PLAYER","status":"ACTIVE","jerseyNumber":7.5,"user":{"id":"u1","isGuest":false,"isUnclaimed":true}})",
        R"({"id":"m1","userId":"u1","role":"PLAYER","status":"ACTIVE","user":{"id":"u1","isGuest":false,"isUnclaimed":true},
            "claimLinkStatus":{"expiresAt":"soon"}})",
    };
    for (const char* json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(coding::decode<TeamMember>(QByteArrayView(json), coding::wire()), coding::DecodeError);
    }
}

TEST(TeamMember, FullRecordWinsOverTheServerStatus) {
    const TeamMemberClaimLink link{"tok", at(0), std::nullopt, at(5), std::nullopt};
    // The status disagrees with the link on purpose. The result takes its times from the link
    // alone, and at(1) does not show up, so the two are not merged.
    const TeamMember member = memberWithClaim(link, InvitationStatus{at(99'000), std::nullopt, at(1)});
    EXPECT_EQ(member.claimStatus(), (InvitationStatus{at(0), at(5), std::nullopt}));
    EXPECT_EQ(memberWithClaim(std::nullopt, InvitationStatus{at(7), {}, {}}).claimStatus(),
              (InvitationStatus{at(7), {}, {}}));
}

TEST(TeamMember, KeepingInvitationsOnlyForTheSameInvitation) {
    const TeamMemberClaimLink link{"tok", at(0), std::nullopt, std::nullopt, std::nullopt};
    const TeamMember previous = memberWithClaim(link, std::nullopt);
    struct Row {
        const char* name;
        std::optional<InvitationStatus> freshStatus;
        bool carried;
    };
    // A fresh record may carry only the status, so the earlier link is kept if that status still
    // describes it. Times 5 ms apart count as equal and 10 ms apart do not. A revocation, or no
    // status at all, drops the link even though the previous member had one.
    const Row rows[] = {
        {"5 ms apart", InvitationStatus{at(5), {}, {}}, true},
        {"10 ms apart", InvitationStatus{at(10), {}, {}}, false},
        {"revoked since", InvitationStatus{at(0), {}, at(3)}, false},
        {"no fresh status", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fresh member has no link, so one found in the result can only come from previous.
        const TeamMember fresh = memberWithClaim(std::nullopt, row.freshStatus);
        const TeamMember kept = fresh.keepingInvitations(previous);
        EXPECT_EQ(kept.claimLink, row.carried ? std::optional(link) : std::nullopt);
        TeamMember rest = kept;
        // With the link set back, equality shows that no other field was touched.
        rest.claimLink = fresh.claimLink;
        EXPECT_EQ(rest, fresh);
    }

    // QR invitations follow the same rule, independently of the claim link.
    TeamMember qrPrevious = previous;
    qrPrevious.qrInvitation =
        PlayerQRInvitation{"qr", QUrl(QStringLiteral("https://x.test/q")), at(0), std::nullopt, std::nullopt};
    TeamMember qrFresh = memberWithClaim(std::nullopt, std::nullopt);
    // Only a QR status is set, 4 ms from the earlier invitation. The claim link in qrPrevious has
    // no matching status and so stays behind.
    qrFresh.qrInvitationStatus = InvitationStatus{at(4), {}, {}};
    EXPECT_EQ(qrFresh.keepingInvitations(qrPrevious).qrInvitation, qrPrevious.qrInvitation);
    EXPECT_FALSE(qrFresh.keepingInvitations(qrPrevious).claimLink.has_value());
    EXPECT_EQ(qrFresh.keepingInvitations(std::nullopt), qrFresh);
}

TEST(TeamMember, TeamSetupMarker) {
    // Declared before the settings objects, so the directory is removed only after they are
    // destroyed.
    QTemporaryDir dir;
    QSettings defaults(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    // An entry of another account, which marking a team must leave alone.
    defaults.setValue(QStringLiteral("teamSetup.a0.t0"), QStringList());
    markTeamSetup(QStringLiteral("t9"), QStringLiteral("a1"), defaults);
    // Without an account id nothing is stored, which the key count at the end confirms.
    markTeamSetup(QStringLiteral("t8"), QString(), defaults);
    // A "/" in an identifier must not turn into a settings group.
    markTeamSetup(QStringLiteral("t/7"), QStringLiteral("a1"), defaults);
    defaults.sync();

    QSettings reread(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    EXPECT_TRUE(reread.contains(QStringLiteral("teamSetup.a1.t9")));
    EXPECT_EQ(reread.value(QStringLiteral("teamSetup.a1.t9")).toStringList(), QStringList());
    EXPECT_TRUE(reread.contains(QStringLiteral("teamSetup.a0.t0")));
    EXPECT_TRUE(reread.contains(teamSetupKey(QStringLiteral("t/7"), QStringLiteral("a1"))));
    // QSettings reads "/" in a key as a group separator, so having no groups shows that
    // teamSetupKey replaced the one in "t/7".
    EXPECT_TRUE(reread.childGroups().isEmpty());
    // The three are a0 with t0, a1 with t9 and a1 with "t/7"; t8 is not among them.
    EXPECT_EQ(reread.allKeys().size(), 3);
}
