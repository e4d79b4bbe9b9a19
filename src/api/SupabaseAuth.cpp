/*
 * Signs users up, in and back in as coroutines over one shared transport. Calls to the service go
 * through supabasePost, which first takes the service address and key from loadConfiguration, then
 * sends JSON and turns failing statuses into APIError. Session replies are read by tokens. verify
 * alone has a second route, appReviewSignIn, which posts to the backend itself and so needs no
 * configuration. Concurrent calls share the cached configuration and the newest fetch of it.
 */
#include "api/SupabaseAuth.h"

#include "api/APIError.h"
#include "api/EmailAddress.h"
#include "api/URLSessionTransport.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An empty map gives "{}", which is the body signUp sends.
QByteArray jsonObject(const SupabaseAuth::Pairs& pairs) {
    QJsonObject object;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

SupabaseAuth::SupabaseAuth(QUrl apiOrigin, std::shared_ptr<HTTPTransport> transport)
    : m_apiOrigin(std::move(apiOrigin)), m_transport(std::move(transport)) {}

QUrl SupabaseAuth::backendURL(const QString& path) const {
    QUrl url = m_apiOrigin;
    QString base = url.path();
    if (!base.endsWith('/'))
        base += '/';
    url.setPath(base + path);
    return url;
}

bool SupabaseAuth::isAcceptableServiceURL(const QUrl& url, const QUrl& apiOrigin) {
    if (url.scheme() == u"https")
        return !url.host().isEmpty();
    // Plain http only to this machine, and only for a backend on this machine (the
    // development one): a real server never hands out a link to a local service.
    const bool localService = url.host() == u"localhost" || url.host() == u"127.0.0.1";
    // The origin test is wider than the one on `url`: an origin at "::1" counts as loopback, while
    // a service URL at "::1" is refused.
    return url.scheme() == u"http" && localService && apiOrigin.isValid() &&
           URLSessionTransport::isLoopbackHost(apiOrigin.host());
}

// None tells checkStatus to go on to the reply's own text.
std::optional<QString> SupabaseAuth::serverCode(const QString& errorCode) {
    if (errorCode == u"otp_expired")
        return QStringLiteral("InvalidVerificationCode");
    if (errorCode == u"over_email_send_rate_limit" || errorCode == u"over_request_rate_limit")
        return QStringLiteral("CodeRateLimited");
    if (errorCode == u"email_address_invalid")
        return QStringLiteral("InvalidEmail");
    return std::nullopt;
}

std::optional<QString> SupabaseAuth::lockedText(const QString& retryAfter) {
    bool valid = false;
    const qint64 seconds = retryAfter.trimmed().toLongLong(&valid);
    if (!valid || seconds <= 0)
        return std::nullopt;
    // Rounds up, so the text never promises too short a wait: 60 seconds give 1 minute, 61 give 2.
    // The date form of Retry-After is not a number and has already returned none.
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes == 1)
        return QStringLiteral("Too many wrong codes. Try again in a minute.");
    return QStringLiteral("Too many wrong codes. Try again in %1 minutes.").arg(minutes);
}

void SupabaseAuth::checkStatus(const HTTPResult& result) {
    if (result.status >= 200 && result.status <= 299)
        return;
    Failure failure;
    try {
        // The body may be no JSON at all, such as a proxy's HTML page; the status is then still
        // reported, with a general text.
        failure = coding::decode<Failure>(result.data, coding::wire());
    } catch (const std::exception&) {
        throw APIError::server(result.status, QStringLiteral("Please try again."));
    }
    // The lock text must come before serverCode, which maps the same code. With "Retry-After: 90"
    // the user reads "in 2 minutes"; without a usable header the error is "CodeRateLimited".
    if (failure.error_code) {
        // Too many wrong codes: the service says how long the address stays locked.
        if (*failure.error_code == u"over_request_rate_limit")
            if (const auto wait = result.header(QStringLiteral("Retry-After")))
                if (const auto text = lockedText(*wait))
                    throw APIError::server(result.status, *text);
        if (auto mapped = serverCode(*failure.error_code))
            throw APIError::server(result.status, *mapped);
    }
    // The first field present wins, so the order here is the order of preference.
    for (const auto* text : {&failure.msg, &failure.message, &failure.error_description, &failure.error}) {
        if (text->has_value())
            throw APIError::server(result.status, **text);
    }
    throw APIError::server(result.status, QStringLiteral("Please try again."));
}

SessionTokens SupabaseAuth::tokens(const QByteArray& body) {
    const Session session = coding::decode<Session>(body, coding::wire());
    // The reply says nothing of a verified account or a pending claim, so both start empty, after
    // a refresh too; a caller that wants to keep earlier values must carry them over.
    return SessionTokens{session.access_token, session.refresh_token, std::nullopt, std::nullopt};
}

QCoro::Task<SupabaseAuth::Configuration> SupabaseAuth::loadConfiguration() {
    // Return a copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    if (m_configuration)
        co_return Configuration(*m_configuration);
    // A finished fetch with nothing cached has failed, so a new one starts; one still running is
    // joined.
    if (m_configurationFetch.isFinished())
        m_configurationFetch = SharedTask<Configuration>(fetchConfiguration());
    // The local copy holds on to the fetch this call waits for, even if a later call replaces the
    // member meanwhile.
    const SharedTask<Configuration> fetch = m_configurationFetch;
    co_return co_await guarded(fetch.result());
}

