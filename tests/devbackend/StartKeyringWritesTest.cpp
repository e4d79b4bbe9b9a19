// What a signed-in start writes to the keyring, counted at the keyring: the renewed session
// once, and the local video access only when it changes.
#include "support/devbackend/DevBackendSession.h"

#include "api/KeychainTokenStorage.h"
#include "api/URLSessionTransport.h"
#include "support/Await.h"
#include "support/api/CountingKeyring.h"
#include "video/KeychainLocalVideoAccess.h"
#include "video/LocalVideoLibrary.h"

#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;

namespace {

const QDateTime kStartNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

QCoro::Task<void> removeItem(QString service, QString key) {
    keyring::Request request{keyring::Operation::remove, service, key, {}};
    co_await keyring::run(std::move(request));
}

class StartKeyringWrites : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    StartKeyringWrites() : DevBackendSession(kStartNow) {}
    void SetUp() override {
        if (qEnvironmentVariable("BC_SECRET_SERVICE") != QLatin1String("1"))
            GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";
        startBackend();
    }
    void TearDown() override {
        if (service.isEmpty())
            return;
        await(removeItem(service, QString::fromLatin1(KeychainTokenStorage::account)), std::chrono::seconds(30));
        await(removeItem(service, QString::fromLatin1(KeychainLocalVideoAccess::account)), std::chrono::seconds(30));
    }

    // One start of the program, as it starts: a client, a library and a store of its own on
    // the keyring's items, the library's clock at `at`. Returns the writes it made, by item.
    std::map<QString, int> startAt(const QDateTime& at) {
        testsupport::CountingKeyring keyring;
        auto tokens = std::make_shared<KeychainTokenStorage>(service, keyring.runner());
        auto access = std::make_shared<KeychainLocalVideoAccess>(service, std::chrono::seconds(20), keyring.runner());
        auto client = std::make_shared<MobileAPI>(backend->origin(), std::nullopt, tokens,
                                                  std::make_shared<URLSessionTransport>(
                                                      URLSessionTransport::makeEphemeralSession()));
        auto videos = std::make_shared<LocalVideoLibrary>(support.path(), backend->origin().toString(), access,
                                                          [at] { return at; });
        {
            AppStore started(client, videos, nullptr, support.path());
            started.setNow([at] { return at; });
            started.setSetupDefaults(
                std::make_shared<QSettings>(support.path() + QStringLiteral("/defaults.ini"), QSettings::IniFormat));
            await(started.start(), std::chrono::seconds(30));
            EXPECT_EQ(started.phase(), AppStore::Phase::ready);
            EXPECT_TRUE(started.isCoach());
            EXPECT_FALSE(started.events().isEmpty());
            // Every grant asked for has been written or found unchanged once the library's turn
            // comes round again.
            await(videos->activeGrants(), std::chrono::seconds(30));
        }
        return keyring.counts().writesOf;
    }

    QString service = QStringLiteral("brindlecot-tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

// Starts one after another on the same keyring: each renews its tokens and writes the session
// once; the first writes the access it binds and grants, a start within the hour finds them as
// they are and writes nothing there, a start hours later renews the grants in one write.
TEST_F(StartKeyringWrites, AStartWritesTheRenewedSessionOnceAndTheAccessOnlyWhenItChanged) {
    const std::optional<QString> coach = backend->world().accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_TRUE(coach);
    const auto [accessToken, refreshToken] = backend->issue(*coach);
    await(KeychainTokenStorage(service).save(SessionTokens{accessToken, refreshToken, *coach, std::nullopt}),
          std::chrono::seconds(30));

    const QString session = QString::fromLatin1(KeychainTokenStorage::account);
    const QString access = QString::fromLatin1(KeychainLocalVideoAccess::account);
    const struct {
        const char* name;
        qint64 afterSeconds;
        int sessionWrites;
        int accessWrites;
    } starts[] = {
        {"the first start", 0, 1, 2},
        {"ten minutes later", 600, 1, 0},
        {"again at once", 601, 1, 0},
        {"two hours later", 7800, 1, 1},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        std::map<QString, int> writes = startAt(kStartNow.addSecs(start.afterSeconds));
        EXPECT_EQ(writes[session], start.sessionWrites);
        EXPECT_EQ(writes[access], start.accessWrites);
        EXPECT_EQ(writes.size(), 2u) << "no other item is written";
    }
}

} // namespace
