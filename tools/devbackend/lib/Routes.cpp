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
