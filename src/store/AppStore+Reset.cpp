// Team-scoped reset and session reset.
#include "store/AppStore.h"
#include "store/MatchScoutLibrary.h"
#include "video/LocalVideoLibrary.h"
#include "video/MatchVideoStore.h"

// Empties the store at two depths: resetTeamState clears what belongs to one team, and
// resetToSignedOut clears the account's state as well and calls the former on its way. Work
// already running is not awaited; it finds on its return that the scope or version it captured has
// been replaced and drops its result. resetTeamState renews just the events and roster versions,
// so the scope itself has to be renewed by the caller, as resetToSignedOut does.
void AppStore::resetTeamState() {
    // Running loads go on; their scope check drops what they bring back.
    m_loads.reset();
    m_detailsAskedAgain.clear();
    // Nor do the grants of the details they asked for keep the next team's waiting.
    if (m_localVideos)
        m_localVideos->releaseGrantHolds();

    setEvents({});
    setGuestInvitations({});
    setEventsLoaded(false);
    setEventsLoading(false);
    setEventsError(std::nullopt);
    setEventsPartial(false);
    m_heldListedResponses.clear();

    // Cleared only if there is something to clear, which spares a needless change; the other
    // guarded fields below follow the same pattern.
    if (leaderboard())
        setLeaderboard(std::nullopt);
    setRanksLoading(false);
    setRanksError(std::nullopt);

    setSquad(std::nullopt);
    setSquadLoading(false);
    setSquadError(std::nullopt);
    setSquadWriting(false);
    setEventCards({});
    setSquadRoute(std::nullopt);
    setSquadRouteLoading(false);
    setSquadRouteError(std::nullopt);

    setFineBoard(std::nullopt);
    setFineBoardLoading(false);
    setFineBoardError(std::nullopt);
    setFineCatalog({});
    setFineCatalogLoaded(false);
    setFineCatalogLoading(false);
    setFineCatalogError(std::nullopt);
    setFineWrites({});

    setLeagueLoading(false);
    setLeagueError(std::nullopt);
    setLeagueWriting(false);
    setLeague(std::nullopt);

    if (!details().isEmpty())
        setDetails({});
    setDetailErrors({});
    setLoadingDetails({});
    if (!attendees().isEmpty())
        setAttendees({});
    setAttendeeErrors({});
    if (!confirmedResponses().isEmpty())
        setConfirmedResponses({});
    setSaving({});
    if (!noResponse().isEmpty())
        setNoResponse({});
    setEventPositions({});
    setLoadingAttendance({});
    setAttendanceVersions({});
    setEventWrites({});
    setEventVersions({});

    // fetchPastEvents compares this version as well as the scope, so a page asked for before the
    // reset can no longer be added to the emptied list.
    setEventsVersion(QUuid::createUuid());

    setPastEvents({});
    // Without a cursor a request for more past events returns at once, so the next team has to
    // begin with its first page.
    setPastEventsCursor(std::nullopt);
    // Has to be lowered here: fetchPastEvents lowers it only while its own scope is current, so a
    // load overtaken by a new scope would leave it raised.
    setPastEventsLoading(false);
    setPastEventsLoaded(false);
    setPastEventsError(std::nullopt);

    setTeammatesLoaded(false);
    setTeammatesError(std::nullopt);
    setRosterLoaded(false);
    setRosterLoading(false);
    setRosterError(std::nullopt);
    // A member id left in this set would make saveMemberEmail refuse that member as busy.
    setRosterWrites({});
    setTeamMembers({});
    setTeammates({});
    setRosterVersion(QUuid::createUuid());

    if (!trainingPlayers().isEmpty())
        setTrainingPlayers({});
    setTrainingPlayerErrors({});
    setLoadingTrainingPlayers({});
    setGeneratingGroups({});

    setPointAwardErrors({});
    setLoadingPointAwards({});
    setSavingPointAwards({});
    setPointAwardVersions({});
    setPointAwards({});

    setPendingMatchRatings({});
    setPendingMatchRatingsLoaded(false);
    setLatestMatch(std::nullopt);
    if (!matchRatings().isEmpty())
        setMatchRatings({});
    setMatchRatingErrors({});
    setLoadingMatchRatings({});
    setSavingMatchRatings({});
    setSavingMatchRatingExclusions({});

    setMatchPlans({});
    setMatchPlanErrors({});
    setLoadingMatchPlans({});
    setMatchPlanWrites({});
    setOfflineMatchPlans({});
    setOpponentsLoaded(false);
    setOpponents({});

    setPlayerCovers({});
    setPlayerCoversLoadedAt(std::nullopt);
}

