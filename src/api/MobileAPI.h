#pragma once
// The one client of the backend REST API: builds every request under
// "<origin>/api/mobile/", signs it with the session's bearer token, refreshes the
// token pair once for all callers on a 401 and retries once, turns failures into
// APIError, and holds the session (tokens mirrored in the token storage, and a
// generation that voids results of a superseded session).
//
// Confined to the main thread. Cancellation (a superseded session, a cancelled
// transfer, the client destroyed while the operation waits) ends an operation with
// CancelledError.
#include "api/AcceptLanguage.h"
#include "api/APIError.h"
#include "api/HTTPTransport.h"
#include "api/MatchUpdatesCredentials.h"
#include "records/PlayerQR.h"
#include "api/SessionTokens.h"
#include "api/SupabaseAuth.h"
#include "api/TokenStorage.h"
#include "api/WebSignIn.h"
#include "base/async/Cancellation.h"
#include "base/async/Liveness.h"
#include "base/async/SharedTask.h"
#include "base/async/TaskKeeper.h"
#include "base/coding/Coding.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class MobileAPI {
public:
    using Headers = QMap<QString, QString>;
    using StringBody = QMap<QString, QString>;

    MobileAPI(QUrl baseURL, std::optional<QUrl> webURL, std::shared_ptr<TokenStorage> storage,
              std::shared_ptr<HTTPTransport> transport);
    ~MobileAPI();
    MobileAPI(const MobileAPI&) = delete;
    MobileAPI& operator=(const MobileAPI&) = delete;

    const QUrl& baseURL() const { return m_baseURL; }
    const QUrl& webURL() const { return m_webURL; }
    TokenStorage& storage() { return *m_storage; }
    SupabaseAuth& supabaseAuth() { return *m_auth; }
    const std::optional<SessionTokens>& tokens() const { return m_tokens; }
    const QUuid& generation() const { return m_generation; }
    bool isRefreshing() const { return m_refresh.has_value(); }

    // The user's preferred languages for "Accept-Language"; the system's by default.
    std::function<QStringList()> preferredLanguages = systemPreferredLanguages;
    // Told of a save that ran beside the requests and failed, while its session lasts (the
    // tokens stay in memory and the session goes on). None set: the error is reported.
    std::function<void(std::exception_ptr)> tokensNotSaved;

    // --- Core requests -------------------------------------------------------------
    // Authorised, with one shared refresh and one retry on 401; only 2xx replies return.
    QCoro::Task<HTTPResult> send(QString path, QString method, std::optional<QByteArray> body = std::nullopt,
                                 Headers headers = {});
    // One exchange. Authorised: bearer added, reply returned whatever its status.
    // Public: no credentials at all, status validated here.
    QCoro::Task<HTTPResult> sendOnce(QString path, QString method, std::optional<QByteArray> body, Headers headers,
                                     bool authorized);
    // Throws APIError::server for a status outside 200-299 (code from {"error"}).
    static void validate(const QByteArray& body, int status);
    // A public GET of an invitation landing (claim links and player QR codes).
    QCoro::Task<PlayerQRLanding> publicLanding(QString path);

    // Typed request: a flat string map as body (none: no body), reply decoded off the
    // main thread with the server date rule.
    template <class T>
    QCoro::Task<T> request(QString path, QString method, std::optional<StringBody> body = std::nullopt);
    // The same with a body of any encodable type.
    template <class T, class Body>
    QCoro::Task<T> requestWith(QString path, QString method, const Body& body);
    // The typed read: GET, no body.
    template <class T>
    QCoro::Task<T> get(QString path);

    // The path segment for an identifier; throws APIError::invalidResponse for one
    // that cannot be encoded or would change the path ("", ".", "..").
    static QString pathSegment(const QString& identifier);

    // --- Session -------------------------------------------------------------------
    // Asks for the sign-in service's configuration now, for the refresh or the sign-in that
    // needs it later (a start asks while its window is built and its keyring read is out).
    // A failure counts for nothing here: that later call waits for this fetch, or asks
    // again, and meets the failure itself.
    void prepareSignInService();
    // Reads the stored session now, for loadStoredSession() later (the storage keeps what it
    // read, or lets a read made meanwhile wait for this one). A failure counts for nothing
    // here: that later read asks again, or meets it itself.
    void prepareStoredSession();
    QCoro::Task<void> refreshSession();
    // Loads the stored session and refreshes it; false when none is stored.
    QCoro::Task<bool> restoreSession();
    // Its first half: reads the stored session into memory; false when none is stored.
    QCoro::Task<bool> loadStoredSession();
    // Waits for the saves of the tokens started so far (a refresh's, the bootstrap's);
    // throws the failure of the newest one.
    QCoro::Task<void> tokensSaved();
    // Forgets the tokens, renews the generation, cancels the shared refresh.
    void resetSession();
    // Clears memory and the stored item first; the service logout follows, best effort.
    // Throws only APIError::storage.
    QCoro::Task<void> signOut();

    QCoro::Task<HTTPResult> sendRaw(HTTPRequest request);
    // The transport's download, `maxBytes` its bound on the file.
    QCoro::Task<HTTPResult> downloadRaw(HTTPRequest request, QString destination,
                                        std::optional<qint64> maxBytes);
    QCoro::Task<MatchUpdates::Credentials> realtimeCredentials();

    // --- App links -----------------------------------------------------------------
    std::optional<QString> linkToken(const QUrl& url, const QString& route) const;
    std::optional<QUrl> resolvedTeamURL(const std::optional<QString>& path) const;
    static constexpr auto customScheme = "brindlefield";

    // --- Account, sign-in and claims ------------------------------------------------
    QCoro::Task<void> signIn(QString email, QString code);
    // GET "bootstrap" decoded as `Bootstrap` (which has `user.id`); records the
    // verified account identifier in the session.
    template <class Bootstrap>
    QCoro::Task<Bootstrap> bootstrap();
    QCoro::Task<QString> requestAccountEmail(QString email);
    QCoro::Task<void> verifyAccountEmail(QString email, QString code);
    QCoro::Task<void> confirmMemberTakeover();
    QCoro::Task<PlayerQRLanding> claimLinkLanding(QString token);
    QCoro::Task<QString> checkClaimEmail(QString code, QString email);
    QCoro::Task<QString> reserveClaimEmail(QString code, QString email);
    QCoro::Task<void> claimLink(QString code);
    QCoro::Task<QUrl> calendarFeedURL();

    // --- Player QR -------------------------------------------------------------------
    QCoro::Task<PlayerQRLanding> playerQRLanding(QString token);
    QCoro::Task<void> claimPlayerQR(QString token, PlayerQRLanding landing);
    QCoro::Task<void> clearPendingPlayerQRClaim();

    // --- Web sign-in -----------------------------------------------------------------
    QCoro::Task<WebSignIn::Inspection> inspectWebSignIn(QString code);
    QCoro::Task<bool> approveWebSignIn(WebSignIn::Request request);

