#include "support/api/RawLoopbackServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <stdexcept>

namespace testsupport {

RawLoopbackServer::RawLoopbackServer(Handler handler) : m_handler(std::move(handler)) {
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("raw loopback server could not listen");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

RawLoopbackServer::~RawLoopbackServer() = default;

quint16 RawLoopbackServer::port() const { return m_server.serverPort(); }

QUrl RawLoopbackServer::url(const QString& target) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(target));
}

QByteArray RawLoopbackServer::reply(int status, const QByteArray& body, qint64 announced,
                                    const QByteArray& contentType) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + body;
}

void RawLoopbackServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Requests here carry no body worth reading; one request per connection.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        RawRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        buffer->clear();
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        requests.append(request);
        const RawScript script = m_handler(request);
        socket->write(script.bytes);
        if (script.closeAfterwards) {
            socket->flush();
            socket->disconnectFromHost();
        }
    });
}

} // namespace testsupport
