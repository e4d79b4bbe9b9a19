#include "platform/NotificationPermission.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <qcoro/qcorodbus.h>

namespace {

class DesktopNotificationPermission final : public NotificationPermission {
public:
    QCoro::Task<NotificationAuthorization> authorizationStatus() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            co_return NotificationAuthorization::notDetermined;
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << QStringLiteral("org.freedesktop.Notifications");
        QDBusPendingCall call = bus.asyncCall(ask, 5000);
        const QDBusMessage reply = co_await call;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            co_return NotificationAuthorization::notDetermined;
        co_return reply.arguments().constFirst().toBool() ? NotificationAuthorization::authorized
                                                          : NotificationAuthorization::notDetermined;
    }

    // There is nothing to ask on the desktop: a request is granted when a server runs.
    QCoro::Task<bool> requestAuthorization(int) override {
        const NotificationAuthorization status = co_await authorizationStatus();
        co_return status == NotificationAuthorization::authorized;
    }
};

} // namespace

std::shared_ptr<NotificationPermission> makeDesktopNotificationPermission() {
    return std::make_shared<DesktopNotificationPermission>();
}
