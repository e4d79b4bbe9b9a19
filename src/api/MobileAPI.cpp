#include "api/MobileAPI.h"
#include "base/async/OffMainThread.h"
#include "api/contracts/AccountReplies.h"

#include "api/URLError.h"
#include "base/PercentEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct ErrorBody {
    QString error;
    static constexpr auto coding = coding::fields(coding::field("error", &ErrorBody::error));
};

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

} // namespace

MobileAPI::MobileAPI(QUrl baseURL, std::optional<QUrl> webURL, std::shared_ptr<TokenStorage> storage,
                     std::shared_ptr<HTTPTransport> transport)
    : m_baseURL(std::move(baseURL)), m_webURL(webURL.value_or(m_baseURL)), m_storage(std::move(storage)),
      m_transport(std::move(transport)), m_auth(std::make_shared<SupabaseAuth>(m_baseURL, m_transport)),
      m_generation(QUuid::createUuid()) {}

MobileAPI::~MobileAPI() {
    // First: whatever resumes from here on (the refresh's waiters below included) ends
    // as cancelled without touching the client.
    m_liveness.end();
    if (m_refresh)
        m_refresh->cancel->cancel();
}

// ---------------------------------------------------------------------------------
// Building and sending

QString MobileAPI::pathSegment(const QString& identifier) {
    const std::optional<QString> encoded = percentEncodePathSegment(identifier);
    if (!encoded)
        throw APIError::invalidResponse();
    return *encoded;
}

