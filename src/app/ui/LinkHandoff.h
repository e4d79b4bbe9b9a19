#pragma once
// One running instance per user and server: a second start hands its link (or just asks
// to be brought to front) to the running one over a local socket and quits. The socket
// lives in a folder only this user can enter, and each side talks only to a peer of this
// user's id.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>
#include <sys/types.h>
#include <unistd.h>

class QLocalSocket;

class LinkHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr int maxMessageBytes = 4096;

    // `peerUser`: the user id a client must run as (this process's, but for tests).
    explicit LinkHandoff(QObject* parent = nullptr, uid_t peerUser = ::geteuid());

    // The socket's path, private to this user and this server: in $XDG_RUNTIME_DIR when
    // that is this user's own, else in a 0700 folder of this user's in the temporary folder.
    // Empty when no such folder can be had.
    static QString serverName(const QString& storageOrigin);
    // Sends `url` (empty: only bring the window to front) to a running instance of user
    // `peerUser`; true when one took it.
    static bool handToRunningInstance(const QString& name, const QUrl& url, int timeoutMs = 2000,
                                      uid_t peerUser = ::geteuid());
    // Whether the process at the other end of a connected socket runs as `user`.
    static bool peerIsUser(const QLocalSocket& socket, uid_t user);

    // Becomes the running instance. False when another one already listens.
    bool listen(const QString& name);
    QLocalServer& server() { return m_server; }

signals:
    void linkReceived(const QUrl& url);
    void activationRequested();

private:
    void accept();

    QLocalServer m_server;
    uid_t m_peerUser;
};
