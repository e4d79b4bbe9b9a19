// Session start, restore, sign-in and the bootstrap install.
#include "store/AppStore.h"
#include "store/MatchScoutLibrary.h"
#include "video/LocalVideoLibrary.h"
#include "video/MatchVideoStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include <utility>

using namespace storesupport;

namespace {

bool isNoKeyring(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.isNoKeyring();
    } catch (...) {
        return false;
    }
}

bool isUnreadableSession(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.isUnreadableSession();
    } catch (...) {
        return false;
    }
}

} // namespace

void AppStore::prepareStart() {
    if (started() || std::exchange(m_startPrepared, true))
        return;
    m_api->prepareSignInService();
    m_api->prepareStoredSession();
}

QCoro::Task<void> AppStore::start() {
    if (started())
        co_return;
    setStarted(true);
    // The renewal of a stored session and a sign-in both need it: its round trip runs beside
    // the keyring's read and the window's first paint instead of after them.
    if (!std::exchange(m_startPrepared, true))
        m_api->prepareSignInService();
    co_await guarded(restoreSession());
}

QCoro::Task<std::optional<SessionTokens>> AppStore::storedTokens() {
    try {
        co_return co_await guarded(m_api->storage().load());
    } catch (...) {
        co_return std::nullopt; // a failed read counts as nothing stored
    }
}

QCoro::Task<void> AppStore::restoreSession() {
    if (authenticating())
        co_return;
    setScoutingRemoteAuthorID(std::nullopt);
    setAuthenticating(true);
    const QUuid account = accountScope();
    std::exception_ptr failure;
    try {
        // Read, then renewed: a session found is told before its renewal is awaited.
        const bool exists = co_await guarded(m_api->loadStoredSession());
        if (exists) {
            setResumingSession(true);
            // The install after the renewal first checks the local video access item: asked
            // for now, it is read while the renewal is out (and ahead of the renewed session's
            // save, which the keyring would otherwise run first), and the check answers from
            // memory. A failure here counts for nothing: the check asks again and reports it.
            m_background.keep([](std::shared_ptr<LocalVideoAccess> access) -> QCoro::Task<void> {
                try {
                    co_await access->load(); // outside the store: the access is held by the task
                } catch (...) {
                }
            }(m_localVideos->access()));
            co_await guarded(m_api->refreshSession());
        }
        bool pending = false;
        PendingPlayerQRClaim claim;
        if (exists) {
            // What the restore just read from the keyring, held in memory: no second read.
            const std::optional<SessionTokens> tokens = m_api->tokens();
            if (tokens && tokens->pendingPlayerQRClaim) {
                pending = true;
                claim = *tokens->pendingPlayerQRClaim;
            }
        }
        if (!exists) {
            setPhase(Phase::signedOut);
        } else if (pending) {
            setQrToken(claim.token);
            setQrLanding(claim.landing);
            std::exception_ptr claimFailure;
            try {
                co_await guarded(loadBootstrap());
                co_await guarded(m_api->clearPendingPlayerQRClaim());
                setQrToken(std::nullopt);
                setQrLanding(std::nullopt);
                const auto boot = bootstrap();
                setShowEmailPrompt(!boot || !boot->user.emailVerified);
            } catch (...) {
                claimFailure = std::current_exception();
            }
            if (claimFailure && isAPIError(claimFailure, APIError::Kind::accessDenied)) {
                // Refused: end the session for real so no live tokens stay stored; the
                // invitation itself stays open in qrToken and qrLanding.
                try {
                    co_await guarded(m_api->signOut());
                } catch (...) {
                    reportError(std::current_exception());
                }
                resetToSignedOut();
            } else if (claimFailure) {
                failure = claimFailure;
            }
        } else {
            co_await guarded(loadBootstrap());
        }
        // The refreshed tokens were saved beside the requests: a failed save is shown now.
        if (exists)
            co_await guarded(m_api->tokensSaved());
    } catch (...) {
        failure = std::current_exception();
    }
    setResumingSession(false);
    // Signed out while it waited: the reset released the guard and owns what shows.
    if (accountScope() != account)
        co_return;
    if (failure && isUnreadableSession(failure)) {
        // Reading it again reads the same bytes: the damaged item goes, and the person signs in
        // again, told why. A session still held in memory is ended at the service too.
        try {
            co_await guarded(m_api->signOut());
        } catch (...) {
            reportError(std::current_exception());
        }
        if (accountScope() != account)
            co_return;
        resetToSignedOut();
        setAuthError(APIError::userMessage(failure));
        co_return;
    }
    if (failure && isNoKeyring(failure))
        setPhase(Phase::signedOut); // nothing can have been kept: sign in, told what is missing
    if (failure)
        co_await guarded(recoveryFallback(failure));
    setAuthenticating(false);
}

