/*
 * Accepts loopback connections and answers one request on each with the handler's scripted bytes.
 * serve() collects what arrives until the head is complete, parses it, waits for the body if
 * readBodies is set, and then calls its `answer` step, which records the request and writes the
 * script. It all runs in socket signals, so the event loop must turn for anything to be received
 * or sent. The public lists and counters are filled along the way for tests to inspect.
 */
#include "support/api/RawLoopbackServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <optional>
#include <stdexcept>

namespace testsupport {

RawLoopbackServer::RawLoopbackServer(Handler handler) : m_handler(std::move(handler)) {
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("raw loopback server could not listen");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // gives null.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

RawLoopbackServer::~RawLoopbackServer() = default;

quint16 RawLoopbackServer::port() const { return m_server.serverPort(); }

QUrl RawLoopbackServer::url(const QString& target) const {
    // The target is filled in last, so an escape in it such as %20 is not taken for a place
    // marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(target));
}

QByteArray RawLoopbackServer::reply(int status, const QByteArray& body, qint64 announced,
                                    const QByteArray& contentType) {
    // The announced length is independent of the body: reply(200, "abc", 10) promises 10 bytes and
    // sends 3.
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + body;
}

void RawLoopbackServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    // These outlive serve(): the head and body may arrive over several readyRead signals, and each
    // call picks up where the last stopped.
    auto buffer = std::make_shared<QByteArray>();
    auto pending = std::make_shared<std::optional<RawRequest>>();
    auto bodyLength = std::make_shared<qint64>(0);
    const auto answer = [this, socket](const RawRequest& request) {
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        requests.append(request);
        // An index is kept because a pointer into the vector would dangle once a later connection
        // makes it grow.
        const std::size_t index = answered.size();
        answered.push_back({request.target});
        connect(socket, &QAbstractSocket::disconnected, this, [this, index] { answered[index].ended = true; });
        const RawScript script = m_handler(request);
        socket->write(script.bytes);
        if (script.more) {
            // The next piece goes out only once the system took everything before it, so
            // `streamed` counts what the peer could have read.
            const std::function<QByteArray()> more = script.more;
            const bool close = script.closeAfterwards;
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, more, close, index] {
                // bytesWritten also fires for partial writes, so the next piece waits until the
                // socket's own buffer is empty. The write of `script.bytes` sets this chain going.
                if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState)
                    return;
                const QByteArray piece = more();
                if (piece.isEmpty()) {
                    disconnect(socket, &QTcpSocket::bytesWritten, this, nullptr);
                    if (close)
                        socket->disconnectFromHost();
                    return;
                }
                socket->write(piece);
                streamed += piece.size();
                answered[index].streamed += piece.size();
            });
            return;
        }
        if (script.closeAfterwards) {
            socket->flush();
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, pending, bodyLength, answer] {
        buffer->append(socket->readAll());
        if (!*pending) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // One request per connection.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            RawRequest request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
                    if (lines[i].left(colon).trimmed().toLower() == "content-length")
                        *bodyLength = lines[i].mid(colon + 1).trimmed().toLongLong();
                }
            }
            // The 4 bytes of the blank line go too, leaving only body bytes to measure against the
            // Content-Length.
            buffer->remove(0, end + 4);
            if (cutBeforeBody && cutBeforeBody(request)) {
                ++cuts;
                requests.append(request);
                disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                // A cut request is listed in `requests` but gets no entry in `answered`, and its
                // handler is not called.
                socket->abort();
                return;
            }
            if (!readBodies) {
                answer(request);
                return;
            }
            *pending = request;
        }
        // Without a Content-Length the wanted length stays 0, so the request is answered at once
        // with an empty body.
        if (buffer->size() < *bodyLength)
            return;
        RawRequest request = **pending;
        request.body = buffer->left(*bodyLength);
        answer(request);
    });
}

} // namespace testsupport
