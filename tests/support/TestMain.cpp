// Runs every test from inside the Qt event loop, so that sockets, timers and
// coroutines behave as they do in the application.
#include "support/OwnHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>
#include <utility>
#include <gtest/gtest.h>

#ifdef BC_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QCoreApplication;
#endif

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

namespace {

// Leak checking skips what the shared libraries allocate in their own constructors while
// the program loads; this program's own constructors and everything after are checked.
// GLib makes its quark table in its constructor and, once the process holds more than
// 2,048 quarks (GStreamer alone registers more), copies it to a larger block and abandons
// the first one on purpose. No suppression can name that block: its frames are GLib's
// private functions, and a pattern wide enough to match them would hide memory of ours.
void pauseLeakCheckWhileLibrariesLoad() {
    __lsan_disable();
}
// The program's pre-initialisers run before any shared library's constructor.
[[gnu::used, gnu::section(".preinit_array")]] void (*const testMainPreinit)() = pauseLeakCheckWhileLibrariesLoad;
// The program's first constructor runs after every library loaded with it.
[[gnu::constructor(101)]] void resumeLeakCheckForTheProgram() {
    __lsan_enable();
}

} // namespace
#endif

namespace {

QString& programTemp() {
    static QString path;
    return path;
}

// Runs after the tests' own static folders are gone (it is registered before any of them).
void removeProgramTemp() {
    const QDir folder(programTemp());
    for (const char* name : {"BrindleVideoImports-", "BrindleVideoSessions-"})
        QDir(folder.filePath(QLatin1String(name) + QString::number(::getuid()))).removeRecursively();
    folder.rmdir(folder.path());
}

#ifndef __SANITIZE_ADDRESS__
// A test that crashes names itself and its frames on the error output, so a crash on a
// machine nobody can log into (the CI's) still says where it happened. The frames are the
// module and offset of each return address: `addr2line -Cfe <program> <offset>` reads them
// on the same build.
char g_crashedTest[256];
alignas(16) char g_crashStack[64 * 1024];

void writeText(const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void onCrash(int sig) {
    writeText("\n*** the test program died of signal ");
    writeText(sig == SIGSEGV ? "SIGSEGV" : sig == SIGBUS ? "SIGBUS" : sig == SIGFPE ? "SIGFPE" : sig == SIGILL ? "SIGILL" : "SIGABRT");
    writeText(" in ");
    writeText(g_crashedTest[0] ? g_crashedTest : "no test");
    writeText("\n");
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    // The default action is back (SA_RESETHAND): die of the same signal.
    ::raise(sig);
}

class CrashNamer : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        std::snprintf(g_crashedTest, sizeof g_crashedTest, "%s.%s", test.test_suite_name(), test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_crashedTest[0] = '\0'; }
};

void nameCrashes() {
    // The first backtrace() loads the unwinder, which allocates: not in the handler.
    void* warm[2];
    ::backtrace(warm, 2);
    stack_t alt{};
    alt.ss_sp = g_crashStack;
    alt.ss_size = sizeof g_crashStack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_handler = onCrash;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(sig, &action, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CrashNamer);
}
#else
// The address sanitizer reports a crash itself.
void nameCrashes() {}
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef BC_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // A temporary folder of this program's own: programs running side by side never share
    // the app's per-user folders in it (the video imports and stream sessions). Those go at
    // the end; anything else left stays, for the run's check to name.
    // A test program's child (a crash test's second run of it) keeps its parent's folder.
    const QString program = QFileInfo(QFile::decodeName(argv[0])).fileName();
    testsupport::useOwnHomeUnlessTheRunGaveOne(program);
    if (!qEnvironmentVariableIsSet("BC_TEST_PROGRAM_TEMP")) {
        QTemporaryDir made(QDir::tempPath() + QLatin1Char('/') + program + QStringLiteral("-XXXXXX"));
        made.setAutoRemove(false);
        if (made.isValid()) {
            programTemp() = made.path();
            qputenv("TMPDIR", QFile::encodeName(programTemp()));
            qputenv("BC_TEST_PROGRAM_TEMP", "1");
            std::atexit(removeProgramTemp);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    nameCrashes();
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("brindlecot-tests"));
    TestApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    int result = 1;
    QTimer::singleShot(0, &app, [&] {
        result = RUN_ALL_TESTS();
        // Work the last test left on the workers answers its waiter through the event loop:
        // those answers land before the loop stops, or their frames outlive the program.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        TestApplication::exit(result);
    });
    TestApplication::exec();
    return result;
}
