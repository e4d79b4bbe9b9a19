/*
 * Plain record filled through its coding tables, which tie each JSON key to the member of the same
 * name. Value equality covers the nested teams too, so two answers can be compared whole.
 */
#pragma once
// The waiting player profile an account is asked to confirm (GET "auth/member-takeover").
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <optional>

struct MemberTakeover {
    struct TeamRef {
        QString teamId;
        QString teamName;
        QString organizationName;
        bool operator==(const TeamRef&) const = default;
        static constexpr auto coding = coding::fields(coding::field("teamId", &TeamRef::teamId),
                                                      coding::field("teamName", &TeamRef::teamName),
                                                      coding::field("organizationName", &TeamRef::organizationName));
    };

    QString playerName;
    QString teamName;
    QString organizationName;
    // No list and an empty list are different values here, and the equality below tells them
    // apart.
    std::optional<QList<TeamRef>> teams;
    bool operator==(const MemberTakeover&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("playerName", &MemberTakeover::playerName), coding::field("teamName", &MemberTakeover::teamName),
        coding::field("organizationName", &MemberTakeover::organizationName),
        coding::field("teams", &MemberTakeover::teams));
};
