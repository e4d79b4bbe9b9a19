#pragma once
// One team of the signed-in account, with that account's own membership in it.
#include "base/coding/Coding.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

struct Team {
    struct Membership {
        // Upper-case role word ("COACH" for a coach) and state ("ACTIVE" while in force).
        QString role;
        QString status;
        std::optional<QString> position;
        bool operator==(const Membership&) const = default;

        static constexpr auto coding = coding::fields(coding::field("role", &Membership::role),
                                                      coding::field("status", &Membership::status),
                                                      coding::field("position", &Membership::position));
    };

    QString id;
    QString name;
    Membership membership;
    bool operator==(const Team&) const = default;

    // Coach when the account's role (`Account::role`) is "ADMIN", or the membership is an
    // active "COACH" one. Exact, case-sensitive comparisons.
    bool isCoach(const std::optional<QString>& accountRole) const;

    static constexpr auto coding = coding::fields(coding::field("id", &Team::id), coding::field("name", &Team::name),
                                                  coding::field("membership", &Team::membership));
};
BC_CODING_EXTERN(Team);

size_t qHash(const Team::Membership& membership, size_t seed = 0);
size_t qHash(const Team& team, size_t seed = 0);