private:
    struct RefreshSlot {
        quint64 id;
        SharedTask<void> task;
        std::shared_ptr<CancellationSource> cancel;
    };
    // The typed requests share one coroutine: `send`, then `decode` runs on the reply's
    // bytes off the main thread. Only `decoded<T>` is instantiated per type, and no
    // request body ever initialises a coroutine parameter.
    QCoro::Task<void> sendDecoded(QString path, QString method, std::optional<QByteArray> body,
                                  std::function<void(const QByteArray&)> decode);
    template <class T>
    QCoro::Task<T> decoded(QString path, QString method, std::optional<QByteArray> body);

    QCoro::Task<void> runRefresh(QString refreshToken, QUuid generation);
    // The service's new pair for `refreshToken`; none when it refuses the token.
    QCoro::Task<std::optional<SessionTokens>> refreshedOrRefused(QString refreshToken);
    // What the keyring holds now, or none when it holds nothing or cannot be read.
    QCoro::Task<std::optional<SessionTokens>> storedNow();
    // Saves change(tokens held now) and installs it once stored; re-applies the change
    // when another operation replaced the tokens during the save.
    using TokenChange = std::function<SessionTokens(const std::optional<SessionTokens>&)>;
    // Arguments of coroutine calls are passed as named values throughout: g++ 12
    // destroys some temporaries (closures, aggregates) twice when they initialise a
    // coroutine parameter.
    QCoro::Task<void> updateTokens(TokenChange change, QUuid generation, bool requireTokens);
    // Installs the tokens in memory at once and saves them beside the requests that follow:
    // nothing that goes on needs the keyring's answer. The store runs saves in the order
    // they start, so the newest value (or a later deletion) is what stays stored.
    void installAndSave(SessionTokens next);
    QCoro::Task<void> runSave(SessionTokens tokens, QUuid generation);
    // Records the identifier in memory at once; its save runs beside.
    void adoptVerifiedAccount(const QString& accountID);
    // Runs `ask()` beside the caller, outside the client (what it needs, it holds); its
    // failure counts for nothing.
    template <class Ask>
    void askBeside(Ask ask) {
        m_background.start([ask = std::move(ask)](CancellationToken) -> QCoro::Task<void> {
            try {
                co_await ask(); // outside the client
            } catch (...) {
            }
        });
    }
    QUrl requestURL(const QString& path) const;
    HTTPRequest buildRequest(const QString& path, const QString& method, const std::optional<QByteArray>& body,
                             const Headers& headers, bool authorized) const;
    static QByteArray encodeStringBody(const StringBody& body);
    static QCoro::Task<HTTPResult> mapCancellation(QCoro::Task<HTTPResult> task);
    // Every co_await in the client's coroutines goes through guarded(): a wait that ends
    // after the client is gone ends its coroutine as cancelled instead of resuming it.
    // A coroutine awaiting a collaborator (auth, storage, transport) also holds it in a
    // local, so the collaborator outlives its own work when the client goes first.
    template <class T>
    liveness_detail::Guarded<T> guarded(QCoro::Task<T> task) const {
        return m_liveness.guard(std::move(task));
    }

    QUrl m_baseURL;
    QUrl m_webURL;
    std::shared_ptr<TokenStorage> m_storage;
    std::shared_ptr<HTTPTransport> m_transport;
    std::shared_ptr<SupabaseAuth> m_auth;
    std::optional<SessionTokens> m_tokens;
    std::optional<RefreshSlot> m_refresh;
    SharedTask<void> m_save; // the newest save beside the requests
    quint64 m_refreshCounter = 0;
    QUuid m_generation;
    TaskKeeper m_background; // best-effort work (the service logout)
    Liveness m_liveness;
};