QCoro::Task<void> AppStore::recoveryFallback(std::exception_ptr error) {
    handleSessionExpiry(error);
    setAuthError(APIError::userMessage(error));
    if (phase() == Phase::signedOut)
        co_return;
    setPhase(Phase::recovery);
    const auto tokens = co_await guarded(storedTokens());
    setScoutingRemoteAuthorID(tokens ? tokens->verifiedAccountID : std::nullopt);
    if (!tokens)
        co_return;
    const auto grants = co_await guarded(m_localVideos->activeGrants());
    if (grants.isEmpty())
        co_return;
    const QString accountID = grants.first().accountID;
    m_matchVideos->switchAccount(accountID);
    activateMatchScouts(accountID);
}

QCoro::Task<std::optional<APIContracts::Bootstrap>> AppStore::fetchBootstrap() {
    std::optional<APIContracts::Bootstrap> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await guarded(m_api->template bootstrap<APIContracts::Bootstrap>());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isServerError(failure, 409, QStringLiteral("OnboardingRequired"))) {
            co_await guarded(enterOnboarding());
            co_return std::nullopt;
        }
        if (isServerError(failure, 409, QStringLiteral("UnclaimedMemberConfirmationRequired"))) {
            co_await guarded(loadMemberTakeover());
            co_return std::nullopt;
        }
        std::rethrow_exception(failure);
    }
    co_return fetched;
}

QCoro::Task<void> AppStore::loadBootstrap() {
    std::optional<APIContracts::Bootstrap> fetched = co_await guarded(fetchBootstrap());
    if (fetched)
        co_await guarded(installBootstrap(std::move(*fetched)));
}

QCoro::Task<void> AppStore::refreshAccount() {
    const auto held = bootstrap();
    if (phase() != Phase::ready || !held)
        co_return;
    std::optional<APIContracts::Bootstrap> fetched = co_await guarded(fetchBootstrap());
    if (!fetched)
        co_return;
    // The held answer is what the server said at the start; only a change is installed.
    if (*fetched == *held || phase() != Phase::ready)
        co_return;
    if (const auto active = activeTeam(); active && std::any_of(fetched->teams.cbegin(), fetched->teams.cend(),
                                                                 [&](const Team& t) { return t.id == active->id; }))
        fetched->defaultTeamId = active->id;
    co_await guarded(installBootstrap(std::move(*fetched)));
}

QCoro::Task<void> AppStore::installBootstrap(APIContracts::Bootstrap boot) {
    QSet<QString> coachTeamIDs;
    for (const Team& team : boot.teams)
        if (team.isCoach(boot.user.role))
            coachTeamIDs.insert(team.id);
    // A readable item that can't be written fails the install: it may still be bound to
    // another account.
    const bool readable = co_await guarded(localVideoAccessReadable());
    if (readable)
        co_await guarded(m_localVideos->activateSession(boot.user.id, coachTeamIDs));

    const QString accountID = boot.user.id;
    const std::optional<Team> chosen = boot.initialTeam();
    const QString sessionID = boot.currentSessionId;

    // Another team than the one whose state is held (a claim, a takeover, onboarding or
    // a deletion changed the teams): forget that state and void its late answers before
    // the new team shows.
    const auto previous = activeTeam();
    const bool teamChanged = (previous ? std::optional(previous->id) : std::nullopt) !=
                             (chosen ? std::optional(chosen->id) : std::nullopt);
    if (teamChanged) {
        setScope(QUuid::createUuid());
        resetTeamState();
    }
    noteAccountTeams(accountID, boot.teams);
    m_serverBootstrap = ServerBootstrap{boot, m_now(), accountScope()};
    setScoutingRemoteAuthorID(accountID);
    m_matchVideos->switchAccount(accountID);
    activateMatchScouts(accountID);
    setCurrentSessionID(sessionID);
    setActiveTeam(chosen);
    // The team's loads start (their requests are handed to the network) before the new
    // bootstrap and phase are announced: the screens those rebuild take the main thread
    // in queued calls, and the requests would wait behind them. The loads read the team
    // and scope set above, and every answer arrives after the phase is set.
    QCoro::Task<void> loads = loadTeamData(administersClub(boot));
    setBootstrap(std::move(boot));
    setPhase(Phase::ready);
    co_await guarded(std::move(loads));
}

