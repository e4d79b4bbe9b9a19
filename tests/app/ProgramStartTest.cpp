// The real program's start on a desktop without a session bus: it starts no bus (a daemon
// D-Bus would start through X11 outlives it), and its settings file is the user's alone.
#include "app/ui/AppMain.h"
#include "support/ui/ViewFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned accessOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0xFFFF;
}

// A folder and file an older start left readable by everyone, or none yet.
void prepareSettings(const QString& folder, bool looseBefore) {
    if (!looseBefore)
        return;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QFile file(folder + "/Brindlecot.conf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nmacSection=calendar\n");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), 0644), 0);
}

TEST(ProgramStart, WithoutASessionBusNoneIsStartedAndTheSettingsAreTheUsersAlone) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "no xvfb-run";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    struct Case {
        const char* what;
        bool looseBefore;
    };
    const Case cases[] = {{"a first start", false}, {"settings an older start left open to others", true}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = scratch.filePath(QString::number(++run));
        const QString config = root + "/config";
        const QString folder = config + "/Brindlecot";
        ASSERT_NO_FATAL_FAILURE(prepareSettings(folder, c.looseBefore));
        ASSERT_TRUE(QDir().mkpath(root + "/home") && QDir().mkpath(root + "/run")); // a runtime folder with no bus
        // The user's alone, as a runtime folder is: one open to others is passed over for a
        // folder in the shared temporary folder.
        ASSERT_TRUE(QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.insert("XDG_RUNTIME_DIR", root + "/run");
        environment.insert("HOME", root + "/home");
        environment.insert("XDG_CONFIG_HOME", config);
        environment.insert("XDG_CACHE_HOME", root + "/cache");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "window");
        environment.insert("BrindleAPIOrigin", "http://127.0.0.1:1");
        // The program alone carries the mark, and whatever it starts inherits it: once it
        // has quit, while the X server still runs, every process that carries it is left over.
        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString script = QStringLiteral(
            "BC_START_MARK=\"$1\" \"$0\"; echo \"status $?\"; "
            "for f in /proc/[0-9]*/environ; do "
            "if grep -qsa \"BC_START_MARK=$1\" \"$f\"; then p=\"${f#/proc/}\"; echo \"left ${p%/environ}\"; fi; "
            "done");
        QProcess start;
        start.setProcessEnvironment(environment);
        start.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", "/bin/sh", "-c", script,
                              QStringLiteral(BC_BRINDLECOT_PATH), mark});
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return start.state() == QProcess::NotRunning; },
                                             std::chrono::seconds(60)));
        const QString output = QString::fromUtf8(start.readAllStandardOutput());
        EXPECT_TRUE(output.contains("status 0")) << output.toStdString()
                                                 << start.readAllStandardError().toStdString();
        QStringList left;
        for (const QString& line : output.split('\n')) {
            if (!line.startsWith("left "))
                continue;
            const pid_t pid = line.mid(5).toInt();
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            left << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : line);
            ::kill(pid, SIGTERM); // started by this test's program: ended here
        }
        EXPECT_TRUE(left.isEmpty()) << "left running: " << left.join(", ").toStdString();

        EXPECT_EQ(accessOf(folder), 0700u);
        EXPECT_EQ(accessOf(folder + "/Brindlecot.conf"), 0600u);
        // The media framework's registry, which it would make open to everyone.
        EXPECT_EQ(accessOf(root + "/cache/gstreamer-1.0"), 0700u);
    }
}

// A home of its own under `root` for a start on an X server (its runtime folder the user's
// alone, as one is) against an origin nobody answers at; empty when its folders cannot be made.
QProcessEnvironment programStartHome(const QString& root) {
    if (!QDir().mkpath(root + "/home") || !QDir().mkpath(root + "/run") ||
        !QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("BRINDLECOT_EXIT_AFTER_FIRST_PAINT");
    environment.insert("XDG_RUNTIME_DIR", root + "/run");
    environment.insert("HOME", root + "/home");
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("BrindleAPIOrigin", "http://127.0.0.1:1");
    return environment;
}

// The desktop's log-out (SIGTERM), Ctrl+C at a terminal (SIGINT) and a closed terminal
// (SIGHUP) end the program as its Quit command does: it ends with success, and the hand-off
// socket a second start would look for goes with it. By the signals' default action, the
// socket stayed behind.
TEST(ProgramStart, TheEndingSignalsQuitAsTheQuitCommandDoes) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "no xvfb-run";
    // Short: the hand-off socket's path must stay within 107 bytes.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/q-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(number));
        const QString root = scratch.filePath(QString::number(number));
        const QProcessEnvironment environment = programStartHome(root);
        ASSERT_FALSE(environment.isEmpty());
        // The program's pid goes to a file: the signal is the program's alone, not the X server's.
        const QString script = QStringLiteral("echo $$ > \"$1\"; exec \"$0\"");
        QProcess start;
        start.setProcessEnvironment(environment);
        start.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", "/bin/sh", "-c", script,
                              QStringLiteral(BC_BRINDLECOT_PATH), root + "/pid"});
        const QString sockets = root + "/run/brindlecot";
        // Listening once the hand-off socket is there; a moment more for the window.
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return !QDir(sockets).entryList(QDir::System).isEmpty(); },
                                             std::chrono::seconds(30)))
            << start.readAllStandardError().toStdString();
        QTest::qWait(500);
        if (number == SIGTERM) {
            // A second start hands over to the first and ends at once, saying nothing: it
            // started no work of its own that would outlive it.
            QProcess second;
            QProcessEnvironment offscreen = environment;
            offscreen.insert("QT_QPA_PLATFORM", "offscreen");
            second.setProcessEnvironment(offscreen);
            second.start(QStringLiteral(BC_BRINDLECOT_PATH), {});
            ASSERT_TRUE(second.waitForFinished(20000));
            EXPECT_EQ(second.exitCode(), 0);
            const QString said = QString::fromLocal8Bit(second.readAllStandardError());
            EXPECT_FALSE(said.contains("QEventLoop")) << said.toStdString();
        }
        QFile pidFile(root + "/pid");
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pidFile.readAll().trimmed().toInt();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, number), 0);
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return start.state() == QProcess::NotRunning; },
                                             std::chrono::seconds(20)));
        EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();
        EXPECT_TRUE(QDir(sockets).entryList(QDir::System).isEmpty())
            << "left behind: " << QDir(sockets).entryList(QDir::System).join(", ").toStdString();
    }
}

