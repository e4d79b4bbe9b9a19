#include "platform/NotificationPermission.h"

#include "base/async/Liveness.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <qcoro/qcorodbus.h>

namespace {

const QString kNotificationServer = QStringLiteral("org.freedesktop.Notifications");

class DesktopNotificationPermission final : public NotificationPermission {
public:
    // A bus call can answer after the permission's owner let it go: the waits below then
    // end without coming back into it.
    ~DesktopNotificationPermission() override { m_liveness.end(); }

    QCoro::Task<NotificationAuthorization> authorizationStatus() override {
        const bool running = co_await m_liveness.guard(serverRuns());
        if (running)
            co_return NotificationAuthorization::authorized;
        // Once a request found no server, notifications are off until one runs.
        co_return m_refused ? NotificationAuthorization::denied : NotificationAuthorization::notDetermined;
    }

    // There is nothing to ask on the desktop: a request is granted when a server answers,
    // one the bus starts on demand included, and refused otherwise.
    QCoro::Task<bool> requestAuthorization(int) override {
        bool granted = co_await m_liveness.guard(serverRuns());
        if (!granted)
            granted = co_await m_liveness.guard(serverAnswers());
        m_refused = !granted;
        co_return granted;
    }

private:
    static QCoro::Task<bool> serverRuns() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            co_return false;
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << kNotificationServer;
        QDBusPendingCall call = bus.asyncCall(ask, 5000);
        const QDBusMessage reply = co_await call;
        co_return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().constFirst().toBool();
    }

    // Asks the server itself, which lets the bus start one that is installed but not running.
    static QCoro::Task<bool> serverAnswers() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            co_return false;
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            kNotificationServer, QStringLiteral("/org/freedesktop/Notifications"), kNotificationServer,
            QStringLiteral("GetServerInformation"));
        QDBusPendingCall call = bus.asyncCall(ask, 10000);
        const QDBusMessage reply = co_await call;
        co_return reply.type() == QDBusMessage::ReplyMessage;
    }

    bool m_refused = false;
    Liveness m_liveness;
};

} // namespace

std::shared_ptr<NotificationPermission> makeDesktopNotificationPermission() {
    return std::make_shared<DesktopNotificationPermission>();
}