QCoro::Task<APIContracts::Bootstrap> AppStore::currentBootstrap() {
    const QDateTime now = m_now();
    if (m_serverBootstrap && m_serverBootstrap->accountScope == accountScope() && m_serverBootstrap->at <= now &&
        m_serverBootstrap->at.secsTo(now) < bootstrapFreshSeconds) {
        APIContracts::Bootstrap held = m_serverBootstrap->boot;
        co_return held;
    }
    const QUuid capturedAccount = accountScope();
    auto fetch = [this]() { return apiGet<APIContracts::Bootstrap>(QStringLiteral("bootstrap")); };
    APIContracts::Bootstrap fresh = co_await guarded(m_bootstrapFlight.run(std::move(fetch)));
    if (accountScope() == capturedAccount)
        m_serverBootstrap = ServerBootstrap{fresh, m_now(), capturedAccount};
    co_return fresh;
}

void AppStore::activateMatchScouts(QString accountID) {
    if (const auto library = matchScouts(); library && library->store().accountID() == accountID) {
        library->scheduleRetry(false);
        return;
    }
    if (const auto library = matchScouts())
        library->stop();
    QSettings settings; // this installation's identity, not the account's
    MatchScoutDraftStore drafts(m_matchScoutRoot, m_api->baseURL().toString(), accountID,
                                MatchScoutDraftStore::installationID(settings));
    // Scouting keeps each change in the draft's journal off the main thread.
    drafts.useJournal();
    QPointer<MatchVideoStore> videos = m_matchVideos.get();
    auto library = std::make_shared<MatchScoutLibrary>(std::move(drafts), m_api, [videos](QUuid jobID) -> std::optional<QString> {
        if (!videos)
            return std::nullopt;
        for (const auto& job : videos->jobs())
            if (job.id == jobID)
                return job.videoID;
        return std::nullopt;
    });
    setMatchScouts(library);
    library->scheduleRetry(false);
}

bool AppStore::isCoach() const {
    const auto boot = bootstrap();
    if (!boot)
        return false;
    const auto team = activeTeam();
    return team && team->isCoach(boot->user.role);
}

QCoro::Task<void> AppStore::authenticate(std::function<QCoro::Task<void>()> operation) {
    if (authenticating() || phase() == Phase::ready)
        co_return;
    setAuthenticating(true);
    setAuthError(std::nullopt);
    setScoutingRemoteAuthorID(std::nullopt);
    // The run lasts through the team's first loads; a sign-out meanwhile ends it (the reset
    // releases the guard), so the next person's sign-in is not refused by this one.
    const QUuid account = accountScope();
    std::exception_ptr failure;
    try {
        co_await guarded(lockLocalVideos());
        co_await guarded(operation());
        if (accountScope() != account)
            throw CancelledError();
        setPhase(Phase::recovery);
        co_await guarded(loadBootstrap());
        co_await guarded(m_api->tokensSaved());
    } catch (...) {
        failure = std::current_exception();
    }
    if (accountScope() != account)
        co_return;
    if (failure) {
        handleSessionExpiry(failure);
        setAuthError(APIError::userMessage(failure));
    }
    setAuthenticating(false);
}

QCoro::Task<void> AppStore::verify(QString email, QString code) {
    co_await guarded(m_api->signIn(email, code));
}

QCoro::Task<void> AppStore::verifyAndClaim(QString email, QString code, QString claimCode) {
    co_await guarded(m_api->signIn(email, code));
    std::exception_ptr failure;
    try {
        co_await guarded(m_api->claimLink(claimCode));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            co_await guarded(m_api->signOut());
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AppStore::selectTeam(Team team) {
    const auto boot = bootstrap();
    if (!boot)
        co_return;
    if (std::none_of(boot->teams.begin(), boot->teams.end(), [&](const Team& t) { return t.id == team.id; }))
        co_return;
    if (const auto current = activeTeam(); current && current->id == team.id)
        co_return;
    setScope(QUuid::createUuid());
    setActiveTeam(team);
    resetTeamState();
    co_await guarded(loadTeamData(isClubAdministrator()));
}

void AppStore::reportError(std::exception_ptr error) {
    (void)APIError::userMessage(error); // the one road to error tracking
}

QCoro::Task<bool> AppStore::localVideoAccessReadable() {
    try {
        co_await guarded(m_localVideos->access()->load());
        co_return true;
    } catch (...) {
        reportError(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> AppStore::lockLocalVideos() {
    const bool readable = co_await guarded(localVideoAccessReadable());
    if (!readable)
        co_return false;
    co_await guarded(m_localVideos->detachSession());
    co_return true;
}
