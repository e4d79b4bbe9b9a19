// The desktop notification permission reads whether a notification server runs on
// the session bus. The suite runs inside a private session bus (scripts/with-secret-service.sh);
// this test plays the notification server by owning its name.
#include "platform/NotificationPermission.h"
#include "support/Await.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

namespace {

const QString kServer = QStringLiteral("org.freedesktop.Notifications");

TEST(NotificationPermission, AuthorisedExactlyWhileANotificationServerOwnsItsName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    if (bus.interface()->isServiceRegistered(kServer))
        GTEST_SKIP() << "a notification server already runs on this bus";
    const auto permission = makeDesktopNotificationPermission();

    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::notDetermined);
    EXPECT_FALSE(testsupport::await(permission->requestAuthorization(NotificationPermission::alertSoundBadge)));

    ASSERT_TRUE(bus.registerService(kServer));
    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::authorized);
    EXPECT_TRUE(testsupport::await(permission->requestAuthorization(NotificationPermission::alertSoundBadge)));

    ASSERT_TRUE(bus.unregisterService(kServer));
    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::notDetermined);
}

} // namespace
