/*
 * Decides coaching rights from the account role and the membership, and hashes teams consistently
 * with their equality.
 */
#include "records/Team.h"

bool Team::isCoach(const std::optional<QString>& accountRole) const {
    // An admin passes whatever the membership's role or status says.
    if (accountRole && *accountRole == u"ADMIN")
        return true;
    return membership.role == u"COACH" && membership.status == u"ACTIVE";
}

size_t qHash(const Team::Membership& membership, size_t seed) {
    // The has_value flag separates an absent position from an empty one.
    return qHashMulti(seed, membership.role, membership.status, membership.position.value_or(QString()),
                      membership.position.has_value());
}

size_t qHash(const Team& team, size_t seed) {
    return qHashMulti(seed, team.id, team.name, team.membership);
}

BC_CODING_INSTANTIATE(Team);
