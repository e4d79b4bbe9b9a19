// One touch typed on the scouting screen with its rally views and touch log (an ace:
// "#" then Return, the redraw it causes, no take-back) in a scout of N touches (the first argument: 100, 500, 1,500,
// 3,000), against the same touch given straight to the scouting engine at the
// same size in the same run. The second argument keeps the draft plain (1: the
// whole file written and synced on every change, as before the journal) or
// journaled (0). The cost per touch should not grow with the scout: the table
// printed at the end gives each size's time per touch, the screen's time over
// the engine's and over the screen's own time at the smallest size. BM_QueueAfterPause
// gives the main thread's CPU for the pass that queues the save once typing pauses
// (second argument: 0 built on the worker, 1 on the main thread). BM_SyncPass gives
// the main thread's CPU for the whole pass after a pause when the server takes each
// save: queued, sent, answered, the answer kept.
//
//   bench_scouting_keys [--sizes=100,500,1500,3000] [--touches=20] [benchmark flags]
//
// --sizes gives the scout sizes to measure, --touches the touches typed at each size
// (more for a profile). The smoke pass (bench/SmokePass.h) types two touches in a scout of
// 100 unless the command line says otherwise.
#include "../SmokePass.h"

#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "base/async/OffMainThread.h"
#include "FiveSetScout.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/ui/ScoutingCommands.h"
#include "scouting/ui/ScoutingScreen.h"
#include "scouting/ui/ScoutingScreenParts.h"
#include "scouting/voice/SpeechTranscriber.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <charconv>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <map>
#include <string_view>

namespace {

// A benchmark that found the code it measures broken fails the run (and so its smoke test),
// not only its own row.
bool g_failed = false;

// Every request fails at once: the library keeps its queue and nothing waits.
class OfflineKeyBenchTransport : public HTTPTransport {
public:
    QCoro::Task<HTTPResult> send(HTTPRequest) override { co_return HTTPResult{{}, 503, {}}; }
    QCoro::Task<HTTPResult> download(HTTPRequest, QString, std::optional<qint64>) override {
        co_return HTTPResult{{}, 503, {}};
    }
};

// A server that takes every save of a private draft as its new active version. Its own
// work (decoding the request, encoding the answer) runs on a worker, so that the main
// thread's CPU counts the client only.
class AnsweringKeyBenchTransport : public HTTPTransport {
public:
    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        const QString path = request.url.path();
        if (path.endsWith(QStringLiteral("/auth/config")))
            co_return HTTPResult{R"({"url":"https://auth.example.test","anonKey":"anon"})", 200, {}};
        if (path.endsWith(QStringLiteral("/token")))
            co_return HTTPResult{R"({"access_token":"access-1","refresh_token":"refresh-1"})", 200, {}};
        std::optional<QByteArray> body = request.body;
        auto answer = [body]() -> HTTPResult {
            if (!body)
                return HTTPResult{{}, 400, {}};
            const auto save = coding::decode<PrivateDraftSave>(*body, coding::wire());
            static std::atomic<qint64> revision{1};
            PrivateMatchScout draft;
            draft.id = save.draftId;
            draft.authorId = QStringLiteral("u1");
            draft.teamId = QStringLiteral("t1");
            draft.eventId = QStringLiteral("e1");
            draft.revision = ++revision;
            draft.activeVersion.id = QUuid::createUuid();
            draft.activeVersion.document = save.document;
            draft.activeVersion.videoRecordingId = save.videoRecordingId;
            draft.activeVersion.sourceDevice = save.sourceDevice;
            draft.activeVersion.createdAt = QDateTime::currentDateTimeUtc();
            draft.mutationVersionId = draft.activeVersion.id;
            draft.createdAt = draft.updatedAt = draft.activeVersion.createdAt;
            return HTTPResult{coding::encode(draft, coding::wire()), 200, {}};
        };
        HTTPResult result = co_await offMainThread(std::move(answer));
        co_return result;
    }
    QCoro::Task<HTTPResult> download(HTTPRequest, QString, std::optional<qint64>) override {
        co_return HTTPResult{{}, 503, {}};
    }
};

class SilentKeyBenchTranscriber : public SpeechTranscriber {
public:
    QCoro::Task<void> prepare(Progress) override { co_return; }
    QCoro::Task<bool> requestMicrophoneAccess() override { co_return false; }
    QCoro::Task<void> start(QStringList, WordsHandler, ErrorHandler) override { co_return; }
    void stop() override {}
    std::optional<qint64> audioTimeMs() const override { return std::nullopt; }
};

struct KeyBenchScout {
    QTemporaryDir folder;
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<MatchScoutLibrary> library;
    std::shared_ptr<ScoutingWorkspace> workspace;
    SilentKeyBenchTranscriber transcriber;
    std::unique_ptr<QMainWindow> window;
    ScoutingScreen* screen = nullptr;

