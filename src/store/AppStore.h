#pragma once
// The one observable store of the signed-in application. Main thread only.
// Views read its properties (tracked bindable reads); its operations are the only
// writers. Operations live in per-feature files (AppStore+<Feature>.cpp).
#include "store/CoalescedLoads.h"

#include <QElapsedTimer>
#include <QHash>
#include <chrono>
#include "base/async/Liveness.h"
#include "store/StoreState.h"

#include "records/EventPositions.h"
#include "api/Notifications.h"
#include "records/PlayerQR.h"
#include "records/Team.h"
#include "api/contracts/AttendanceContracts.h"
#include "api/contracts/Bootstrap.h"
#include "api/contracts/DeletedLastTeam.h"
#include "api/contracts/Events.h"
#include "api/contracts/Mutation.h"
#include "api/contracts/TrainingPlayer.h"
#include "events/EventDetail.h"
#include "events/GuestHome.h"
#include "club/leagues/TeamLeague.h"
#include "api/contracts/TeamPointContracts.h"
#include "events/GuestInvitationSheet.h"
#include "base/async/SingleFlight.h"
#include "base/async/TaskKeeper.h"
#include "base/FieldMerge.h"
#include "events/EventDraft.h"
#include "records/TeamMember.h"
#include "club/FineContracts.h"
#include "matches/MatchPlanCache.h"
#include "matches/MatchPlanContracts.h"
#include "matches/MatchRatings.h"
#include "matches/PendingMatchRating.h"
#include "platform/NotificationPermission.h"
#include "squad/SquadContracts.h"
#include "squad/SquadRoute.h"
#include "store/StoreModels.h"
#include "store/ClaimLinkInvite.h"
#include "club/RefereeModels.h"
#include "club/HallClosures.h"
#include "club/HallTimes.h"

#include <functional>
#include <memory>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// The club's write inputs are only named here: the files that build them include their headers.
struct HallDraft;
struct HallSlotDraft;
struct RefereeDutyCandidate;
struct RefereeLicenceInput;
struct RefereedMatchInput;
// So are the answers that only operations hand back (the callers include their headers).
struct AccountDeletionSummary;
struct CardDefinition;
struct GuestLeaderboard;
struct GuestPool;
struct GuestShare;
struct HallMoveOption;
struct HallMoveOptions;
struct PredefinedGuest;
struct ScoutedMatch;
namespace AccountReplies {
struct Identity;
struct PushRegistration;
struct TeamCreated;
} // namespace AccountReplies
namespace LeagueLinking {
struct League;
struct Leagues;
struct Request;
} // namespace LeagueLinking
// The services the store holds are only named too (it keeps them behind pointers): a file that
// uses one includes its header. The store's own requests are defined in store/AppStoreRequests.h.
class LocalVideoLibrary;
class MatchScoutLibrary;
class MatchVideoStore;
class MobileAPI;
class ReviewCopyDownloads;
struct SessionTokens;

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
    // The text a failed operation shows: the session-expiry check runs first, and a
    // cancellation shows nothing.
    std::optional<QString> shownError(std::exception_ptr failure);

    // Bulk resets.
    void resetTeamState();
    void resetToSignedOut();

    // --- Phase, account and setup
    BC_STATE(Phase, phase, Phase)
    BC_STATE(OptionalText, onboardingEmail, OnboardingEmail)
    BC_STATE(bool, accountDeleted, AccountDeleted)
    // The team and club of a deleted last team; the onboarding phase shows its outcome.
    BC_STATE(std::optional<DeletedLastTeam>, deletedLastTeam, DeletedLastTeam)
    // The names of the teams the account was in when this computer last saw it and is no
    // longer (a coach removed it, or the team went elsewhere): told until dismissed.
    BC_STATE(QStringList, leftTeams, LeftTeams)
    BC_STATE(qint64, setupRevision, SetupRevision)

    // --- Upcoming events
    BC_STATE(bool, eventsLoaded, EventsLoaded)
    BC_STATE(bool, eventsLoading, EventsLoading)
    BC_STATE(OptionalText, eventsError, EventsError)
    // The list shown holds the first pages of a load whose later pages are still coming (or
    // failed: then `eventsError` says why): it is not yet the whole season.
    BC_STATE(bool, eventsPartial, EventsPartial)

    // --- Leaderboard
    BC_STATE(bool, ranksLoading, RanksLoading)
    BC_STATE(OptionalText, ranksError, RanksError)

    // --- Squad
    BC_STATE(bool, squadLoading, SquadLoading)
    BC_STATE(OptionalText, squadError, SquadError)
    BC_STATE(bool, squadWriting, SquadWriting)
    BC_STATE(bool, squadRouteLoading, SquadRouteLoading)
    BC_STATE(OptionalText, squadRouteError, SquadRouteError)
    BC_STATE(std::optional<SquadRoute>, squadRoute, SquadRoute)

    // --- Fines
    BC_STATE(bool, fineBoardLoading, FineBoardLoading)
    BC_STATE(OptionalText, fineBoardError, FineBoardError)
    BC_STATE(bool, fineCatalogLoaded, FineCatalogLoaded)
    BC_STATE(bool, fineCatalogLoading, FineCatalogLoading)
    BC_STATE(OptionalText, fineCatalogError, FineCatalogError)
    BC_STATE(IdSet, fineWrites, FineWrites)
    BC_STATE(QList<FineCatalogItem>, fineCatalog, FineCatalog)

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
    BC_STATE(std::optional<TeamLeague>, league, League)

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
    BC_STATE(IdMap<QList<PointAward>>, pointAwards, PointAwards)

    // --- Match ratings
    BC_STATE(bool, pendingMatchRatingsLoaded, PendingMatchRatingsLoaded)
    BC_STATE(IdMap<QString>, matchRatingErrors, MatchRatingErrors)
    BC_STATE(IdSet, loadingMatchRatings, LoadingMatchRatings)
    BC_STATE(IdSet, savingMatchRatings, SavingMatchRatings)
    BC_STATE(IdSet, savingMatchRatingExclusions, SavingMatchRatingExclusions)
    BC_STATE_ALWAYS(IdMap<MatchRatings>, matchRatings, MatchRatings)

    // --- Match plans
    BC_STATE(IdMap<QString>, matchPlanErrors, MatchPlanErrors)
    BC_STATE(IdSet, loadingMatchPlans, LoadingMatchPlans)
    BC_STATE(IdSet, matchPlanWrites, MatchPlanWrites)
    BC_STATE(IdMap<QDateTime>, offlineMatchPlans, OfflineMatchPlans)
    BC_STATE(bool, opponentsLoaded, OpponentsLoaded)
    BC_STATE(QList<MatchPlan::Opponent>, opponents, Opponents)

    // --- Notifications
    BC_STATE(std::optional<NotificationAuthorization>, notificationAuthorization, NotificationAuthorization)
    BC_STATE(std::optional<NotificationPreferences>, notificationPreferences, NotificationPreferences)
    BC_STATE(OptionalText, notificationPreferencesError, NotificationPreferencesError)
    BC_STATE(QSet<NotificationKind>, notificationPreferenceWrites, NotificationPreferenceWrites)
    BC_STATE(OptionalText, pushDeviceToken, PushDeviceToken)
    BC_STATE(OptionalText, registeredPushToken, RegisteredPushToken)

    // --- Language
    BC_STATE(OptionalText, languagePreference, LanguagePreference)
    BC_STATE(bool, languagePreferenceLoaded, LanguagePreferenceLoaded)
    BC_STATE(bool, languageWriting, LanguageWriting)
    BC_STATE(OptionalText, languageError, LanguageError)
    BC_STATE(bool, languageRestartNeeded, LanguageRestartNeeded)

    // --- Club, referee duties and licences
    BC_STATE(std::optional<Club>, club, Club)
    BC_STATE(std::optional<HallTimes>, hallTimes, HallTimes)
    BC_STATE(std::optional<PendingClosureDecision>, pendingClosureDecision, PendingClosureDecision)
    BC_STATE(std::optional<RefereeDuties>, refereeDuties, RefereeDuties)
    BC_STATE(std::optional<RefereeLicences>, refereeLicences, RefereeLicences)
    BC_STATE(QList<OwnRefereeDuty>, ownRefereeDuties, OwnRefereeDuties)
    BC_STATE(QList<OwnRefereeLicence>, ownRefereeLicences, OwnRefereeLicences)

    // --- Claim links and the pending notification route
    BC_STATE(std::optional<ClaimLinkInvite>, claimLink, ClaimLink)
    BC_STATE(std::optional<NotificationRoute>, pendingNotificationRoute, PendingNotificationRoute)

    // --- Guests
    BC_STATE(bool, guestHomeLoading, GuestHomeLoading)
    BC_STATE(OptionalText, guestHomeError, GuestHomeError)
    BC_STATE(QUuid, guestHomeRequest, GuestHomeRequest)
    BC_STATE(IdSet, guestAnswering, GuestAnswering)
    BC_STATE(IdSet, celebratedRanksUnlocks, CelebratedRanksUnlocks)
    BC_STATE(std::optional<GuestHome>, guestHome, GuestHome)
    BC_STATE(IdMap<GuestEventDetail>, guestEvents, GuestEvents)
    BC_STATE(IdMap<GuestInvitationSheet>, guestInvitations, GuestInvitations)

    // --- Device sessions
    BC_STATE(bool, sessionsLoaded, SessionsLoaded)
    BC_STATE(bool, sessionsLoading, SessionsLoading)
    BC_STATE(OptionalText, sessionsError, SessionsError)
    BC_STATE(OptionalText, currentSessionID, CurrentSessionID)

    // --- Sign-in, invitations and member takeover
    BC_STATE(OptionalText, authError, AuthError)
    BC_STATE(bool, authenticating, Authenticating)
    // A start found a stored session and is renewing it and loading its account: what
    // shows once it is in can be made meanwhile.
    BC_STATE(bool, resumingSession, ResumingSession)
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
public:
    // Loads the active team's cover pictures unless they are fresh (240 s) or a load runs
    // (then waits for it). Never throws.
    QCoro::Task<void> loadPlayerCovers(bool force);
    // Cover paths of the answer made absolute on the API origin, with "size=avatar".
    IdMap<QUrl> coverURLs(const QMap<QString, QString>& covers) const;
    // The one picture rule: the team cover of `userID`, else `image` as a URL. Tracked read.
    std::optional<QUrl> avatarURL(const std::optional<QString>& userID, const std::optional<QString>& image) const;
    static std::optional<QUrl> pictureURL(const std::optional<QString>& image);

