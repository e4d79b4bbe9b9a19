// Start-up, each program started as its own process in the same run, as the run command
// starts the application: under a session bus with a Secret Service (run the benchmark under
// scripts/with-secret-service.sh), on each platform there is: offscreen, and xcb when a
// display is set (e.g. under xvfb-run):
// - signed out: process start to the end of the first paint of the main window (the
//   application pointed at a loopback origin where nothing answers, so it shows its real
//   root view, first the loading screen);
// - signed out, the sign-in view: process start to the end of the sign-in view's first
//   paint, the first screen a user can act on;
// - signed in: process start to the end of the paint of the finished calendar, its rows in
//   view with their answer counts, the session stored in the keyring (the start renews its
//   tokens and saves them there, as a user's start does) and the development backend
//   serving the demo club on loopback, in this process. The first paint with rows is timed
//   too, with the count cells it still showed waiting ("–"). Without a Secret Service the
//   session and the local video access are held in memory by a copy of the program
//   (bench_app_signed_in), and the run says so;
// - the floor: a window of the same size with one label, to the end of its first paint;
// - the keyring writes of signed-in starts one after another (BM_StartupKeyringWrites), read
//   by a monitor of the session bus.
// Each start is timed here twice: to the line the program prints once that paint has ended
// ("painted": what a user waits for) and to its exit ("exited": teardown included, which
// pulls every ratio towards 1). The ratios are printed after the run, per platform, of the
// means per case and of the medians of the interleaved rounds (the fairer on a busy
// machine), with the lowest, median and highest ratio of a round; the goals are at most 1.3
// signed out and at most 2 for the sign-in view against the floor, and at most 3 signed in
// against signed out. With BRINDLECOT_BENCH_TRACE set, the requests of the last signed-in
// start are listed, with when each arrived and was answered.
// Memory: each program is held still once its window (or the calendar) has painted, and
// its resident set (VmRSS), proportional set (Pss) and the shared objects it maps are read
// from /proc here, the same way for all three; the goal is at most 1.8 signed in against
// the floor.
// With BRINDLECOT_BENCH_LAUNCHER set (a command and its arguments, split at spaces), each
// program is started under that command, e.g. a tracer, and may take up to 30 minutes to
// paint: tools/code-order.sh records the code a start runs this way.
// Seasons: the signed-in start against the demo club with 0, 250, 1,000 and 4,000 extra
// upcoming events, on loopback and through a relay of a 120 ms round trip, the sizes in turn
// round after round (BRINDLECOT_BENCH_ROUNDS, 3 by default): each size's lowest, median and
// highest time to the calendar with counts, and its ratio to the demo's of the same round.
// The smoke pass (bench/SmokePass.h) starts each case once, one interleaved round and one
// held round, instead of for a second or five, and of the seasons only 0 and 250 once.
#include "../SmokePass.h"
#include "DevBackend.h"
#include "KeyringSession.h"
#include "KeyringWrites.h"
#include "SeasonBackends.h"

#include "api/BundleSettings.h"
#include "api/KeychainTokenStorage.h"
#include "api/SessionTokens.h"
#include "app/ui/BrindlecotApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

// A benchmark that found the code it measures broken fails the run (and so its smoke test),
// not only its own row.
bool g_failed = false;

// One start: seconds from the process start to the end of the paint it reports, and to
// its exit; signed in, also to the first paint with rows and the count cells it showed waiting.
struct Start {
    double painted = -1;
    double exited = -1;
    double rows = -1;
    int rowsWaiting = -1;
    qint64 pid = 0;
    bool ok() const { return painted >= 0 && exited >= 0; }
};

std::map<std::string, Start> g_mean; // mean seconds per start, by "<platform> <case>"

// The platforms the starts run on: offscreen, and xcb when there is a display.
QStringList platforms() {
    QStringList names{QStringLiteral("offscreen")};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        names << QStringLiteral("xcb");
    return names;
}

std::string key(const QString& platform, const char* name) { return platform.toStdString() + ' ' + name; }

// The development backend, noting when each request arrived and was answered.
class TracedBackend : public devbackend::DevBackend {
public:
    QElapsedTimer clock;
    QStringList trace;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const qint64 arrived = clock.elapsed();
        const bool handled = DevBackend::handleRequest(request, socket);
        trace << QStringLiteral("%1 ms → %2 ms  %3").arg(arrived, 4).arg(clock.elapsed(), 4)
                     .arg(request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        return handled;
    }
};

