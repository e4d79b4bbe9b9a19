#pragma once
#include "records/TeamMember.h"
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <optional>

namespace APIContracts {

// GET "teams/{team}/members": the coach's roster, in server order.
struct Roster {
    QList<TeamMember> members;
    bool operator==(const Roster&) const = default;
    static constexpr auto coding = coding::fields(coding::field("members", &Roster::members));
};

// POST "teams/{team}/members": the member as stored after adding or converting a guest.
struct MemberMutation {
    TeamMember member;
    bool operator==(const MemberMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("member", &MemberMutation::member));
};

// POST "teams/{team}/members/{member}/claim-link": the new claim link.
struct ClaimMutation {
    TeamMemberClaimLink claimLink;
    bool operator==(const ClaimMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("claimLink", &ClaimMutation::claimLink));
};

// Answer to saving a member's season positions.
struct PositionsMutation {
    std::optional<QString> position;
    QList<QString> secondaryPositions;
    bool operator==(const PositionsMutation&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("position", &PositionsMutation::position),
                       coding::field("secondaryPositions", &PositionsMutation::secondaryPositions));
};

// POST ".../members/{member}/qr-invitation" and ".../qr-reset": the issued Player QR.
struct QRInvitationIssued {
    PlayerQRInvitation qrInvitation;
    bool operator==(const QRInvitationIssued&) const = default;
    static constexpr auto coding = coding::fields(coding::field("qrInvitation", &QRInvitationIssued::qrInvitation));
};

// DELETE ".../members/{member}/qr-invitation": read for its shape only.
struct QRInvitationRevoked {
    bool ok = false;
    bool operator==(const QRInvitationRevoked&) const = default;
    static constexpr auto coding = coding::fields(coding::field("ok", &QRInvitationRevoked::ok));
};

// POST ".../qr-invitation" and ".../qr-reset": whether the coach shares the link.
struct QRInvitationIssue {
    bool shared = false;
    bool operator==(const QRInvitationIssue&) const = default;
    static constexpr auto coding = coding::fields(coding::field("shared", &QRInvitationIssue::shared));
};

// PATCH ".../members/{member}" with {"role":"COACH"}: the member's new role.
struct RoleMade {
    QString role;
    bool operator==(const RoleMade&) const = default;
    static constexpr auto coding = coding::fields(coding::field("role", &RoleMade::role));
};

// POST "account/deletion-code": where the code went.
struct DeletionCodeSent {
    QString email;
    bool operator==(const DeletionCodeSent&) const = default;
    static constexpr auto coding = coding::fields(coding::field("email", &DeletionCodeSent::email));
};

// DELETE "account" and DELETE "organization".
struct Deleted {
    bool deleted = false;
    bool operator==(const Deleted&) const = default;
    static constexpr auto coding = coding::fields(coding::field("deleted", &Deleted::deleted));
};

// DELETE "teams/{team}": whether the club has no team left.
struct TeamDeleted {
    bool deleted = false;
    bool organizationEmpty = false;
    bool operator==(const TeamDeleted&) const = default;
    static constexpr auto coding = coding::fields(coding::field("deleted", &TeamDeleted::deleted),
                                                  coding::field("organizationEmpty", &TeamDeleted::organizationEmpty));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Roster);
BC_CODING_EXTERN(APIContracts::MemberMutation);
BC_CODING_EXTERN(APIContracts::ClaimMutation);
BC_CODING_EXTERN(APIContracts::PositionsMutation);
