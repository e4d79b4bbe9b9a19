// The desktop notification permission reads whether a notification server runs on
// the session bus. The suite runs inside a private session bus (scripts/with-secret-service.sh);
// this test plays the notification server by owning its name.
#include "base/async/Cancellation.h"
#include "platform/NotificationPermission.h"
#include "support/Await.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <functional>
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

// The owner may let the permission go while it waits for the bus: the answer that comes
// later ends the wait as cancelled, without coming back into the permission.
TEST(NotificationPermission, AnAnswerAfterThePermissionIsGoneEndsTheWaitCancelled) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    struct Case {
        const char* what;
        std::function<QCoro::Task<void>(NotificationPermission&)> ask;
    };
    const Case cases[] = {
        {"the status", [](NotificationPermission& p) -> QCoro::Task<void> { (void)co_await p.authorizationStatus(); }},
        {"a request",
         [](NotificationPermission& p) -> QCoro::Task<void> {
             (void)co_await p.requestAuthorization(NotificationPermission::alertSoundBadge);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bus answers on a thread of its own: on a loaded machine its answer can be in
        // before the question is awaited, and the wait never starts. Ask again until it does.
        for (int attempt = 0;; ++attempt) {
            auto permission = makeDesktopNotificationPermission();
            QCoro::Task<void> asked = c.ask(*permission);
            if (asked.isReady()) {
                ASSERT_LT(attempt, 20) << "the bus answered at once, every time";
                continue;
            }
            permission.reset();
            EXPECT_THROW(testsupport::await(std::move(asked)), CancelledError);
            break;
        }
    }
}

} // namespace