void AppStore::resetToSignedOut() {
    if (m_localVideos) {
        // Lock the local video drafts; the reset never waits for or fails on the keychain.
        m_background.start([videos = m_localVideos](CancellationToken) -> QCoro::Task<void> {
            // Nobody awaits this background task, so a failure ends here and the sign-out goes on
            // regardless.
            try {
                co_await videos->detachSession(); // outside the store
            } catch (...) {
            }
        });
    }
    if (m_matchVideos)
        m_matchVideos->reset();
    if (const auto library = matchScouts()) {
        // Stopped before the store lets go of it.
        library->stop();
        setMatchScouts(nullptr);
    }
    if (m_matchPlanCache)
        m_matchPlanCache->removeAll();

    // Renewed before the fields are cleared. Past-event loads and planner callbacks compare the
    // scope; notification preferences, the push registration and checkForTeam compare the account
    // scope. With both replaced, answers meant for the old session no longer match.
    setScope(QUuid::createUuid());
    setAccountScope(QUuid::createUuid());
    // A sign-in, restore or team check still waiting (on the team's loads, say) was for the
    // session that ends here: it stops at its next check and no longer holds the guard.
    setAuthenticating(false);
    setResumingSession(false);
    m_loads.reset();
    m_detailsAskedAgain.clear();
    m_serverBootstrap.reset();
    m_bootstrapFlight.reset();

    if (bootstrap())
        setBootstrap(std::nullopt);
    setShowEmailPrompt(false);
    setMemberTakeover(std::nullopt);
    setTakeoverError(std::nullopt);
    setOnboardingEmail(std::nullopt);
    setScoutingRemoteAuthorID(std::nullopt);
    setActiveTeam(std::nullopt);
    setClubLoading(false);
    setClubError(std::nullopt);
    setClubWrites({});
    setDeletedLastTeam(std::nullopt);
    // The stored map behind noteAccountTeams is not removed here, so teams left in the meantime
    // can still be noticed after a later sign-in.
    setLeftTeams({});
    setHallTimesLoading(false);
    setHallTimesError(std::nullopt);
    setHallTimes(std::nullopt);
    setPendingClosureDecision(std::nullopt);

    // Comes after the new scope, which resetTeamState relies on to turn away loads that are still
    // running.
    resetTeamState();

    setRefereeLicencesLoading(false);
    setRefereeLicencesError(std::nullopt);
    setRefereeLicenceWrites({});
    setRefereeDutiesLoading(false);
    setRefereeDutiesError(std::nullopt);
    setRefereeDutyWrites({});
    setRefereeDuties(std::nullopt);
    setRefereeLicences(std::nullopt);
    setOwnRefereeDuties({});
    setOwnRefereeLicences({});
    setClub(std::nullopt);
    setPendingNotificationRoute(std::nullopt);
    if (!sessions().isEmpty())
        setSessions({});
    setCurrentSessionID(std::nullopt);
    setSessionsLoaded(false);
    setSessionsLoading(false);
    setSessionsError(std::nullopt);
    setNotificationPreferencesError(std::nullopt);
    // registerPushDeviceIfNeeded skips a token equal to the recorded one, so a value kept here
    // would stop the next session from registering this device.
    setRegisteredPushToken(std::nullopt);
    setLanguagePreference(std::nullopt);
    setLanguagePreferenceLoaded(false);
    setLanguageWriting(false);
    setLanguageError(std::nullopt);
    setLanguageRestartNeeded(false);
    setGuestHomeLoading(false);
    setGuestHomeError(std::nullopt);
    setGuestHome(std::nullopt);
    setGuestEvents({});
    setGuestAnswering({});
    setCelebratedRanksUnlocks({});

    // The phase changes last, so whoever reacts to it finds the old session's fields already
    // cleared. A store that is already signed out keeps its phase untouched.
    if (phase() != Phase::signedOut)
        setPhase(Phase::signedOut);
}
