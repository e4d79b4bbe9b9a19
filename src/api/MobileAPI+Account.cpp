/*
 * Account calls of the client: signing in with an address and a code, changing and confirming the
 * account's email, claim links and the calendar feed. signIn and verifyAccountEmail share the
 * tokens, their storage and m_generation with the rest of the client. Both note the generation
 * before they ask the service and end as cancelled if it has changed by the time the reply is in,
 * so a late reply puts no tokens into a session that replaced theirs.
 */
#include "api/MobileAPI.h"
#include "api/EmailAddress.h"
#include "api/contracts/Account.h"
#include "api/contracts/AccountReplies.h"

namespace {

MobileAPI::StringBody emailBody(const QString& email) {
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("email"), EmailAddress::forSending(email));
    return body;
}

} // namespace

QCoro::Task<void> MobileAPI::signIn(QString email, QString code) {
    // With a new generation, requests of the old session that are still out end as cancelled in
    // send instead of being repeated with the new account's token.
    m_generation = QUuid::createUuid();
    if (m_refresh) {
        m_refresh->cancel->cancel();
        m_refresh.reset();
    }
    m_tokens.reset();
    bool deleted = true;
    bool noKeyring = false; // kept for the text: it names what is missing
    const std::shared_ptr<TokenStorage> storage = m_storage;
    // The old item goes before the code is tried: if it cannot be deleted, signing in stops here
    // and the code is not sent.
    try {
        co_await guarded(storage->save(std::nullopt));
    } catch (const APIError& error) {
        deleted = false;
        noKeyring = error.isNoKeyring();
    } catch (...) {
        deleted = false;
    }
    if (!deleted)
        throw noKeyring ? APIError::noKeyring() : APIError::storage();

    const QUuid generation = m_generation;
    const std::shared_ptr<SupabaseAuth> auth = m_auth;
    const SessionTokens verified = co_await guarded(auth->verify(email, code));
    if (m_generation != generation)
        throw CancelledError();
    // Storage comes before memory: a failed save throws here and leaves m_tokens empty.
    co_await guarded(storage->save(verified));
    // A sign-out that began during the save deleted after it: leave memory empty.
    if (m_generation != generation)
        throw CancelledError();
    m_tokens = verified;
}

void MobileAPI::adoptVerifiedAccount(const QString& accountID) {
    if (!m_tokens)
        throw APIError::sessionExpired();
    // Saved on every call, also when the identifier is already recorded.
    SessionTokens next = *m_tokens;
    // The copy keeps the token pair and a pending claim. installAndSave puts it in memory at once
    // and nobody waits for the save here, so a failed save shows only through tokensNotSaved or
    // tokensSaved().
    next.verifiedAccountID = accountID;
    installAndSave(std::move(next));
}

QCoro::Task<QString> MobileAPI::requestAccountEmail(QString email) {
    const std::optional<StringBody> body = emailBody(email);
    const AccountReplies::EmailRequested reply =
        co_await guarded(request<AccountReplies::EmailRequested>(QStringLiteral("auth/email"), QStringLiteral("POST"), body));
    co_return reply.pendingEmail;
}

QCoro::Task<void> MobileAPI::verifyAccountEmail(QString email, QString code) {
    const QUuid generation = m_generation;
    StringBody fields = emailBody(email);
    fields.insert(QStringLiteral("code"), code);
    const std::optional<StringBody> body = fields;
    const AccountReplies::EmailVerified reply =
        co_await guarded(request<AccountReplies::EmailVerified>(QStringLiteral("auth/email/verify"), QStringLiteral("POST"), body));
    if (m_generation != generation || !m_tokens || !m_tokens->verifiedAccountID)
        throw CancelledError();
    const AccountReplies::EmailVerified::Tokens fresh = reply.tokens;
    // held has a value, because updateTokens is told to require tokens. It calls this again when
    // the tokens were replaced during the save, so the identifier and the claim are read from held
    // and not captured beforehand.
    const TokenChange change = [fresh](const std::optional<SessionTokens>& held) {
        return SessionTokens{fresh.accessToken, fresh.refreshToken, held->verifiedAccountID,
                             held->pendingPlayerQRClaim};
    };
    co_await guarded(updateTokens(change, generation, true));
}

QCoro::Task<void> MobileAPI::confirmMemberTakeover() {
    const std::optional<StringBody> empty = StringBody();
    co_await guarded(request<AccountReplies::WithAccount>(QStringLiteral("auth/member-takeover"), QStringLiteral("POST"), empty));
}

QCoro::Task<PlayerQRLanding> MobileAPI::claimLinkLanding(QString token) {
    const QString path = QStringLiteral("claim/") + pathSegment(token);
    co_return co_await guarded(publicLanding(path));
}

QCoro::Task<QString> MobileAPI::checkClaimEmail(QString code, QString email) {
    const QString path = QStringLiteral("claim/") + pathSegment(code) + QStringLiteral("/email");
    const std::optional<QByteArray> body = encodeStringBody(emailBody(email));
    const Headers none;
    // Without authorization sendOnce checks the status itself: only a 2xx body reaches the
    // decoder, and a 401 throws at once, with no refresh and second try as in send.
    const HTTPResult result = co_await guarded(sendOnce(path, QStringLiteral("POST"), body, none, false));
    co_return coding::decode<AccountReplies::Email>(result.data, coding::wire()).email;
}

QCoro::Task<QString> MobileAPI::reserveClaimEmail(QString code, QString email) {
    const QString path = QStringLiteral("claim/") + pathSegment(code);
    const std::optional<QByteArray> body = encodeStringBody(emailBody(email));
    const Headers none;
    const HTTPResult result = co_await guarded(sendOnce(path, QStringLiteral("POST"), body, none, false));
    co_return coding::decode<AccountReplies::Email>(result.data, coding::wire()).email;
}

QCoro::Task<void> MobileAPI::claimLink(QString code) {
    const QString path = QStringLiteral("claim/") + pathSegment(code);
    const std::optional<StringBody> noBody;
    co_await guarded(request<AccountReplies::Identified>(path, QStringLiteral("POST"), noBody));
}

QCoro::Task<QUrl> MobileAPI::calendarFeedURL() {
    const AccountReplies::CalendarFeed feed = co_await guarded(get<AccountReplies::CalendarFeed>(QStringLiteral("account/calendar-feed")));
    const QUrl reference(feed.path);
    if (!reference.isValid())
        throw APIError::invalidResponse();
    QUrl url = m_baseURL.resolved(reference);
    if (!url.isValid() || url.isRelative())
        throw APIError::invalidResponse();
    // Calendar programs take webcal links as subscriptions: https becomes webcals, any other
    // scheme webcal.
    url.setScheme(url.scheme() == u"https" ? QStringLiteral("webcals") : QStringLiteral("webcal"));
    if (!url.isValid())
        throw APIError::invalidResponse();
    co_return url;
}
