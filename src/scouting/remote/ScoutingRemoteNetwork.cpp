#include "scouting/remote/ScoutingRemoteNetwork.h"

#include "platform/DnsServiceDiscovery.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace ScoutingRemoteFraming;

QByteArray ScoutingRemoteFraming::frame(const QByteArray& message) {
    QByteArray out(4 + message.size(), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(message.size()), out.data());
    std::copy(message.cbegin(), message.cend(), out.begin() + 4);
    return out;
}

ScoutingRemoteFraming::Taken ScoutingRemoteFraming::takeFrame(QByteArray& incoming) {
    if (incoming.size() < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(incoming.constData());
    if (length > quint32(largestMessage))
        return {std::nullopt, true};
    if (incoming.size() < 4 + qsizetype(length))
        return {};
    QByteArray message = incoming.mid(4, length);
    incoming.remove(0, 4 + qsizetype(length));
    return {std::move(message), false};
}

namespace {

// No delay; keep-alive idle 5 s, interval 2 s, 3 probes; a link that cannot
// deliver for 10 s is dropped.
void applySocketOptions(QTcpSocket* socket) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    const int idle = 5, interval = 2, count = 3;
    const unsigned int userTimeout = 10'000;
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

} // namespace

// ---- connection ---------------------------------------------------------------------------------

ScoutingRemoteNetworkConnection::ScoutingRemoteNetworkConnection(QString serviceName,
                                                                 ScoutingRemoteNetworkSettings settings)
    : m_serviceName(std::move(serviceName)), m_settings(settings) {}

ScoutingRemoteNetworkConnection::ScoutingRemoteNetworkConnection(QTcpSocket* acceptedSocket,
                                                                 ScoutingRemoteNetworkSettings settings)
    : m_socket(acceptedSocket), m_settings(settings) {
    m_socket->setReadBufferSize(largestRead);
}

ScoutingRemoteNetworkConnection::~ScoutingRemoteNetworkConnection() {
    for (QTimer* t : {m_deadline, m_closeLimit, m_frameDeadline}) {
        if (t) {
            t->stop();
            t->disconnect();
            t->deleteLater();
        }
    }
    m_finder.reset();
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
        m_socket->deleteLater();
    }
}

void ScoutingRemoteNetworkConnection::start() {
    if (m_started || m_locallyClosed || m_terminated)
        return;
    m_started = true;
    std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
    m_deadline = new QTimer;
    m_deadline->setSingleShot(true);
    QObject::connect(m_deadline, &QTimer::timeout, m_deadline, [weak] {
        if (const auto self = weak.lock())
            self->terminate();
    });
    m_deadline->start(m_settings.firstMessageDeadlineMs);
    m_frameDeadline = new QTimer;
    m_frameDeadline->setSingleShot(true);
    QObject::connect(m_frameDeadline, &QTimer::timeout, m_frameDeadline, [weak] {
        if (const auto self = weak.lock())
            self->terminate();
    });
    if (m_socket) {
        connectSocket();
        // Ready from the event loop, as a dialled link becomes ready.
        QTimer::singleShot(0, m_socket, [weak] {
            if (const auto self = weak.lock(); self && !self->m_terminated && !self->m_ready)
                self->becomeReady();
        });
    } else {
        findHost();
    }
}

void ScoutingRemoteNetworkConnection::findHost() {
    std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
    m_finder = std::make_unique<dnssd::ServiceFinder>();
    QObject::connect(m_finder.get(), &dnssd::ServiceFinder::failed, m_finder.get(), [weak] {
        if (const auto self = weak.lock())
            self->terminate();
    });
    QObject::connect(m_finder.get(), &dnssd::ServiceFinder::found, m_finder.get(),
                     [weak](const QHostAddress& address, quint16 port) {
                         const auto self = weak.lock();
                         if (!self || self->m_terminated || self->m_socket)
                             return;
                         self->m_finder.release()->deleteLater(); // found once; nothing more is looked at
                         self->m_socket = new QTcpSocket;
                         self->m_socket->setReadBufferSize(largestRead);
                         self->connectSocket();
                         QObject::connect(self->m_socket, &QTcpSocket::connected, self->m_socket, [weak] {
                             if (const auto s = weak.lock(); s && !s->m_terminated)
                                 s->becomeReady();
                         });
                         self->m_socket->connectToHost(address, port);
                     });
    try {
        m_finder->find(*m_serviceName, QString::fromLatin1(serviceType));
    } catch (const PlatformError&) {
        // Without the daemon nobody is found: the first-message deadline ends the link.
        m_finder.reset();
    }
}

void ScoutingRemoteNetworkConnection::connectSocket() {
    std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [weak] {
        if (const auto self = weak.lock(); self && self->m_ready)
            self->receive();
    });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [weak](QAbstractSocket::SocketError error) {
        const auto self = weak.lock();
        if (!self || self->m_terminated)
            return;
        if (error == QAbstractSocket::RemoteHostClosedError)
            self->streamEnded();
        else
            self->terminate();
    });
    QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [weak] {
        if (const auto self = weak.lock(); self && !self->m_terminated)
            self->streamEnded();
    });
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, m_socket, [weak] {
        if (const auto self = weak.lock(); self && self->m_locallyClosed && !self->m_terminated)
            self->endWriting();
    });
}