private:
    SingleFlight<void> m_playerCoversFlight;
    QUuid m_playerCoversScope;
    // The latest bootstrap the server gave, when, and for which account scope (the coach
    // check of event details reads it instead of asking again).
    struct ServerBootstrap {
        APIContracts::Bootstrap boot;
        QDateTime at;
        QUuid accountScope;
    };
    std::optional<ServerBootstrap> m_serverBootstrap;
    SingleFlight<APIContracts::Bootstrap> m_bootstrapFlight;

    // --- Scope and start
    BC_STATE(QUuid, scope, Scope)
    BC_STATE(QUuid, accountScope, AccountScope)
    BC_STATE(bool, started, Started)
    BC_STATE(OptionalText, scoutingRemoteAuthorID, ScoutingRemoteAuthorID)

public:
    using Clock = std::function<QDateTime()>;
    using PositionsByUser = QHash<QString, EventPositions>;
    AppStore(std::shared_ptr<MobileAPI> api, std::shared_ptr<LocalVideoLibrary> localVideos,
             std::shared_ptr<MatchVideoStore> matchVideos, QString appSupport, QObject* parent = nullptr);

    MobileAPI& api() const { return *m_api; }
    // The client's web origin; empty for a store made without a client.
    QUrl webURL() const;
    LocalVideoLibrary& localVideos() const { return *m_localVideos; }
    // Review copies of match videos downloaded to this device, for this backend.
    ReviewCopyDownloads& reviewCopies() const { return *m_reviewCopies; }
    MatchVideoStore& matchVideos() const { return *m_matchVideos; }
    void setNow(Clock now) { m_now = std::move(now); }
    // The store's clock, which every time rule reads (tests set it).
    QDateTime now() const { return m_now(); }

    // Session start, restore and sign-in
    // What the start asks first, asked as soon as the program has made the store, while its
    // window is still being built: the stored session's read (the start's own read then finds
    // it in memory, or waits for it) and the sign-in service's configuration. It changes no
    // state; a failure here is met again by the start, and shown there.
    void prepareStart();
    QCoro::Task<void> start();
    QCoro::Task<void> restoreSession();
    QCoro::Task<void> loadBootstrap();
    // Who the account is now, asked again (the window's Refresh): a role or team that changed
    // elsewhere (a hand-over, a coach's change) arrives, while the active team stays where the
    // account keeps it. Nothing is reloaded when nothing changed.
    QCoro::Task<void> refreshAccount();
    // The server's bootstrap, or none once its answer moved the phase (onboarding, a member
    // takeover); other failures are thrown.
    QCoro::Task<std::optional<APIContracts::Bootstrap>> fetchBootstrap();
    void activateMatchScouts(QString accountID);
    bool isCoach() const;
    QCoro::Task<void> authenticate(std::function<QCoro::Task<void>()> operation);
    QCoro::Task<void> verify(QString email, QString code);
    QCoro::Task<void> verifyAndClaim(QString email, QString code, QString claimCode);
    // Sign-out and device sessions
    QCoro::Task<void> loadSessions();
    QCoro::Task<void> revokeSession(DeviceSession session);
    QCoro::Task<void> signOut();
    // Notification preferences, the system permission and this device's push registration
    QCoro::Task<void> loadNotificationPreferences();
    QCoro::Task<void> setNotificationPreference(NotificationKind kind, bool enabled);
    QCoro::Task<void> refreshNotificationAuthorization();
    QCoro::Task<void> registerPushDeviceIfNeeded();
    QCoro::Task<void> unregisterPushDevice();
    void endNotificationPreferenceWrite(NotificationKind kind, const QUuid& capturedScope);
    void setNotificationPermission(std::shared_ptr<NotificationPermission> permission);
    std::shared_ptr<NotificationPermission> notificationPermission() const { return m_notificationPermission; }
    // The kinds the notification settings offer: the referee kinds only to those they concern.
    QList<NotificationKind> availableNotificationKinds() const;
    // Adding a sign-in e-mail to an account without a confirmed one.
    QCoro::Task<void> requestOwnEmail(QString email);
    QCoro::Task<void> confirmOwnEmail(QString email, QString code);
    // Onboarding and member takeover
    QCoro::Task<void> enterOnboarding();
    // The notice of the teams left is read: it goes.
    void dismissLeftTeams() { setLeftTeams({}); }
    // The account's teams now, against those this computer knew it in: the missing ones
    // become `leftTeams` (unless this computer deleted them), and these are known from now.
    void noteAccountTeams(const QString& accountID, const QList<Team>& teams);
    // A team this computer deleted is not one the account was taken out of.
    void forgetKnownTeam(const QString& accountID, const QString& teamID);
    QCoro::Task<void> createTeam(QString name);
    QCoro::Task<void> checkForTeam();
    void forgetTeamSetup(const QString& teamID);
    // Where team-setup markers are kept: the application's settings unless a test gives its own.
    QSettings& setupDefaults();
    void setSetupDefaults(std::shared_ptr<QSettings> defaults) { m_setupDefaults = std::move(defaults); }
    QCoro::Task<void> loadMemberTakeover();
    QCoro::Task<void> confirmMemberTakeover();
    QCoro::Task<void> declineMemberTakeover();
    // Language preference (the "AppleLanguages" override lives in `languageDefaults()`)
    QCoro::Task<void> loadLanguagePreference();
    // Saves a new choice (a language code, or none for the system language).
    QCoro::Task<void> saveLanguagePreference(std::optional<QString> choice);
    static QStringList supportedLanguages();
    // A language's own name for itself, capitalised; the code when none is known.
    static QString languageDisplayName(const QString& code);
    static std::optional<QString> supportedLanguageCode(const std::optional<QString>& identifier);
    static void applyLanguageOverride(const std::optional<QString>& choice, QSettings& defaults);
    static bool languageNeedsRestart(const std::optional<QString>& choice, const QString& running,
                                     const QStringList& preferredLanguages);
    QSettings& languageDefaults();
    void setLanguageDefaults(std::shared_ptr<QSettings> defaults) { m_languageDefaults = std::move(defaults); }
    const QString& runningLanguage() const { return m_runningLanguage; }
    // Player QR invitations and claim links
    QCoro::Task<bool> isSignedInForPlayerQR();
    QCoro::Task<void> openPlayerQR(QUrl url);
    QCoro::Task<void> claimPlayerQR();
    QCoro::Task<bool> isSignedIn();
    // `forAccount`: the link waited through the sign-in of the account now signed in, which
    // is offered its place (`acceptClaimLink()`).
    QCoro::Task<void> openClaimLink(QUrl url, bool forAccount = false);
    // Gives the offered place to the signed-in account, then reads the account again.
    QCoro::Task<void> acceptClaimLink();
    QCoro::Task<QString> submitClaimLinkEmail(QString email);
    QCoro::Task<void> confirmClaimLinkCode(QString email, QString code);
    // Club rights, the club and its referees
    bool canManageClub() const;
    bool isClubAdministrator() const;
    static bool administersClub(const APIContracts::Bootstrap& boot);
    bool isAdmin() const { return isClubAdministrator(); }
    QString clubName() const;
    QCoro::Task<void> loadClub();
    QCoro::Task<void> fetchClub();
    QCoro::Task<void> loadOwnRefereeDuties();
    QCoro::Task<void> loadRefereeDuties();
    QCoro::Task<void> fetchRefereeDuties();
    qint64 openRefereeDutyCount() const;
    QCoro::Task<void> loadOwnRefereeLicences();
    QCoro::Task<void> loadRefereeLicences();
    QCoro::Task<void> fetchRefereeLicences();
    // Club changes: one write per key at a time; each reloads the club when it succeeds.
    QCoro::Task<void> createClubTeam(QString name);
    QCoro::Task<void> addCoach(QString teamID, QString personID);
    // "PUT" makes the person an administrator, "DELETE" removes them.
    QCoro::Task<void> changeAdministrator(QString personID, QString method);
    // Refereed matches of the duty board; each successful write reloads the board (and the
    // licence register when it is loaded).
    QCoro::Task<QList<RefereeDutyCandidate>> refereeDutyCandidates(QString day, QString time, RefereeDutyRole role,
                                                                   std::optional<RefereeLicenceLevel> minLevel);
    QCoro::Task<void> createRefereedMatch(RefereedMatchInput input);
    QCoro::Task<void> updateRefereedMatch(QString id, RefereedMatchInput input);
    // An edit of a match as its sheet opened it: what this person changed goes over the
    // match as saved now, a clash is asked with `ask`; a cancelled question saves nothing
    // and ends cancelled.
    QCoro::Task<void> saveRefereedMatchEdits(QString id, RefereedMatchInput opened, RefereedMatchInput input,
                                             fieldmerge::Asker ask);
    QCoro::Task<void> deleteRefereedMatch(QString id);
    // Licences of the register; a save merges the saved licence into the loaded register.
    QCoro::Task<void> createRefereeLicence(RefereeLicenceInput input);
    QCoro::Task<void> updateRefereeLicence(QString id, RefereeLicenceInput input);
    // As for a match: this person's changes over the licence as saved now.
    QCoro::Task<void> saveRefereeLicenceEdits(QString id, RefereeLicenceInput opened, RefereeLicenceInput input,
                                              fieldmerge::Asker ask);
    QCoro::Task<void> deleteRefereeLicence(QString id);
    void applySavedRefereeLicence(const RefereeLicences::Licence& saved);
    // The club's hall plan: the load (coalesced under "hallTimes", only for those who may
    // manage the club) and the writes to halls, hall times, series links and closures. Each
    // write needs a loaded plan that allows it and reloads the whole plan when it succeeds.
    QCoro::Task<void> loadHallTimes();
    QCoro::Task<void> fetchHallTimes();
    // The hall plan as the server holds it at this moment, past what is held here.
    QCoro::Task<HallTimes> hallTimesNow();
    // With `opened` (an existing record as its editor began from it), the hall plan is read as
    // saved now first and only the fields this person changed go over the record, `ask`
    // settling a field both changed.
    QCoro::Task<void> saveHall(std::optional<QString> id, HallDraft draft);
    QCoro::Task<void> saveHall(std::optional<QString> id, HallDraft draft, std::optional<HallDraft> opened,
                               fieldmerge::Asker ask);
    QCoro::Task<void> deleteHall(QString id);
    QCoro::Task<HallTimes::Slot> saveHallSlot(std::optional<QString> id, HallSlotDraft draft);
    QCoro::Task<HallTimes::Slot> saveHallSlot(std::optional<QString> id, HallSlotDraft draft,
                                              std::optional<HallSlotDraft> opened, fieldmerge::Asker ask);
    QCoro::Task<void> deleteHallSlot(QString id);
    QCoro::Task<void> linkSeries(QString slotID, std::optional<QString> seriesID);
    QCoro::Task<HallClosurePreview> previewHallClosure(HallClosureDraft draft);
    QCoro::Task<void> saveHallClosure(std::optional<QString> id, HallClosureDraft draft,
                                      std::optional<HallClosureDraft> opened = std::nullopt,
                                      fieldmerge::Asker ask = {});
    QCoro::Task<void> deleteHallClosure(QString id);
    // The shared guards. A key lives in its write set while its write runs; one that ends
    // after a team switch still gives its key back, one that ends after a sign-out leaves
    // the new session's keys alone.
    template <typename T>
    QCoro::Task<T> writeClub(QString key, std::function<QCoro::Task<T>()> operation);
    QCoro::Task<void> writeRefereeDuty(QString key, std::function<QCoro::Task<void>()> operation);
    template <typename T>
    QCoro::Task<T> writeRefereeLicence(QString key, std::function<QCoro::Task<T>()> operation);
    // A club record's edit laid over the record as saved now (read from `path`, picked by
    // `savedIn`; none when it went meanwhile, and then `mine` is sent as it is): what to send,
    // none when it is what is saved. A cancelled question ends cancelled.
    template <typename List, typename Input>
    QCoro::Task<std::pair<List, std::optional<Input>>>
    settledClubEdit(QString path, std::function<std::optional<Input>(const List&)> savedIn,
                    QList<fieldmerge::Field<Input>> fields, Input opened, Input mine, fieldmerge::Asker ask);
    // One of the store's write sets: the getter and setter of its keys.
    struct WriteSet {
        IdSet (AppStore::*get)() const;
        void (AppStore::*set)(IdSet);
    };
    // The keyed write the guards above share: takes `key` in `set` (refusing a second
    // write with it), runs `operation`, then `whileHeld` (if any) before giving the key back.
    template <typename T>
    QCoro::Task<T> writeKeyed(WriteSet set, QString key, std::function<QCoro::Task<T>()> operation,
                              std::function<QCoro::Task<void>()> whileHeld);
    // Ready with guest teams only (no team of its own).
    bool isGuestOnly() const;
    // Events of the next 14 days the signed-in account has not answered.
    QList<Event> eventsNeedingResponse() const;
    // Team selection and team data
    QCoro::Task<void> selectTeam(Team team);
    // The team's first loads, all started before any is awaited. `clubAdministrator`: the
    // account's rights as the bootstrap being installed gives them (it is announced after
    // these requests are on their way), for the club's duty board.
    QCoro::Task<void> loadTeamData(bool clubAdministrator);
    QCoro::Task<void> loadEvents();
    QCoro::Task<void> fetchEvents();
    QCoro::Task<void> loadEventDetail(QString eventID);
    // The details of several events, asked for at once: their grants are written together and
    // the answers they bring to the listed events in one change of the list.
    QCoro::Task<void> loadEventDetails(QStringList eventIDs);
    // Whether a screen that appears may take what the store holds instead of asking again:
    // it was loaded for this account and team, and nothing changed it since, within the last
    // `freshFor` (a start's loads are what its first screens show). A screen's own refresh
    // always asks.
    static constexpr std::chrono::milliseconds freshFor{10000};
    bool eventsFresh() const;
    bool pendingMatchRatingsFresh() const;
    bool eventDetailFresh(const QString& eventID) const;
    // A moment of the store's own clock, and whether the event's detail was answered for
    // this account and team since then (a refresh that loads the list has its first detail).
    qint64 answerClockMs() const { return m_sinceStart.elapsed(); }
    bool eventDetailAnsweredSince(const QString& eventID, qint64 sinceMs) const;
    QCoro::Task<void> loadLeaderboard();
    QCoro::Task<void> fetchLeaderboard();
    QCoro::Task<void> loadFineBoard();
    QCoro::Task<void> fetchFineBoard();
    // A coach's writes on the fine board; each reloads the board when it succeeded.
    QCoro::Task<void> issueFine(FineCatalogItem item, QList<QString> memberIDs, std::optional<qint64> quantity,
                                std::optional<QString> eventID, QString note);
    // `fine` as the editor opened it: the fine is read as saved now first and only what this
    // coach changed goes over it, `ask` settling a field both changed.
    QCoro::Task<void> editFine(FineBoard::Fine fine, std::optional<qint64> quantity, QString note,
                               fieldmerge::Asker ask = {});
    QCoro::Task<void> deleteFine(FineBoard::Fine fine);
    QCoro::Task<void> markFinePaid(FineBoard::Fine fine);
    QCoro::Task<void> waiveFine(FineBoard::Fine fine, QString reason);
    QCoro::Task<void> reopenFine(FineBoard::Fine fine);
    // Runs one fine or catalogue write under its key in `fineWrites` ("issue", a fine's or an
    // item's id); a key already there is refused. The result is the operation's.
    template <typename T> QCoro::Task<T> writeFine(QString key, std::function<QCoro::Task<T>()> operation) {
        auto result = std::make_shared<std::optional<T>>();
        const std::function<QCoro::Task<void>()> run = [operation, result]() -> QCoro::Task<void> {
            // outside the store: the lambda holds its own pointers and touches nothing of it
            *result = co_await operation();
        };
        co_await guarded(runFineWrite(key, run));
        T value = **result;
        co_return value;
    }
    void endFineWrite(const QString& key, const QUuid& capturedScope);
    // The team's fine catalogue (archived items too for a coach), and a coach's new, changed
    // (item given) and archived items; each write reloads the catalogue when it succeeded.
    QCoro::Task<void> loadFineCatalog();
    QCoro::Task<void> fetchFineCatalog();
    // An existing `item` is the entry as the editor opened it: the catalogue is read as saved now
    // first and only the fields this coach changed go over the entry, `ask` settling the rest.
    QCoro::Task<FineCatalogItem> saveFineCatalogItem(std::optional<FineCatalogItem> item, QString title,
                                                     QString description, qint64 defaultAmountCents,
                                                     std::optional<QString> unitLabel,
                                                     std::optional<qint64> paymentPeriodDays,
                                                     fieldmerge::Asker ask = {});
    QCoro::Task<void> archiveFineCatalogItem(FineCatalogItem item);
    // Attendance, responses and the match-rating gate
    QCoro::Task<void> loadAttendance(QString eventID);
    QCoro::Task<void> saveResponse(QString eventID, std::optional<QString> userID, ResponseStatus status, QString reason);
    std::optional<ResponseStatus> responseStatus(const Event& event) const;
    void invalidateEvent(QString eventID);
    void recordResponse(APIContracts::Mutation::Response response, QString eventID, std::optional<Attendee::Member> member);
    QList<AttendanceEntry> attendanceEntries(const QString& eventID) const;
    // A coach's past events of the active team, page by page, newest first.
    QCoro::Task<void> loadPastEvents(bool more);
    QCoro::Task<void> fetchPastEvents(bool more);
    // A coach's writes to one event: deletion, guests, positions, the event itself, hall moves
    QCoro::Task<void> deleteEvent(QString eventID);
    QCoro::Task<QList<PredefinedGuest>> loadEventGuests(QString eventID);
    QCoro::Task<void> addGuest(QString eventID, QString name);
    QCoro::Task<void> removeGuest(QString eventID, QString guestID);
    QCoro::Task<void> setEventPosition(QString eventID, QString userID, std::optional<QString> position);
    QCoro::Task<Event> saveEvent(EventDraft draft);
    // Reads the event as saved now and lays the draft's edits since `opened` onto it, so the body
    // saved next carries what another coach saved meanwhile; under the save's own checks and key.
    QCoro::Task<EventDraft::Merge> mergeEventEdits(EventDraft draft, EventDraft::Body opened);
    QCoro::Task<HallMoveOptions> loadHallMoveOptions(QString eventID);
    QCoro::Task<void> moveTraining(QString eventID, HallMoveOption option);
    // Throws unless a coach may write to the event now; changes nothing.
    void checkEventWrite(const QString& eventID) const;
    // Drops `key` from `eventWrites` only while the scope is still `capturedScope`.
    void finishEventWrite(const QString& key, const QUuid& capturedScope);
    // The active team's league as the league service publishes it; callers coalesce the load
    // under "league". Unlinking is a coach's and throws.
    QCoro::Task<void> loadLeague();
    QCoro::Task<void> unlinkLeague();
    // A coach's linking: the season's league catalogue, one league's teams and the link,
    // whose answer replaces `league`. Each throws accessDenied for a non-coach, unsent.
    QCoro::Task<LeagueLinking::Leagues> leagueCatalog();
    QCoro::Task<QList<TeamLeague::TeamRef>> leagueTeams(LeagueLinking::League league);
    QCoro::Task<void> linkLeague(LeagueLinking::Request request);

    // A coach's tools on a training: its players, the Team Points awards and the groups.
    // The loads never throw (failures land in the error maps); the writes throw.
    QCoro::Task<void> loadTrainingPlayers(QString eventID);
    QCoro::Task<void> loadPointAwards(QString eventID);
    // Why Team Points can't be given for the event yet: it has not begun (by its loaded
    // detail); none once it has, or while no detail is held.
    std::optional<QString> teamPointsNotYet(const QString& eventID) const;
    QCoro::Task<PointAward> awardPoints(QString eventID, QString userID, qint64 points);
    QCoro::Task<PointAward> correctPoints(QString eventID, QString userID, qint64 points, QString reason,
                                          qint64 expectedFinalPoints);
    // Groups of `groupSize` from the chosen players; the store keeps none of them.
    QCoro::Task<QList<TrainingGroup>> generateGroups(QString eventID, qint64 groupSize, IdSet userIDs);
    // Throws accessDenied unless a coach of the active team runs the event's training.
    void requireTrainingCoach(const QString& eventID) const;
    // Identifiers in the order of their Unicode code points.
    static QList<QString> sortedByCodePoints(const IdSet& ids);

    // Guests: the guest's own home and invited events; a coach's invitation of a training
    QCoro::Task<void> loadGuestHome();
    QCoro::Task<void> loadGuestEvent(QString eventID);
    QCoro::Task<GuestInvitationSheet> loadGuestInvitation(QString eventID);
    QCoro::Task<GuestInvitationState> answerGuestInvitation(QString eventID, GuestAnswer answer);
    QCoro::Task<void> leaveGuestTeam(QString teamID);
    QCoro::Task<GuestLeaderboard> loadGuestLeaderboard(QString teamID);
    // The guest's pool teams once a guest home is held, else the bootstrap's guest teams.
    QList<QString> guestTeamNames() const;
    // The first unlocked leaderboard team whose celebration the guest has not seen.
    std::optional<GuestTeam> pendingRanksUnlock() const;
    void markRanksUnlockCelebrated(const QString& teamID);
    QCoro::Task<GuestInvitationSheet> sendGuestInvitation(QString eventID, GuestInvitationDraft draft);
    QCoro::Task<qint64> remindGuestInvitation(QString eventID);
    QCoro::Task<GuestShare> shareGuestInvitation(QString eventID, QString guestID);
    // The active team's guest pool; a coach's only. Nothing of it is kept in the store.
    QCoro::Task<GuestPool> loadGuestPool();
    QCoro::Task<void> removeTeamGuest(QString guestID);
    QCoro::Task<std::optional<QString>> setTeamGuestPosition(QString guestID, std::optional<QString> position);
    // The position the list showed (`opened`) changed to `mine`, over the guest as saved now;
    // a clash is asked with `ask`. The position the guest keeps comes back.
    QCoro::Task<std::optional<QString>> saveGuestPositionEdit(QString guestID, std::optional<QString> opened,
                                                              std::optional<QString> mine, fieldmerge::Asker ask);
    QCoro::Task<PlayerQRInvitation> issueGuestLink(QString guestID, bool shared);
    QCoro::Task<TeamMember> convertGuest(QString guestID, std::optional<QString> name, std::optional<QString> position,
                                         QString jerseyNumber);
    // The roster: a coach's members of the active team, a player's teammates, and the
    // member writes. Every write names the member by its user id and holds one mark per
    // member (or "create", "convert-" + guest) in `rosterWrites` while it runs.
    QCoro::Task<void> loadRoster();
    QCoro::Task<void> loadTeammates();
    // True when `a` is placed before `b`: by name, else e-mail, else "Team member",
    // compared as file names are (case not decisive, digit runs by value).
    static bool rosterOrder(const TeamMember& a, const TeamMember& b);
    // Drops `key` from `rosterWrites` only while the scope is still `capturedScope`.
    void endRosterWrite(const QString& key, const QUuid& capturedScope);
    QCoro::Task<TeamMember> addPlayer(QString name, std::optional<QString> position, QString jerseyNumber,
                                      QString email);
    // The team's guests the add-player sheet offers to turn into players.
    QCoro::Task<QList<PredefinedGuest>> convertibleGuests();
    QCoro::Task<void> updatePositions(QString memberID, std::optional<QString> position,
                                      QList<QString> secondaryPositions);
    // A member's positions as the page showed them and as this coach changed them: each
    // position covered is a field of its own, laid over the member as saved now; a clash is
    // asked with `ask` (cancelled: nothing is sent and the call ends cancelled). The birth
    // year and the e-mail the same way.
    struct MemberPositions {
        std::optional<QString> position;
        QList<QString> secondaryPositions;
        bool operator==(const MemberPositions&) const = default;
    };
    QCoro::Task<void> savePositionEdits(QString memberID, MemberPositions opened, MemberPositions mine, fieldmerge::Asker ask);
    QCoro::Task<void> saveBirthYearEdit(QString memberID, std::optional<qint64> opened, std::optional<qint64> mine,
                                        fieldmerge::Asker ask);
    QCoro::Task<void> saveMemberEmailEdit(QString memberID, std::optional<QString> opened, std::optional<QString> mine,
                                          fieldmerge::Asker ask);
    // The member as saved at this moment, past any load; none once they left the team.
    QCoro::Task<std::optional<TeamMember>> savedRosterMember(QString memberID);
    QCoro::Task<void> removeMember(QString memberID);
    enum class ClaimLinkWrite { create, revoke };
    // Issues (or replaces) the member's invite link, or revokes it (then none).
    QCoro::Task<std::optional<TeamMemberClaimLink>> writeClaimLink(QString memberID, ClaimLinkWrite write);
    QCoro::Task<TeamMemberClaimLink> createClaimLink(QString memberID);
    QCoro::Task<std::optional<PlayerQRInvitation>> writePlayerQR(QString memberID, PlayerQRAction action);
    QCoro::Task<PlayerQRInvitation> createPlayerQR(QString memberID);
    QCoro::Task<PlayerQRInvitation> sharePlayerQR(QString memberID);
    QCoro::Task<PlayerQRInvitation> resetPlayerQR(QString memberID);
    // An unclaimed player's sign-in e-mail; none or blank removes it.
    QCoro::Task<void> saveMemberEmail(QString memberID, std::optional<QString> email);
    // The server's e-mail refusals as the coach's sentences; any other error unchanged.
    static std::exception_ptr memberEmailError(std::exception_ptr error);
    QCoro::Task<void> updateBirthYear(QString memberID, std::optional<qint64> birthYear);
    // Deleting the account, a coached team or the empty club, with the e-mailed code; a
    // coached team's members and handing it to a new coach. Failures reach the caller.
    QCoro::Task<QString> sendDeletionCode();
    // What deleting the account would touch (GET "account").
    QCoro::Task<AccountDeletionSummary> accountDeletionSummary();
    QCoro::Task<void> deleteAccount(QString code);
    QCoro::Task<void> deleteTeam(Team team, std::optional<QString> clubName, QString code);
    QCoro::Task<QList<TeamMember>> fetchTeamMembers(QString teamID);
    QCoro::Task<void> makeCoach(TeamMember member, QString teamID);
    QCoro::Task<void> deleteOrganization();
    // Signs the client out (a failed logout request is ignored), resets to signed out and
    // marks the account deleted.
    QCoro::Task<void> completeAccountDeletion();
    // Removes what this computer keeps of a deleted account: its training-plan drafts and
    // scouts on that server, its match video jobs and downloaded review copies, its training
    // recordings and their access grants, and its settings (team setup marks, unlocked guest
    // ranks). Throws only when the grants can't be removed from the keyring; the rest is gone.
    QCoro::Task<void> forgetAccountOnThisComputer(QString accountID, QString origin);
    // Match ratings: the pending list and its gate, a match's ratings, the own rating, exclusions
    QCoro::Task<void> loadPendingMatchRatings();
    std::optional<PendingMatchRating> blockingPendingMatchRating() const;
    std::optional<PendingMatchRating> blockingMatchRating(const Event& event) const;
    QCoro::Task<void> loadMatchRatings(QString eventID);
    QCoro::Task<void> saveMatchRating(QString eventID, MatchRating rating);
    QCoro::Task<void> setMatchRatingExclusion(QString eventID, QString userID, bool excluded);
    enum class MatchRatingMarks { loading, saving, exclusions };
    // Drops `key` from the guard set only while the scope is still `capturedScope`.
    void removeMark(const QString& key, MatchRatingMarks from, const QUuid& capturedScope);
    // Squad: home, weekly route, event cards and the three writes
    QCoro::Task<void> refreshSquad();
    QCoro::Task<void> loadSquad();
    QCoro::Task<void> loadSquadRoute();
    QCoro::Task<void> loadEventCards(QString eventID);
    QCoro::Task<void> refreshRanks();
    QCoro::Task<APIContracts::PackPurchase> openPack();
    QCoro::Task<CardDefinition> choosePackCard(QString offerId, int choiceIndex);
    QCoro::Task<void> activateCard(QString cardId, std::optional<QString> teammateId);
    enum class SquadFlag { loading, routeLoading, writing };
    // Clears the flag only while the scope is still `capturedScope`.
    void endSquadFlag(SquadFlag flag, const QUuid& capturedScope);
    // Match plans: the server's answer per event and the on-device copies of shared plans
    QCoro::Task<void> prefetchNextMatchPlan();
    QCoro::Task<void> loadMatchPlan(QString eventID);
    bool isUpcomingAttendedMatch(const Event& event, const QDateTime& now) const;
    void storeOfflineMatchPlan(std::optional<MatchPlan> plan, QString eventID);
    bool restoreOfflineMatchPlan(const QString& eventID);
    enum class MatchPlanFlag { loading, writes };
    void endMatchPlanFlag(MatchPlanFlag flag, const QString& eventID, const QUuid& capturedScope);
    const std::optional<MatchPlanCache>& matchPlanCache() const { return m_matchPlanCache; }
    // Starting a plan: the team's known opponents, the event's start options, the start.
    QCoro::Task<void> loadOpponents();
    QCoro::Task<MatchPlan::StartOptions> loadMatchPlanStartOptions(QString eventID);
    QCoro::Task<std::optional<MatchPlan::CopySource>> startMatchPlan(QString eventID, MatchPlan::OpponentChoice choice,
                                                                     QString matchNumber, bool startEmpty);
    // Runs one write of an event's plan under the per-event `matchPlanWrites` mark and keeps
    // the plan it returns (none after a deletion) as the event's plan.
    using MatchPlanWrite = std::function<QCoro::Task<std::optional<MatchPlan>>()>;
    QCoro::Task<void> writeMatchPlan(QString eventID, MatchPlanWrite operation);
    // The event's plan as the server holds it at this moment, past what is held here.
    QCoro::Task<std::optional<MatchPlan>> matchPlanNow(QString eventID);
    // The whole-plan writes, each run through writeMatchPlan, and the section save, which
    // returns who saved the section after `baseRevision`, if anybody.
    // With `opened` (the number the editor began from), a number another coach saved meanwhile
    // is kept unless this coach changed it too, when `ask` decides.
    QCoro::Task<void> saveMatchNumber(QString eventID, QString number, std::optional<QString> opened = std::nullopt,
                                      fieldmerge::Asker ask = {});
    QCoro::Task<void> shareMatchPlan(QString eventID);
    QCoro::Task<void> unshareMatchPlan(QString eventID);
    QCoro::Task<void> deleteMatchPlan(QString eventID);
    // With `opened` (the text the editor began from), the section is read as saved now first and
    // this person's edits are merged onto it, `ask` settling what both changed.
    QCoro::Task<std::optional<MatchPlan::Person>> saveMatchPlanSection(QString eventID, MatchPlan::SectionKey key,
                                                                       QString text,
                                                                       std::optional<qint64> baseRevision,
                                                                       std::optional<QString> opened = std::nullopt,
                                                                       fieldmerge::Asker ask = {});
    // Card requests: each sends one request and hands back its result with the change it
    // makes to the plan; one of the card write wrappers below applies that change.
    using MatchPlanChange = std::function<void(MatchPlan&)>;
    template <typename T> using MatchPlanCardResult = std::pair<T, MatchPlanChange>;
    QCoro::Task<MatchPlanCardResult<MatchPlan::Card>> createMatchPlanCard(QString eventID, MatchPlan::CardInput input);
    // With `opened` (the card's content as the editor began from it), the card is read as saved
    // now first and this person's changed fields are laid onto it, `ask` settling what both changed.
    QCoro::Task<MatchPlanCardResult<std::optional<MatchPlan::Person>>>
    saveMatchPlanCard(QString eventID, QString cardID, MatchPlan::CardInput input, qint64 baseRevision,
                      std::optional<MatchPlan::CardInput> opened = std::nullopt, fieldmerge::Asker ask = {});
    QCoro::Task<MatchPlanCardResult<MatchPlan::Card>> duplicateMatchPlanCard(QString eventID, QString cardID);
    QCoro::Task<MatchPlanChange> deleteMatchPlanCard(QString eventID, QString cardID);
    QCoro::Task<MatchPlanChange> reorderMatchPlanCards(QString eventID, QList<QString> cardIDs);
    // Card write wrappers: need a loaded plan the account may manage, share the plan's
    // write mark, apply the change to the plan held when the reply arrives.
    QCoro::Task<MatchPlan::Card>
    writeMatchPlanCard(QString eventID, std::function<QCoro::Task<MatchPlanCardResult<MatchPlan::Card>>()> operation);
    QCoro::Task<std::optional<MatchPlan::Person>> writeMatchPlanCardRevision(
        QString eventID,
        std::function<QCoro::Task<MatchPlanCardResult<std::optional<MatchPlan::Person>>>()> operation);
    QCoro::Task<void> writeMatchPlanCards(QString eventID, std::function<QCoro::Task<MatchPlanChange>()> operation);
    // Moves a card one place (-1 up, +1 down); quietly nothing at either end.
    QCoro::Task<void> moveMatchPlanCard(QString eventID, QString cardID, int offset);
    // Look-ups the plan screens keep in their own state.
    QCoro::Task<MatchPlanContracts::ScoutEvidence> loadScoutEvidence(QString eventID);
    QCoro::Task<QList<ScoutedMatch>> loadScoutedMatches();

    using Identity = AccountReplies::Identity;
    using Created = AccountReplies::TeamCreated;
    // A preference change: exactly one kind's code and its wanted state.
    struct Change {
        std::map<QString, bool> preferences;
        static constexpr auto coding = coding::fields(coding::field("preferences", &Change::preferences));
    };
    using Registration = AccountReplies::PushRegistration;

    // Typed state
    BC_STATE_ALWAYS(std::shared_ptr<MatchScoutLibrary>, matchScouts, MatchScouts)
    BC_STATE_ALWAYS(std::optional<APIContracts::Bootstrap>, bootstrap, Bootstrap)
    BC_STATE(std::optional<Team>, activeTeam, ActiveTeam)
    BC_STATE(QList<Event>, events, Events)
    BC_STATE_ALWAYS(std::optional<Leaderboard>, leaderboard, Leaderboard)
    BC_STATE(std::optional<SquadHome>, squad, Squad)
    BC_STATE(IdMap<EventSquadCards>, eventCards, EventCards)
    BC_STATE(std::optional<FineBoard>, fineBoard, FineBoard)
    BC_STATE_ALWAYS(IdMap<EventDetail>, details, Details)
    BC_STATE_ALWAYS(IdMap<QList<Attendee>>, attendees, Attendees)
    BC_STATE_ALWAYS(IdMap<QList<Attendee::Member>>, noResponse, NoResponse)
    BC_STATE(IdMap<PositionsByUser>, eventPositions, EventPositions)
    BC_STATE(QList<Event>, pastEvents, PastEvents)
    BC_STATE_ALWAYS(IdMap<QList<TrainingPlayer>>, trainingPlayers, TrainingPlayers)
    BC_STATE_ALWAYS(IdMap<APIContracts::Mutation::Response>, confirmedResponses, ConfirmedResponses)
    BC_STATE(QList<PendingMatchRating>, pendingMatchRatings, PendingMatchRatings)
    BC_STATE(std::optional<PendingMatchRating::Match>, latestMatch, LatestMatch)
    BC_STATE(IdMap<MatchPlanContracts::Read>, matchPlans, MatchPlans)
    BC_STATE_ALWAYS(QList<DeviceSession>, sessions, Sessions)
    BC_STATE(std::optional<PlayerQRLanding>, qrLanding, QrLanding)
    BC_STATE(std::optional<MemberTakeover>, memberTakeover, MemberTakeover)
    BC_STATE(QList<TeamMember>, teamMembers, TeamMembers)
    BC_STATE(QList<TeamMember>, teammates, Teammates)

