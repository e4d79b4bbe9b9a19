// The account's language preference, player QR invitations and claim links.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include "api/contracts/RequestBodies.h"
#include "base/async/Cancellation.h"

#include <QLocale>

using namespace storesupport;

namespace {
const QString alreadySignedIn = QStringLiteral("You’re already signed in. Sign out first to use this player invitation.");
// Apple platforms read this user default as an ordered list of languages, which is why a single
// code is still stored as a list.
const QString languagesKey = QStringLiteral("AppleLanguages");
} // namespace

// --- Language -------------------------------------------------------------------------

QStringList AppStore::supportedLanguages() {
    // Entries must be bare lowercase codes, because supportedLanguageCode() lowercases the first
    // subtag before it looks it up here.
    return {QStringLiteral("en")};
}

// Reduces an identifier to its first non-empty subtag: "en-GB" and "EN_us" both give "en", while
// "de-DE" gives "de", which is not in the list, so the result is nullopt. An empty string has no
// pieces and ends the same way.
std::optional<QString> AppStore::supportedLanguageCode(const std::optional<QString>& identifier) {
    if (!identifier)
        return std::nullopt;
    QString first;
    for (const QString& piece : identifier->split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts)) {
        first = piece.toLower();
        break;
    }
    if (first.isEmpty() || !supportedLanguages().contains(first))
        return std::nullopt;
    return first;
}

// An absent or unsupported choice removes the key instead of storing an empty list;
// saveLanguagePreference() relies on that when it tests whether the key exists.
void AppStore::applyLanguageOverride(const std::optional<QString>& choice, QSettings& defaults) {
    if (const auto code = supportedLanguageCode(choice))
        defaults.setValue(languagesKey, QStringList{*code});
    else
        defaults.remove(languagesKey);
}

// With no choice, preferred {"de-DE", "en-GB"} and running "en-US", the loop passes over German,
// takes "en", and the running language also reduces to "en", so no restart is needed.
bool AppStore::languageNeedsRestart(const std::optional<QString>& choice, const QString& running,
                                    const QStringList& preferredLanguages) {
    std::optional<QString> effective = supportedLanguageCode(choice);
    if (!effective) {
        // The best supported match for the preferred list; English when nothing matches.
        for (const QString& preferred : preferredLanguages) {
            const std::optional<QString> wanted = preferred;
            if (const auto code = supportedLanguageCode(wanted)) {
                effective = code;
                break;
            }
        }
        if (!effective)
            effective = QStringLiteral("en");
    }
    const std::optional<QString> runningText = running;
    // An unsupported running language keeps its full text, so running "de" compares unequal to
    // "en" and asks for a restart.
    const QString runningCode = supportedLanguageCode(runningText).value_or(running);
    return *effective != runningCode;
}

// Created on first use and then kept, so an instance already in place is used as it is. A
// default-constructed QSettings takes its location from the application's organization and name,
// which must be set by then.
QSettings& AppStore::languageDefaults() {
    if (!m_languageDefaults)
        m_languageDefaults = std::make_shared<QSettings>();
    return *m_languageDefaults;
}

