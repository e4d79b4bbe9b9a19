#pragma once
// Records of player QR invitations and claim links.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// What the server tells about an invitation (player QR or claim link) before it is used.
// Only the status "VALID" may be claimed.
struct PlayerQRLanding {
    QString status;
    std::optional<QString> playerName;
    std::optional<QString> teamName;
    std::optional<QString> organizationName;
    std::optional<QString> teamId;
    // A guest's sign-in link rather than a player's invitation: its opener signs in as a guest
    // of the team, with no player profile to take over. Absent for a player's.
    std::optional<bool> isGuest;

    bool isValid() const { return status == u"VALID"; }
    bool operator==(const PlayerQRLanding&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("status", &PlayerQRLanding::status), coding::field("playerName", &PlayerQRLanding::playerName),
        coding::field("teamName", &PlayerQRLanding::teamName),
        coding::field("organizationName", &PlayerQRLanding::organizationName),
        coding::field("teamId", &PlayerQRLanding::teamId), coding::field("isGuest", &PlayerQRLanding::isGuest));
};
BC_CODING_EXTERN(PlayerQRLanding);

// A claim started on this device that the server has not yet been seen to complete;
// it lives inside the session tokens so that it survives a restart.
struct PendingPlayerQRClaim {
    QString token;
    PlayerQRLanding landing;

    bool operator==(const PendingPlayerQRClaim&) const = default;

    static constexpr auto coding = coding::fields(coding::field("token", &PendingPlayerQRClaim::token),
                                                  coding::field("landing", &PendingPlayerQRClaim::landing));
};
BC_CODING_EXTERN(PendingPlayerQRClaim);

// An invitation as its issuer sees it.
struct PlayerQRInvitation {
    QString token;
    QUrl url;
    QDateTime expiresAt;
    std::optional<QDateTime> claimedAt;
    std::optional<QDateTime> revokedAt;

    bool operator==(const PlayerQRInvitation&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("token", &PlayerQRInvitation::token), coding::field("url", &PlayerQRInvitation::url),
        coding::field("expiresAt", &PlayerQRInvitation::expiresAt),
        coding::field("claimedAt", &PlayerQRInvitation::claimedAt),
        coding::field("revokedAt", &PlayerQRInvitation::revokedAt));
};
BC_CODING_EXTERN(PlayerQRInvitation);

// The dates of an invitation without its token and link.
struct InvitationStatus {
    QDateTime expiresAt;
    std::optional<QDateTime> claimedAt;
    std::optional<QDateTime> revokedAt;

    // Same invitation: expiry instants less than 0.01 s apart, and the same presence
    // of a claim and of a revocation (their dates are not compared).
    bool isSameInvitation(const InvitationStatus& other) const;

    bool operator==(const InvitationStatus&) const = default;

    static constexpr auto coding = coding::fields(coding::field("expiresAt", &InvitationStatus::expiresAt),
                                                  coding::field("claimedAt", &InvitationStatus::claimedAt),
                                                  coding::field("revokedAt", &InvitationStatus::revokedAt));
};
BC_CODING_EXTERN(InvitationStatus);

// The coach's action on a member's player QR; never sent.
enum class PlayerQRAction { create, share, replace, revoke, reset };