void ScoutingRemoteNetworkConnection::becomeReady() {
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        terminate();
        return;
    }
    applySocketOptions(m_socket);
    m_ready = true;
    const QList<QByteArray> taken = std::exchange(m_pending, {});
    m_pendingBytes = 0;
    for (const QByteArray& f : taken) {
        if (m_terminated || m_locallyClosed || !m_socket)
            break;
        writeFrame(f);
    }
    if (!m_terminated && m_socket)
        receive();
}

void ScoutingRemoteNetworkConnection::send(const QByteArray& message) {
    if (!m_started || m_locallyClosed || m_terminated)
        return;
    if (message.size() > largestMessage) {
        terminate();
        return;
    }
    const QByteArray f = frame(message);
    if (m_ready) {
        writeFrame(f);
        return;
    }
    if (m_pendingBytes + f.size() > largestQueueBeforeReady) {
        terminate();
        return;
    }
    m_pending.append(f);
    m_pendingBytes += f.size();
}

void ScoutingRemoteNetworkConnection::writeFrame(const QByteArray& f) {
    if (m_terminated || m_locallyClosed || !m_socket)
        return;
    // A peer that takes nothing in is dropped, not buffered for: it may connect again.
    if (m_socket->bytesToWrite() + f.size() > largestUnsent) {
        terminate();
        return;
    }
    if (m_socket->write(f) != f.size())
        terminate();
}

void ScoutingRemoteNetworkConnection::firstMessageAccepted() {
    if (m_deadline)
        m_deadline->stop();
}

void ScoutingRemoteNetworkConnection::receive() {
    const auto self = shared_from_this(); // a receiver may let go of us
    bool delivered = false;
    while (!m_terminated && m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(largestRead);
        if (bytes.isEmpty())
            break;
        if (m_locallyClosed)
            continue; // bytes after close() are dropped
        m_incoming.append(bytes);
        while (!m_terminated) {
            ScoutingRemoteFraming::Taken taken = ScoutingRemoteFraming::takeFrame(m_incoming);
            if (taken.refused) {
                terminate(); // refused from the header alone
                return;
            }
            if (!taken.message)
                break;
            if (m_frameDeadline)
                m_frameDeadline->stop();
            const QByteArray message = std::move(*taken.message);
            // On an accepted link only the receiver says which message was the one it waited
            // for (a phone's hello); a dialled link waits for the host's first answer.
            if (m_serviceName && !message.isEmpty() && m_deadline)
                m_deadline->stop();
            delivered = true;
            if (onReceive)
                onReceive(message);
            if (m_locallyClosed)
                break; // frames behind this one are not delivered
        }
        // A frame begun is to be whole in time, however long the link has been up.
        if (!m_terminated && !m_locallyClosed && m_frameDeadline && !m_incoming.isEmpty() &&
            !m_frameDeadline->isActive())
            m_frameDeadline->start(m_settings.frameDeadlineMs);
    }
    if (delivered && !m_terminated && !m_locallyClosed && onReceivedBatch) {
        const auto batchDone = onReceivedBatch; // the callback may replace itself
        batchDone();
    }
}

void ScoutingRemoteNetworkConnection::streamEnded() {
    if (m_ready && !m_locallyClosed)
        receive();
    terminate();
}

void ScoutingRemoteNetworkConnection::close() {
    if (m_locallyClosed || m_terminated)
        return;
    m_locallyClosed = true;
    onReceive = nullptr;
    onClose = nullptr;
    onReceivedBatch = nullptr;
    for (QTimer* t : {m_deadline, m_frameDeadline})
        if (t)
            t->stop();
    m_finder.reset();
    m_pending.clear();
    m_pendingBytes = 0;
    if (m_ready && m_socket) {
        m_keepWhileClosing = shared_from_this();
        std::weak_ptr<ScoutingRemoteNetworkConnection> weak = weak_from_this();
        m_closeLimit = new QTimer;
        m_closeLimit->setSingleShot(true);
        QObject::connect(m_closeLimit, &QTimer::timeout, m_closeLimit, [weak] {
            if (const auto self = weak.lock())
                self->terminate();
        });
        m_closeLimit->start(closeLimitMs);
        endWriting();
        return;
    }
    terminate();
}

// The end of our stream, once everything written has left: the other side reads
// the answers, then ends its stream, and the link ends.
void ScoutingRemoteNetworkConnection::endWriting() {
    if (m_writeEnded || m_terminated || !m_socket)
        return;
    const auto keep = shared_from_this(); // ending the link may let go of the last owner
    // flush() reports a write error (a peer that reset) at once: its handler ends the
    // link and lets the socket go; a bytesWritten it emits may already have ended writing.
    m_socket->flush();
    if (m_writeEnded || m_terminated || !m_socket)
        return;
    if (m_socket->bytesToWrite() > 0)
        return;
    m_writeEnded = true;
    if (::shutdown(int(m_socket->socketDescriptor()), SHUT_WR) != 0)
        terminate();
}