private:
    // Every co_await in the store's coroutines goes through guarded(): once the store
    // is destroyed, a wait that ends (a request aborted on the way out, a late answer)
    // ends its coroutine as cancelled instead of resuming it into the dead store.
    template <typename T>
    liveness_detail::Guarded<T> guarded(QCoro::Task<T> task) const {
        return m_liveness.guard(std::move(task));
    }
    // Requests through the client (store/AppStoreRequests.h); the body is a string map.
    template <typename T>
    QCoro::Task<T> apiGet(QString path);
    template <typename T>
    QCoro::Task<T> apiSend(QString path, QString method, std::optional<QMap<QString, QString>> body);
    static std::optional<QUuid> versionOf(const IdMap<QUuid>& versions, const QString& id) {
        const auto found = versions.constFind(id);
        return found == versions.cend() ? std::nullopt : std::optional(*found);
    }
    static QList<Event> orderedEvents(QList<Event> gathered);
    static PositionsByUser positionsByUser(const QList<EventPositions>& positions);
    QString dayStartText() const;
    QCoro::Task<std::optional<SessionTokens>> storedTokens();
    QCoro::Task<void> recoveryFallback(std::exception_ptr error);
    QCoro::Task<void> installBootstrap(APIContracts::Bootstrap boot);
    // The account's bootstrap as the server gave it lately: the last one installed or
    // fetched, while it is younger than `bootstrapFreshSeconds` and of this account scope;
    // otherwise one fetched now, shared by every caller that asks while it runs.
    QCoro::Task<APIContracts::Bootstrap> currentBootstrap();
    void storeDetail(const QString& eventID, EventDetail detail);
    // The answers a listed event shows once its detail is held: the viewer's own, or none
    // (an empty list); nothing without a signed-in account.
    std::optional<QList<Event::SavedResponse>> listedResponses(const EventDetail& detail) const;
    // Replaces the answers shown on the listed event, when it is listed.
    void setListedResponses(const QString& eventID, QList<Event::SavedResponse> rsvps);
    // While a hold lives, listed answers wait and go into the list together as the last goes.
    std::shared_ptr<void> holdListedResponses();
    void writeListedResponses();
    void reportError(std::exception_ptr error);
    void failEventWrite(std::exception_ptr failure, const QString& key, const QUuid& capturedScope);
    void dropEvent(const QString& eventID);
    QCoro::Task<void> reloadAfterGuestChange(QString eventID, QUuid captured);
    // The active team's guest pool path ("teams/{t}/guests" and `rest`); a coach's only.
    QString guestPoolPath(const QString& rest) const;
    // Removes the event from `marks` only while the scope and the event's version are those
    // the operation began with; true when it was removed.
    bool clearEventMark(const QString& eventID, const QUuid& capturedScope, const std::optional<QUuid>& version,
                        const IdMap<QUuid>& versions, IdSet& marks) const;
    void clearSavingPointAwards(const QString& eventID, const QUuid& capturedScope);
    std::optional<QList<TrainingPlayer>> trainingPlayersOf(const QString& eventID) const;
    QCoro::Task<PointAward> savePointAward(QString eventID, QString userID, qint64 points, bool replacing,
                                           std::function<QCoro::Task<APIContracts::PointMutation>(QString)> send);
    void refreshRanksAfterAward();
    // A request whose reply body is not read.
    QCoro::Task<void> apiSendIgnoringReply(QString path, QString method);
    // A league link or unlink raises the writing flag; its end stores the answer (when there
    // is one) and lowers the flag, both only within the captured scope.
    QUuid beginLeagueWrite();
    void endLeagueWrite(const QUuid& captured, const TeamLeague* answer);
    // The path of the active team's league tail, for a coach; throws accessDenied otherwise.
    QString coachLeaguePath(const QString& tail) const;
    // The active team's path of a coach's roster member ("teams/{t}/members/{m}" and `rest`),
    // after the coach, team and member checks; throws accessDenied.
    QString rosterMemberPath(const QString& memberID, const QString& rest = {}) const;
    // The first roster member with this user id, if any.
    std::optional<TeamMember> rosterMember(const QString& memberID) const;
    // Changes the first roster member with this user id in place; nothing when it is gone.
    void editRosterMember(const QString& memberID, const std::function<void(TeamMember&)>& change);
    // One member write under `key`: refuses a marked key with 409 `busy`, runs `request`,
    // drops its answer after a team switch (cancellation), renews the roster version and
    // runs `apply`; the session-expiry check sees a failure while the scope holds.
    QCoro::Task<void> runRosterWrite(QString key, QString busy, std::function<QCoro::Task<void>()> request,
                                     std::function<QCoro::Task<void>()> apply);
    QCoro::Task<void> fetchRoster();
    QString checkedEventSaveKey(const EventDraft& draft) const;
    void storeSavedEvent(const Event& saved);
    QString checkedResponsePath(const QString& eventID, const std::optional<QString>& userID) const;
    void applySavedResponse(const APIContracts::Mutation::Response& rsvp, const QString& eventID);
    bool reloadsSquadFor(const QString& eventID) const;
    QCoro::Task<void> fetchEventCards(QString eventID);
    // Throws unless the account may manage the event's plan.
    void checkMatchPlanManage(const QString& eventID) const;
    QCoro::Task<void> runFineWrite(QString key, std::function<QCoro::Task<void>()> operation);
    QCoro::Task<void> refreshFineBoardAfterWrite();
    QCoro::Task<void> refreshFineCatalogAfterWrite();
    template <typename Reply, typename Body>
    QCoro::Task<void> sendFineChange(FineBoard::Fine fine, QString method, std::optional<QString> action,
                                     std::optional<Body> body);
    QCoro::Task<void> runMatchPlanCardWrite(QString eventID, std::function<QCoro::Task<MatchPlanChange>()> operation);
    QCoro::Task<std::optional<MatchPlan>> sendMatchPlanStart(QString eventID, MatchPlanContracts::Start body,
                                                             std::shared_ptr<std::optional<MatchPlan::CopySource>> copied);
    // Runs one squad write under the store-wide `squadWriting` flag.
    template <typename T>
    QCoro::Task<T> writeSquad(std::function<QCoro::Task<T>()> operation);
    // Whether the local video access item can be read now. An item that can't be read
    // or decoded opens no grant, so it must never hold up a sign-in, sign-out or
    // install: the failure is reported and the caller goes on without it.
    QCoro::Task<bool> localVideoAccessReadable();
    // Locks the local video drafts (no session account). False when the item can't be
    // read; throws when a readable item can't be written.
    QCoro::Task<bool> lockLocalVideos();
    // loadEventDetail, holding back the write of the grants asked for meanwhile (see
    // LocalVideoLibrary::holdGrantWrites) until it has asked for its own or knows it asks
    // for none.
    QCoro::Task<void> loadEventDetail(QString eventID, std::shared_ptr<void> grantHold);

    std::shared_ptr<MobileAPI> m_api;
    std::shared_ptr<LocalVideoLibrary> m_localVideos;
    std::shared_ptr<MatchVideoStore> m_matchVideos;
    std::shared_ptr<ReviewCopyDownloads> m_reviewCopies;
    Clock m_now = [] { return QDateTime::currentDateTime(); };
    std::optional<MatchPlanCache> m_matchPlanCache;
    std::shared_ptr<NotificationPermission> m_notificationPermission;
    std::shared_ptr<QSettings> m_setupDefaults;
    std::shared_ptr<QSettings> m_languageDefaults;
    QString m_runningLanguage = QStringLiteral("en");
    TaskKeeper m_background;
    bool m_startPrepared = false; // what the start asks first has been asked

private:
    Liveness m_liveness;
    CoalescedLoads m_loads;
    // Events whose detail was asked for again while a load of it ran.
    IdSet m_detailsAskedAgain;
    std::weak_ptr<void> m_listedResponsesHold;
    QHash<QString, QList<Event::SavedResponse>> m_heldListedResponses;
    // When each load last answered ("events", "ratings", "detail:" + id), with the scope and
    // the version of what it loaded then.
    struct Answered {
        QUuid scope;
        std::optional<QUuid> version;
        qint64 atMs = 0;
    };
    QHash<QString, Answered> m_answered;
    QElapsedTimer m_sinceStart;
    void noteAnswered(const QString& load, std::optional<QUuid> version);
    bool answeredFresh(const QString& load, std::optional<QUuid> version) const;
    QString m_matchScoutRoot;
};
