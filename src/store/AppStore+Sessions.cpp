// Device sessions and signing out.
#include "store/AppStore.h"
#include "api/contracts/Success.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

// Lists the account's device sessions, revokes one of them, and signs this device out. Loading and
// revoking capture accountScope() before their request and compare it afterwards, so an answer
// that arrives after an account change neither fills the list nor shows an error. Signing out runs
// in a fixed order: local videos are locked, the push registration is removed, the service session
// is ended, and then the store is reset.
QCoro::Task<void> AppStore::loadSessions() {
    if (sessionsLoading())
        co_return;
    const QUuid captured = accountScope();
    setSessionsLoading(true);
    setSessionsError(std::nullopt);
    std::exception_ptr failure;
    try {
        auto answer = co_await guarded(apiGet<APIContracts::Sessions>(QStringLiteral("sessions")));
        if (accountScope() == captured) {
            setSessions(std::move(answer.sessions));
            setCurrentSessionID(answer.currentSessionId);
            setSessionsLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && accountScope() == captured) {
        if (const auto text = shownError(failure))
            setSessionsError(*text);
    }
    if (accountScope() == captured)
        setSessionsLoading(false);
}

QCoro::Task<void> AppStore::revokeSession(DeviceSession session) {
    const QString id = session.id;
    // The current session is never revoked here; signOut() ends it, with the video lock and the
    // reset that go with it.
    if (currentSessionID() && *currentSessionID() == id)
        co_return;
    if (session.status != QLatin1String("ACTIVE"))
        co_return;
    // The set holds the ids in flight: a second call for the same id returns, while different
    // sessions can be revoked side by side.
    if (revoking().contains(id))
        co_return;
    const QUuid captured = accountScope();
    editRevoking([&](IdSet& set) { set.insert(id); });
    setSessionsError(std::nullopt);
    std::exception_ptr failure;
    try {
        const auto answer = co_await guarded(apiSend<APIContracts::Success>(QStringLiteral("sessions/") + pathID(id),
                                                                    QStringLiteral("DELETE"), std::nullopt));
        // A server that answers without confirming has not revoked the access.
        if (!answer.success)
            throw APIError::server(409, QStringLiteral("Access not revoked. Please try again."));
        if (accountScope() == captured)
            editSessions([&](QList<DeviceSession>& list) {
                list.removeIf([&](const DeviceSession& s) { return s.id == id; });
            });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && accountScope() == captured) {
        handleSessionExpiry(failure);
        if (!isCancelled(failure)) {
            // The unconfirmed answer thrown above already carries the full sentence, so it is
            // shown as it is; prefixing it would say "Access not revoked." twice.
            const bool refused = isServerError(failure, 409, QStringLiteral("Access not revoked. Please try again."));
            setSessionsError(refused ? QStringLiteral("Access not revoked. Please try again.")
                                     : QStringLiteral("Access not revoked. ") + APIError::userMessage(failure));
        }
    }
    // Reached after success and failure alike, so a session whose revocation failed can be tried
    // again.
    editRevoking([&](IdSet& set) { set.remove(id); });
}

QCoro::Task<void> AppStore::signOut() {
    if (signingOut())
        co_return;
    setSigningOut(true);
    bool locked = true;
    try {
        // Only an exception stops the sign-out. When the access item can't be read,
        // lockLocalVideos() returns false without detaching, and that result is not looked at
        // here.
        co_await guarded(lockLocalVideos());
    } catch (...) {
        locked = false;
    }
    if (!locked) {
        setAuthError(QStringLiteral("Couldn't lock local video drafts. Please try signing out again."));
        setSigningOut(false);
        co_return;
    }
    // Done before the service sign-out, while the session the DELETE is sent under still exists.
    co_await guarded(unregisterPushDevice());
    std::exception_ptr failure;
    try {
        co_await guarded(m_api->signOut());
    } catch (...) {
        failure = std::current_exception();
    }
    // The reset does not depend on the service's answer: after a failed request the person is
    // still signed out here, with the error shown.
    resetToSignedOut();
    if (failure)
        setAuthError(APIError::userMessage(failure));
    else
        setAuthError(std::nullopt);
    setSigningOut(false);
}

QCoro::Task<void> AppStore::unregisterPushDevice() {
    const auto token = registeredPushToken();
    if (!token)
        co_return;
    // Cleared before the request, so an overlapping call finds no token and sends nothing.
    setRegisteredPushToken(std::nullopt);
    try {
        co_await guarded(m_api->send(QStringLiteral("notifications/devices/") + pathID(*token), QStringLiteral("DELETE")));
    } catch (...) {
        // The registration is gone locally; the server forgets stale tokens on its own.
    }
}
