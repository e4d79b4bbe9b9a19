// brindlecot_devserver [--data FOLDER] [--port PORT]: the development backend on 127.0.0.1,
// on the given port or one of its own choosing. The first line of its output is
// "BRINDLE_API_ORIGIN=<origin>"; after it come the one-time codes a real service would e-mail.
#include "DevBackend.h"

#include "base/JsonFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the event loop, so that the backend's destructors run and
// remove its temporary folder (the demo video, stream files and uploads) as a normal quit does.
// A SIGINT or SIGHUP that the backend was started with ignored stays ignored: whoever started
// it so (a program running it in the background, nohup) keeps it from ending with a Ctrl+C
// meant for itself or with its terminal.
void quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited = {};
        if (signal != SIGTERM && ::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

// Room for the connections the backend takes, below the open-files limit, so that a flood
// of them meets the backend's own cap (answered) rather than the limit (unanswered).
int raiseOpenFilesLimit() {
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur > 1 << 20 ? 1 << 20 : int(limit.rlim_cur);
}

void printLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Bodies of requests are large and short-lived: a fixed threshold keeps each in its own
    // mapping, given back to the system when freed (glibc otherwise raises the threshold after
    // the first and keeps what later ones took).
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const int openFiles = raiseOpenFilesLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindlecot_devserver"));
    quitOnSignals(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development backend with a generated demo club."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Keep the club in <folder>/world.json across runs."),
                                        QStringLiteral("folder"));
    parser.addOption(dataOption);
    // A fixed port keeps the origin, and with it the application's drafts kept for that
    // origin, the same from one run to the next.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Listen on <port> (default: a free port)."),
                                        QStringLiteral("port"));
    parser.addOption(portOption);
    parser.process(app);

    devbackend::DevBackend::Options options;
    options.dataFolder = parser.value(dataOption);
    if (parser.isSet(portOption)) {
        bool valid = false;
        const uint port = parser.value(portOption).toUInt(&valid);
        if (!valid || port == 0 || port > 65535) {
            std::fprintf(stderr, "--port: \"%s\" is not a port (1-65535)\n",
                         parser.value(portOption).toUtf8().constData());
            return 2;
        }
        options.port = quint16(port);
    }
    options.print = printLine;
    options.keepRequests = false;
    // Each connection takes a descriptor, and so do the backend's files and processes.
    options.connections.maxConnections = std::max(16, std::min(options.connections.maxConnections, openFiles / 2));
    std::unique_ptr<devbackend::DevBackend> backend;
    try {
        backend = std::make_unique<devbackend::DevBackend>(options);
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s: %s\n", error.path.toUtf8().constData(), error.message.toUtf8().constData());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    printLine(QStringLiteral("BRINDLE_API_ORIGIN=") + backend->origin().toString());
    printLine(QStringLiteral("Demo club: %1, trainings and matches %2.")
                  .arg(backend->world().organization.name, backend->world().seasonText(options.zone)));
    printLine(QStringLiteral("Sign in as the coach with %1 (or as a player, e.g. ana@brindlecot.test); "
                             "the one-time code appears below.")
                  .arg(QString::fromLatin1(devbackend::DemoWorld::coachEmail)));
    return QCoreApplication::exec();
}
