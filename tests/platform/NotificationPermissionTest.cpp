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

TEST(NotificationPermission, AuthorisedWhileAServerRunsAndDeniedOnceARequestFindsNone) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    if (bus.interface()->isServiceRegistered(kServer))
        GTEST_SKIP() << "a notification server already runs on this bus";
    if (bus.interface()->activatableServiceNames().value().contains(kServer))
        GTEST_SKIP() << "this bus starts a notification server on demand";
    const auto permission = makeDesktopNotificationPermission();

    // Undecided until asked; a request with no server to answer is refused, and stays so.
    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::notDetermined);
    EXPECT_FALSE(testsupport::await(permission->requestAuthorization(NotificationPermission::alertSoundBadge)));
    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::denied);

    ASSERT_TRUE(bus.registerService(kServer));
    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::authorized);
    EXPECT_TRUE(testsupport::await(permission->requestAuthorization(NotificationPermission::alertSoundBadge)));

    // A granted request clears the refusal: a server that goes away leaves it undecided.
    ASSERT_TRUE(bus.unregisterService(kServer));
    EXPECT_EQ(testsupport::await(permission->authorizationStatus()), NotificationAuthorization::notDetermined);
}

} // namespace
