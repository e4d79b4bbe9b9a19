#include "video/KeychainLocalVideoAccess.h"
#include "video/LocalVideoLibrary.h"

#include "api/APIError.h"
#include "support/Await.h"

#include <QCoro/QCoroSignal>
#include <QUuid>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

using testsupport::await;

namespace {

// Writes raw bytes into the item, as a damaged or foreign item would hold them.
QCoro::Task<bool> writeRaw(QString service, QByteArray data) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(KeychainLocalVideoAccess::account));
    job->setBinaryData(data);
    job->start();
    co_await qCoro(static_cast<QKeychain::Job*>(job), &QKeychain::Job::finished);
    const bool ok = job->error() == QKeychain::NoError;
    job->deleteLater();
    co_return ok;
}

QCoro::Task<bool> removeItem(QString service) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setAutoDelete(false);
    job->setKey(QString::fromLatin1(KeychainLocalVideoAccess::account));
    job->start();
    co_await qCoro(static_cast<QKeychain::Job*>(job), &QKeychain::Job::finished);
    job->deleteLater();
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

    // A damaged item fails every load with its decoding error and is left alone.
    ASSERT_TRUE(await(writeRaw(service, "not json"), std::chrono::seconds(30)));
    EXPECT_THROW(await(access->load(), std::chrono::seconds(30)), coding::DecodeError);
    LocalVideoLibrary library(QStringLiteral("/tmp"), QStringLiteral("https://x"), access,
                              [&] { return verified; });
    EXPECT_TRUE(await(library.activeGrants(), std::chrono::seconds(30)).isEmpty());
    EXPECT_THROW(await(library.hasFreshGrant(state.grants[0]), std::chrono::seconds(30)),
                 coding::DecodeError);
    EXPECT_THROW(await(library.detachSession(), std::chrono::seconds(30)), coding::DecodeError);

    await(removeItem(service), std::chrono::seconds(30));
}

} // namespace
