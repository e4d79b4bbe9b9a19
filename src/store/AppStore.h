#pragma once
// The one observable store of the signed-in application. Main thread only.
// Views read its properties (tracked bindable reads); its operations are the only
// writers. Operations live in per-feature files (AppStore+<Feature>.cpp).
#include "store/CoalescedLoads.h"
#include "store/StoreState.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

class AppStore : public QObject {
    Q_OBJECT
public:
    enum class Phase { starting, signedOut, onboarding, confirmingMember, ready, recovery };
    Q_ENUM(Phase)

    using IdSet = QSet<QString>;
    template <typename V>
    using IdMap = QHash<QString, V>;
    using OptionalText = std::optional<QString>;

    explicit AppStore(QString appSupport, QObject* parent = nullptr);
    ~AppStore() override;

    CoalescedLoads& loads() { return m_loads; }
    const QString& matchScoutRoot() const { return m_matchScoutRoot; }

    // Session expiry hook: resets to signed out for an expired session, ignores the rest.
    void handleSessionExpiry(std::exception_ptr error);

    // Bulk resets.
    void resetTeamState();
    void resetToSignedOut();

    // --- Phase, account and setup
    BC_STATE(Phase, phase, Phase)
    BC_STATE(OptionalText, onboardingEmail, OnboardingEmail)
    BC_STATE(bool, accountDeleted, AccountDeleted)
    BC_STATE(qint64, setupRevision, SetupRevision)

    // --- Upcoming events
    BC_STATE(bool, eventsLoaded, EventsLoaded)
    BC_STATE(bool, eventsLoading, EventsLoading)
    BC_STATE(OptionalText, eventsError, EventsError)

    // --- Leaderboard
    BC_STATE(bool, ranksLoading, RanksLoading)
    BC_STATE(OptionalText, ranksError, RanksError)

    // --- Squad
    BC_STATE(bool, squadLoading, SquadLoading)
    BC_STATE(OptionalText, squadError, SquadError)
    BC_STATE(bool, squadWriting, SquadWriting)
    BC_STATE(bool, squadRouteLoading, SquadRouteLoading)
    BC_STATE(OptionalText, squadRouteError, SquadRouteError)

    // --- Fines
    BC_STATE(bool, fineBoardLoading, FineBoardLoading)
    BC_STATE(OptionalText, fineBoardError, FineBoardError)
    BC_STATE(bool, fineCatalogLoaded, FineCatalogLoaded)
    BC_STATE(bool, fineCatalogLoading, FineCatalogLoading)
    BC_STATE(OptionalText, fineCatalogError, FineCatalogError)
    BC_STATE(IdSet, fineWrites, FineWrites)

    // --- Club and hall times
    BC_STATE(bool, clubLoading, ClubLoading)
    BC_STATE(OptionalText, clubError, ClubError)
    BC_STATE(IdSet, clubWrites, ClubWrites)
    BC_STATE(bool, hallTimesLoading, HallTimesLoading)
    BC_STATE(OptionalText, hallTimesError, HallTimesError)

    // --- League
    BC_STATE(bool, leagueLoading, LeagueLoading)
    BC_STATE(OptionalText, leagueError, LeagueError)
    BC_STATE(bool, leagueWriting, LeagueWriting)

    // --- Referees
    BC_STATE(bool, refereeLicencesLoading, RefereeLicencesLoading)
    BC_STATE(OptionalText, refereeLicencesError, RefereeLicencesError)
    BC_STATE(IdSet, refereeLicenceWrites, RefereeLicenceWrites)
    BC_STATE(bool, refereeDutiesLoading, RefereeDutiesLoading)
    BC_STATE(OptionalText, refereeDutiesError, RefereeDutiesError)
    BC_STATE(IdSet, refereeDutyWrites, RefereeDutyWrites)

    // --- Event detail
    BC_STATE(IdMap<QString>, detailErrors, DetailErrors)
    BC_STATE(IdSet, loadingDetails, LoadingDetails)

    // --- Attendance
    BC_STATE(IdMap<QString>, attendeeErrors, AttendeeErrors)
    BC_STATE(IdSet, loadingAttendance, LoadingAttendance)
    BC_STATE(IdMap<QUuid>, attendanceVersions, AttendanceVersions)

    // --- Event writes and versions
    BC_STATE(IdSet, eventWrites, EventWrites)
    BC_STATE(IdMap<QUuid>, eventVersions, EventVersions)
    BC_STATE(QUuid, eventsVersion, EventsVersion)

    // --- Past events
    BC_STATE(OptionalText, pastEventsCursor, PastEventsCursor)
    BC_STATE(bool, pastEventsLoading, PastEventsLoading)
    BC_STATE(bool, pastEventsLoaded, PastEventsLoaded)
    BC_STATE(OptionalText, pastEventsError, PastEventsError)

