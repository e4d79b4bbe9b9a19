// Start-up, each program started as its own process in the same run:
// - signed out: process start to the end of the first paint of the main window (the
//   application pointed at a loopback origin where nothing answers, so it shows its real
//   root view, first the loading screen);
// - signed out, the sign-in view: process start to the end of the sign-in view's first
//   paint, the first screen a user can act on;
// - signed in: process start to the end of the paint of the calendar with its events, the
//   session stored and the development backend serving the demo club on loopback, in this
//   process;
// - the baseline: an empty widget window of the same size, to the end of its first paint.
// Each start is timed here twice: to the line the program prints once that paint has ended
// ("painted": what a user waits for) and to its exit ("exited": teardown included, which
// pulls every ratio towards 1). The ratios are printed after the run, of the means per case
// and of the medians of the interleaved rounds (the fairer on a busy machine); the goals are
// at most 1.3 signed out and at most 2 for the sign-in view against the empty window, and at
// most 2 signed in against signed out. With BRINDLECOT_BENCH_TRACE set, the requests of the
// last signed-in start are listed, with when each arrived and was answered.
// Memory: each program is held still once its window (or the calendar) has painted, and
// its resident set (VmRSS), proportional set (Pss) and the shared objects it maps are read
// from /proc here, the same way for all three; the goal is at most 1.8 signed in against
// the empty window.
// With BRINDLECOT_BENCH_LAUNCHER set (a command and its arguments, split at spaces), each
// program is started under that command, e.g. a tracer, and may take up to 30 minutes to
// paint: tools/code-order.sh records the code a start runs this way.
#include "DevBackend.h"

#include "api/SessionTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpServerRequest>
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

// One start: seconds from the process start to the end of the paint it reports, and to
// its exit.
struct Start {
    double painted = -1;
    double exited = -1;
    bool ok() const { return painted >= 0 && exited >= 0; }
};

std::map<std::string, Start> g_mean; // mean seconds per start, by case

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

QProcessEnvironment environmentWith(const QMap<QString, QString>& values) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", environment.value("QT_QPA_PLATFORM", "offscreen"));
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
        if (start.painted < 0 && printed.contains("first-paint-ms"))
            start.painted = double(timer.nsecsElapsed()) / 1e9;
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(paintWaitMs(), &loop, &QEventLoop::quit);
    timer.start();
    startProgram(process, program);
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
    return start;
}

