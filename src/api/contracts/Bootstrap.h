#pragma once
#include "records/Team.h"
#include "api/contracts/Account.h"
#include "api/contracts/ClubOrganization.h"
#include "base/coding/Coding.h"
#include "records/Event.h"

#include <QList>
#include <optional>

namespace APIContracts {

// Everything the client needs after sign-in (GET "bootstrap").
struct Bootstrap {
    Account user;
    std::optional<Club::Organization> organization;
    QList<Team> teams;
    std::optional<QString> defaultTeamId;
    QString currentSessionId;
    std::optional<QList<Event::TeamContext>> guestTeams;

    bool operator==(const Bootstrap&) const = default;

    // The team to make active first: the one named by `defaultTeamId`, else the first team.
    std::optional<Team> initialTeam() const;

    static constexpr auto coding = coding::fields(
        coding::field("user", &Bootstrap::user), coding::field("organization", &Bootstrap::organization),
        coding::field("teams", &Bootstrap::teams), coding::field("defaultTeamId", &Bootstrap::defaultTeamId),
        coding::field("currentSessionId", &Bootstrap::currentSessionId),
        coding::field("guestTeams", &Bootstrap::guestTeams));
};

} // namespace APIContracts

BC_CODING_EXTERN(APIContracts::Bootstrap);
