// One running program per person and data folder, whatever runtime folder each start has: a
// second start on the same home hands over to the first or ends, and never runs on its data.
#include "app/ui/LinkHandoff.h"
#include "support/ui/ViewFixture.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// One home, its data and configuration, and a runtime folder per start.
struct SingleProgramHome {
    QTemporaryDir scratch{QDir::tempPath() + QStringLiteral("/s-XXXXXX")}; // short: socket paths
    QString root = scratch.path();

    QString dataFolder() const { return root + "/data/Brindlecot/Brindlecot"; }
    QString runtime(const QString& name) const { return root + "/" + name; }

    QProcessEnvironment environment(const QString& runtimeName, const QString& platform) const {
        const QString run = runtime(runtimeName);
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("BRINDLECOT_EXIT_AFTER_FIRST_PAINT");
        environment.insert("XDG_RUNTIME_DIR", run);
        environment.insert("HOME", root + "/home");
        environment.insert("XDG_CONFIG_HOME", root + "/config");
        environment.insert("XDG_CACHE_HOME", root + "/cache");
        environment.insert("XDG_DATA_HOME", root + "/data");
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.insert("BrindleAPIOrigin", "http://127.0.0.1:1");
        return environment;
    }

    bool listensIn(const QString& runtimeName) const {
        return !QDir(runtime(runtimeName) + "/brindlecot").entryList(QDir::System).isEmpty();
    }
};

} // namespace

// The first start runs on an X server; a second on the same home with another runtime folder
// finds it through the data folder, brings its window to the front and ends. Once the first is
// killed outright, the lock it left is taken over by the next start.
TEST(SingleProgram, ASecondStartWithAnotherRuntimeFolderHandsOverAndEnds) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "no xvfb-run";
    SingleProgramHome home;
    ASSERT_TRUE(home.scratch.isValid());
    QProcess first;
    first.setProcessEnvironment(home.environment("a", "xcb"));
    const QString script = QStringLiteral("echo $$ > \"$1\"; exec \"$0\"");
    first.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", "/bin/sh", "-c", script,
                          QStringLiteral(BC_BRINDLECOT_PATH), home.root + "/pid"});
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return home.listensIn("a"); }, std::chrono::seconds(30)))
        << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(home.environment("b", "offscreen"));
    second.start(QStringLiteral(BC_BRINDLECOT_PATH), {});
    const bool ended = second.waitForFinished(20000);
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_TRUE(ended) << "the second start runs beside the first";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains("already running"));
    EXPECT_FALSE(home.listensIn("b"));
    EXPECT_EQ(first.state(), QProcess::Running);

    QFile pidFile(home.root + "/pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return first.state() == QProcess::NotRunning; },
                                         std::chrono::seconds(20)));
    ASSERT_TRUE(QFile::exists(LinkHandoff::lockPath(home.dataFolder()))) << "kill -9 leaves its lock";

    QProcess third;
    third.setProcessEnvironment(home.environment("b", "offscreen"));
    third.start(QStringLiteral(BC_BRINDLECOT_PATH), {});
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return home.listensIn("b"); }, std::chrono::seconds(30)))
        << third.readAllStandardError().toStdString();
    // Past the lock it listens; its quit is the signal tests' (ProgramStart).
    third.kill();
    EXPECT_TRUE(third.waitForFinished(20000));
}

// A program that holds the data folder but cannot be reached (it noted nowhere to listen):
// the start says so, ends with a failure and writes nothing into the data folder.
TEST(SingleProgram, AStartThatCannotReachTheRunningOneSaysSoAndTouchesNoData) {
    SingleProgramHome home;
    ASSERT_TRUE(home.scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(home.dataFolder()));
    QLockFile held(LinkHandoff::lockPath(home.dataFolder()));
    ASSERT_TRUE(held.tryLock(0));

    QProcess start;
    start.setProcessEnvironment(home.environment("a", "offscreen"));
    start.start(QStringLiteral(BC_BRINDLECOT_PATH), {});
    const bool ended = start.waitForFinished(20000);
    if (!ended) {
        start.kill();
        start.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "it runs on a data folder another program holds";
    EXPECT_NE(start.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(start.readAllStandardError());
    EXPECT_TRUE(said.contains("Brindlecot is already running on this computer for this data folder"))
        << said.toStdString();
    EXPECT_EQ(QDir(home.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"brindlecot.lock"});
    EXPECT_FALSE(home.listensIn("a"));
}