// The benchmark's time of an iteration is the time to the paint; "exited_ms" is the mean
// time to the exit.
template <class StartOne>
void run(benchmark::State& state, const char* name, StartOne startOne) {
    Start total{0, 0};
    int count = 0;
    for (auto _ : state) {
        const Start start = startOne();
        if (!start.ok()) {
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

void BM_StartupEmptyWindow(benchmark::State& state) {
    const QProcessEnvironment environment = environmentWith({});
    run(state, "empty", [&] { return startOnce(QStringLiteral(BC_EMPTY_WINDOW_PATH), environment); });
}

void BM_StartupSignedOut(benchmark::State& state) {
    const QProcessEnvironment environment = environmentWith({});
    run(state, "signedOut", [&] { return startOnce(QStringLiteral(BC_BRINDLECOT_PATH), environment); });
}

QProcessEnvironment signInViewEnvironment() {
    return environmentWith({{"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "signIn"}});
}

void BM_StartupSignInView(benchmark::State& state) {
    const QProcessEnvironment environment = signInViewEnvironment();
    run(state, "signInView", [&] { return startOnce(QStringLiteral(BC_BRINDLECOT_PATH), environment); });
}

// The environment of one signed-in start: a session of its own (the start renews its
// tokens), stored where the program reads it. None when it can't be stored.
std::optional<QProcessEnvironment> signedInEnvironment(const QMap<QString, QString>& more = {}) {
    TracedBackend& server = backend();
    const std::optional<QString> coach =
        server.world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    if (!coach)
        return std::nullopt;
    const QString tokenFile = home().path() + QStringLiteral("/session.json");
    const auto [access, refresh] = server.issue(*coach);
    QFile file(tokenFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(coding::encode(SessionTokens{access, refresh, *coach, std::nullopt}, coding::file()));
    file.close();
    server.trace.clear();
    server.clock.start();
    QMap<QString, QString> values{{"BrindleAPIOrigin", server.origin().toString()},
                                  {"BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "calendar"},
                                  {"BRINDLECOT_BENCH_TOKENS", tokenFile}};
    values.insert(more);
    return environmentWith(values);
}

// One signed-in start.
Start startSignedIn() {
    const std::optional<QProcessEnvironment> environment = signedInEnvironment();
    return environment ? startOnce(QStringLiteral(BC_SIGNED_IN_PATH), *environment) : Start{};
}

void BM_StartupSignedInCalendar(benchmark::State& state) {
    run(state, "signedIn", [] { return startSignedIn(); });
    if (qEnvironmentVariableIsSet("BRINDLECOT_BENCH_TRACE"))
        for (const QString& line : backend().trace)
            std::fprintf(stderr, "  %s\n", line.toUtf8().constData());
}

// The starts in turn, round after round: on a loaded machine the medians of the rounds
// compare them fairer than the means of runs one after another.
std::map<std::string, std::vector<Start>> g_rounds;

void BM_StartupInterleaved(benchmark::State& state) {
    const QProcessEnvironment signedOut = environmentWith({});
    const QProcessEnvironment signInView = signInViewEnvironment();
    for (auto _ : state) {
        const Start empty = startOnce(QStringLiteral(BC_EMPTY_WINDOW_PATH), signedOut);
        const Start app = startOnce(QStringLiteral(BC_BRINDLECOT_PATH), signedOut);
        const Start signIn = startOnce(QStringLiteral(BC_BRINDLECOT_PATH), signInView);
        const Start signedIn = startSignedIn();
        if (!empty.ok() || !app.ok() || !signIn.ok() || !signedIn.ok()) {
            state.SkipWithError("a program did not report its paint");
            return;
        }
        state.SetIterationTime(empty.painted + app.painted + signIn.painted + signedIn.painted);
        g_rounds["empty"].push_back(empty);
        g_rounds["signedOut"].push_back(app);
        g_rounds["signInView"].push_back(signIn);
        g_rounds["signedIn"].push_back(signedIn);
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

void BM_HeldAfterPaint(benchmark::State& state) {
    const QProcessEnvironment signedOut = environmentWith({});
    for (auto _ : state) {
        const std::optional<Held> empty = heldOnce(QStringLiteral(BC_EMPTY_WINDOW_PATH), signedOut);
        const std::optional<Held> app = heldOnce(QStringLiteral(BC_BRINDLECOT_PATH), signedOut);
        const std::optional<QProcessEnvironment> signedInEnv = signedInEnvironment();
        const std::optional<Held> signedIn =
            signedInEnv ? heldOnce(QStringLiteral(BC_SIGNED_IN_PATH), *signedInEnv) : std::nullopt;
        if (!empty || !app || !signedIn) {
            state.SkipWithError("a program did not hold after its paint");
            return;
        }
        g_held["empty"].push_back(*empty);
        g_held["signedOut"].push_back(*app);
        g_held["signedIn"].push_back(*signedIn);
        state.counters["rss_signedIn/empty"] = signedIn->rssKiB / empty->rssKiB;
    }
}

BENCHMARK(BM_StartupEmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupSignedOut)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupSignInView)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupSignedInCalendar)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupInterleaved)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_HeldAfterPaint)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

void printRatio(const char* what, const char* over, const char* under) {
    if (!g_mean.count(over) || !g_mean.count(under) || g_mean[under].painted <= 0)
        return;
    const Start a = g_mean[over];
    const Start b = g_mean[under];
    std::printf("%s: painted %.2f (%.1f ms vs %.1f ms), exited %.2f (%.1f ms vs %.1f ms)\n", what,
                a.painted / b.painted, a.painted * 1e3, b.painted * 1e3, a.exited / b.exited, a.exited * 1e3,
                b.exited * 1e3);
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

void printMedianRatio(const char* what, const char* over, const char* under) {
    if (!g_rounds.count(over) || !g_rounds.count(under))
        return;
    const std::vector<Start>& a = g_rounds[over];
    const std::vector<Start>& b = g_rounds[under];
    for (auto [name, member] : {std::pair{"painted", &Start::painted}, std::pair{"exited", &Start::exited}}) {
        const double top = median(field(a, member));
        const double bottom = median(field(b, member));
        // The same round's ratios, lowest, median and highest.
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            ratios.push_back(a[i].*member / (b[i].*member));
        std::sort(ratios.begin(), ratios.end());
        if (bottom > 0 && !ratios.empty())
            std::printf("%s, %s, medians of %zu rounds: %.2f (%.1f ms vs %.1f ms); per round %.2f / %.2f / %.2f\n",
                        what, name, a.size(), top / bottom, top * 1e3, bottom * 1e3, ratios.front(),
                        median(ratios), ratios.back());
    }
}

void printHeld() {
    if (!g_held.count("empty") || g_held["empty"].empty())
        return;
    const auto medianOf = [](const std::vector<Held>& held, double Held::*field) {
        std::vector<double> values;
        for (const Held& one : held)
            values.push_back(one.*field);
        return median(values);
    };
    const std::vector<Held>& empty = g_held["empty"];
    for (const char* name : {"signedOut", "signedIn"}) {
        const std::vector<Held>& held = g_held[name];
        std::printf("%s / empty window, medians of %zu rounds: VmRSS %.2f (%.1f MB vs %.1f MB), Pss %.2f "
                    "(%.1f MB vs %.1f MB), shared objects %.0f vs %.0f\n",
                    name, held.size(), medianOf(held, &Held::rssKiB) / medianOf(empty, &Held::rssKiB),
                    medianOf(held, &Held::rssKiB) / 1024, medianOf(empty, &Held::rssKiB) / 1024,
                    medianOf(held, &Held::pssKiB) / medianOf(empty, &Held::pssKiB),
                    medianOf(held, &Held::pssKiB) / 1024, medianOf(empty, &Held::pssKiB) / 1024,
                    medianOf(held, &Held::sharedObjects), medianOf(empty, &Held::sharedObjects));
        std::printf("%s: the program file's code resident, median: %.2f MB\n", name,
                    medianOf(held, &Held::programCodeKiB) / 1024);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("signed out, first window / empty window", "signedOut", "empty");
    printRatio("signed out, sign-in view / empty window", "signInView", "empty");
    printRatio("signed in, calendar painted / empty window", "signedIn", "empty");
    printRatio("signed in, calendar painted / signed out first window", "signedIn", "signedOut");
    printMedianRatio("signed out / empty window", "signedOut", "empty");
    printMedianRatio("sign-in view / empty window", "signInView", "empty");
    printMedianRatio("signed in / empty window", "signedIn", "empty");
    printMedianRatio("signed in / signed out", "signedIn", "signedOut");
    printHeld();
    return 0;
}
