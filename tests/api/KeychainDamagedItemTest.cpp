#include "api/APIError.h"
#include "api/KeychainTokenStorage.h"
#include "api/KeyringThread.h"
#include "support/Await.h"

#include <QUuid>
#include <gtest/gtest.h>

using testsupport::await;

// An item in the real secret store that is not a session: its own error, and left as it is.
TEST(KeychainDamagedItem, ReadsAsAnUnreadableSessionAndStaysStored) {
    if (qgetenv("BC_SECRET_SERVICE") != "1")
        GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";
    const QString service = "org.brindlecot.test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QString::fromLatin1(KeychainTokenStorage::account);
    keyring::Request write{keyring::Operation::write, service, account, "\x01garbage{"};
    ASSERT_EQ(await(keyring::run(std::move(write)))->error, QKeychain::NoError);

    KeychainTokenStorage storage(service);
    bool unreadable = false;
    try {
        (void)await(storage.load());
    } catch (const APIError& error) {
        unreadable = error.isUnreadableSession();
    }
    EXPECT_TRUE(unreadable);
    keyring::Request read{keyring::Operation::read, service, account, {}};
    EXPECT_EQ(await(keyring::run(std::move(read)))->data, "\x01garbage{");

    await(storage.save(std::nullopt)); // a sign-out removes it
    EXPECT_EQ(await(storage.load()), std::nullopt);
}
