#pragma once
// One running instance per user and server: a second start hands its link (or just asks
// to be brought to front) to the running one over a user-only local socket and quits.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

class LinkHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr int maxMessageBytes = 4096;

    explicit LinkHandoff(QObject* parent = nullptr);

    // A socket name private to this user and this server.
    static QString serverName(const QString& storageOrigin);
    // Sends `url` (empty: only bring the window to front) to a running instance; true when
    // one took it.
    static bool handToRunningInstance(const QString& name, const QUrl& url, int timeoutMs = 2000);

    // Becomes the running instance. False when another one already listens.
    bool listen(const QString& name);
    QLocalServer& server() { return m_server; }

signals:
    void linkReceived(const QUrl& url);
    void activationRequested();

private:
    void accept();

    QLocalServer m_server;
};
