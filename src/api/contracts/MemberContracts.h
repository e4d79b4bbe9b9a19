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

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Roster);
BC_CODING_EXTERN(APIContracts::MemberMutation);
BC_CODING_EXTERN(APIContracts::ClaimMutation);
BC_CODING_EXTERN(APIContracts::PositionsMutation);
