/*
 * Crashes a child process on purpose, then checks from the surviving parent the record the child
 * left on disk. The child installs the recorder on a path and dies by a signal. The parent either
 * hands the same path to a DiagnosticManager and collects what it delivers, or parses the file
 * directly. A separate table test feeds hand-written text to the parser with no crash involved.
 */
#include "platform/CrashRecorder.h"
#include "platform/DiagnosticManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The crashing child re-runs the test from the start, so the record path travels to it in
// the environment rather than being made afresh. Only the parent makes the folder: a child
// dies by a signal, so a folder of its own would never be removed.
QString sharedRecordPath(const char* variable) {
    QString path = qEnvironmentVariable(variable);
    if (path.isEmpty()) {
        // Static, so the folder outlives this call and is there for both the child and the later
        // reads. Each variable gets a file of its own inside it, named after the variable.
        static QTemporaryDir dir;
        path = dir.filePath(QString::fromLatin1(variable));
        // Has to happen before EXPECT_EXIT starts the child, which inherits the environment and so
        // skips this branch.
        qputenv(variable, path.toUtf8());
    }
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qsizetype frameCount(const QByteArray& tree) {
    const QJsonObject root = QJsonDocument::fromJson(tree).object();
    // -1 means no stack at all, which is also what unreadable JSON gives; a stack without frames
    // gives 0. Only the first stack is counted.
    const QJsonArray stacks = root.value(QStringLiteral("callStacks")).toArray();
    if (stacks.isEmpty())
        return -1;
    return stacks.first().toObject().value(QStringLiteral("callStackRootFrames")).toArray().size();
}

struct Collector : DiagnosticSubscriber {
    std::mutex mutex;
    QList<DiagnosticPayload> received;
    void didReceive(const QList<DiagnosticPayload>& payloads) override {
        // Payloads may arrive on another thread than the test's, so writing and reading both take
        // the lock.
        std::lock_guard lock(mutex);
        received.append(payloads);
    }
};

} // namespace

class CrashRecorderDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CrashRecorderDeathTest, SegfaultLeavesRecordThatTheNextStartDelivers) {
    const QString path = sharedRecordPath("BC_TEST_CRASH_RECORD_SEGV");
    EXPECT_EXIT(
        {
            CrashRecorder::install(path, QStringLiteral("4.2 (17)"));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    Collector collector;
    DiagnosticManager::Options options;
    options.crashRecordPath = path;
    options.applicationVersion = QStringLiteral("4.3");
    // An hour is far longer than the test runs, so no hang can join the crash in the payload.
    options.hangThreshold = std::chrono::hours(1);
    {
        // The inner scope destroys the manager before the results are read, while the collector
        // outlives it.
        DiagnosticManager manager(options);
        manager.add(&collector);
        // Adding the same subscriber twice must not deliver twice: exactly one payload is expected
        // below.
        manager.add(&collector);
    }
    std::lock_guard lock(collector.mutex);
    ASSERT_EQ(collector.received.size(), 1);
    ASSERT_EQ(collector.received[0].crashDiagnostics.size(), 1);
    EXPECT_TRUE(collector.received[0].hangDiagnostics.isEmpty());
    const CrashDiagnostic& crash = collector.received[0].crashDiagnostics[0];
    // The version is the crashed run's, not the delivering one's.
    EXPECT_EQ(crash.applicationVersion, QStringLiteral("4.2 (17)"));
    EXPECT_EQ(crash.signal, std::optional<qint64>(SIGSEGV));
    EXPECT_FALSE(crash.exceptionType.has_value());
    EXPECT_GT(frameCount(crash.callStackTree), 0);
    // The record is spent: this run starts with an empty one.
    EXPECT_TRUE(readFile(path).isEmpty());
}

TEST_F(CrashRecorderDeathTest, AbortIsRecordedWithItsSignal) {
    const QString path = sharedRecordPath("BC_TEST_CRASH_RECORD_ABRT");
    EXPECT_EXIT(
        {
            CrashRecorder::install(path, QStringLiteral("1.0"));
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const auto crash = CrashRecorder::parseRecord(readFile(path));
    ASSERT_TRUE(crash.has_value());
    EXPECT_EQ(crash->signal, std::optional<qint64>(SIGABRT));
    EXPECT_EQ(crash->applicationVersion, QStringLiteral("1.0"));
    EXPECT_GT(frameCount(crash->callStackTree), 0);
}

TEST(CrashRecorder, ParsesOnlyRecords) {
    struct Row {
        QByteArray text;
        bool isRecord;
        std::optional<qint64> signal;
        qsizetype frames;
    };
    // A first line naming the format makes text a record; the rest may be missing or malformed. In
    // the fourth row "signal x" is no number, so the signal stays empty, yet frames a and b still
    // count as 2. The blank line ending the last row is not a frame, so it gives 1.
    const Row rows[] = {
        {"", false, {}, 0},
        {"garbage\nsignal 11\n", false, {}, 0},
        // A crash cut short while writing still counts, with what it has.
        {"brindlecot-crash\nversion 2\nsignal 7\n", true, 7, 0},
        {"brindlecot-crash\nversion 2\nsignal x\nframes\na\nb\n", true, {}, 2},
        {"brindlecot-crash\nversion 2\nsignal 11\nframes\n./app(+0x1)[0x2]\n\n", true, 11, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const auto crash = CrashRecorder::parseRecord(row.text);
        ASSERT_EQ(crash.has_value(), row.isRecord);
        if (!crash)
            continue;
        EXPECT_EQ(crash->signal, row.signal);
        EXPECT_EQ(frameCount(crash->callStackTree), row.frames);
        EXPECT_EQ(crash->applicationVersion, QStringLiteral("2"));
    }
}
