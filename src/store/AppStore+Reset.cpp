// Team-scoped reset and session reset.
#include "store/AppStore.h"

void AppStore::resetTeamState() {
    // Running loads go on; their scope check drops what they bring back.
    m_loads.reset();

    setEventsLoaded(false);
    setEventsLoading(false);
    setEventsError(std::nullopt);

    setRanksLoading(false);
    setRanksError(std::nullopt);

    setSquadLoading(false);
    setSquadError(std::nullopt);
    setSquadWriting(false);
    setSquadRouteLoading(false);
    setSquadRouteError(std::nullopt);

    setFineBoardLoading(false);
    setFineBoardError(std::nullopt);
    setFineCatalogLoaded(false);
    setFineCatalogLoading(false);
    setFineCatalogError(std::nullopt);
    setFineWrites({});

    setLeagueLoading(false);
    setLeagueError(std::nullopt);
    setLeagueWriting(false);

    setDetailErrors({});
    setLoadingDetails({});
    setAttendeeErrors({});
    setSaving({});
    setLoadingAttendance({});
    setAttendanceVersions({});
    setEventWrites({});
    setEventVersions({});

    setEventsVersion(QUuid::createUuid());

    setPastEventsCursor(std::nullopt);
    setPastEventsLoading(false);
    setPastEventsLoaded(false);
    setPastEventsError(std::nullopt);

    setTeammatesLoaded(false);
    setTeammatesError(std::nullopt);
    setRosterLoaded(false);
    setRosterLoading(false);
    setRosterError(std::nullopt);
    setRosterWrites({});
    setRosterVersion(QUuid::createUuid());

    setTrainingPlayerErrors({});
    setLoadingTrainingPlayers({});
    setGeneratingGroups({});

    setPointAwardErrors({});
    setLoadingPointAwards({});
    setSavingPointAwards({});
    setPointAwardVersions({});

    setPendingMatchRatingsLoaded(false);
    setMatchRatingErrors({});
    setLoadingMatchRatings({});
    setSavingMatchRatings({});
    setSavingMatchRatingExclusions({});

    setMatchPlanErrors({});
    setLoadingMatchPlans({});
    setMatchPlanWrites({});
    setOfflineMatchPlans({});
    setOpponentsLoaded(false);

    setPlayerCovers({});
    setPlayerCoversLoadedAt(std::nullopt);
}

void AppStore::resetToSignedOut() {
    setScope(QUuid::createUuid());
    setAccountScope(QUuid::createUuid());
    m_loads.reset();

    setShowEmailPrompt(false);
    setTakeoverError(std::nullopt);
    setOnboardingEmail(std::nullopt);
    setScoutingRemoteAuthorID(std::nullopt);
    setClubLoading(false);
    setClubError(std::nullopt);
    setClubWrites({});
    setHallTimesLoading(false);
    setHallTimesError(std::nullopt);

    resetTeamState();

    setRefereeLicencesLoading(false);
    setRefereeLicencesError(std::nullopt);
    setRefereeLicenceWrites({});
    setRefereeDutiesLoading(false);
    setRefereeDutiesError(std::nullopt);
    setRefereeDutyWrites({});
    setCurrentSessionID(std::nullopt);
    setSessionsLoaded(false);
    setSessionsLoading(false);
    setSessionsError(std::nullopt);
    setNotificationPreferencesError(std::nullopt);
    setRegisteredPushToken(std::nullopt);
    setLanguagePreference(std::nullopt);
    setLanguagePreferenceLoaded(false);
    setLanguageWriting(false);
    setLanguageError(std::nullopt);
    setLanguageRestartNeeded(false);
    setGuestHomeLoading(false);
    setGuestHomeError(std::nullopt);
    setGuestAnswering({});
    setCelebratedRanksUnlocks({});

    if (phase() != Phase::signedOut)
        setPhase(Phase::signedOut);
}
