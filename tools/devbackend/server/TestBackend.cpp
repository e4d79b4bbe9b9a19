/*
 * Serves sign-in and a few account routes from maps in memory. A client asks for a code, verifies
 * it and gets a token pair from issue(); the access token then opens the routes made with
 * authorizedRoute, and the refresh token buys the next pair. The maps accounts, accessTokens and
 * refreshTokens are the only state behind this, so changing them from a test changes the answers
 * at once. The same accessTokens map tells the connection guard who is signed in.
 */
#include "server/TestBackend.h"

#include <QJsonArray>

namespace devserver {

namespace {

// The pair holds the access token first, as issue() returns it. Nothing here measures the 3600
// seconds: a token ends when it leaves accessTokens.
ServerReply session(const std::pair<QString, QString>& pair) {
    return ServerReply::json(200, QJsonObject{{"access_token", pair.first},
                                              {"refresh_token", pair.second},
                                              {"token_type", "bearer"},
                                              {"expires_in", 3600}});
}

} // namespace

// One counter numbers both tokens, so the first pair is "access-1" and "refresh-1" and no number
// comes twice. Earlier pairs of the account stay valid.
std::pair<QString, QString> TestBackend::issue(const QString& accountID) {
    ++m_issued;
    const QString access = QStringLiteral("access-%1").arg(m_issued);
    const QString refresh = QStringLiteral("refresh-%1").arg(m_issued);
    accessTokens.insert(access, accountID);
    refreshTokens.insert(refresh, accountID);
    return {access, refresh};
}

void TestBackend::authorizedRoute(const QString& method, const QString& path, AccountHandler handler) {
    // The prefix ends in a slash, so `path` is given without a leading one. The token is looked up
    // at each request, which is why expireAccessTokens() works at once.
    route(method, QStringLiteral("/api/mobile/") + path, [this, handler](const ServerRequest& request) {
        const auto token = request.bearer();
        if (!token || !accessTokens.contains(*token))
            return ServerReply::error(401, "Unauthorized");
        return handler(request, accessTokens.value(*token));
    });
}

TestBackend::TestBackend(quint16 port) : LoopbackServer(port) {
    setSignedIn([this](const QString& token) { return accessTokens.contains(token); });
    route("GET", "/api/mobile/auth/config", [this](const ServerRequest&) {
        return ServerReply::json(200,
                                 QJsonObject{{"url", origin().toString()}, {"anonKey", "test-anon-key"}});
    });
    route("POST", "/auth/v1/otp", [this](const ServerRequest& request) {
        // A missing header is an empty optional, which also differs from the key and gives 401.
        if (request.header("apikey") != "test-anon-key")
            return ServerReply::json(401, QJsonObject{{"msg", "No API key found in request"}});
        sentCodes << request.json().value("email").toString();
        return ServerReply::json(200, QJsonObject{});
    });
    route("POST", "/auth/v1/verify", [this](const ServerRequest& request) {
        const QJsonObject body = request.json();
        const QString email = body.value("email").toString();
        // One code serves all addresses, but only an address that asked for a code before can use
        // it.
        if (body.value("type").toString() != "email" || body.value("token").toString() != codeFor ||
            !sentCodes.contains(email))
            return ServerReply::json(
                403, QJsonObject{{"error_code", "otp_expired"}, {"msg", "Token has expired or is invalid"}});
        // The first verification creates the account: "account-1" while the map is empty. Later
        // ones find the same identifier.
        if (!accounts.contains(email))
            accounts.insert(email, QStringLiteral("account-%1").arg(accounts.size() + 1));
        return session(issue(accounts.value(email)));
    });
    route("POST", "/auth/v1/signup", [this](const ServerRequest&) {
        // m_issued + 1 is the number issue() is about to take, so "anonymous-1" gets "access-1" on
        // a fresh backend.
        return session(issue(QStringLiteral("anonymous-%1").arg(m_issued + 1)));
    });
    route("POST", "/auth/v1/token", [this](const ServerRequest& request) {
        // Counted before the check, so refused attempts count too.
        ++refreshCount;
        const QString refresh = request.json().value("refresh_token").toString();
        if (refuseRefresh || !refreshTokens.contains(refresh))
            return ServerReply::json(400, QJsonObject{{"error_code", "refresh_token_not_found"},
                                                      {"msg", "Invalid Refresh Token"}});
        const QString account = refreshTokens.take(refresh); // refresh tokens are single-use
        return session(issue(account));
    });
    route("POST", "/auth/v1/logout", [this](const ServerRequest& request) {
        if (const auto token = request.bearer())
            accessTokens.remove(*token);
        return ServerReply::text(204, "");
    });
    route("POST", "/api/mobile/auth/app-review",
          [](const ServerRequest&) { return ServerReply::error(401, "InvalidVerificationCode"); });

    authorizedRoute("GET", "bootstrap", [](const ServerRequest&, const QString& account) {
        return ServerReply::json(
            200, QJsonObject{{"user", QJsonObject{{"id", account}, {"name", "Test"}, {"isCoach", false}}},
                             {"teams", QJsonArray()},
                             {"guestTeams", QJsonArray()},
                             {"currentSessionId", "session-1"}});
    });
    authorizedRoute("GET", "auth/me", [](const ServerRequest&, const QString& account) {
        return ServerReply::json(200, QJsonObject{{"user", QJsonObject{{"id", account}}}});
    });
    authorizedRoute("GET", "account/calendar-feed", [](const ServerRequest&, const QString& account) {
        return ServerReply::json(200, QJsonObject{{"path", "/api/mobile/calendar/" + account + ".ics"}});
    });
    // Open to requests without a token, while the POST on the same path below needs one; the
    // method keeps the two routes apart.
    route("GET", "/api/mobile/player-qr/*", [](const ServerRequest&) {
        return ServerReply::json(
            200, QJsonObject{{"status", "VALID"}, {"playerName", "Ana"}, {"teamId", "team-1"}});
    });
    authorizedRoute("POST", "player-qr/*", [](const ServerRequest&, const QString& account) {
        return ServerReply::json(200,
                                 QJsonObject{{"user", QJsonObject{{"id", account}, {"isCoach", false}}}});
    });
}

} // namespace devserver
