#include "api/APIError.h"
#include "api/KeychainTokenStorage.h"
#include "support/Await.h"

#include <QUuid>
#include <gtest/gtest.h>

using testsupport::await;

// One round trip against the real secret store; runs inside scripts/with-secret-service.sh.
TEST(KeychainTokenStorage, WritesReadsReplacesAndDeletesTheRealItem) {
    if (qgetenv("BC_SECRET_SERVICE") != "1")
        GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";
    const QString service = "org.brindlecot.test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainTokenStorage storage(service);
    KeychainTokenStorage other(service + ".other");

    EXPECT_EQ(await(storage.load()), std::nullopt);
    await(storage.save(std::nullopt)); // deleting nothing is fine

    const SessionTokens first{"a1", "r1", std::nullopt, std::nullopt};
    const SessionTokens second{"a2", "r2", "account", PendingPlayerQRClaim{"tok", {"VALID", {}, {}, {}, {}}}};
    await(storage.save(first));
    EXPECT_EQ(await(storage.load()), first);
    await(storage.save(second));
    EXPECT_EQ(await(storage.load()), second);
    EXPECT_EQ(await(other.load()), std::nullopt) << "services never see each other's session";

    await(storage.save(std::nullopt));
    EXPECT_EQ(await(storage.load()), std::nullopt);
}
