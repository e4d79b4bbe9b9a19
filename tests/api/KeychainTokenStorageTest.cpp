#include "api/APIError.h"
#include "api/KeychainTokenStorage.h"
#include "api/KeyringThread.h"
#include "base/async/Sleep.h"
#include "support/Await.h"
#include "support/api/CountingKeyring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <iostream>
#include <vector>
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
    const SessionTokens second{"a2", "r2", "account", PendingPlayerQRClaim{"tok", {"VALID", {}, {}, {}, {}, {}}}};
    await(storage.save(first));
    EXPECT_EQ(await(storage.load()), first);
    await(storage.save(second));
    EXPECT_EQ(await(storage.load()), second);
    EXPECT_EQ(await(other.load()), std::nullopt) << "services never see each other's session";

    await(storage.save(std::nullopt));
    EXPECT_EQ(await(storage.load()), std::nullopt);
}

// A start reads the session once and writes it back only when it changed; what it writes is
// really in the store, and a write the store refuses is reported and leaves the item to be
// read again.
TEST(KeychainTokenStorage, ReadsTheItemOnceAndWritesOnlyAChangedSession) {
    if (qgetenv("BC_SECRET_SERVICE") != "1")
        GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";
    const QString service = "org.brindlecot.test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const SessionTokens stored{"a1", "r1", "account", std::nullopt};
    const SessionTokens renewed{"a2", "r2", "account", std::nullopt};
    await(KeychainTokenStorage(service).save(stored));
    const auto inStore = [&] { return await(KeychainTokenStorage(service).load()); };

    testsupport::CountingKeyring keyring;
    auto& counts = keyring.counts();
    KeychainTokenStorage storage(service, keyring.runner());
    EXPECT_EQ(await(storage.load()), stored);
    await(storage.save(stored));
    await(storage.save(stored));
    EXPECT_EQ(await(storage.load()), stored);
    EXPECT_EQ(counts.reads, 1);
    EXPECT_EQ(counts.writes, 0);

    await(storage.save(renewed));
    await(storage.save(renewed));
    EXPECT_EQ(counts.writes, 1);
    EXPECT_EQ(inStore(), renewed);

    counts.failWrites = QKeychain::OtherError;
    EXPECT_THROW(await(storage.save(stored)), APIError);
    counts.failWrites.reset();
    EXPECT_EQ(await(storage.load()), renewed) << "after a failed write the item is read again";
    EXPECT_EQ(counts.reads, 2);
    await(storage.save(renewed));
    EXPECT_EQ(counts.writes, 2) << "what was read again is known again";

    await(storage.save(std::nullopt));
    await(storage.save(std::nullopt));
    EXPECT_EQ(counts.writes, 3);
    EXPECT_EQ(inStore(), std::nullopt);
}

