#include "app/ui/LinkHandoff.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

LinkHandoff::LinkHandoff(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(8);
    connect(&m_server, &QLocalServer::newConnection, this, &LinkHandoff::accept);
}

QString LinkHandoff::serverName(const QString& storageOrigin) {
    const QByteArray user = qgetenv("USER");
    const QByteArray digest =
        QCryptographicHash::hash(user + '\n' + storageOrigin.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("brindlecot-") + QString::fromLatin1(digest);
}

bool LinkHandoff::handToRunningInstance(const QString& name, const QUrl& url, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message = url.isEmpty() ? QByteArray() : url.toEncoded();
    if (message.size() >= maxMessageBytes)
        message.clear(); // too long to be a link of ours: only bring the window to front
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool LinkHandoff::listen(const QString& name) {
    // A user-only server takes the name over even while another instance serves it, so
    // ask first whether one answers. A socket left behind by a crashed instance answers
    // nobody and is replaced.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void LinkHandoff::accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // One line of at most maxMessageBytes, its newline included. A longer one is
            // refused whole: a cut-off prefix of a long invalid link can be a valid one.
            const qsizetype end = socket->peek(maxMessageBytes).indexOf('\n');
            if (end < 0) {
                if (socket->bytesAvailable() >= maxMessageBytes)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->read(end + 1).trimmed();
            socket->disconnectFromServer();
            emit activationRequested();
            if (line.isEmpty())
                return;
            const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
            if (url.isValid())
                emit linkReceived(url);
        });
        deadline->start(2000);
    }
}