QTemporaryDir& home() {
    static QTemporaryDir folder;
    return folder;
}

QProcessEnvironment environmentWith(const QString& platform, const QMap<QString, QString>& values) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "1");
    environment.insert("BrindleAPIOrigin", "http://127.0.0.1:9");
    environment.insert("XDG_CONFIG_HOME", home().path() + "/config");
    environment.insert("XDG_DATA_HOME", home().path() + "/data");
    // The cache the program keeps between starts (the canvas background): the first start of
    // a run fills it, as a user's first start does.
    environment.insert("XDG_CACHE_HOME", home().path() + "/cache");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

// The command the programs are started under, none by default.
QStringList launcher() {
    return qEnvironmentVariable("BRINDLECOT_BENCH_LAUNCHER").split(u' ', Qt::SkipEmptyParts);
}

// How long a start may take to paint: a program under a launcher runs far slower.
int paintWaitMs() {
    return launcher().isEmpty() ? 30000 : 30 * 60 * 1000;
}

void startProgram(QProcess& process, const QString& program) {
    QStringList command = launcher();
    if (command.isEmpty()) {
        process.start(program, {});
        return;
    }
    const QString first = command.takeFirst();
    process.start(first, command << program);
}

// Starts the program and lets this thread's loop run (the backend answers meanwhile)
// until it reported its paint and quit.
Start startOnce(const QString& program, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QElapsedTimer timer;
    QByteArray printed;
    Start start;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        printed += process.readAllStandardOutput();
        if (start.rows < 0 && printed.contains("calendar-rows-ms"))
            start.rows = double(timer.nsecsElapsed()) / 1e9;
        if (start.painted < 0 && printed.contains("first-paint-ms"))
            start.painted = double(timer.nsecsElapsed()) / 1e9;
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(paintWaitMs(), &loop, &QEventLoop::quit);
    timer.start();
    startProgram(process, program);
    start.pid = process.processId();
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    printed += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !printed.contains("first-paint-ms"))
        return {};
    if (start.painted < 0) // the line came with the end of the output
        start.painted = seconds;
    start.exited = seconds;
    // "calendar-rows-ms <ms> <cells waiting>"
    const qsizetype rowsAt = printed.indexOf("calendar-rows-ms ");
    if (rowsAt >= 0) {
        const QList<QByteArray> fields = printed.mid(rowsAt).split('\n').value(0).split(' ');
        start.rowsWaiting = fields.value(2).toInt();
        if (start.rows < 0)
            start.rows = start.painted;
    }
    return start;
}

// The benchmark's time of an iteration is the time to the paint; "exited_ms" is the mean
// time to the exit.
template <class StartOne>
void run(benchmark::State& state, const std::string& name, StartOne startOne) {
    Start total{0, 0};
    int count = 0;
    for (auto _ : state) {
        const Start start = startOne();
        if (!start.ok()) {
            g_failed = true;
            state.SkipWithError("the program did not report its paint");
            return;
        }
        state.SetIterationTime(start.painted);
        total.painted += start.painted;
        total.exited += start.exited;
        ++count;
    }
    if (count > 0) {
        g_mean[name] = Start{total.painted / count, total.exited / count};
        state.counters["exited_ms"] = total.exited / count * 1e3;
    }
}

TracedBackend& backend() {
    static TracedBackend* made = new TracedBackend; // lives to the end of the process
    return *made;
}

