#include "server/ConnectionGuard.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>
#include <sys/socket.h>

namespace devserver {

namespace {

constexpr int kConnectionGuardDrainMs = 2000;

QByteArray connectionGuardAnswer(int status, const char* reason, const char* code, bool retryLater) {
    const QByteArray body = QByteArray("{\"error\":\"") + code + "\"}";
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    answer += "Content-Type: application/json\r\n";
    if (retryLater)
        answer += "Retry-After: 1\r\n";
    answer += "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return answer;
}

} // namespace

// Follows one connection's requests: where a head ends, how long its body is, and the clock
// of each.
class ConnectionWatch : public QObject {
public:
    ConnectionWatch(QTcpSocket* socket, GuardedTcpServer* server)
        : QObject(socket), m_socket(socket), m_server(server) {
        m_timer.setSingleShot(true);
        m_quietSince.start();
        connect(&m_timer, &QTimer::timeout, this, &ConnectionWatch::timedOut);
        connect(socket, &QIODevice::readyRead, this, &ConnectionWatch::arrived);
        connect(socket, &QIODevice::bytesWritten, this, [this] {
            m_quietSince.start();
            if (m_state == State::idle)
                startClock(m_server->limits.idleTimeoutMs);
        });
        // Nothing sent yet is idle: a head's clock starts with its first byte.
        startClock(m_server->limits.idleTimeoutMs);
    }
    ~ConnectionWatch() override {
        // The server goes first when it closes with its connections open.
        if (m_server) {
            m_server->release(m_held, m_stranger);
            m_server->closed(this);
        }
    }

    // How long nothing came or went; none for a connection that may not be closed for another
    // (a WebSocket's, or one already refused).
    std::optional<qint64> quietFor() const {
        if (m_state == State::upgraded || m_state == State::refused)
            return std::nullopt;
        return m_quietSince.elapsed();
    }

    // Closed for a new connection: a request under way is answered first.
    void giveWay() {
        if (m_state == State::idle) {
            releaseBody();
            m_state = State::refused;
            m_timer.start(kConnectionGuardDrainMs);
            m_socket->disconnectFromHost();
            return;
        }
        refuse(503, "Service Unavailable", "ServerBusy", true);
    }

private:
    enum class State { idle, head, body, upgraded, refused };

    void startClock(int milliseconds) {
        if (milliseconds > 0)
            m_timer.start(milliseconds);
        else
            m_timer.stop();
    }

    void arrived() {
        m_quietSince.start();
        if (m_state == State::upgraded)
            return;
        if (m_state == State::refused) {
            drain();
            return;
        }
        qint64 available = m_socket->bytesAvailable();
        // The HTTP server reads everything after this; only what is new is here.
        if (m_state == State::body && available <= m_remaining) {
            bodyArrived(available);
            return;
        }
        const QByteArray bytes = m_socket->peek(available);
        qsizetype at = 0;
        while (at < bytes.size() && m_state != State::refused && m_state != State::upgraded) {
            if (m_state == State::body) {
                const qint64 taken = std::min<qint64>(m_remaining, bytes.size() - at);
                at += taken;
                bodyArrived(taken);
                continue;
            }
            if (m_state == State::idle) {
                m_state = State::head;
                startClock(m_server->limits.headTimeoutMs);
            }
            // Head: up to its blank line.
            const qsizetype before = m_head.size();
            m_head.append(bytes.constData() + at, bytes.size() - at);
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0) {
                at = bytes.size();
                if (m_server->limits.headLimit > 0 && m_head.size() > m_server->limits.headLimit)
                    refuse(431, "Request Header Fields Too Large", "HeadersTooLarge", false);
                continue;
            }
            // A head that arrived whole at once is held to the same limit.
            if (m_server->limits.headLimit > 0 && end > m_server->limits.headLimit) {
                refuse(431, "Request Header Fields Too Large", "HeadersTooLarge", false);
                continue;
            }
            at += end + 4 - before;
            m_head.truncate(end);
            headDone();
            m_head.clear();
        }
    }

