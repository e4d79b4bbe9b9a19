#pragma once
// The loopback server's guard of its connections, in front of the HTTP server: it reads each
// request's head as it arrives (without taking the bytes from the HTTP server) and refuses
// what no one should hold for it, before it is read:
// - a body announced past `bodyLimit` (413), or a body of unknown length (chunked, 411), or a
//   head with two lengths, a length that is not plain digits, a field name with white space in
//   it or a folded line (400): what this guard reads as the body's end must be what the HTTP
//   server reads;
// - a body the server would not take from this caller anyway (`headAnswer`: no session's token,
//   or a path the caller has no right to), answered from the head alone;
// - a body whose bytes would take the bodies being received across all connections past
//   `bodyBudget` (503, "Retry-After"): what counts is what has arrived, not what a head
//   announces, so that a slow sender holds only the little it sent. Bodies of requests without
//   the bearer token of a session (`signedIn`) together take at most `strangerBudget` of it, so
//   that strangers never take the part a signed-in person's writes need. A body that cannot
//   fit in what is free when its head ends is refused at once, one that would go past the
//   budget as it arrives is refused then;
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
#include <optional>

class QAbstractHttpServer;

namespace devserver {

class ConnectionWatch;

struct ConnectionLimits {
    qint64 bodyBudget = 0;
    qint64 strangerBudget = 0; // of bodyBudget; 0: strangers may take all of it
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
    // Whether a bearer token is a signed-in person's session now; unset, no request is told
    // apart from another (every one takes from the whole budget).
    std::function<bool(const QString& token)> signedIn;
    // A request's head, as the guard read it.
    struct Head {
        QByteArray method;
        QByteArray target; // as sent: the path, then "?" and the query when there is one
        QList<std::pair<QByteArray, QByteArray>> fields;
    };
    // The whole answer (status line to body) to a request that announces a body, decided from
    // its head; none to read the body and hand the request on.
    std::function<std::optional<QByteArray>(const Head& head)> headAnswer;

    int openConnections() const { return m_open; }
    qint64 bodyBytesHeld() const { return m_held; }

    // For the connections' watches: the bytes of bodies that arrived, counted against the
    // budget (and the strangers' part of it for a stranger's).
    qint64 room(bool stranger) const;
    bool take(qint64 bytes, bool stranger);
    void release(qint64 bytes, bool stranger);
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
    qint64 m_held = 0;
    qint64 m_heldByStrangers = 0;
};

} // namespace devserver
