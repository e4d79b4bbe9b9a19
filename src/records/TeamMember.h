#pragma once
// One place on a team's roster, the person behind it and the invitations with which a
// player takes over a place a coach created.
#include "records/PlayerQR.h"
#include "records/TeamMemberClaimLink.h"
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QSettings;

struct TeamMember {
    struct Identity {
        QString id;
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> image;
        bool isGuest = false;
        bool isUnclaimed = false;
        std::optional<QDateTime> emailVerified;
        bool operator==(const Identity&) const = default;

        static constexpr auto coding = coding::fields(
            coding::field("id", &Identity::id), coding::field("name", &Identity::name),
            coding::field("email", &Identity::email), coding::field("image", &Identity::image),
            coding::field("isGuest", &Identity::isGuest), coding::field("isUnclaimed", &Identity::isUnclaimed),
            coding::field("emailVerified", &Identity::emailVerified));
    };

    QString id;
    QString userId;
    QString role;
    QString status;
    std::optional<QString> position;
    std::optional<QList<QString>> secondaryPositions;
    std::optional<qint64> jerseyNumber;
    Identity user;
    std::optional<TeamMemberClaimLink> claimLink;
    std::optional<PlayerQRInvitation> qrInvitation;
    std::optional<qint64> birthYear;
    std::optional<InvitationStatus> qrInvitationStatus;
    std::optional<InvitationStatus> claimLinkStatus;
    bool operator==(const TeamMember&) const = default;

    // The name every member view shows: the name, else the e-mail (each when not blank, as
    // stored), else "Team member".
    QString displayName() const;
    // Whether the place counts among the team's members, wherever a count of them shows:
    // an active place, taken over or not; a guest's never.
    bool countsAsMember() const { return status == u"ACTIVE" && !user.isGuest; }
    // A player's place that no account has taken over (guests never count).
    bool isUnclaimedPlayer() const { return role == u"PLAYER" && user.isUnclaimed && !user.isGuest; }

    // The current states; the full record wins over the server's status when both exist.
    std::optional<InvitationStatus> qrStatus() const;
    std::optional<InvitationStatus> claimStatus() const;

    // This fresh record, taking over the previous record's full invitations where they still
    // describe the same invitations as the fresh statuses.
    TeamMember keepingInvitations(const std::optional<TeamMember>& previous) const;

    static constexpr auto coding = coding::fields(
        coding::field("id", &TeamMember::id), coding::field("userId", &TeamMember::userId),
        coding::field("role", &TeamMember::role), coding::field("status", &TeamMember::status),
        coding::field("position", &TeamMember::position),
        coding::field("secondaryPositions", &TeamMember::secondaryPositions),
        coding::field("jerseyNumber", &TeamMember::jerseyNumber), coding::field("user", &TeamMember::user),
        coding::field("claimLink", &TeamMember::claimLink), coding::field("qrInvitation", &TeamMember::qrInvitation),
        coding::field("birthYear", &TeamMember::birthYear),
        coding::field("qrInvitationStatus", &TeamMember::qrInvitationStatus),
        coding::field("claimLinkStatus", &TeamMember::claimLinkStatus));
};
BC_CODING_EXTERN(TeamMember);

// The dates of an invitation or claim link, as the roster reports them.
InvitationStatus statusOf(const PlayerQRInvitation& invitation);
InvitationStatus statusOf(const TeamMemberClaimLink& link);

// The user-defaults key of the team setup marker: "teamSetup." + account + "." + team.
QString teamSetupKey(const QString& teamID, const QString& accountID);
// Writes the marker (an empty list of strings); nothing for an empty account identifier.
void markTeamSetup(const QString& teamID, const QString& accountID, QSettings& defaults);