// A caller that stops waiting leaves its job to end on the keyring thread: the jobs after it
// still run in the order they were started and see what it wrote.
TEST(KeyringThread, AJobNoLongerAwaitedStillEndsBeforeTheNextOne) {
    if (qgetenv("BC_SECRET_SERVICE") != "1")
        GTEST_SKIP() << "needs a Secret Service session (scripts/with-secret-service.sh)";
    const QString service = "org.brindlecot.test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    keyring::Request write{keyring::Operation::write, service, "item", "written"};
    // No wait at all: the caller is gone long before the store answers.
    await(keyring::run(std::move(write), std::chrono::milliseconds(0)));
    keyring::Request read{keyring::Operation::read, service, "item", {}};
    const std::optional<keyring::Outcome> found = await(keyring::run(std::move(read)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->error, QKeychain::NoError);
    EXPECT_EQ(found->data, "written");
    keyring::Request remove{keyring::Operation::remove, service, "item", {}};
    EXPECT_EQ(await(keyring::run(std::move(remove)))->error, QKeychain::NoError);
}

namespace {

// A store that answers every job a turn of the event loop later, counting the reads and the
// writes it gets.
struct LaterAnsweringStore {
    std::shared_ptr<int> reads = std::make_shared<int>(0);
    std::shared_ptr<int> writes = std::make_shared<int>(0);
    keyring::Runner runner() const {
        return [reads = reads, writes = writes](keyring::Request request, std::optional<std::chrono::milliseconds>) {
            if (request.operation == keyring::Operation::read)
                ++*reads;
            else
                ++*writes;
            return answer(request.operation == keyring::Operation::read ? QByteArray("held") : QByteArray());
        };
    }
    static QCoro::Task<std::optional<keyring::Outcome>> answer(QByteArray data) {
        co_await sleepFor(std::chrono::milliseconds(0));
        keyring::Outcome outcome;
        outcome.data = data;
        co_return outcome;
    }
};

} // namespace

// A read made while the item's first read is still out waits for that answer rather than
// asking the store again; a write started in between leaves it in doubt, so it asks.
TEST(RememberedItem, AReadWhileTheFirstIsOutSharesItsAnswerUnlessAWriteCameBetween) {
    const struct {
        const char* name;
        bool writeBetween;
        int reads;
    } rows[] = {{"two reads", false, 1}, {"a write between", true, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LaterAnsweringStore store;
        keyring::RememberedItem item(QStringLiteral("service"), QStringLiteral("key"), std::nullopt, store.runner());
        QCoro::Task<std::optional<keyring::Outcome>> first = item.read();
        std::optional<QCoro::Task<std::optional<keyring::Outcome>>> write;
        if (row.writeBetween)
            write.emplace(item.write(QByteArray("held")));
        QCoro::Task<std::optional<keyring::Outcome>> second = item.read();
        const std::optional<keyring::Outcome> firstRead = await(std::move(first));
        const std::optional<keyring::Outcome> secondRead = await(std::move(second));
        if (write)
            await(std::move(*write));
        ASSERT_TRUE(firstRead && secondRead);
        EXPECT_EQ(firstRead->data, "held");
        EXPECT_EQ(secondRead->data, "held");
        EXPECT_EQ(*store.reads, row.reads);
    }
}

// A write of the bytes the newest write still out is writing (a start's renewed session, then
// the same session saved again once the account is confirmed) shares that write; a write of
// other bytes in between makes it a write of its own, so the last bytes asked for are stored.
TEST(RememberedItem, AWriteOfWhatTheNewestWriteOutWritesSharesIt) {
    const struct {
        const char* name;
        std::vector<QByteArray> written; // started one after another, none awaited
        int writes;
    } rows[] = {
        {"the same bytes twice", {"renewed", "renewed"}, 1},
        {"three times", {"renewed", "renewed", "renewed"}, 1},
        {"other bytes between", {"renewed", "other", "renewed"}, 3},
        {"two different", {"renewed", "other"}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LaterAnsweringStore store;
        keyring::RememberedItem item(QStringLiteral("service"), QStringLiteral("key"), std::nullopt, store.runner());
        std::vector<QCoro::Task<std::optional<keyring::Outcome>>> writes;
        for (const QByteArray& bytes : row.written)
            writes.push_back(item.write(bytes));
        for (auto& write : writes) {
            const std::optional<keyring::Outcome> outcome = await(std::move(write));
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->error, QKeychain::NoError);
        }
        EXPECT_EQ(*store.writes, row.writes);
        // Known once written: the same bytes again ask nothing, the last ones are what it holds.
        await(item.write(row.written.back()));
        EXPECT_EQ(*store.writes, row.writes);
        const std::optional<keyring::Outcome> read = await(item.read());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->data, row.written.back());
        EXPECT_EQ(*store.reads, 0);
    }
}

namespace {

// Run in a child process by the test below, in the environment it was given: reads and
// writes the session and prints what each answered.
TEST(KeychainTokenStorageWithoutKeyring, Child) {
    if (qEnvironmentVariableIsEmpty("BC_KEYCHAIN_CHILD"))
        GTEST_SKIP() << "run by KeychainTokenStorageWithoutKeyring.NothingIsStartedAndTheErrorNamesTheKeyring";
    KeychainTokenStorage storage("org.brindlecot.test." + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto outcome = [](auto task) {
        try {
            testsupport::await(std::move(task));
            return std::string("no error");
        } catch (const APIError& error) {
            return error.errorDescription().toStdString();
        }
    };
    std::cout << "load: " << outcome(storage.load()) << "\n";
    std::cout << "save: " << outcome(storage.save(SessionTokens{"a", "r", std::nullopt, std::nullopt})) << "\n";
}

TEST(KeychainTokenStorageWithoutKeyring, NothingIsStartedAndTheErrorNamesTheKeyring) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A dbus-launch that only leaves a mark: D-Bus starts it to autolaunch a bus.
    const QString bin = scratch.filePath("bin");
    const QString mark = scratch.filePath("autolaunched");
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile launcher(bin + "/dbus-launch");
        ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
        launcher.write(("#!/bin/sh\ntouch '" + mark + "'\nexit 1\n").toUtf8());
    }
    QFile::setPermissions(bin + "/dbus-launch", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString runtime = scratch.filePath("run");
    ASSERT_TRUE(QDir().mkpath(runtime));

    const QString noKeyring = APIError::noKeyring().errorDescription();
    EXPECT_TRUE(noKeyring.contains("GNOME Keyring or KWallet")) << noKeyring.toStdString();
    struct Case {
        const char* what;
        QString busAddress; // empty: unset
    };
    const Case cases[] = {
        {"no session bus, a display", QString()},
        {"a session bus that is not there", "unix:path=" + scratch.filePath("no-bus")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(mark);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        if (!c.busAddress.isEmpty())
            environment.insert("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        environment.insert("DISPLAY", ":97");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("PATH", bin + ":" + environment.value("PATH"));
        environment.insert("BC_KEYCHAIN_CHILD", "1");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=KeychainTokenStorageWithoutKeyring.Child"});
        ASSERT_TRUE(child.waitForFinished(-1));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("load: " + noKeyring)) << output.toStdString();
        EXPECT_TRUE(output.contains("save: " + noKeyring)) << output.toStdString();
        EXPECT_FALSE(QFile::exists(mark)) << "a session bus was autolaunched";
    }
}

} // namespace