QByteArray MobileAPI::encodeStringBody(const StringBody& body) {
    QJsonObject object;
    for (auto it = body.cbegin(); it != body.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QUrl MobileAPI::requestURL(const QString& path) const {
    QUrl base = m_baseURL;
    if (!base.path().endsWith('/'))
        base.setPath(base.path() + '/');
    const QUrl relative(QStringLiteral("api/mobile/") + path, QUrl::StrictMode);
    if (!relative.isValid() || !relative.isRelative())
        throw APIError::invalidResponse();
    const QUrl url = base.resolved(relative);
    // The bearer token is only ever sent to the API origin.
    if (!url.isValid() || !sameOrigin(url, m_baseURL))
        throw APIError::invalidResponse();
    return url;
}

HTTPRequest MobileAPI::buildRequest(const QString& path, const QString& method, const std::optional<QByteArray>& body,
                                    const Headers& headers, bool authorized) const {
    HTTPRequest request;
    request.url = requestURL(path);
    request.method = method;
    request.timeout = std::chrono::seconds(60);
    request.followRedirects = false;
    request.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.setHeader(QStringLiteral("Accept-Language"), acceptLanguageValue(preferredLanguages()));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setHeader(it.key(), it.value());
    if (authorized) {
        if (!m_tokens)
            throw APIError::sessionExpired();
        request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_tokens->accessToken);
    }
    // A public request never gets the session's bearer; a header the caller set itself stays.
    request.body = body;
    return request;
}

QCoro::Task<HTTPResult> MobileAPI::mapCancellation(QCoro::Task<HTTPResult> task) {
    try {
        co_return co_await std::move(task); // outside the client
    } catch (const URLError& error) {
        if (error.code() == URLError::cancelled)
            throw CancelledError();
        throw;
    }
}

void MobileAPI::validate(const QByteArray& body, int status) {
    if (status >= 200 && status <= 299)
        return;
    QString code = QStringLiteral("Please try again.");
    try {
        code = coding::decode<ErrorBody>(body, coding::wire()).error;
    } catch (const std::exception&) {
    }
    throw APIError::server(status, code);
}

QCoro::Task<HTTPResult> MobileAPI::sendOnce(QString path, QString method, std::optional<QByteArray> body,
                                            Headers headers, bool authorized) {
    const HTTPRequest request = buildRequest(path, method, body, headers, authorized);
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    HTTPResult result = co_await guarded(mapCancellation(transport->send(request)));
    if (!authorized)
        validate(result.data, result.status);
    co_return result;
}

QCoro::Task<HTTPResult> MobileAPI::send(QString path, QString method, std::optional<QByteArray> body,
                                        Headers headers) {
    const QUuid generation = m_generation;
    const std::optional<QString> sentToken =
        m_tokens ? std::optional<QString>(m_tokens->accessToken) : std::nullopt;

    HTTPResult first = co_await guarded(sendOnce(path, method, body, headers, true));
    if (first.status != 401) {
        if (m_generation != generation)
            throw CancelledError();
        if (first.status == 403)
            throw APIError::accessDenied();
        validate(first.data, first.status);
        co_return first;
    }

    // A request of an ended session is never sent again: another account's token would
    // carry it.
    if (m_generation != generation)
        throw CancelledError();
    // Refresh only when nobody replaced the token that was refused meanwhile.
    const std::optional<QString> heldToken =
        m_tokens ? std::optional<QString>(m_tokens->accessToken) : std::nullopt;
    if (heldToken == sentToken)
        co_await guarded(refreshSession());
    if (m_generation != generation)
        throw CancelledError();

    HTTPResult retry = co_await guarded(sendOnce(path, method, body, headers, true));
    if (m_generation != generation)
        throw CancelledError();
    if (retry.status == 401 || retry.status == 403)
        throw APIError::accessDenied();
    validate(retry.data, retry.status);
    co_return retry;
}

QCoro::Task<void> MobileAPI::sendDecoded(QString path, QString method, std::optional<QByteArray> body,
                                         std::function<void(const QByteArray&)> decode) {
    const Headers none;
    HTTPResult result = co_await guarded(send(std::move(path), std::move(method), std::move(body), none));
    auto work = [data = std::move(result.data), decode = std::move(decode)] { decode(data); };
    co_await guarded(offMainThread(std::move(work)));
}

QCoro::Task<HTTPResult> MobileAPI::sendRaw(HTTPRequest request) {
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    co_return co_await guarded(mapCancellation(transport->send(std::move(request))));
}

QCoro::Task<HTTPResult> MobileAPI::downloadRaw(HTTPRequest request, QString destination,
                                               std::optional<qint64> maxBytes) {
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    co_return co_await guarded(
        mapCancellation(transport->download(std::move(request), std::move(destination), maxBytes)));
}

// ---------------------------------------------------------------------------------
// Session

void MobileAPI::prepareSignInService() {
    // The fetch holds the auth client until it has ended.
    askBeside([auth = m_auth] { return auth->loadConfiguration(); });
}

void MobileAPI::prepareStoredSession() {
    askBeside([storage = m_storage] { return storage->load(); });
}

QCoro::Task<void> MobileAPI::refreshSession() {
    if (m_refresh) {
        const SharedTask<void> running = m_refresh->task;
        const CancellationToken token = m_refresh->cancel->token();
        co_await guarded(running.result(token));
        co_return;
    }
    if (!m_tokens)
        throw APIError::sessionExpired();

    const quint64 id = ++m_refreshCounter;
    auto cancel = std::make_shared<CancellationSource>();
    SharedTask<void> task(runRefresh(m_tokens->refreshToken, m_generation));
    m_refresh = RefreshSlot{id, task, cancel};
    std::exception_ptr failure;
    try {
        co_await guarded(task.result(cancel->token()));
    } catch (...) {
        failure = std::current_exception();
    }
    // Clear only our own slot: a reset may have put a newer refresh there meanwhile.
    if (m_refresh && m_refresh->id == id)
        m_refresh.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<SessionTokens>> MobileAPI::refreshedOrRefused(QString refreshToken) {
    try {
        const std::shared_ptr<SupabaseAuth> auth = m_auth;
        co_return co_await guarded(auth->refresh(refreshToken));
    } catch (const APIError& error) {
        if (error != APIError::sessionExpired())
            throw;
    } catch (const URLError& error) {
        if (error.code() == URLError::cancelled)
            throw CancelledError();
        throw;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SessionTokens>> MobileAPI::storedNow() {
    const std::shared_ptr<TokenStorage> storage = m_storage;
    try {
        co_return co_await guarded(storage->load());
    } catch (const CancelledError&) {
        throw;
    } catch (...) {
        co_return std::nullopt; // unreadable: nothing newer to go on
    }
}

QCoro::Task<void> MobileAPI::runRefresh(QString refreshToken, QUuid generation) {
    std::optional<SessionTokens> fresh = co_await guarded(refreshedOrRefused(refreshToken));
    if (m_generation != generation)
        throw CancelledError();
    if (!fresh) {
        // A refresh token is good for one refresh. Another program of this person's on the
        // same keyring (another login, another data folder) may have spent it and stored the
        // pair it got: the session goes on with that pair, when it is the same account's.
        const std::optional<SessionTokens> stored = co_await guarded(storedNow());
        if (m_generation != generation)
            throw CancelledError();
        const std::optional<QString> account = m_tokens ? m_tokens->verifiedAccountID : std::nullopt;
        if (stored && stored->refreshToken != refreshToken && stored->verifiedAccountID == account) {
            fresh = co_await guarded(refreshedOrRefused(stored->refreshToken));
            if (m_generation != generation)
                throw CancelledError();
        }
    }
    if (!fresh) {
        // The service refused the refresh token, and the keyring holds no newer one: the
        // session is over.
        m_tokens.reset();
        bool deleted = true;
        bool noKeyring = false; // kept for the text: it names what is missing
        const std::shared_ptr<TokenStorage> storage = m_storage;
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
        throw APIError::sessionExpired();
    }

    // The old refresh token is spent at the service: the new pair is the session from now
    // on, whether or not the keyring takes it.
    const std::optional<SessionTokens>& held = m_tokens;
    installAndSave(SessionTokens{fresh->accessToken, fresh->refreshToken, held ? held->verifiedAccountID : std::nullopt,
                                 held ? held->pendingPlayerQRClaim : std::nullopt});
}

void MobileAPI::installAndSave(SessionTokens next) {
    m_tokens = next;
    m_save = SharedTask<void>(runSave(std::move(next), m_generation));
}

QCoro::Task<void> MobileAPI::runSave(SessionTokens tokens, QUuid generation) {
    const std::shared_ptr<TokenStorage> storage = m_storage;
    try {
        co_await guarded(storage->save(tokens));
    } catch (const CancelledError&) {
        throw;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A failure of an ended session is nobody's to show.
        if (m_generation == generation) {
            if (tokensNotSaved)
                tokensNotSaved(failure);
            else
                (void)APIError::userMessage(failure);
        }
        throw;
    }
}

QCoro::Task<void> MobileAPI::tokensSaved() {
    if (!m_save.isValid())
        co_return;
    const SharedTask<void> newest = m_save;
    co_await guarded(newest.result());
}

QCoro::Task<void> MobileAPI::updateTokens(TokenChange change, QUuid generation, bool requireTokens) {
    for (;;) {
        if (m_generation != generation)
            throw CancelledError();
        if (requireTokens && !m_tokens)
            throw APIError::sessionExpired();
        const std::optional<SessionTokens> base = m_tokens;
        const SessionTokens next = change(base);
        const std::shared_ptr<TokenStorage> storage = m_storage;
        co_await guarded(storage->save(next));
        // The store runs operations in order: a sign-out that began during the save
        // deletes after it, so only the generation needs checking.
        if (m_generation != generation)
            throw CancelledError();
        if (m_tokens == base) {
            m_tokens = next;
            co_return;
        }
        // Another operation installed tokens during the save: apply the change on top.
    }
}

QCoro::Task<bool> MobileAPI::loadStoredSession() {
    const QUuid generation = m_generation;
    const std::shared_ptr<TokenStorage> storage = m_storage;
    std::optional<SessionTokens> stored = co_await guarded(storage->load());
    if (m_generation != generation)
        throw CancelledError();
    m_tokens = std::move(stored);
    co_return m_tokens.has_value();
}

QCoro::Task<bool> MobileAPI::restoreSession() {
    const bool found = co_await guarded(loadStoredSession());
    if (!found)
        co_return false;
    co_await guarded(refreshSession());
    co_return true;
}

void MobileAPI::resetSession() {
    m_tokens.reset();
    m_generation = QUuid::createUuid();
    if (m_refresh) {
        m_refresh->cancel->cancel();
        m_refresh.reset();
    }
}

QCoro::Task<void> MobileAPI::signOut() {
    const std::optional<SessionTokens> held = m_tokens;
    // Memory and the stored item go first, so nothing can still use the session while
    // the service is told; the service logout is best effort.
    resetSession();
    bool deleted = true;
    bool noKeyring = false; // kept for the text: it names what is missing
    const std::shared_ptr<TokenStorage> storage = m_storage;
    try {
        co_await guarded(storage->save(std::nullopt));
    } catch (const APIError& error) {
        deleted = false;
        noKeyring = error.isNoKeyring();
    } catch (...) {
        deleted = false;
    }
    if (held) {
        // Ends with the client: the keeper's token aborts the request when the client goes.
        // The request holds the auth client until it has ended.
        const std::shared_ptr<SupabaseAuth> auth = m_auth;
        const QString accessToken = held->accessToken;
        m_background.start([auth, accessToken](CancellationToken cancel) -> QCoro::Task<void> {
            try {
                const SupabaseAuth::Pairs none;
                // outside the client
                co_await auth->supabasePost(QStringLiteral("logout?scope=local"), none, accessToken, false, cancel);
            } catch (...) {
            }
        });
    }
    if (!deleted)
        throw noKeyring ? APIError::noKeyring() : APIError::storage();
}

QCoro::Task<MatchUpdates::Credentials> MobileAPI::realtimeCredentials() {
    co_await guarded(get<AccountReplies::Identified>(QStringLiteral("auth/me")));
    const std::shared_ptr<SupabaseAuth> auth = m_auth;
    const SupabaseAuth::Configuration configuration = co_await guarded(auth->loadConfiguration());
    if (!m_tokens)
        throw APIError::sessionExpired();
    co_return MatchUpdates::Credentials{configuration.url, configuration.anonKey, m_tokens->accessToken};
}
