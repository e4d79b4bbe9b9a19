/*
 * Picks the starting team; a `defaultTeamId` that matches none of `teams` falls back to the first,
 * and no teams gives none.
 */
#include "api/contracts/Bootstrap.h"

namespace APIContracts {

std::optional<Team> Bootstrap::initialTeam() const {
    if (defaultTeamId) {
        for (const Team& team : teams) {
            if (team.id == *defaultTeamId)
                return team;
        }
    }
    if (teams.isEmpty())
        return std::nullopt;
    return teams.first();
}

} // namespace APIContracts

BC_CODING_INSTANTIATE(APIContracts::Bootstrap);