    void headDone() {
        std::optional<qint64> length;
        bool chunked = false;
        bool upgrade = false;
        bool bearerKnown = false;
        GuardedTcpServer::Head head;
        const QList<QByteArray> lines = m_head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        head.method = requestLine.value(0);
        head.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            // A folded line continues the field before it for one reader and starts a field for
            // another; white space before the colon is read as part of the name by some.
            if (line.startsWith(' ') || line.startsWith('\t'))
                return refuse(400, "Bad Request", "BadRequest", false);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).toLower();
            if (name.contains(' ') || name.contains('\t'))
                return refuse(400, "Bad Request", "BadRequest", false);
            const QByteArray value = line.mid(colon + 1).trimmed();
            head.fields.append({name, value});
            if (name == "content-length") {
                // Plain digits after the colon's spaces, nothing after them, and one field: "+10",
                // " 10 " with a space behind, or two fields read as one length by this guard and
                // as another (or none) by the HTTP server would leave the body's end in doubt.
                const QByteArray given = line.mid(colon + 1);
                qsizetype first = 0;
                while (first < given.size() && (given[first] == ' ' || given[first] == '\t'))
                    ++first;
                const QByteArrayView digits = QByteArrayView(given).sliced(first);
                const bool plain = !digits.isEmpty() && digits.size() <= 18 &&
                                   std::all_of(digits.begin(), digits.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
                if (!plain || length)
                    return refuse(400, "Bad Request", "BadRequest", false);
                length = digits.toLongLong();
            } else if (name == "authorization" && value.startsWith("Bearer ")) {
                bearerKnown = m_server->signedIn && m_server->signedIn(QString::fromLatin1(value.mid(7).trimmed()));
            } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                chunked = true;
            } else if (name == "upgrade") {
                upgrade = true;
            }
        }
        if (upgrade) {
            // The socket becomes another protocol's (a WebSocket): nothing more to follow.
            m_state = State::upgraded;
            m_timer.stop();
            return;
        }
        if (chunked)
            return refuse(411, "Length Required", "LengthRequired", false);
        const ConnectionLimits& limits = m_server->limits;
        const qint64 bodyLimit = m_server->bodyLimit ? m_server->bodyLimit() : 0;
        if (bodyLimit > 0 && length.value_or(0) > bodyLimit)
            return refuse(413, "Payload Too Large", "PayloadTooLarge", false);
        if (length.value_or(0) == 0) {
            bodyDone();
            return;
        }
        // Nothing of a body is read for a caller the server would refuse it to.
        if (m_server->headAnswer)
            if (const std::optional<QByteArray> answer = m_server->headAnswer(head))
                return refuse(*answer);
        // Nothing is held for what is announced; a body that could not fit now is refused
        // before it is read.
        m_stranger = m_server->signedIn && !bearerKnown;
        if (*length > m_server->room(m_stranger))
            return refuse(503, "Service Unavailable", "ServerBusy", true);
        m_remaining = *length;
        m_state = State::body;
        startClock(limits.bodyTimeoutMs);
    }

    // Bytes of the body under way arrived: they count against the budget as they come.
    void bodyArrived(qint64 bytes) {
        if (!m_server->take(bytes, m_stranger))
            return refuse(503, "Service Unavailable", "ServerBusy", true);
        m_held += bytes;
        m_remaining -= bytes;
        if (m_remaining == 0)
            bodyDone();
    }

    void releaseBody() {
        m_server->release(m_held, m_stranger);
        m_held = 0;
        m_stranger = false;
    }

    void bodyDone() {
        releaseBody();
        m_remaining = 0;
        m_state = State::idle;
        startClock(m_server->limits.idleTimeoutMs);
    }

    void timedOut() {
        switch (m_state) {
        case State::idle:
            if (m_socket->bytesToWrite() > 0) { // still sending an answer
                startClock(m_server->limits.idleTimeoutMs);
                return;
            }
            m_state = State::refused;
            m_socket->disconnectFromHost();
            return;
        case State::head:
        case State::body:
            refuse(408, "Request Timeout", "RequestTimeout", false);
            return;
        case State::refused:
            m_socket->abort();
            return;
        case State::upgraded:
            return;
        }
    }

    // Answers and takes the connection from the HTTP server: what still comes is dropped, and
    // it closes once the answer is out and the peer is done, or soon after.
    void refuse(int status, const char* reason, const char* code, bool retryLater) {
        refuse(connectionGuardAnswer(status, reason, code, retryLater));
    }
    void refuse(const QByteArray& answer) {
        releaseBody();
        m_state = State::refused;
        QObject::disconnect(m_socket, &QIODevice::readyRead, static_cast<QObject*>(m_server->http()), nullptr);
        m_socket->write(answer);
        m_socket->flush();
        connect(m_socket, &QIODevice::bytesWritten, this, [this] {
            if (m_socket->bytesToWrite() == 0)
                ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        });
        if (m_socket->bytesToWrite() == 0)
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        m_timer.start(kConnectionGuardDrainMs);
        drain();
    }

    void drain() {
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        m_socket->skip(m_socket->bytesAvailable());
    }

    QTcpSocket* m_socket;
    QPointer<GuardedTcpServer> m_server;
    QTimer m_timer;
    QElapsedTimer m_quietSince;
    State m_state = State::idle;
    QByteArray m_head;
    qint64 m_remaining = 0;
    qint64 m_held = 0;       // bytes of the body under way that arrived
    bool m_stranger = false; // the body under way is of a request without a session's token
};

