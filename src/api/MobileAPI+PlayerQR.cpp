/*
 * Fetches the landing of a player QR code and claims it, signing up anonymously when there is no
 * session. claimPlayerQR first settles which session makes the claim: it resumes one with a
 * pending claim, refuses one without, or signs up anew. In the ways that go on, the claim has been
 * read from storage or saved there before the POST, so a later call can take up one that was cut
 * short. clearPendingPlayerQRClaim removes it from the session.
 */
#include "api/MobileAPI.h"
#include "base/async/OffMainThread.h"
#include "api/contracts/Account.h"
#include "api/contracts/AccountReplies.h"


QCoro::Task<PlayerQRLanding> MobileAPI::publicLanding(QString path) {
    const std::optional<QByteArray> noBody;
    const Headers none;
    const HTTPResult result = co_await guarded(sendOnce(path, QStringLiteral("GET"), noBody, none, false));
    // The lambda holds the bytes itself, since it runs on another thread.
    auto decode = [data = result.data] { return coding::decode<PlayerQRLanding>(data, coding::wire()); };
    co_return co_await guarded(offMainThread(std::move(decode)));
}

QCoro::Task<PlayerQRLanding> MobileAPI::playerQRLanding(QString token) {
    const QString path = QStringLiteral("player-qr/") + pathSegment(token);
    co_return co_await guarded(publicLanding(path));
}

QCoro::Task<void> MobileAPI::claimPlayerQR(QString token, PlayerQRLanding landing) {
    const QString path = QStringLiteral("player-qr/") + pathSegment(token);
    const PendingPlayerQRClaim claim{token, landing};

    // A store that cannot be read is no proof that no session exists: an anonymous
    // sign-up here could replace a real one, so the failure ends the claim.
    const std::shared_ptr<TokenStorage> storage = m_storage;
    const std::optional<SessionTokens> stored = co_await guarded(storage->load());

    if (stored && stored->pendingPlayerQRClaim) {
        if (!m_tokens)
            co_await guarded(restoreSession());
        if (stored->pendingPlayerQRClaim->token != token) {
            // Another QR code's claim is pending. Only an access denial from bootstrap lets the
            // new claim replace it; any other error ends the call. After a success nothing is
            // replaced here, and the check of storage below decides.
            bool established = false;
            try {
                co_await guarded(bootstrap<AccountReplies::WithAccount>());
                established = true;
            } catch (const APIError& error) {
                if (error != APIError::accessDenied())
                    throw;
            }
            if (!established) {
                if (!m_tokens || m_tokens->verifiedAccountID)
                    throw APIError::accessDenied();
                // updateTokens may run this again on a newer pair, so the tokens come from held.
                const TokenChange change = [claim](const std::optional<SessionTokens>& held) {
                    return SessionTokens{held->accessToken, held->refreshToken, std::nullopt, claim};
                };
                co_await guarded(updateTokens(change, m_generation, true));
            }
            const std::optional<SessionTokens> again = co_await guarded(storage->load());
            if (!again || !again->pendingPlayerQRClaim || again->pendingPlayerQRClaim->token != token)
                throw APIError::accessDenied();
        }
    } else if (stored || m_tokens) {
        // A signed-in account, stored or held in memory only (its save failed).
        throw APIError::accessDenied();
    } else {
        const QUuid generation = m_generation;
        const std::shared_ptr<SupabaseAuth> auth = m_auth;
        const SessionTokens anonymous = co_await guarded(auth->signUp());
        if (m_generation != generation)
            throw CancelledError();
        // Signing up takes a while, and another sign-in may have stored or installed a session
        // meanwhile. That one stays, and the anonymous tokens are dropped.
        const std::optional<SessionTokens> now = co_await guarded(storage->load());
        if (m_generation != generation || now || m_tokens)
            throw CancelledError();
        const SessionTokens next{anonymous.accessToken, anonymous.refreshToken, std::nullopt, claim};
        co_await guarded(storage->save(next));
        if (m_generation != generation)
            throw CancelledError();
        // Memory is filled last: a failed save or a session reset during it leaves no anonymous
        // session behind here.
        m_tokens = next;
    }

    const std::optional<StringBody> empty = StringBody();
    co_await guarded(request<AccountReplies::WithAccount>(path, QStringLiteral("POST"), empty));
}

QCoro::Task<void> MobileAPI::clearPendingPlayerQRClaim() {
    if (!m_tokens)
        throw APIError::sessionExpired();
    const TokenChange change = [](const std::optional<SessionTokens>& held) {
        SessionTokens next = *held;
        next.pendingPlayerQRClaim.reset();
        return next;
    };
    co_await guarded(updateTokens(change, m_generation, true));
}