template <class T>
QCoro::Task<T> MobileAPI::decoded(QString path, QString method, std::optional<QByteArray> body) {
    auto value = std::make_shared<std::optional<T>>();
    std::function<void(const QByteArray&)> decode = [value](const QByteArray& data) {
        value->emplace(coding::decode<T>(data, coding::wire()));
    };
    co_await guarded(sendDecoded(std::move(path), std::move(method), std::move(body), std::move(decode)));
    co_return std::move(**value);
}

template <class T>
QCoro::Task<T> MobileAPI::request(QString path, QString method, std::optional<StringBody> body) {
    std::optional<QByteArray> bytes;
    if (body)
        bytes = encodeStringBody(*body);
    return decoded<T>(std::move(path), std::move(method), std::move(bytes));
}

template <class T, class Body>
QCoro::Task<T> MobileAPI::requestWith(QString path, QString method, const Body& body) {
    std::optional<QByteArray> bytes = coding::encode(body, coding::wire());
    return decoded<T>(std::move(path), std::move(method), std::move(bytes));
}

template <class T>
QCoro::Task<T> MobileAPI::get(QString path) {
    QString method = QStringLiteral("GET");
    std::optional<QByteArray> noBody;
    return decoded<T>(std::move(path), std::move(method), std::move(noBody));
}

template <class Bootstrap>
QCoro::Task<Bootstrap> MobileAPI::bootstrap() {
    Bootstrap value = co_await guarded(get<Bootstrap>(QStringLiteral("bootstrap")));
    adoptVerifiedAccount(value.user.id);
    co_return value;
}
