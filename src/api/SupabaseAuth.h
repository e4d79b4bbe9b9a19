#pragma once
// Client of the e-mail one-time-code authentication service. Its requests go straight
// through the shared transport: no language header, no bearer token unless given,
// no refresh-and-retry.
#include "api/HTTPTransport.h"
#include "api/SessionTokens.h"
#include "base/async/Liveness.h"
#include "base/async/SharedTask.h"
#include "base/coding/Coding.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class SupabaseAuth {
public:
    // The backend's answer to "api/mobile/auth/config".
    struct Configuration {
        QUrl url;
        QString anonKey;
        bool operator==(const Configuration&) const = default;
        static constexpr auto coding = coding::fields(coding::field("url", &Configuration::url),
                                                      coding::field("anonKey", &Configuration::anonKey));
    };
    // The part of a session reply the client reads.
    struct Session {
        QString access_token;
        QString refresh_token;
        static constexpr auto coding = coding::fields(coding::field("access_token", &Session::access_token),
                                                      coding::field("refresh_token", &Session::refresh_token));
    };
    // The part of an error reply the client reads.
    struct Failure {
        std::optional<QString> error_code;
        std::optional<QString> msg;
        std::optional<QString> message;
        std::optional<QString> error_description;
        std::optional<QString> error;
        static constexpr auto coding = coding::fields(
            coding::field("error_code", &Failure::error_code), coding::field("msg", &Failure::msg),
            coding::field("message", &Failure::message),
            coding::field("error_description", &Failure::error_description), coding::field("error", &Failure::error));
    };
    using Pairs = QMap<QString, QString>;

    SupabaseAuth(QUrl apiOrigin, std::shared_ptr<HTTPTransport> transport);

    const QUrl& apiOrigin() const { return m_apiOrigin; }
    const std::optional<Configuration>& configuration() const { return m_configuration; }

    // Fetched once; a failed fetch leaves the cache empty so the next call tries again. A call
    // while a fetch is out waits for that fetch's outcome: one request, however many ask.
    QCoro::Task<Configuration> loadConfiguration();
    QCoro::Task<SessionTokens> signUp();
    QCoro::Task<void> requestCode(QString email);
    // Falls back to the backend's app-review sign-in when the service refuses with 4xx.
    QCoro::Task<SessionTokens> verify(QString email, QString code);
    // A refusal (400, 401, 403) is APIError::sessionExpired.
    QCoro::Task<SessionTokens> refresh(QString refreshToken);
    // `cancel` ends the exchange early (URLError::cancelled).
    QCoro::Task<QByteArray> supabasePost(QString path, Pairs body, std::optional<QString> bearer,
                                         bool refusalEndsSession, CancellationToken cancel = {});
    QCoro::Task<SessionTokens> appReviewSignIn(Pairs body);

    // Throws APIError::server for any status outside 200-299.
    static void checkStatus(const HTTPResult& result);
    // The backend code for a mapped service error code.
    static std::optional<QString> serverCode(const QString& errorCode);
    // The sentence for a lock that ends after "Retry-After" seconds, if it reads as such.
    static std::optional<QString> lockedText(const QString& retryAfter);
    // "https" anywhere; "http" only on "localhost" or "127.0.0.1", and only when the API
    // origin is itself on loopback.
    static bool isAcceptableServiceURL(const QUrl& url, const QUrl& apiOrigin);

    static constexpr auto userAgent = "Brindle for Linux (Desktop)";

private:
    // Every wait goes through guarded(): one that ends after this client is gone ends its
    // coroutine as cancelled instead of resuming it.
    template <class T>
    liveness_detail::Guarded<T> guarded(QCoro::Task<T> task) const {
        return m_liveness.guard(std::move(task));
    }
    QUrl backendURL(const QString& path) const;
    static SessionTokens tokens(const QByteArray& body);
    QCoro::Task<Configuration> fetchConfiguration();

    QUrl m_apiOrigin;
    std::shared_ptr<HTTPTransport> m_transport;
    std::optional<Configuration> m_configuration;
    SharedTask<Configuration> m_configurationFetch; // the newest fetch
    Liveness m_liveness;
};