QProcessEnvironment signInViewEnvironment(const QString& platform) {
    return environmentWith(platform, {{"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "signIn"}});
}

// Whether the signed-in starts keep their session in a Secret Service (decided by the
// first save; without one they hold it in memory).
std::optional<bool> g_keyring;

// The environment and program of one signed-in start: a session of its own (the start
// renews its tokens), stored where the program reads it. None when it can't be stored.
std::optional<std::pair<QString, QProcessEnvironment>> signedInStart(const QString& platform, TracedBackend& server,
                                                                     const QString& origin) {
    const std::optional<QString> coach =
        server.world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    if (!coach)
        return std::nullopt;
    const auto [access, refresh] = server.issue(*coach);
    const SessionTokens tokens{access, refresh, *coach, std::nullopt};
    QMap<QString, QString> values{{"BrindleAPIOrigin", origin},
                                  {"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "calendar"}};
    if (g_keyring.value_or(true)) {
        const bool saved = startbench::saveInKeyring(origin, tokens);
        if (!g_keyring) {
            g_keyring = saved;
            std::fprintf(stderr, saved ? "signed in: the session is kept in the Secret Service\n"
                                       : "signed in: no Secret Service (run under scripts/with-secret-service.sh); "
                                         "the session and the video access are held in memory\n");
        }
        if (saved) {
            server.trace.clear();
            server.clock.start();
            return std::pair{QStringLiteral(BC_BRINDLECOT_PATH), environmentWith(platform, values)};
        }
        if (*g_keyring)
            return std::nullopt;
    }
    const QString tokenFile = home().path() + QStringLiteral("/session.json");
    QFile file(tokenFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(coding::encode(tokens, coding::file()));
    file.close();
    server.trace.clear();
    server.clock.start();
    values.insert("BRINDLECOT_BENCH_TOKENS", tokenFile);
    return std::pair{QStringLiteral(BC_SIGNED_IN_PATH), environmentWith(platform, values)};
}

std::optional<std::pair<QString, QProcessEnvironment>> signedInStart(const QString& platform) {
    return signedInStart(platform, backend(), backend().origin().toString());
}

// One signed-in start.
Start startSignedIn(const QString& platform) {
    const auto start = signedInStart(platform);
    return start ? startOnce(start->first, start->second) : Start{};
}

// A season's backend: the demo club with extra upcoming events, on loopback or behind a relay
// (which the authentication service's address then names too).
struct Season {
    std::unique_ptr<TracedBackend> server;
    std::unique_ptr<startbench::DelayRelay> relay;
    QString origin;
};

Season& season(int extra, int roundTripMs) {
    // Live to the end of the process (their sockets are not torn down after the application).
    static auto* made = new std::map<std::pair<int, int>, Season>;
    Season& held = (*made)[{extra, roundTripMs}];
    if (held.server)
        return held;
    held.server = std::make_unique<TracedBackend>();
    startbench::addUpcomingEvents(held.server->world(), extra, held.server->now());
    held.origin = held.server->origin().toString();
    if (roundTripMs > 0) {
        held.relay = std::make_unique<startbench::DelayRelay>(held.server->port(), roundTripMs);
        held.origin = held.relay->origin();
        devserver::ServerRequest ask;
        ask.method = QStringLiteral("GET");
        ask.path = QStringLiteral("/api/mobile/auth/config");
        QJsonObject config = QJsonDocument::fromJson(held.server->answer(ask).body).object();
        config.insert(QStringLiteral("url"), held.origin);
        held.server->on(
            "GET", "auth/config", [config](devbackend::Call&) { return devserver::ServerReply::json(200, config); },
            devbackend::DevBackend::Access::publicRoute);
    }
    return held;
}

std::vector<int> seasonExtras() { return smokepass::active() ? std::vector{0, 250} : std::vector{0, 250, 1000, 4000}; }

// Signed-in starts by season: "<platform>" and the round trip, then the extra events.
std::map<std::pair<std::string, int>, std::map<int, std::vector<Start>>> g_seasons;

void BM_StartupSeasons(benchmark::State& state, QString platform, int roundTripMs) {
    for (auto _ : state) {
        double total = 0;
        for (const int extra : seasonExtras()) {
            Season& served = season(extra, roundTripMs);
            const auto program = signedInStart(platform, *served.server, served.origin);
            const Start start = program ? startOnce(program->first, program->second) : Start{};
            if (!start.ok()) {
                g_failed = true;
                state.SkipWithError("a season's start did not report its paint");
                return;
            }
            g_seasons[{platform.toStdString(), roundTripMs}][extra].push_back(start);
            total += start.painted;
        }
        state.SetIterationTime(total);
    }
    if (qEnvironmentVariableIsSet("BRINDLECOT_BENCH_TRACE"))
        for (const int extra : seasonExtras()) {
            std::fprintf(stderr, "%d extra upcoming events, %d ms round trip, the last start's requests:\n", extra,
                         roundTripMs);
            for (const QString& line : season(extra, roundTripMs).server->trace)
                std::fprintf(stderr, "  %s\n", line.toUtf8().constData());
        }
}

void BM_StartupFloorWindow(benchmark::State& state, QString platform) {
    const QProcessEnvironment environment = environmentWith(platform, {});
    run(state, key(platform, "floor"), [&] { return startOnce(QStringLiteral(BC_FLOOR_WINDOW_PATH), environment); });
}

void BM_StartupSignedOut(benchmark::State& state, QString platform) {
    const QProcessEnvironment environment = environmentWith(platform, {});
    run(state, key(platform, "signedOut"), [&] { return startOnce(QStringLiteral(BC_BRINDLECOT_PATH), environment); });
}

void BM_StartupSignInView(benchmark::State& state, QString platform) {
    const QProcessEnvironment environment = signInViewEnvironment(platform);
    run(state, key(platform, "signInView"), [&] { return startOnce(QStringLiteral(BC_BRINDLECOT_PATH), environment); });
}

void BM_StartupSignedInCalendar(benchmark::State& state, QString platform) {
    run(state, key(platform, "signedIn"), [&] { return startSignedIn(platform); });
    if (qEnvironmentVariableIsSet("BRINDLECOT_BENCH_TRACE"))
        for (const QString& line : backend().trace)
            std::fprintf(stderr, "  %s\n", line.toUtf8().constData());
}

// What signed-in starts one after another wrote to the keyring, as a monitor of the session bus
// sees it (the private Secret Service of scripts/with-secret-service.sh): the first start's
// writes ("first_keyring_writes"; the run's first signed-in start finds no access item yet),
// then the median and highest of the rest, in all and by item. The goal: the renewed session
// once, nothing else.
void BM_StartupKeyringWrites(benchmark::State& state, QString platform) {
    startbench::KeyringWrites monitor;
    if (qgetenv("BC_SECRET_SERVICE") != "1" || !monitor.ok()) {
        state.SkipWithError("needs the private Secret Service of scripts/with-secret-service.sh");
        return;
    }
    std::vector<startbench::KeyringWrites::Counts> written;
    for (auto _ : state) {
        const auto program = signedInStart(platform);
        const Start start = program && g_keyring.value_or(false) ? startOnce(program->first, program->second) : Start{};
        if (!start.ok()) {
            g_failed = true;
            state.SkipWithError("a signed-in start on the keyring did not report its paint");
            return;
        }
        state.SetIterationTime(start.painted);
        written.push_back(monitor.of(pid_t(start.pid)));
    }
    if (written.empty())
        return;
    const auto item = [](const startbench::KeyringWrites::Counts& counts, const char* account) {
        const auto found = counts.created.find(account);
        return double(found == counts.created.end() ? 0 : found->second);
    };
    state.counters["first_keyring_writes"] = written.front().all();
    std::vector<double> all, session, access;
    for (size_t i = 1; i < written.size(); ++i) {
        all.push_back(written[i].all());
        session.push_back(item(written[i], "mobile-session"));
        access.push_back(item(written[i], "local-video-access"));
    }
    if (all.empty())
        return;
    std::sort(all.begin(), all.end());
    std::sort(session.begin(), session.end());
    std::sort(access.begin(), access.end());
    state.counters["keyring_writes"] = all[all.size() / 2];
    state.counters["keyring_writes_max"] = all.back();
    state.counters["session_writes"] = session[session.size() / 2];
    state.counters["access_writes"] = access[access.size() / 2];
}

// The starts in turn, round after round: on a loaded machine the medians of the rounds
// compare them fairer than the means of runs one after another.
std::map<std::string, std::vector<Start>> g_rounds;

void BM_StartupInterleaved(benchmark::State& state, QString platform) {
    const QProcessEnvironment signedOut = environmentWith(platform, {});
    const QProcessEnvironment signInView = signInViewEnvironment(platform);
    for (auto _ : state) {
        const Start floor = startOnce(QStringLiteral(BC_FLOOR_WINDOW_PATH), signedOut);
        const Start app = startOnce(QStringLiteral(BC_BRINDLECOT_PATH), signedOut);
        const Start signIn = startOnce(QStringLiteral(BC_BRINDLECOT_PATH), signInView);
        const Start signedIn = startSignedIn(platform);
        if (!floor.ok() || !app.ok() || !signIn.ok() || !signedIn.ok()) {
            g_failed = true;
            state.SkipWithError("a program did not report its paint");
            return;
        }
        state.SetIterationTime(floor.painted + app.painted + signIn.painted + signedIn.painted);
        g_rounds[key(platform, "floor")].push_back(floor);
        g_rounds[key(platform, "signedOut")].push_back(app);
        g_rounds[key(platform, "signInView")].push_back(signIn);
        g_rounds[key(platform, "signedIn")].push_back(signedIn);
    }
}

// What a started program holds once it has painted, read from its /proc folder.
struct Held {
    double rssKiB = 0;
    double pssKiB = 0;
    double sharedObjects = 0; // distinct files mapped whose name holds ".so"
    // Resident code of the program file itself: what the optimised build's code order
    // (tools/code-order.sh) keeps small; it grows when that order no longer fits the start.
    double programCodeKiB = 0;
};

std::optional<double> procField(const QByteArray& text, const QByteArray& key) {
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const double value = line.mid(key.size()).trimmed().split(' ').value(0).toDouble(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

QByteArray readProc(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<Held> readHeld(qint64 pid) {
    const std::optional<double> rss = procField(readProc(pid, "status"), "VmRSS:");
    const std::optional<double> pss = procField(readProc(pid, "smaps_rollup"), "Pss:");
    if (!rss || !pss)
        return std::nullopt;
    QSet<QByteArray> objects;
    for (const QByteArray& line : readProc(pid, "maps").split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) >= 0)
            objects.insert(line.mid(slash));
    }
    // smaps: a line per mapping ("start-end perms offset device inode path"), each followed
    // by its fields ("Rss:      123 kB").
    const QByteArray program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).toLocal8Bit();
    double programCode = 0;
    bool inProgramCode = false;
    for (const QByteArray& line : readProc(pid, "smaps").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            inProgramCode = fields.size() >= 6 && fields[5] == program && fields[1].contains('x');
        } else if (inProgramCode && fields.size() >= 2 && fields[0] == "Rss:") {
            programCode += fields[1].toDouble();
        }
    }
    return Held{*rss, *pss, double(objects.size()), programCode};
}

// Starts the program held after its paint (it then waits for its input to close), reads
// what it holds, and lets it go.
std::optional<Held> heldOnce(const QString& program, QProcessEnvironment environment) {
    environment.insert("BRINDLECOT_BENCH_HOLD", "1");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QByteArray printed;
    std::optional<Held> held;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        printed += process.readAllStandardOutput();
        if (held || !printed.contains("held"))
            return;
        held = readHeld(process.processId());
        loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(paintWaitMs(), &loop, &QEventLoop::quit);
    startProgram(process, program);
    loop.exec();
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return held;
}

std::map<std::string, std::vector<Held>> g_held;

void BM_HeldAfterPaint(benchmark::State& state, QString platform) {
    const QProcessEnvironment signedOut = environmentWith(platform, {});
    for (auto _ : state) {
        const std::optional<Held> floor = heldOnce(QStringLiteral(BC_FLOOR_WINDOW_PATH), signedOut);
        const std::optional<Held> app = heldOnce(QStringLiteral(BC_BRINDLECOT_PATH), signedOut);
        const auto signedInProgram = signedInStart(platform);
        const std::optional<Held> signedIn =
            signedInProgram ? heldOnce(signedInProgram->first, signedInProgram->second) : std::nullopt;
        if (!floor || !app || !signedIn) {
            g_failed = true;
            state.SkipWithError("a program did not hold after its paint");
            return;
        }
        g_held[key(platform, "floor")].push_back(*floor);
        g_held[key(platform, "signedOut")].push_back(*app);
        g_held[key(platform, "signedIn")].push_back(*signedIn);
        state.counters["rss_signedIn/floor"] = signedIn->rssKiB / floor->rssKiB;
    }
}

// A second or five of starts, or one in the smoke pass.
benchmark::internal::Benchmark* lasting(benchmark::internal::Benchmark* benchmark, double minTime) {
    return smokepass::active() ? benchmark->Iterations(1) : benchmark->MinTime(minTime);
}

void registerBenchmarks() {
    for (const QString& platform : platforms()) {
        const std::string suffix = '/' + platform.toStdString();
        const auto startup = [&](const char* name, void (*function)(benchmark::State&, QString), double minTime) {
            lasting(benchmark::RegisterBenchmark((name + suffix).c_str(), function, platform), minTime)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        };
        startup("BM_StartupFloorWindow", BM_StartupFloorWindow, 1.0);
        startup("BM_StartupSignedOut", BM_StartupSignedOut, 1.0);
        startup("BM_StartupSignInView", BM_StartupSignInView, 1.0);
        startup("BM_StartupSignedInCalendar", BM_StartupSignedInCalendar, 1.0);
        startup("BM_StartupInterleaved", BM_StartupInterleaved, 5.0);
        startup("BM_StartupKeyringWrites", BM_StartupKeyringWrites, 1.0);
        lasting(benchmark::RegisterBenchmark(("BM_HeldAfterPaint" + suffix).c_str(), BM_HeldAfterPaint, platform), 5.0)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        const int rounds = qEnvironmentVariableIsSet("BRINDLECOT_BENCH_ROUNDS")
                               ? std::max(1, qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS"))
                               : smokepass::choose(3, 1);
        for (const int roundTripMs : {0, 120})
            benchmark::RegisterBenchmark(("BM_StartupSeasons" + suffix + '/' + std::to_string(roundTripMs) + "ms").c_str(),
                                         BM_StartupSeasons, platform, roundTripMs)
                ->Iterations(rounds)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
}

void printRatio(const QString& platform, const char* what, const char* over, const char* under) {
    const std::string a_key = key(platform, over);
    const std::string b_key = key(platform, under);
    if (!g_mean.count(a_key) || !g_mean.count(b_key) || g_mean[b_key].painted <= 0)
        return;
    const Start a = g_mean[a_key];
    const Start b = g_mean[b_key];
    std::printf("%s, %s: painted %.2f (%.1f ms vs %.1f ms), exited %.2f (%.1f ms vs %.1f ms)\n",
                qPrintable(platform), what, a.painted / b.painted, a.painted * 1e3, b.painted * 1e3,
                a.exited / b.exited, a.exited * 1e3, b.exited * 1e3);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<double> field(const std::vector<Start>& starts, double Start::*member) {
    std::vector<double> values;
    for (const Start& start : starts)
        values.push_back(start.*member);
    return values;
}

// `overMember` of the rounds of `over` against `underMember` of those of `under`.
void printMedianRatio(const QString& platform, const char* what, const char* over, const char* under,
                      std::initializer_list<std::pair<const char*, std::pair<double Start::*, double Start::*>>> members) {
    if (!g_rounds.count(key(platform, over)) || !g_rounds.count(key(platform, under)))
        return;
    const std::vector<Start>& a = g_rounds[key(platform, over)];
    const std::vector<Start>& b = g_rounds[key(platform, under)];
    for (const auto& [name, pair] : members) {
        const auto [overMember, underMember] = pair;
        const double top = median(field(a, overMember));
        const double bottom = median(field(b, underMember));
        // The same round's ratios, lowest, median and highest.
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            ratios.push_back(a[i].*overMember / (b[i].*underMember));
        std::sort(ratios.begin(), ratios.end());
        if (bottom > 0 && !ratios.empty())
            std::printf("%s, %s, %s, medians of %zu rounds: %.2f (%.1f ms vs %.1f ms); per round %.2f / %.2f / %.2f\n",
                        qPrintable(platform), what, name, a.size(), top / bottom, top * 1e3, bottom * 1e3,
                        ratios.front(), median(ratios), ratios.back());
    }
}

void printMedianRatio(const QString& platform, const char* what, const char* over, const char* under) {
    printMedianRatio(platform, what, over, under,
                     {{"painted", {&Start::painted, &Start::painted}}, {"exited", {&Start::exited, &Start::exited}}});
}

// How many count cells the first paint with rows still showed waiting, per signed-in round.
void printRowsWaiting(const QString& platform) {
    if (!g_rounds.count(key(platform, "signedIn")))
        return;
    std::vector<double> waiting;
    for (const Start& start : g_rounds[key(platform, "signedIn")])
        waiting.push_back(start.rowsWaiting);
    std::sort(waiting.begin(), waiting.end());
    if (!waiting.empty())
        std::printf("%s, signed in, count cells in view still \"–\" at the first paint with rows: %.0f / %.0f / %.0f\n",
                    qPrintable(platform), waiting.front(), median(waiting), waiting.back());
}

// Per season: the time to the calendar with counts and to its first rows, and the ratio to
// the demo's start of the same round.
void printSeasons(const QString& platform) {
    for (const auto& [key, bySize] : g_seasons) {
        if (key.first != platform.toStdString() || !bySize.count(0))
            continue;
        const std::vector<Start>& demo = bySize.at(0);
        for (const auto& [extra, starts] : bySize) {
            std::vector<double> settled = field(starts, &Start::painted);
            std::vector<double> rows = field(starts, &Start::rows);
            std::vector<double> ratios;
            for (size_t i = 0; i < std::min(starts.size(), demo.size()); ++i)
                ratios.push_back(starts[i].painted / demo[i].painted);
            std::sort(settled.begin(), settled.end());
            std::sort(rows.begin(), rows.end());
            std::sort(ratios.begin(), ratios.end());
            std::printf("%s, signed in, %d extra upcoming events, %d ms round trip, %zu rounds: calendar with counts "
                        "%.0f / %.0f / %.0f ms, first rows %.0f / %.0f / %.0f ms, to the demo's %.2f / %.2f / %.2f\n",
                        qPrintable(platform), extra, key.second, starts.size(), settled.front() * 1e3,
                        median(settled) * 1e3, settled.back() * 1e3, rows.front() * 1e3, median(rows) * 1e3,
                        rows.back() * 1e3, ratios.front(), median(ratios), ratios.back());
        }
    }
}

void printHeld(const QString& platform) {
    const std::string floorKey = key(platform, "floor");
    if (!g_held.count(floorKey) || g_held[floorKey].empty())
        return;
    const auto medianOf = [](const std::vector<Held>& held, double Held::*field) {
        std::vector<double> values;
        for (const Held& one : held)
            values.push_back(one.*field);
        return median(values);
    };
    const std::vector<Held>& floor = g_held[floorKey];
    for (const char* name : {"signedOut", "signedIn"}) {
        const std::vector<Held>& held = g_held[key(platform, name)];
        std::printf("%s, %s / floor window, medians of %zu rounds: VmRSS %.2f (%.1f MB vs %.1f MB), Pss %.2f "
                    "(%.1f MB vs %.1f MB), shared objects %.0f vs %.0f\n",
                    qPrintable(platform), name, held.size(),
                    medianOf(held, &Held::rssKiB) / medianOf(floor, &Held::rssKiB),
                    medianOf(held, &Held::rssKiB) / 1024, medianOf(floor, &Held::rssKiB) / 1024,
                    medianOf(held, &Held::pssKiB) / medianOf(floor, &Held::pssKiB),
                    medianOf(held, &Held::pssKiB) / 1024, medianOf(floor, &Held::pssKiB) / 1024,
                    medianOf(held, &Held::sharedObjects), medianOf(floor, &Held::sharedObjects));
        std::printf("%s, %s: the program file's code resident, median: %.2f MB\n", qPrintable(platform), name,
                    medianOf(held, &Held::programCodeKiB) / 1024);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_keyring)
        std::printf("signed in: session %s\n", *g_keyring ? "in the Secret Service" : "held in memory (no Secret Service)");
    for (const QString& platform : platforms()) {
        printRatio(platform, "signed out, first window / floor window", "signedOut", "floor");
        printRatio(platform, "signed out, sign-in view / floor window", "signInView", "floor");
        printRatio(platform, "signed in, calendar with counts / floor window", "signedIn", "floor");
        printRatio(platform, "signed in, calendar with counts / signed out first window", "signedIn", "signedOut");
        printMedianRatio(platform, "signed out / floor window", "signedOut", "floor");
        printMedianRatio(platform, "sign-in view / floor window", "signInView", "floor");
        printMedianRatio(platform, "signed in, calendar with counts / floor window", "signedIn", "floor");
        printMedianRatio(platform, "signed in, calendar with counts / signed out", "signedIn", "signedOut");
        printMedianRatio(platform, "signed in, first paint with rows / signed out", "signedIn", "signedOut",
                         {{"painted", {&Start::rows, &Start::painted}}});
        printRowsWaiting(platform);
        printHeld(platform);
        printSeasons(platform);
    }
    return g_failed ? 1 : 0;
}
