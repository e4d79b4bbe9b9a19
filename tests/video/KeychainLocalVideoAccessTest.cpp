#include "video/KeychainLocalVideoAccess.h"
#include "video/LocalVideoLibrary.h"

#include "api/APIError.h"
#include "api/KeyringThread.h"
#include "support/Await.h"
#include "support/api/CountingKeyring.h"

#include <QUuid>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

// Writes raw bytes into the item, as a damaged or foreign item would hold them.
QCoro::Task<bool> writeRaw(QString service, QByteArray data) {
    keyring::Request request{keyring::Operation::write, service, QString::fromLatin1(KeychainLocalVideoAccess::account),
                             data};
    const auto written = co_await keyring::run(std::move(request));
    co_return written && written->error == QKeychain::NoError;
}

QCoro::Task<bool> removeItem(QString service) {
    keyring::Request request{keyring::Operation::remove, service, QString::fromLatin1(KeychainLocalVideoAccess::account),
                             {}};
    co_await keyring::run(std::move(request));
    co_return true;
}

// One real round trip against the Secret Service started by scripts/with-secret-service.sh.
TEST(KeychainLocalVideoAccess, RoundTripAgainstTheSecretService) {
    if (qEnvironmentVariable("BC_SECRET_SERVICE") != QLatin1String("1"))
        GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";

    const QString service =
        QStringLiteral("brindlecot-tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto access = std::make_shared<KeychainLocalVideoAccess>(service);

    // No item: the empty state, not an error.
    EXPECT_EQ(await(access->load(), std::chrono::seconds(30)), LocalVideoAccessState{});

    const QDateTime verified = QDateTime::fromMSecsSinceEpoch(1767225600250, Qt::UTC);
    const LocalVideoAccessState state{QStringLiteral("acc"), {{"acc", "team", "event", "Monday", verified}}};
    await(access->save(state), std::chrono::seconds(30));
    EXPECT_EQ(await(access->load(), std::chrono::seconds(30)), state);
    // A second save updates the existing item.
    const LocalVideoAccessState detached{std::nullopt, state.grants};
    await(access->save(detached), std::chrono::seconds(30));
    EXPECT_EQ(await(access->load(), std::chrono::seconds(30)), detached);

    // A damaged item fails every load with its decoding error and is left alone. (A start
    // reads the item once: a fresh object sees what was written behind the first one's back.)
    ASSERT_TRUE(await(writeRaw(service, "not json"), std::chrono::seconds(30)));
    access = std::make_shared<KeychainLocalVideoAccess>(service);
    EXPECT_THROW(await(access->load(), std::chrono::seconds(30)), coding::DecodeError);
    EXPECT_THROW(await(access->load(), std::chrono::seconds(30)), coding::DecodeError);
    LocalVideoLibrary library(QStringLiteral("/tmp"), QStringLiteral("https://x"), access,
                              [&] { return verified; });
    EXPECT_TRUE(await(library.activeGrants(), std::chrono::seconds(30)).isEmpty());
    EXPECT_THROW(await(library.hasFreshGrant(state.grants[0]), std::chrono::seconds(30)),
                 coding::DecodeError);
    EXPECT_THROW(await(library.detachSession(), std::chrono::seconds(30)), coding::DecodeError);

    await(removeItem(service), std::chrono::seconds(30));
}

// A start loads the access state and saves it back unchanged: one read, no write. A changed
// state is written once and is in the store for the next start; a refused write fails.
TEST(KeychainLocalVideoAccess, ReadsTheItemOnceAndWritesOnlyAChangedState) {
    if (qEnvironmentVariable("BC_SECRET_SERVICE") != QLatin1String("1"))
        GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";
    const QString service =
        QStringLiteral("brindlecot-tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime verified = QDateTime::fromMSecsSinceEpoch(1767225600250, Qt::UTC);
    const LocalVideoAccessState stored{QStringLiteral("acc"), {{"acc", "team", "event", "Monday", verified}}};
    const LocalVideoAccessState detached{std::nullopt, stored.grants};
    await(KeychainLocalVideoAccess(service).save(stored), std::chrono::seconds(30));

    testsupport::CountingKeyring keyring;
    auto& counts = keyring.counts();
    KeychainLocalVideoAccess access(service, std::chrono::seconds(20), keyring.runner());
    EXPECT_EQ(await(access.load(), std::chrono::seconds(30)), stored);
    await(access.save(stored), std::chrono::seconds(30));
    await(access.save(stored), std::chrono::seconds(30));
    EXPECT_EQ(await(access.load(), std::chrono::seconds(30)), stored);
    EXPECT_EQ(counts.reads, 1);
    EXPECT_EQ(counts.writes, 0);

    await(access.save(detached), std::chrono::seconds(30));
    await(access.save(detached), std::chrono::seconds(30));
    EXPECT_EQ(counts.writes, 1);
    EXPECT_EQ(await(KeychainLocalVideoAccess(service).load(), std::chrono::seconds(30)), detached);

    counts.failWrites = QKeychain::AccessDenied;
    EXPECT_THROW(await(access.save(stored), std::chrono::seconds(30)), APIError);
    EXPECT_EQ(await(KeychainLocalVideoAccess(service).load(), std::chrono::seconds(30)), detached);

    await(removeItem(service), std::chrono::seconds(30));
}

} // namespace
