#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port unless given) answering from registered routes.
// Routes match the method and the path exactly, or by prefix when the path ends in "*".
// A handler may hold its reply until release(), or drop the connection.
#include "server/ConnectionGuard.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace devserver {

struct ServerRequest {
    QString method;
    QString path; // percent-encoded form, as sent
    QString query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QString> header(const QString& name) const;
    QJsonObject json() const;
    // The token of "Authorization: Bearer <token>", when present.
    std::optional<QString> bearer() const;
};

struct ServerReply {
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool hold = false;           // answer only at release()
    bool dropConnection = false; // close the socket without an answer

    static ServerReply json(int status, const QJsonValue& value);
    static ServerReply error(int status, const QString& code) { return json(status, QJsonObject{{"error", code}}); }
    static ServerReply text(int status, QByteArray body, QByteArray contentType = "text/plain");
};

class LoopbackServer : public QAbstractHttpServer {
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;

    // Throws std::runtime_error when it cannot listen (a given port that is taken).
    explicit LoopbackServer(quint16 port = 0);
    ~LoopbackServer() override;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QUrl origin() const;

    // Later registrations win, so tests can override a default route.
    void route(const QString& method, const QString& path, Handler handler);

    // Every request so far, for tests to read; a program that serves for long keeps none.
    QList<ServerRequest> requests;
    bool keepRequests = true;
    // Bodies larger than this many bytes are answered 413 without a route (0: no limit),
    // refused from their announced length before they are read.
    qint64 bodyLimit = 0;
    // The guard of the connections (none of its limits unless set).
    ConnectionLimits& connectionLimits() { return m_tcp->limits; }
    // Tells the guard which bearer tokens are a session's, so that bodies of requests without
    // one are held to the strangers' part of the budget.
    void setSignedIn(std::function<bool(const QString& token)> check) { m_tcp->signedIn = std::move(check); }
    int openConnections() const { return m_tcp->openConnections(); }
    // The bytes of request bodies that arrived and are being received now.
    qint64 bodyBytesHeld() const { return m_tcp->bodyBytesHeld(); }
    int count(const QString& method, const QString& path) const;
    QList<ServerRequest> matching(const QString& method, const QString& path) const;

    void release();
    int heldCount() const { return int(m_held.size()); }

protected:
    // The answer to a request that announces a body, decided from its head alone (`head` has
    // no body), so that nothing of the body is read; none to read it and route the request.
    // The guard sends the answer and closes the connection.
    virtual std::optional<ServerReply> answerHead(const ServerRequest& head);
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QString method;
        QString path;
        bool prefix;
        Handler handler;
    };
    struct Held {
        QHttpServerResponder responder;
        ServerReply reply;
    };
    static void write(QHttpServerResponder& responder, const ServerReply& reply);
    QList<Route> m_routes;
    std::vector<std::unique_ptr<Held>> m_held;
    GuardedTcpServer* m_tcp = nullptr;
    quint16 m_port = 0;
};

} // namespace devserver
