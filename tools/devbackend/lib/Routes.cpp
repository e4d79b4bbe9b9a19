#include "Routes.h"

#include <algorithm>

namespace devbackend {

// Declared here rather than in Routes.h, beside the only caller.
std::unique_ptr<Area> makeDutyRewardsArea();
std::unique_ptr<Area> makeMatchVideosArea();
std::unique_ptr<Area> makePlayerCoversArea();
std::unique_ptr<Area> makeRallyAgreementsArea();
std::unique_ptr<Area> makeSideQuestsArea();

std::vector<std::unique_ptr<Area>> makeAreas() {
    std::vector<std::unique_ptr<Area>> areas;
    areas.push_back(makeAccountArea());
    areas.push_back(makeEventsArea());
    areas.push_back(makeResponsesArea());
    areas.push_back(makeFinesArea());
    areas.push_back(makeMatchRatingsArea());
    areas.push_back(makeMatchPlansArea());
    areas.push_back(makeSquadArea());
    areas.push_back(makeNotificationsArea());
    areas.push_back(makeInvitationsArea());
    areas.push_back(makeRosterArea());
    areas.push_back(makeTrainingArea());
    areas.push_back(makeCalendarArea());
    areas.push_back(makeScoutsArea());
    areas.push_back(makeRallyAgreementsArea()); // after the scouts, whose answers it reads
    areas.push_back(makeEventEditingArea());
    areas.push_back(makeClubArea());
    areas.push_back(makeHallTimesArea());
    areas.push_back(makeMyReportsArea());
    areas.push_back(makeReportsArea());
    areas.push_back(makeMatchVideosArea());
    areas.push_back(makePlannerArea());
    areas.push_back(makeVideoReviewsArea());
    areas.push_back(makeLeagueArea());
    areas.push_back(makeMembersArea());
    areas.push_back(makePlayerCoversArea());
    areas.push_back(makeSideQuestsArea());
    areas.push_back(makePlayerCardsArea());
    areas.push_back(makeDutyRewardsArea());
    return areas;
}

} // namespace devbackend

namespace devbackend {

QList<TeamPointsGain> teamPointsGains(const DevBackend& backend, const QString& teamId, const QString& userId) {
    QList<TeamPointsGain> gains;
    for (const TeamPointsSource* source : backend.areasAs<TeamPointsSource>())
        gains += source->teamPointsGains(backend.world(), teamId, userId);
    std::stable_sort(gains.begin(), gains.end(),
                     [](const TeamPointsGain& a, const TeamPointsGain& b) { return a.at < b.at; });
    return gains;
}

SquadTokenWallets* squadTokenWallets(const DevBackend& backend) {
    const QList<SquadTokenWallets*> wallets = backend.areasAs<SquadTokenWallets>();
    return wallets.isEmpty() ? nullptr : wallets.first();
}

qint64 teamPointsTotal(const DevBackend& backend, const QString& teamId, const QString& userId) {
    qint64 total = 0;
    for (const TeamPointsGain& gain : teamPointsGains(backend, teamId, userId))
        total += gain.points;
    return total;
}

} // namespace devbackend

namespace devbackend {

std::optional<ServerReply> outsiderRefusal(const DemoWorld& world, const QString& teamId, const QString& accountId) {
    if (teamId.isEmpty() || !world.member(teamId, accountId))
        return DevBackend::error(404, QStringLiteral("NotFound"));
    return std::nullopt;
}

std::optional<ServerReply> nonCoachRefusal(const DemoWorld& world, const QString& teamId, const QString& accountId) {
    if (auto refusal = outsiderRefusal(world, teamId, accountId))
        return refusal;
    if (!world.isCoach(teamId, accountId))
        return DevBackend::error(403, QStringLiteral("Forbidden"));
    return std::nullopt;
}

QList<const DemoTeam*> clubTeamsOf(const DemoWorld& world, const QString& teamId) {
    const DemoTeam* team = world.team(teamId);
    if (!team)
        return {};
    QList<const DemoTeam*> teams{team};
    const QString club = world.clubIdOf(*team);
    for (const DemoTeam& other : world.teams)
        if (other.id != team->id && world.inClub(other, club))
            teams.append(&other);
    return teams;
}

std::optional<ServerReply> ownerRefusal(const DemoWorld& world, const QString& teamId,
                                        const std::optional<QString>& ownerId, const QString& accountId,
                                        OwnerRule rule) {
    if (auto refusal = outsiderRefusal(world, teamId, accountId))
        return refusal;
    if (ownerId && *ownerId == accountId)
        return std::nullopt;
    switch (rule) {
    case OwnerRule::ownerOrCoach:
        if (world.isCoach(teamId, accountId))
            return std::nullopt;
        break;
    case OwnerRule::hiddenFromOthers:
        return DevBackend::error(404, QStringLiteral("NotFound"));
    case OwnerRule::ownerOnly:
        break;
    }
    return DevBackend::error(403, QStringLiteral("Forbidden"));
}

} // namespace devbackend
