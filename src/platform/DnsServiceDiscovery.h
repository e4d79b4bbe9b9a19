#pragma once
// DNS service discovery (mDNS/DNS-SD) through the local Avahi daemon, driven by
// the Qt event loop: publishing one service and finding one service instance by
// its exact name. Main thread only; every signal arrives on the main thread.
#include "platform/PlatformError.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <exception>
#include <memory>

namespace dnssd {

// True when `error`, or an error beneath it, says the Avahi daemon is not running: the
// machine's service discovery is missing, not its network.
bool daemonUnreachable(std::exception_ptr error);

struct Client;

// One advertised service. Withdrawn by withdraw() or destruction.
class ServicePublication : public QObject {
    Q_OBJECT
public:
    explicit ServicePublication(QObject* parent = nullptr);
    ~ServicePublication() override;

    // Starts advertising `name` of `type` (e.g. "_x._tcp") on `port` in the default
    // domain, without TXT record. Throws PlatformError when the daemon cannot be reached.
    void publish(const QString& name, const QString& type, quint16 port);
    void withdraw();

signals:
    // The name is registered on the network.
    void established();
    // Another service holds the name (on this host or on the network).
    void collision();
    // The daemon refused the registration, or could not be reached again.
    void failed();
    // The daemon went away: nobody finds the service until it is back, when it is published
    // again (established() once more). What was found before keeps working.
    void interrupted();

private:
    void clientChanged(int state);
    void waitForDaemon();
    void addService();
    std::unique_ptr<Client> m_client;
    void* m_group = nullptr;
    QString m_name;
    QString m_type;
    quint16 m_port = 0;
    friend struct Callbacks;
};

// Looks in the "local" domain for the service instance named exactly `name`.
class ServiceFinder : public QObject {
    Q_OBJECT
public:
    explicit ServiceFinder(QObject* parent = nullptr);
    ~ServiceFinder() override;

    // Throws PlatformError when the daemon cannot be reached.
    void find(const QString& name, const QString& type);
    void stop();

signals:
    // The first instance of that exact name, resolved; nothing is looked at after it.
    void found(const QHostAddress& address, quint16 port);
    void failed();

private:
    std::unique_ptr<Client> m_client;
    void* m_browser = nullptr;
    void* m_resolver = nullptr;
    QString m_name;
    QString m_type;
    bool m_done = false;
    friend struct Callbacks;
};

} // namespace dnssd