void ScoutingRemoteNetworkConnection::terminate() {
    if (m_terminated)
        return;
    const auto keep = std::move(m_keepWhileClosing); // released when this returns
    m_terminated = true;
    m_ready = false;
    for (QTimer* t : {m_deadline, m_closeLimit, m_frameDeadline})
        if (t)
            t->stop();
    m_finder.reset();
    if (m_socket) {
        QTcpSocket* socket = std::exchange(m_socket, nullptr);
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
    m_incoming.clear();
    m_pending.clear();
    m_pendingBytes = 0;
    const std::function<void()> closed = m_locallyClosed ? std::function<void()>() : onClose;
    onReceive = nullptr;
    onClose = nullptr;
    onReceivedBatch = nullptr;
    if (closed)
        closed();
}

// ---- listener -----------------------------------------------------------------------------------

const QString ScoutingRemoteNetworkListener::failedText = QStringLiteral(
    "This computer couldn’t offer a Scouting Remote on the local network. Check the network, then try "
    "again.");
const QString ScoutingRemoteNetworkListener::stoppedText =
    QStringLiteral("The Scouting Remote connection stopped. Start a new pairing on the computer.");
const QString ScoutingRemoteNetworkListener::nameInUseText =
    QStringLiteral("The Scouting Remote session name is already in use. Start a new pairing on the computer.");

ScoutingRemoteNetworkListener::ScoutingRemoteNetworkListener(ScoutingRemoteNetworkSettings settings)
    : m_settings(settings) {}

ScoutingRemoteNetworkListener::~ScoutingRemoteNetworkListener() {
    stop();
}

quint16 ScoutingRemoteNetworkListener::port() const {
    return m_server ? m_server->serverPort() : 0;
}

bool ScoutingRemoteNetworkListener::isLocalPeer(const QHostAddress& address) {
    QHostAddress peer = address;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4);
    if (peer.isLoopback() || peer.isLinkLocal())
        return true;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.prefixLength() >= 0 && peer.isInSubnet(entry.ip(), entry.prefixLength()))
                return true;
    }
    return false;
}

void ScoutingRemoteNetworkListener::start(const QString& serviceName) {
    if (m_server)
        return;
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::Any, 0))
        throw PlatformError(QStringLiteral("QAbstractSocket"), qint64(server->serverError()), failedText);
    auto publication = std::make_unique<dnssd::ServicePublication>();
    try {
        publication->publish(serviceName, QString::fromLatin1(serviceType), server->serverPort());
    } catch (const PlatformError&) {
        throw PlatformError(QStringLiteral("Brindlecot.ScoutingRemote"), 1, failedText, std::current_exception());
    }
    m_server = std::move(server);
    m_publication = std::move(publication);
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { acceptConnections(); });
    QObject::connect(m_server.get(), &QTcpServer::acceptError, m_server.get(), [this] { fail(failedText); });
    QObject::connect(m_publication.get(), &dnssd::ServicePublication::collision, m_publication.get(),
                     [this] { fail(nameInUseText); });
    QObject::connect(m_publication.get(), &dnssd::ServicePublication::failed, m_publication.get(),
                     [this] { fail(failedText); });
}

void ScoutingRemoteNetworkListener::acceptConnections() {
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        socket->setParent(nullptr);
        if (!onConnection || !isLocalPeer(socket->peerAddress())) {
            socket->abort(); // closed unread
            socket->deleteLater();
            continue;
        }
        onConnection(std::make_shared<ScoutingRemoteNetworkConnection>(socket, m_settings));
    }
}

void ScoutingRemoteNetworkListener::fail(const QString& text) {
    if (!m_server)
        return;
    stop();
    if (onFailure) {
        auto callback = onFailure;
        callback(text);
    }
}

void ScoutingRemoteNetworkListener::stop() {
    if (m_publication) {
        m_publication->disconnect();
        m_publication->withdraw();
        m_publication.release()->deleteLater(); // may be inside its own signal
    }
    if (m_server) {
        m_server->disconnect();
        m_server->close();
        m_server.release()->deleteLater();
    }
}

ScoutingRemoteTransport ScoutingRemoteTransport::network() {
    return network(ScoutingRemoteNetworkSettings{});
}

ScoutingRemoteTransport ScoutingRemoteTransport::network(const ScoutingRemoteNetworkSettings& settings) {
    return {[settings] { return std::make_shared<ScoutingRemoteNetworkListener>(settings); },
            [settings](const ScoutingRemotePairing& pairing) {
                return std::make_shared<ScoutingRemoteNetworkConnection>(pairing.serviceName, settings);
            }};
}