// A process that has ended (gone, or a zombie its parent has not collected).
bool programStartEnded(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// The X server of the process group, as its stat names it.
pid_t programStartXServerOf(pid_t group) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        const QList<QByteArray> rest = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (fields.contains("(Xvfb)") && rest.value(2).toInt() == group)
            return entry.toInt();
    }
    return 0;
}

// Every ending of a session takes the program's files with it: the lock and the note in the
// data folder and the hand-off socket. A log-out signals the whole process group (the X server,
// the program and what it started) or ends the display under it, which Qt's X11 plugin meets
// with exit(): the files stayed behind then, for the next start to find a running program that
// is not there.
TEST(ProgramStart, EveryEndingOfTheSessionTakesTheProgramsFilesWithIt) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "no xvfb-run";
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/e-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    const struct {
        const char* what;
        int number;
        bool displayAlone;
    } endings[] = {
        {"SIGTERM to the process group", SIGTERM, false},
        {"SIGINT to the process group", SIGINT, false},
        {"SIGHUP to the process group", SIGHUP, false},
        {"the display going away", SIGTERM, true},
    };
    int run = 0;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        const QString root = scratch.filePath(QString::number(++run));
        QProcessEnvironment environment = programStartHome(root);
        ASSERT_FALSE(environment.isEmpty());
        // xvfb-run keeps its authority file in the temporary folder and cannot remove it when
        // the signal ends it too: it goes with the scratch folder.
        environment.insert("TMPDIR", root);
        const QString data = root + "/data/Brindlecot/Brindlecot";
        const QString sockets = root + "/run/brindlecot";
        const QString script = QStringLiteral("echo $$ > \"$1\"; exec \"$0\"");
        QProcess start;
        start.setProcessEnvironment(environment);
        // A session of its own, as a desktop's: its group is the X server, the program and
        // what that starts, and not this test.
        start.setChildProcessModifier([] { ::setsid(); });
        start.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", "/bin/sh", "-c", script,
                              QStringLiteral(BC_BRINDLECOT_PATH), root + "/pid"});
        ASSERT_TRUE(testsupport::ui::waitFor(
            [&] {
                return !QDir(sockets).entryList(QDir::System).isEmpty() &&
                       QFile::exists(data + "/brindlecot.listening");
            },
            std::chrono::seconds(30)))
            << start.readAllStandardError().toStdString();
        QTest::qWait(500); // its window up
        QFile pidFile(root + "/pid");
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pidFile.readAll().trimmed().toInt();
        ASSERT_GT(pid, 0);
        const pid_t group = pid_t(start.processId());
        ASSERT_EQ(::getpgid(pid), group);
        if (ending.displayAlone) {
            const pid_t server = programStartXServerOf(group);
            ASSERT_GT(server, 0);
            ASSERT_EQ(::kill(server, ending.number), 0);
        } else {
            ASSERT_EQ(::kill(-group, ending.number), 0);
        }
        const bool ended = testsupport::ui::waitFor([&] { return programStartEnded(pid); }, std::chrono::seconds(20));
        // What the session still holds was started by this test and ends here: an X server
        // meets SIGHUP by resetting, not ending.
        ::kill(-group, SIGKILL);
        EXPECT_TRUE(ended);
        ASSERT_TRUE(start.state() == QProcess::NotRunning || start.waitForFinished(20000));
        const QStringList left = QDir(data).entryList({"brindlecot.*"}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.join(", ").toStdString();
        EXPECT_TRUE(QDir(sockets).entryList(QDir::System).isEmpty())
            << "left behind: " << QDir(sockets).entryList(QDir::System).join(", ").toStdString();
    }
}

// The file stays the user's alone once QSettings writes it again.
TEST(ProgramStart, TheSettingsFileStaysTheUsersAloneWhenWritten) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString before = QSettings().fileName();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    const QString path = QSettings().fileName();
    ASSERT_TRUE(path.startsWith(scratch.path())) << path.toStdString();
    keepSettingsUserOnly();
    {
        QSettings settings;
        settings.setValue("macSection", "ranks");
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    EXPECT_EQ(accessOf(QFileInfo(path).absolutePath()), 0700u);
    EXPECT_EQ(accessOf(path), 0600u);
    EXPECT_EQ(QSettings().value("macSection").toString(), "ranks");

    // A file dialog keeps the last folder it visited in a settings file of its own.
    {
        QFileDialog dialog(nullptr, QStringLiteral("Choose a photo"), scratch.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        dialog.reject();
    }
    const QString dialogs = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    ASSERT_TRUE(dialogs.startsWith(scratch.path())) << dialogs.toStdString();
    QFile written(dialogs);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the dialog wrote its settings";
    EXPECT_TRUE(written.readAll().contains("lastVisited"));
    EXPECT_EQ(accessOf(dialogs), 0600u);
    // Back to where the other tests keep theirs.
    QString base = QFileInfo(before).absolutePath();
    if (!QCoreApplication::organizationName().isEmpty())
        base = QFileInfo(base).absolutePath();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, base);
}

} // namespace
