#pragma once
// The loopback server's guard of its connections, in front of the HTTP server: it reads each
// request's head as it arrives (without taking the bytes from the HTTP server) and refuses
// what no one should hold for it, before it is read:
// - a body announced past `bodyLimit` (413) or one that would take the bodies being received
//   across all connections past `bodyBudget` (503, "Retry-After"), or a body of unknown length
//   (chunked, 411);
// - a head larger than `headLimit` (431);
// - a head not complete `headTimeoutMs` after its first byte or the connection's opening, and
//   a body not complete `bodyTimeoutMs` after its head (408);
// - a connection past `maxConnections` takes the place of the one that has been quiet the
//   longest (idle, or slow with its head or body), which is closed (a 503 where a request
//   was under way); where every one is a WebSocket, the new one gets a 503 at once;
// and closes a connection idle (no request under way, nothing left to send, or nothing sent
// yet) for `idleTimeoutMs`. A refused connection gets its answer, the rest of what it sends
// is read and dropped for a moment, then it closes. Zero turns a limit off.
#include <QTcpServer>

#include <functional>

class QAbstractHttpServer;

namespace devserver {

class ConnectionWatch;

struct ConnectionLimits {
    qint64 bodyBudget = 0;
    qint64 headLimit = 64 * 1024;
    int headTimeoutMs = 0;
    int bodyTimeoutMs = 0;
    int idleTimeoutMs = 0;
    int maxConnections = 0;
};

class GuardedTcpServer : public QTcpServer {
public:
    // `http` is the server the accepted connections go to.
    GuardedTcpServer(QAbstractHttpServer* http, QObject* parent);

    ConnectionLimits limits;
    // The largest body of a request (0: none), read when a head ends.
    std::function<qint64()> bodyLimit;

    int openConnections() const { return m_open; }
    qint64 bodyBytesReserved() const { return m_reserved; }

    // For the connections' watches.
    bool reserve(qint64 bytes);
    void release(qint64 bytes) { m_reserved -= bytes; }
    void closed(ConnectionWatch* watch);
    QAbstractHttpServer* http() const { return m_http; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Closes the connection quiet the longest that may be closed; false when there is none.
    bool closeQuietest();

    QAbstractHttpServer* m_http;
    QList<ConnectionWatch*> m_watches; // one per open connection
    int m_open = 0;
    qint64 m_reserved = 0;
};

} // namespace devserver
