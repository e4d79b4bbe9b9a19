#include "app/ui/LinkHandoff.h"

#include "base/JsonFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <sys/socket.h>

namespace {

// A folder of this user's alone, made 0700 when it is not; empty when it cannot be had.
QString privateFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    try {
        makePrivateFolder(folder);
        return folder;
    } catch (const FileError&) {
        return {};
    }
}

// The instance whose files an exit() removes (the program has one).
LinkHandoff* g_linkHandoffAlive = nullptr;

void linkHandoffAtExit() {
    if (g_linkHandoffAlive)
        g_linkHandoffAlive->release();
}

} // namespace

LinkHandoff::LinkHandoff(QObject* parent, uid_t peerUser) : QObject(parent), m_peerUser(peerUser) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(8);
    connect(&m_server, &QLocalServer::newConnection, this, &LinkHandoff::accept);
    static const bool registered = std::atexit(linkHandoffAtExit) == 0;
    if (registered && !g_linkHandoffAlive)
        g_linkHandoffAlive = this;
}

LinkHandoff::~LinkHandoff() {
    if (g_linkHandoffAlive == this)
        g_linkHandoffAlive = nullptr;
    release();
}

void LinkHandoff::release() {
    // The note goes before the lock: a start that then takes the lock finds none to follow.
    if (m_lock) {
        QFile::remove(notePath(m_dataFolder));
        m_lock.reset();
    }
    m_server.close();
}

QString LinkHandoff::serverName(const QString& storageOrigin) {
    const QByteArray user = qgetenv("USER");
    const QByteArray digest =
        QCryptographicHash::hash(user + '\n' + storageOrigin.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // A bare name would be a socket in the shared temporary folder, where another user
    // could listen first.
    // A socket's path has room for 107 bytes: a runtime folder nested too deep is passed over.
    constexpr qsizetype longestFolder = 107 - 1 - 24;
    const auto fits = [](const QString& folder) { return QFile::encodeName(folder).size() <= longestFolder; };
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && fits(runtime + QStringLiteral("/brindlecot")))
        folder = privateFolder(runtime + QStringLiteral("/brindlecot"));
    if (folder.isEmpty()) {
        const QString shared = QDir::tempPath() + QStringLiteral("/brindlecot-") + QString::number(::geteuid());
        if (fits(shared))
            folder = privateFolder(shared);
    }
    // Another user can make that name first in the shared temporary folder: then a folder in
    // the user's own cache folder, which nobody else can write to.
    if (folder.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty() && fits(cache + QStringLiteral("/brindlecot-run")))
            folder = privateFolder(cache + QStringLiteral("/brindlecot-run"));
    }
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + QString::fromLatin1(digest);
}

bool LinkHandoff::peerIsUser(const QLocalSocket& socket, uid_t user) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    const qintptr descriptor = socket.socketDescriptor();
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof(peer) && peer.uid == user;
}

bool LinkHandoff::handToRunningInstance(const QString& name, const QUrl& url, int timeoutMs, uid_t peerUser) {
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!peerIsUser(socket, peerUser)) {
        socket.abort(); // not a byte of the link to another user's process
        return false;
    }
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
    if (name.isEmpty())
        return false;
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
    if (!m_server.listen(name))
        return false;
    noteName();
    return true;
}

QString LinkHandoff::lockPath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/brindlecot.lock");
}

QString LinkHandoff::notePath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/brindlecot.listening");
}

bool LinkHandoff::holdDataFolder(const QString& dataFolder) {
    if (dataFolder.isEmpty() || !QDir::isAbsolutePath(dataFolder))
        return true;
    try {
        makePrivateFolder(dataFolder);
    } catch (const FileError&) {
        return true;
    }
    auto lock = std::make_unique<QLockFile>(lockPath(dataFolder));
    // Held for the whole run: only a lock whose process is gone is stale, never an old one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError;
    QFile::setPermissions(lockPath(dataFolder), userOnlyFileAccess);
    m_lock = std::move(lock);
    m_dataFolder = dataFolder;
    // A note an ended program left names a socket nobody listens on any more.
    QFile::remove(notePath(dataFolder));
    if (m_server.isListening())
        noteName();
    return true;
}

void LinkHandoff::noteName() {
    if (!m_lock || m_dataFolder.isEmpty())
        return;
    try {
        writeFileAtomically(notePath(m_dataFolder), QFile::encodeName(m_server.fullServerName()));
    } catch (const FileError&) {
        // a start with another runtime folder then says the program is running, without handing over
    }
}

QString LinkHandoff::runningInstanceName(const QString& dataFolder) {
    QFile note(notePath(dataFolder));
    if (!note.open(QIODevice::ReadOnly))
        return {};
    const QString name = QFile::decodeName(note.read(512).trimmed());
    // Only a socket path of this user's own kind: handToRunningInstance checks its peer too.
    return QDir::isAbsolutePath(name) ? name : QString();
}

void LinkHandoff::accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!peerIsUser(*socket, m_peerUser)) {
            // Nothing is read from another user's process.
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