QCoro::Task<SupabaseAuth::Configuration> SupabaseAuth::fetchConfiguration() {
    HTTPRequest request;
    request.url = backendURL(QStringLiteral("api/mobile/auth/config"));
    request.timeout = std::chrono::seconds(60);
    request.method = QStringLiteral("GET");
    // A local owner keeps the transport alive during the wait, even if this client is destroyed.
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    const HTTPResult result = co_await guarded(transport->send(request));
    checkStatus(result);
    Configuration configuration = coding::decode<Configuration>(result.data, coding::wire());
    // Checked before the cache is filled, so a refused address is never reused and the next call
    // fetches again.
    if (!isAcceptableServiceURL(configuration.url, m_apiOrigin))
        throw APIError::invalidResponse();
    m_configuration = configuration;
    co_return configuration;
}

QCoro::Task<QByteArray> SupabaseAuth::supabasePost(QString path, Pairs body, std::optional<QString> bearer,
                                                   bool refusalEndsSession, CancellationToken cancel) {
    const Configuration configuration = co_await guarded(loadConfiguration());
    QUrl base = configuration.url;
    if (!base.path().endsWith('/'))
        base.setPath(base.path() + '/');
    // Parsed as a URL reference, so a query in `path` survives, as refresh needs for
    // "token?grant_type=refresh_token".
    const QUrl url = base.resolved(QUrl(QStringLiteral("auth/v1/") + path));
    if (!url.isValid() || url.isRelative())
        throw APIError::invalidResponse();

    HTTPRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(60);
    request.method = QStringLiteral("POST");
    request.setHeader(QStringLiteral("apikey"), configuration.anonKey);
    request.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.setHeader(QStringLiteral("User-Agent"), QString::fromLatin1(userAgent));
    if (bearer)
        request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *bearer);
    request.body = jsonObject(body);
    // The token reaches only this POST, not the configuration fetch above, which other callers may
    // be waiting on.
    request.cancel = cancel;

    const std::shared_ptr<HTTPTransport> transport = m_transport;
    const HTTPResult result = co_await guarded(transport->send(request));
    // Must precede checkStatus, which would report these as plain server errors. Other failures,
    // such as 429 or 500, do not end the session.
    if (refusalEndsSession && (result.status == 400 || result.status == 401 || result.status == 403))
        throw APIError::sessionExpired();
    checkStatus(result);
    co_return result.data;
}

QCoro::Task<SessionTokens> SupabaseAuth::signUp() {
    const Pairs none;
    const std::optional<QString> noBearer;
    const QByteArray reply = co_await guarded(supabasePost(QStringLiteral("signup"), none, noBearer, false));
    co_return tokens(reply);
}

QCoro::Task<void> SupabaseAuth::requestCode(QString email) {
    Pairs body;
    body.insert(QStringLiteral("email"), EmailAddress::forSending(email));
    const std::optional<QString> noBearer;
    co_await guarded(supabasePost(QStringLiteral("otp"), body, noBearer, false));
}

QCoro::Task<SessionTokens> SupabaseAuth::verify(QString email, QString code) {
    Pairs body;
    body.insert(QStringLiteral("email"), EmailAddress::forSending(email));
    body.insert(QStringLiteral("token"), code);
    body.insert(QStringLiteral("type"), QStringLiteral("email"));
    // A coroutine cannot co_await inside a catch handler, so the refusal is kept here and the
    // fallback runs after the handler has ended.
    std::exception_ptr refusal;
    try {
        const std::optional<QString> noBearer;
        const QByteArray reply = co_await guarded(supabasePost(QStringLiteral("verify"), body, noBearer, false));
        co_return tokens(reply);
    } catch (const APIError& error) {
        // Only a 4xx answer leads to the fallback; a 5xx or an unusable configuration goes
        // straight to the caller.
        if (!error.isServer() || error.status() < 400 || error.status() > 499)
            throw;
        refusal = std::current_exception();
    }
    try {
        co_return co_await guarded(appReviewSignIn(body));
    } catch (...) {
        // The user learns why the service refused the code, not why the fallback did.
    }
    std::rethrow_exception(refusal);
}

QCoro::Task<SessionTokens> SupabaseAuth::refresh(QString refreshToken) {
    Pairs body;
    body.insert(QStringLiteral("refresh_token"), refreshToken);
    const std::optional<QString> noBearer;
    // The last argument makes a refused refresh token end the session.
    const QByteArray reply =
        co_await guarded(supabasePost(QStringLiteral("token?grant_type=refresh_token"), body, noBearer, true));
    co_return tokens(reply);
}

// Takes the same pairs verify sent to the service and expects a session reply of the same shape.
QCoro::Task<SessionTokens> SupabaseAuth::appReviewSignIn(Pairs body) {
    HTTPRequest request;
    request.url = backendURL(QStringLiteral("api/mobile/auth/app-review"));
    request.timeout = std::chrono::seconds(60);
    request.method = QStringLiteral("POST");
    request.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.setHeader(QStringLiteral("User-Agent"), QString::fromLatin1(userAgent));
    request.body = jsonObject(body);
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    const HTTPResult result = co_await guarded(transport->send(request));
    checkStatus(result);
    co_return tokens(result.data);
}