    // --- Roster
    BC_STATE(bool, teammatesLoaded, TeammatesLoaded)
    BC_STATE(OptionalText, teammatesError, TeammatesError)
    BC_STATE(bool, rosterLoaded, RosterLoaded)
    BC_STATE(bool, rosterLoading, RosterLoading)
    BC_STATE(OptionalText, rosterError, RosterError)
    BC_STATE(IdSet, rosterWrites, RosterWrites)
    BC_STATE(QUuid, rosterVersion, RosterVersion)

    // --- Training players and groups
    BC_STATE(IdMap<QString>, trainingPlayerErrors, TrainingPlayerErrors)
    BC_STATE(IdSet, loadingTrainingPlayers, LoadingTrainingPlayers)
    BC_STATE(IdSet, generatingGroups, GeneratingGroups)

    // --- Team Points
    BC_STATE(IdMap<QString>, pointAwardErrors, PointAwardErrors)
    BC_STATE(IdSet, loadingPointAwards, LoadingPointAwards)
    BC_STATE(IdSet, savingPointAwards, SavingPointAwards)
    BC_STATE(IdMap<QUuid>, pointAwardVersions, PointAwardVersions)

    // --- Match ratings
    BC_STATE(bool, pendingMatchRatingsLoaded, PendingMatchRatingsLoaded)
    BC_STATE(IdMap<QString>, matchRatingErrors, MatchRatingErrors)
    BC_STATE(IdSet, loadingMatchRatings, LoadingMatchRatings)
    BC_STATE(IdSet, savingMatchRatings, SavingMatchRatings)
    BC_STATE(IdSet, savingMatchRatingExclusions, SavingMatchRatingExclusions)

    // --- Match plans
    BC_STATE(IdMap<QString>, matchPlanErrors, MatchPlanErrors)
    BC_STATE(IdSet, loadingMatchPlans, LoadingMatchPlans)
    BC_STATE(IdSet, matchPlanWrites, MatchPlanWrites)
    BC_STATE(IdMap<QDateTime>, offlineMatchPlans, OfflineMatchPlans)
    BC_STATE(bool, opponentsLoaded, OpponentsLoaded)

    // --- Notifications
    BC_STATE(OptionalText, notificationPreferencesError, NotificationPreferencesError)
    BC_STATE(OptionalText, pushDeviceToken, PushDeviceToken)
    BC_STATE(OptionalText, registeredPushToken, RegisteredPushToken)

    // --- Language
    BC_STATE(OptionalText, languagePreference, LanguagePreference)
    BC_STATE(bool, languagePreferenceLoaded, LanguagePreferenceLoaded)
    BC_STATE(bool, languageWriting, LanguageWriting)
    BC_STATE(OptionalText, languageError, LanguageError)
    BC_STATE(bool, languageRestartNeeded, LanguageRestartNeeded)

    // --- Guests
    BC_STATE(bool, guestHomeLoading, GuestHomeLoading)
    BC_STATE(OptionalText, guestHomeError, GuestHomeError)
    BC_STATE(QUuid, guestHomeRequest, GuestHomeRequest)
    BC_STATE(IdSet, guestAnswering, GuestAnswering)
    BC_STATE(IdSet, celebratedRanksUnlocks, CelebratedRanksUnlocks)

    // --- Device sessions
    BC_STATE(bool, sessionsLoaded, SessionsLoaded)
    BC_STATE(bool, sessionsLoading, SessionsLoading)
    BC_STATE(OptionalText, sessionsError, SessionsError)
    BC_STATE(OptionalText, currentSessionID, CurrentSessionID)

    // --- Sign-in, invitations and member takeover
    BC_STATE(OptionalText, authError, AuthError)
    BC_STATE(bool, authenticating, Authenticating)
    BC_STATE(OptionalText, qrToken, QrToken)
    BC_STATE(OptionalText, qrError, QrError)
    BC_STATE(bool, qrLoading, QrLoading)
    BC_STATE(bool, qrClaiming, QrClaiming)
    BC_STATE(bool, showEmailPrompt, ShowEmailPrompt)
    BC_STATE(bool, takeoverConfirming, TakeoverConfirming)
    BC_STATE(OptionalText, takeoverError, TakeoverError)
    BC_STATE(bool, signingOut, SigningOut)

    // --- Saves and revocations
    BC_STATE(IdSet, saving, Saving)
    BC_STATE(IdSet, revoking, Revoking)

    // --- Player covers
    BC_STATE(IdMap<QUrl>, playerCovers, PlayerCovers)
    BC_STATE(std::optional<QDateTime>, playerCoversLoadedAt, PlayerCoversLoadedAt)

    // --- Scope and start
    BC_STATE(QUuid, scope, Scope)
    BC_STATE(QUuid, accountScope, AccountScope)
    BC_STATE(bool, started, Started)
    BC_STATE(OptionalText, scoutingRemoteAuthorID, ScoutingRemoteAuthorID)

private:
    CoalescedLoads m_loads;
    QString m_matchScoutRoot;
};