GuardedTcpServer::GuardedTcpServer(QAbstractHttpServer* http, QObject* parent) : QTcpServer(parent), m_http(http) {
    // Out of descriptors, the server stops taking connections: it tries again shortly
    // rather than stay deaf.
    connect(this, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, this, [this] { resumeAccepting(); });
    });
}

qint64 GuardedTcpServer::room(bool stranger) const {
    qint64 room = limits.bodyBudget > 0 ? limits.bodyBudget - m_held : std::numeric_limits<qint64>::max();
    if (stranger && limits.strangerBudget > 0)
        room = std::min(room, limits.strangerBudget - m_heldByStrangers);
    return room;
}

bool GuardedTcpServer::take(qint64 bytes, bool stranger) {
    if (bytes > room(stranger))
        return false;
    m_held += bytes;
    if (stranger)
        m_heldByStrangers += bytes;
    return true;
}

void GuardedTcpServer::release(qint64 bytes, bool stranger) {
    m_held -= bytes;
    if (stranger)
        m_heldByStrangers -= bytes;
}

void GuardedTcpServer::closed(ConnectionWatch* watch) {
    if (m_watches.removeOne(watch))
        --m_open;
}

bool GuardedTcpServer::closeQuietest() {
    ConnectionWatch* quietest = nullptr;
    qint64 longest = -1;
    for (ConnectionWatch* watch : std::as_const(m_watches))
        if (const auto quiet = watch->quietFor(); quiet && *quiet > longest) {
            longest = *quiet;
            quietest = watch;
        }
    if (!quietest)
        return false;
    // It no longer counts, though its socket closes a moment later.
    m_watches.removeOne(quietest);
    --m_open;
    quietest->giveWay();
    return true;
}

void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // At the cap, slow or idle connections do not shut out a new one: the quietest gives way.
    if (limits.maxConnections > 0 && m_open >= limits.maxConnections && !closeQuietest()) {
        socket->write(connectionGuardAnswer(503, "Service Unavailable", "ServerBusy", true));
        socket->disconnectFromHost();
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kConnectionGuardDrainMs, socket, [socket] { socket->abort(); });
        return;
    }
    ++m_open;
    m_watches.append(new ConnectionWatch(socket, this));
    addPendingConnection(socket);
}

} // namespace devserver
