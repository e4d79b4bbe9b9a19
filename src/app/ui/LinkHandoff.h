#pragma once
// One running instance per user and server: a second start hands its link (or just asks
// to be brought to front) to the running one over a local socket and quits. The socket
// lives in a folder only this user can enter, and each side talks only to a peer of this
// user's id.
//
// The socket's folder depends on the runtime folder the program was started with; the data
// folder does not. So the running program also holds a lock in its data folder and notes
// there where it listens: a start with another runtime folder finds it by that, and a start
// that cannot reach it does not run on the same data.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QUrl>
#include <sys/types.h>
#include <memory>
#include <unistd.h>

class QLocalSocket;

class LinkHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr int maxMessageBytes = 4096;

    // `peerUser`: the user id a client must run as (this process's, but for tests).
    explicit LinkHandoff(QObject* parent = nullptr, uid_t peerUser = ::geteuid());
    ~LinkHandoff() override;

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

    // Becomes the running instance. False when another one already listens. Once the data
    // folder is held, the name is noted in it for starts with another runtime folder.
    bool listen(const QString& name);

    // Takes the lock of `dataFolder` (made when missing) for as long as this object lives.
    // False when a live process holds it; a lock left by a process that is gone is taken over.
    // True too when no lock can be made there at all (a folder the program cannot write to
    // holds no data of its own to guard).
    bool holdDataFolder(const QString& dataFolder);
    // Where the program holding `dataFolder` listens, as it noted; empty when nothing is noted.
    static QString runningInstanceName(const QString& dataFolder);
    static QString lockPath(const QString& dataFolder);
    static QString notePath(const QString& dataFolder);
    QLocalServer& server() { return m_server; }
    // Removes what the running program made (the note, the lock, the socket). Done when this
    // object goes, and at exit() while it lives: Qt's X11 plugin ends the program with exit()
    // when the display goes away (a log-out ends the X server with the program), and an ending
    // that skips the destructors would leave the files behind.
    void release();

signals:
    void linkReceived(const QUrl& url);
    void activationRequested();

private:
    void accept();

    void noteName();

    QLocalServer m_server;
    uid_t m_peerUser;
    std::unique_ptr<QLockFile> m_lock;
    QString m_dataFolder;
};