// The language belongs to the account: only a sign-out (the account scope) voids an answer.
QCoro::Task<void> AppStore::loadLanguagePreference() {
    const QUuid account = accountScope();
    std::exception_ptr failure;
    try {
        const ::LanguagePreference answer = co_await guarded(apiSend<::LanguagePreference>(
            QStringLiteral("account/locale"), QStringLiteral("GET"), std::nullopt));
        if (accountScope() == account) {
            setLanguagePreference(answer.locale);
            setLanguagePreferenceLoaded(true);
            applyLanguageOverride(answer.locale, languageDefaults());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed load shows no error and leaves the loaded flag as it was; the failure only goes to
    // the session check.
    if (failure && accountScope() == account)
        handleSessionExpiry(failure);
}

// Shows the choice at once and rolls it back if the server refuses it. One write runs at a time: a
// call made during another returns without effect, so a late answer cannot overwrite a newer
// choice.
QCoro::Task<void> AppStore::saveLanguagePreference(std::optional<QString> choice) {
    if (languageWriting())
        co_return;
    const QUuid account = accountScope();
    const auto previous = languagePreference();
    setLanguagePreference(choice);
    setLanguageWriting(true);
    setLanguageError(std::nullopt);
    ::LanguageChange change{choice};
    std::exception_ptr failure;
    try {
        const ::LanguagePreference answer =
            co_await guarded(m_api->template requestWith<::LanguagePreference>(QStringLiteral("account/locale"),
                                                                                   QStringLiteral("PUT"), change));
        if (accountScope() == account) {
            // The server's answer replaces the choice, so the screen and the local override follow
            // what the account really holds.
            setLanguagePreference(answer.locale);
            applyLanguageOverride(answer.locale, languageDefaults());
            QStringList preferred = languageDefaults().value(languagesKey).toStringList();
            // Without an override in the settings, the system's own language list decides what the
            // next start would run in.
            if (!languageDefaults().contains(languagesKey))
                preferred = QLocale::system().uiLanguages();
            setLanguageRestartNeeded(languageNeedsRestart(languagePreference(), m_runningLanguage, preferred));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && accountScope() == account) {
        handleSessionExpiry(failure);
        setLanguagePreference(previous);
        // A cancelled write still restores the previous value but leaves no error text.
        if (!isCancelled(failure))
            setLanguageError(APIError::userMessage(failure));
    }
    // A team switch renews the scope but not the language state: end the write then too,
    // so later changes are not refused until sign-out. After a sign-out the reset has
    // cleared the flag already and a newer write may own it.
    if (accountScope() == account)
        setLanguageWriting(false);
}

// --- Player QR invitations --------------------------------------------------------------

QCoro::Task<bool> AppStore::isSignedInForPlayerQR() {
    // While the start or a sign-in is still running the answer is yes, so an invitation cannot
    // begin a claim beside it.
    if (phase() == Phase::starting || authenticating() || bootstrap())
        co_return true;
    std::optional<SessionTokens> tokens;
    try {
        tokens = co_await guarded(m_api->storage().load());
    } catch (...) {
        co_return false;
    }
    if (!tokens)
        co_return false;
    // Stored tokens alone do not prove a sign-in: with a claim still pending they count only once
    // an account ID has been verified.
    if (!tokens->pendingPlayerQRClaim)
        co_return true;
    co_return tokens->verifiedAccountID.has_value();
}

QCoro::Task<void> AppStore::openPlayerQR(QUrl url) {
    const auto found = m_api->linkToken(url, QStringLiteral("player-qr"));
    if (!found || qrClaiming())
        co_return;
    const QString token = *found;
    // The token is set before the first wait because later steps compare it with their own copy to
    // notice that another invitation has taken over.
    setQrToken(token);
    setQrLanding(std::nullopt);
    setQrError(std::nullopt);
    const bool signedIn = co_await guarded(isSignedInForPlayerQR());
    if (signedIn) {
        setQrError(alreadySignedIn);
        co_return;
    }
    const auto stored = co_await guarded(storedTokens());
    // Opening the same invitation again reuses the stored landing and skips the fetch.
    if (stored && stored->pendingPlayerQRClaim && stored->pendingPlayerQRClaim->token == token) {
        setQrLanding(stored->pendingPlayerQRClaim->landing);
        co_return;
    }
    // claimPlayerQR() refuses to start while this is set, so it cannot run in the middle of
    // settling the earlier claim.
    setQrLoading(true);
    const auto again = co_await guarded(storedTokens());
    bool loadLanding = true;
    if (again && again->pendingPlayerQRClaim) {
        // Settle the earlier claim first: it may already have given an account.
        std::exception_ptr failure;
        try {
            co_await guarded(loadBootstrap());
            // Cleared only after the bootstrap has loaded; if that load throws, the pending claim
            // stays stored and can be settled on a later attempt.
            co_await guarded(m_api->clearPendingPlayerQRClaim());
        } catch (...) {
            failure = std::current_exception();
        }
        // The earlier claim did lead to an account, so the new invitation is turned down like any
        // other opened while signed in.
        if (!failure) {
            const auto boot = bootstrap();
            setShowEmailPrompt(!boot || !boot->user.emailVerified);
            if (qrToken() == token)
                setQrError(alreadySignedIn);
            loadLanding = false;
        } else {
            // The failure was carried out of the catch block because C++ forbids co_await inside
            // one, and this read has to wait.
            const auto now = co_await guarded(storedTokens());
            const bool verified = now && now->verifiedAccountID;
            // Only a denial without a verified account shows that the earlier claim came to
            // nothing. Any other failure, such as a lost connection, leaves its outcome open, so
            // the new landing is not loaded and the error is shown.
            if (isAPIError(failure, APIError::Kind::accessDenied) && !verified) {
                // The earlier claim gave no account: go on with this invitation.
            } else {
                if (qrToken() == token)
                    setQrError(APIError::userMessage(failure));
                loadLanding = false;
            }
        }
    }
    if (loadLanding && qrToken() == token) {
        std::exception_ptr failure;
        try {
            PlayerQRLanding landing = co_await guarded(m_api->playerQRLanding(token));
            if (qrToken() == token)
                setQrLanding(std::move(landing));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && qrToken() == token)
            setQrError(APIError::userMessage(failure));
    }
    setQrLoading(false);
}

QCoro::Task<void> AppStore::claimPlayerQR() {
    if (qrClaiming() || qrLoading())
        co_return;
    const bool signedIn = co_await guarded(isSignedInForPlayerQR());
    const auto token = qrToken();
    const auto landing = qrLanding();
    // qrClaiming is tested again because two calls can both pass the first check while the sign-in
    // answer is awaited. Token and landing are read after that wait for the same reason: they may
    // have changed.
    if (signedIn || !token || !landing || landing->status != u"VALID" || qrClaiming())
        co_return;
    setQrClaiming(true);
    setQrError(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await guarded(m_api->claimPlayerQR(*token, *landing));
        co_await guarded(loadBootstrap());
        co_await guarded(m_api->clearPendingPlayerQRClaim());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        setQrToken(std::nullopt);
        setQrLanding(std::nullopt);
        const auto boot = bootstrap();
        setShowEmailPrompt(!boot || !boot->user.emailVerified);
    } else {
        // Token and landing stay in place after a failure, so the same invitation can be claimed
        // again.
        setQrError(APIError::userMessage(failure));
    }
    setQrClaiming(false);
}

// --- Claim links ------------------------------------------------------------------------

QCoro::Task<bool> AppStore::isSignedIn() {
    // Unlike the player QR check, a sign-in in progress counts as not signed in here, and stored
    // tokens count even with a claim pending.
    if (authenticating())
        co_return false;
    if (phase() == Phase::starting || bootstrap())
        co_return true;
    try {
        const auto tokens = co_await guarded(m_api->storage().load());
        co_return tokens.has_value();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> AppStore::openClaimLink(QUrl url, bool forAccount) {
    const auto found = m_api->linkToken(url, QStringLiteral("claim"));
    if (!found || authenticating())
        co_return;
    const QString token = *found;
    ClaimLinkInvite invite;
    invite.token = token;
    invite.forAccount = forAccount;
    // The link is held before the sign-in check, so it stays available when the next return ends
    // the work without loading a landing.
    setClaimLink(invite);
    setAuthError(std::nullopt);
    const bool signedIn = co_await guarded(isSignedIn());
    if (signedIn && !forAccount)
        co_return;
    // The link can be cleared or replaced during any wait. The edits below dereference the
    // optional unchecked, so each must directly follow this test with no co_await between.
    auto sameLink = [this, token] {
        const auto held = claimLink();
        return held && held->token == token;
    };
    if (!sameLink())
        co_return;
    editClaimLink([](std::optional<ClaimLinkInvite>& held) { held->loading = true; });
    std::exception_ptr failure;
    try {
        PlayerQRLanding landing = co_await guarded(m_api->claimLinkLanding(token));
        if (sameLink())
            editClaimLink([&](std::optional<ClaimLinkInvite>& held) {
                held->landing = std::move(landing);
                held->loading = false;
            });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && sameLink()) {
        const QString text = APIError::userMessage(failure);
        editClaimLink([&](std::optional<ClaimLinkInvite>& held) {
            held->error = text;
            held->loading = false;
        });
    }
}

QCoro::Task<void> AppStore::acceptClaimLink() {
    const auto held = claimLink();
    // Only an account that is signed in takes a place: ready, or still without a team.
    const bool signedIn = (phase() == Phase::ready && bootstrap()) || phase() == Phase::onboarding;
    // The landing is not required here; claiming blocks a second accept while one is running.
    if (!held || !held->forAccount || held->claiming || authenticating() || !signedIn)
        co_return;
    const QString token = held->token;
    auto sameLink = [this, token] {
        const auto now = claimLink();
        return now && now->token == token;
    };
    editClaimLink([](std::optional<ClaimLinkInvite>& link) {
        link->claiming = true;
        link->error.reset();
    });
    std::exception_ptr failure;
    try {
        co_await guarded(m_api->claimLink(token));
        // The account now holds the place: its teams are read again (onboarding ends in the
        // place's team; a signed-in window gains the team beside the one it shows).
        if (phase() == Phase::ready)
            co_await guarded(refreshAccount());
        else
            co_await guarded(loadBootstrap());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sameLink())
        co_return; // signed out or replaced meanwhile
    if (!failure) {
        setClaimLink(std::nullopt);
        co_return;
    }
    handleSessionExpiry(failure);
    // Tested again because handling an expired session can end in a sign-out that drops the link,
    // and the edit below needs it.
    if (!sameLink())
        co_return;
    const QString text = APIError::userMessage(failure);
    editClaimLink([&](std::optional<ClaimLinkInvite>& link) {
        link->claiming = false;
        link->error = text;
    });
}

// Returns the address the code was sent to, which is the one the server gave back and may differ
// from the typed one. Failures reach the caller as exceptions.
QCoro::Task<QString> AppStore::submitClaimLinkEmail(QString email) {
    if (!claimLink())
        throw APIError::accessDenied();
    const bool signedIn = co_await guarded(isSignedIn());
    const auto held = claimLink();
    if (signedIn || !held)
        throw APIError::accessDenied();
    const QString token = held->token;
    const QString address = email.trimmed();
    QString kept;
    bool reserved = false;
    std::exception_ptr failure;
    try {
        kept = co_await guarded(m_api->checkClaimEmail(token, address));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A 404 naming ClaimLinkNotFound concerns the link itself and is passed on. Any other 404
        // leads to reserving the address for this link.
        if (isServerStatus(failure, 404) && !isServerError(failure, 404, QStringLiteral("ClaimLinkNotFound"))) {
            kept = co_await guarded(m_api->reserveClaimEmail(token, address));
            reserved = true;
        } else {
            std::rethrow_exception(failure);
        }
    }
    const auto now = claimLink();
    if (!now || now->token != token)
        throw CancelledError();
    // Recorded before the code is requested, since confirmClaimLinkCode() chooses its path by this
    // flag.
    editClaimLink([reserved](std::optional<ClaimLinkInvite>& link) { link->emailReserved = reserved; });
    co_await guarded(m_api->supabaseAuth().requestCode(kept));
    co_return kept;
}

QCoro::Task<void> AppStore::confirmClaimLinkCode(QString email, QString code) {
    const auto held = claimLink();
    if (!held)
        co_return;
    // A reserved address needs only the sign-in; otherwise the claim is made together with it,
    // using the token from the link held at the start.
    if (held->emailReserved) {
        std::function<QCoro::Task<void>()> signIn = [this, email, code]() { return verify(email, code); };
        co_await guarded(authenticate(signIn));
    } else {
        const QString token = held->token;
        std::function<QCoro::Task<void>()> signInAndClaim = [this, email, code, token]() {
            return verifyAndClaim(email, code, token);
        };
        co_await guarded(authenticate(signInAndClaim));
    }
    // A sign-in that leaves the phase signed out keeps the link, so another code can be tried.
    if (phase() != Phase::signedOut)
        setClaimLink(std::nullopt);
}

// Needs a loaded account with no teams of its own and at least one guest team; an absent guest
// list counts as none.
bool AppStore::isGuestOnly() const {
    const auto boot = bootstrap();
    return phase() == Phase::ready && boot && boot->teams.isEmpty() && boot->guestTeams &&
           !boot->guestTeams->isEmpty();
}

QList<Event> AppStore::eventsNeedingResponse() const {
    QList<Event> open;
    if (!bootstrap())
        return open;
    const QDateTime now = m_now();
    // 1209600 seconds are 14 days. An event exactly at the horizon is included, one starting
    // exactly now is not, and the order of events() is kept.
    const QDateTime horizon = now.addSecs(1209600);
    for (const Event& event : events())
        if (event.date > now && event.date <= horizon && !responseStatus(event))
            open.append(event);
    return open;
}
