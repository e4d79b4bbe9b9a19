#pragma once
// A loopback stand-in for the backend and its authentication service, serving the
// sign-in and identity endpoints from small in-memory fixtures. Later areas add their
// own routes with route(); the service lives under "/auth/v1/", the API under
// "/api/mobile/".
#include "server/LoopbackServer.h"

#include <QMap>
#include <QSet>

namespace devserver {

class TestBackend : public LoopbackServer {
public:
    explicit TestBackend(quint16 port = 0);

    // Registers a bearer route under "/api/mobile/": the handler runs only for a
    // currently valid access token (401 otherwise) and gets the account identifier.
    using AccountHandler = std::function<ServerReply(const ServerRequest&, const QString& accountID)>;
    void authorizedRoute(const QString& method, const QString& path, AccountHandler handler);

    // The code e-mailed for an address ("123456" unless set).
    QString codeFor = QStringLiteral("123456");
    QMap<QString, QString> accounts; // e-mail → account identifier
    QMap<QString, QString> accessTokens;  // valid access token → account
    QMap<QString, QString> refreshTokens; // valid refresh token → account
    QList<QString> sentCodes;             // addresses an e-mail code went to
    int refreshCount = 0;
    bool refuseRefresh = false;

    // Every access token handed out so far stops working (the next request gets 401).
    void expireAccessTokens() { accessTokens.clear(); }
    // Issues a token pair for an account. Backends built on this one may hand out their
    // own tokens (and sessions) instead.
    virtual std::pair<QString, QString> issue(const QString& accountID);

private:
    int m_issued = 0;
};

} // namespace devserver