    KeyBenchScout(int touches, bool journaled, std::shared_ptr<HTTPTransport> transport = {}) {
        const bool answering = bool(transport);
        if (!transport)
            transport = std::make_shared<OfflineKeyBenchTransport>();
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        if (answering)
            tokens->item = coding::encode(SessionTokens{QStringLiteral("stored"), QStringLiteral("r0"),
                                                        QStringLiteral("u1"), std::nullopt},
                                          coding::file());
        api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")), std::nullopt, tokens,
                                          std::move(transport));
        if (answering)
            QCoro::waitFor(api->restoreSession()); // signed in: the requests reach the server
        MatchScoutDraftStore store(folder.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        if (journaled)
            store.useJournal();
        library = std::make_unique<MatchScoutLibrary>(
            std::move(store), api, [](QUuid) { return std::optional<QString>(); },
            [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> {
                throw CancelledError();
                co_return;
            });
        const MatchScoutDraft draft = library->store().create(QStringLiteral("t1"), QStringLiteral("e1"),
                                                              scoutOfTouches(touches), std::nullopt, std::nullopt);
        workspace = std::make_shared<ScoutingWorkspace>(draft, *library);
    }

    void showScreen() {
        window = std::make_unique<QMainWindow>();
        auto* commands = new ScoutingCommands(window.get());
        window->menuBar()->addMenu(commands->menu());
        ScoutingScreenEnvironment env;
        // The application's rally views (the touch log, the rally strips) as the scout
        // sees them; the video stays the unloaded stand-in.
        env.parts = ScoutingScreenParts::standard();
        const ScoutingScreenParts unloaded = ScoutingScreenParts::placeholders();
        env.parts.video = unloaded.video;
        env.parts.videoPanel = unloaded.videoPanel;
        env.transcriber = &transcriber;
        env.remoteTransport = ScoutingRemoteTransport::unavailable();
        env.currentAccountID = [] { return std::optional<QString>(QStringLiteral("u1")); };
        screen = new ScoutingScreen(workspace, env);
        window->setCentralWidget(screen);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
    }
};

void keyBenchPress(QWidget* window, Qt::Key key, const QString& text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

qsizetype keyBenchTouchCount(const ScoutingSession& session) {
    return session.state().touches.size();
}

std::vector<int64_t> keyBenchSizes{100, 500, 1500, 3000};
int keyBenchTouches = 20; // aces typed per size: the scout barely grows, the set goes on

struct KeyBenchFigures {
    double engine = 0, workspace = 0, screen = 0, plainWorkspace = 0, plainScreen = 0; // ms per touch
    double screenCpu = 0; // the process's CPU per touch (every thread), steadier than the time on a loaded machine
};

// The process's CPU time: the journal's worker included.
std::chrono::nanoseconds keyBenchCpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
std::map<int64_t, KeyBenchFigures> keyBenchFigures;
// Untimed: a set near its end goes back to 0-0, so that any number of aces can be typed.
void keyBenchKeepSetOpen(benchmark::State& state, ScoutingWorkspace& ws) {
    const ScoutingState now = ws.session().state();
    if (!now.current || now.current->homeScore + now.current->awayScore < 20)
        return;
    state.PauseTiming();
    ws.correctScore(0, 0, std::nullopt);
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// One touch typed and drawn outside the timing: what a pass after it then works from.
void keyBenchTypeUntimed(benchmark::State& state, ScoutingWorkspace& ws) {
    keyBenchKeepSetOpen(state, ws);
    state.PauseTiming();
    ws.input(ScoutingInput::quality(ScoutQuality::perfect));
    ws.input(ScoutingInput::confirm());
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

const std::vector<int64_t> keyBenchModes{0, 1}; // journaled, plain

double perTouchMs(std::chrono::steady_clock::duration spent, benchmark::IterationCount count) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / 1e6 /
           double(std::max<benchmark::IterationCount>(count, 1));
}

// The baseline: the same touch given to the engine alone, taken back between runs.
void BM_EngineAlone(benchmark::State& state) {
    KeyBenchScout scout(int(state.range(0)), true);
    ScoutingSession& session = scout.workspace->session();
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        session.input(ScoutingInput::quality(ScoutQuality::perfect));
        session.input(ScoutingInput::confirm());
        benchmark::DoNotOptimize(keyBenchTouchCount(session));
        spent += std::chrono::steady_clock::now() - t0;
        state.PauseTiming();
        session.undo();
        state.ResumeTiming();
    }
    keyBenchFigures[state.range(0)].engine = perTouchMs(spent, state.iterations());
    state.counters["touches"] = double(keyBenchTouchCount(session));
}

// The workspace (engine, draft kept, save queued), no screen, no take-back.
void BM_WorkspaceTouch(benchmark::State& state) {
    const bool plain = state.range(1) == 1;
    KeyBenchScout scout(int(state.range(0)), !plain);
    ScoutingWorkspace& ws = *scout.workspace;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        keyBenchKeepSetOpen(state, ws);
        const auto t0 = std::chrono::steady_clock::now();
        ws.input(ScoutingInput::quality(ScoutQuality::perfect));
        ws.input(ScoutingInput::confirm());
        QCoreApplication::processEvents();
        spent += std::chrono::steady_clock::now() - t0;
        if (ws.failure()) {
            g_failed = true;
            state.SkipWithError(ws.failure()->toStdString().c_str());
        }
    }
    (plain ? keyBenchFigures[state.range(0)].plainWorkspace : keyBenchFigures[state.range(0)].workspace) =
        perTouchMs(spent, state.iterations());
    state.counters["touches"] = double(keyBenchTouchCount(ws.session()));
}

// Notes a paint of the widget it watches.
class KeyBenchPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// One touch to screen: the keys "#" and Return, each decided by the key monitor, then
// everything the change queued runs, until the touch log has painted the touch. No take-back.
void BM_TouchToScreen(benchmark::State& state) {
    const bool plain = state.range(1) == 1;
    KeyBenchScout scout(int(state.range(0)), !plain);
    scout.showScreen();
    auto* log = scout.window->findChild<QAbstractItemView*>(QStringLiteral("scoutTouchLogList"));
    if (!log) {
        g_failed = true;
        state.SkipWithError("no touch log on the screen");
        return;
    }
    KeyBenchPaintWatch logPaints;
    log->viewport()->installEventFilter(&logPaints);
    QTimer wake; // a wait for a paint that never comes still ends
    wake.start(100);
    const qsizetype before = keyBenchTouchCount(scout.workspace->session());
    std::chrono::steady_clock::duration spent{};
    std::chrono::nanoseconds cpu{};
    for (auto _ : state) {
        keyBenchKeepSetOpen(state, *scout.workspace);
        const auto t0 = std::chrono::steady_clock::now();
        const auto c0 = keyBenchCpuNow();
        logPaints.painted = false;
        keyBenchPress(scout.window.get(), Qt::Key_NumberSign, QStringLiteral("#"));
        keyBenchPress(scout.window.get(), Qt::Key_Return, QStringLiteral("\r"));
        // Until the touch log has painted the touch: its paint runs inside the pass that
        // sees it, so the pass's end is the paint's end.
        const QDeadlineTimer stuck(std::chrono::seconds(5));
        QCoreApplication::processEvents();
        while (!logPaints.painted && !stuck.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        spent += std::chrono::steady_clock::now() - t0;
        cpu += keyBenchCpuNow() - c0;
        if (!logPaints.painted) {
            g_failed = true;
            state.SkipWithError("the touch log never painted the touch");
            break;
        }
    }
    (plain ? keyBenchFigures[state.range(0)].plainScreen : keyBenchFigures[state.range(0)].screen) =
        perTouchMs(spent, state.iterations());
    if (!plain)
        keyBenchFigures[state.range(0)].screenCpu = perTouchMs(cpu, state.iterations());
    state.counters["touches"] = double(before);
    // A key that was not taken would leave the log where it was: say so in the output.
    state.counters["keysReachLog"] =
        keyBenchTouchCount(scout.workspace->session()) == before + qsizetype(state.iterations()) ? 1 : 0;
}

// The main thread's own CPU time (the worker's is not in it).
std::chrono::nanoseconds keyBenchThreadCpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The quiet pass after a touch (its document built and compared with the one queued, the
// save queued, the send tried): what it costs the main thread, built aside on the worker
// as the app does after the pause (0) or all on the main thread (1). Timed: the main
// thread's CPU, waiting for the worker not counted.
void BM_QueueAfterPause(benchmark::State& state) {
    const bool inPlace = state.range(1) == 1;
    KeyBenchScout scout(int(state.range(0)), true);
    ScoutingWorkspace& ws = *scout.workspace;
    MatchScoutLibrary& library = *scout.library;
    std::chrono::nanoseconds mainCpu{};
    for (auto _ : state) {
        keyBenchTypeUntimed(state, ws);
        const auto c0 = keyBenchThreadCpuNow();
        if (inPlace) {
            library.queueKept(true);
        } else {
            library.queueKeptAside();
            while (library.isBuildingAside())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        mainCpu += keyBenchThreadCpuNow() - c0;
        if (ws.failure()) {
            g_failed = true;
            state.SkipWithError(ws.failure()->toStdString().c_str());
        }
    }
    state.counters["mainCpuMs"] = double(mainCpu.count()) / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["touches"] = double(keyBenchTouchCount(ws.session()));
}

// The pass after a pause when the server takes the save: built aside, queued, sent,
// answered and the answer kept, until the retry loop ends. Timed: the main thread's CPU
// (the worker's building, the journal and the server's own work not counted).
void BM_SyncPass(benchmark::State& state) {
    KeyBenchScout scout(int(state.range(0)), true, std::make_shared<AnsweringKeyBenchTransport>());
    ScoutingWorkspace& ws = *scout.workspace;
    MatchScoutLibrary& library = *scout.library;
    const auto settle = [&library] {
        while (library.isBuildingAside() || library.retryRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The first save creates the draft on the server; the passes measured update it.
    library.queueKeptAside();
    settle();
    std::chrono::nanoseconds mainCpu{};
    int answered = 0;
    for (auto _ : state) {
        keyBenchTypeUntimed(state, ws);
        const auto c0 = keyBenchThreadCpuNow();
        library.queueKeptAside();
        settle();
        mainCpu += keyBenchThreadCpuNow() - c0;
        const auto stored = library.store().drafts(QStringLiteral("t1"), QStringLiteral("e1"));
        if (!stored.isEmpty() && stored.first().sync && stored.first().sync->pending.isEmpty() &&
            !stored.first().lastSyncError)
            ++answered;
        if (ws.failure()) {
            g_failed = true;
            state.SkipWithError(ws.failure()->toStdString().c_str());
        }
    }
    state.counters["mainCpuMs"] =
        double(mainCpu.count()) / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["touches"] = double(keyBenchTouchCount(ws.session()));
    // Every pass should end with the save answered: a pass that failed measured less.
    state.counters["answered"] = double(answered) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Takes --sizes= and --touches= out of the arguments; false on a value that is no count.
bool takeKeyBenchArguments(int& argc, char** argv) {
    const auto count = [](std::string_view text, int64_t& out) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size() && out > 0;
    };
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--sizes=")) {
            keyBenchSizes.clear();
            std::string_view rest = arg.substr(8);
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                int64_t size = 0;
                if (!count(rest.substr(0, comma), size))
                    return false;
                keyBenchSizes.push_back(size);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            if (keyBenchSizes.empty())
                return false;
        } else if (arg.starts_with("--touches=")) {
            int64_t touches = 0;
            if (!count(arg.substr(10), touches) || touches > 100000)
                return false;
            keyBenchTouches = int(touches);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return true;
}

void registerKeyBenchmarks() {
    benchmark::RegisterBenchmark("BM_EngineAlone", BM_EngineAlone)
        ->ArgsProduct({keyBenchSizes})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_WorkspaceTouch", BM_WorkspaceTouch)
        ->ArgsProduct({keyBenchSizes, keyBenchModes})
        ->Iterations(keyBenchTouches)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_QueueAfterPause", BM_QueueAfterPause)
        ->ArgsProduct({keyBenchSizes, keyBenchModes})
        ->Iterations(keyBenchTouches)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_SyncPass", BM_SyncPass)
        ->ArgsProduct({keyBenchSizes})
        ->Iterations(keyBenchTouches)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_TouchToScreen", BM_TouchToScreen)
        ->ArgsProduct({keyBenchSizes, keyBenchModes})
        ->Iterations(keyBenchTouches)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

void printKeyBenchTable() {
    if (keyBenchFigures.empty())
        return;
    const double smallest = keyBenchFigures.begin()->second.screen;
    const double smallestCpu = keyBenchFigures.begin()->second.screenCpu;
    std::printf("\nms per touch (journaled; plain = whole file per change)\n%8s %10s %11s %10s %12s %12s %10s %14s "
                "%16s %15s %14s\n",
                "touches", "screen", "screen cpu", "plain", "workspace", "plain ws", "engine", "screen/engine",
                "screen/smallest", "cpu/smallest", "plain/screen");
    for (const auto& [size, f] : keyBenchFigures)
        std::printf("%8lld %10.3f %11.3f %10.3f %12.3f %12.3f %10.4f %14.1f %16.2f %15.2f %14.2f\n",
                    static_cast<long long>(size), f.screen, f.screenCpu, f.plainScreen, f.workspace, f.plainWorkspace,
                    f.engine, f.engine > 0 ? f.screen / f.engine : 0.0, smallest > 0 ? f.screen / smallest : 0.0,
                    smallestCpu > 0 ? f.screenCpu / smallestCpu : 0.0, f.screen > 0 ? f.plainScreen / f.screen : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (smokepass::active()) {
        keyBenchSizes = {100};
        keyBenchTouches = 2;
    }
    if (!takeKeyBenchArguments(argc, argv)) {
        std::fprintf(stderr, "usage: bench_scouting_keys [--sizes=100,500,1500,3000] [--touches=20] [benchmark flags]\n");
        return 2;
    }
    registerKeyBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    printKeyBenchTable();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
