// Key to log: a touch typed on the scouting screen of a scout of about 1,500
// touches (two keys, then Delete to take it back), against the same touch given
// straight to the scouting engine, and to the workspace (which also saves the
// draft). The counters are the screen's time over the engine's and over the
// workspace's.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/ui/ScoutingCommands.h"
#include "scouting/ui/ScoutingScreen.h"
#include "scouting/voice/SpeechTranscriber.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Every request fails at once: the library keeps its queue and nothing waits.
class OfflineKeyBenchTransport : public HTTPTransport {
public:
    QCoro::Task<HTTPResult> send(HTTPRequest) override { co_return HTTPResult{{}, 503, {}}; }
    QCoro::Task<HTTPResult> download(HTTPRequest, QString) override { co_return HTTPResult{{}, 503, {}}; }
};

class SilentKeyBenchTranscriber : public SpeechTranscriber {
public:
    QCoro::Task<void> prepare(Progress) override { co_return; }
    QCoro::Task<bool> requestMicrophoneAccess() override { co_return false; }
    QCoro::Task<void> start(QStringList, WordsHandler, ErrorHandler) override { co_return; }
    void stop() override {}
    std::optional<qint64> audioTimeMs() const override { return std::nullopt; }
};

ScoutLineup keyBenchLineup(qint64 first) {
    ScoutLineup l;
    for (qint64 n = first; n < first + 6; ++n)
        l.slots_.append(ScoutPlayer{n, std::nullopt});
    return l;
}

// Sets of serve, reception, set and kill until about 1,500 touches; the last set stays open.
ScoutRecord keyBenchRecord() {
    ScoutRecord r;
    r.homeName = QStringLiteral("Home");
    r.awayName = QStringLiteral("Away");
    r.rules = SetRules::standard();
    for (qint64 n = 1; n <= 12; ++n)
        r.roster.append({ScoutPlayer{n, std::nullopt}, QStringLiteral("P"), std::nullopt, std::nullopt});
    int touches = 0;
    int id = 0;
    const auto touch = [&](ScoutSide side, ScoutSkill skill, ScoutQuality quality, const ScoutingState& s) {
        ScoutTouchInput in;
        in.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(++id, 12, 10, QLatin1Char('0')));
        in.side = side;
        in.skill = skill;
        in.quality = quality;
        const auto& courtSlots = s.current->court(side).lineup.slots_;
        in.player = courtSlots.at(skill == ScoutSkill::serve ? 0 : (id % 5) + 1);
        ++touches;
        return ScoutingAction::touch(in);
    };
    ScoutingState s = r.initialState();
    while (touches < 1500) {
        if (!s.current || s.current->result) {
            const auto start = ScoutingAction::startSet(keyBenchLineup(1), keyBenchLineup(21), ScoutSide::home);
            s.apply(start);
            r.actions.append(start);
        }
        const ScoutSide server = s.current->servingSide;
        const ScoutSide receiver = otherSide(server);
        for (const auto& a : {touch(server, ScoutSkill::serve, ScoutQuality::ok, s),
                              touch(receiver, ScoutSkill::reception, ScoutQuality::ok, s),
                              touch(receiver, ScoutSkill::set, ScoutQuality::ok, s),
                              touch(receiver, ScoutSkill::attack, ScoutQuality::perfect, s)}) {
            s.apply(a);
            r.actions.append(a);
        }
    }
    if (!s.current || s.current->result) {
        const auto start = ScoutingAction::startSet(keyBenchLineup(1), keyBenchLineup(21), ScoutSide::home);
        r.actions.append(start);
    }
    return r;
}

struct KeyBenchScout {
    QTemporaryDir folder;
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<MatchScoutLibrary> library;
    std::shared_ptr<ScoutingWorkspace> workspace;
    SilentKeyBenchTranscriber transcriber;
    std::unique_ptr<QMainWindow> window;
    ScoutingScreen* screen = nullptr;

    KeyBenchScout() {
        api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")), std::nullopt,
                                          std::make_shared<InMemoryTokenStorage>(),
                                          std::make_shared<OfflineKeyBenchTransport>());
        MatchScoutDraftStore store(folder.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        library = std::make_unique<MatchScoutLibrary>(
            std::move(store), api, [](QUuid) { return std::optional<QString>(); },
            [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> {
                throw CancelledError();
                co_return;
            });
        const MatchScoutDraft draft = library->store().create(QStringLiteral("t1"), QStringLiteral("e1"),
                                                              keyBenchRecord(), std::nullopt, std::nullopt);
        workspace = std::make_shared<ScoutingWorkspace>(draft, *library);
    }

    void showScreen() {
        window = std::make_unique<QMainWindow>();
        auto* commands = new ScoutingCommands(window.get());
        window->menuBar()->addMenu(commands->menu());
        ScoutingScreenEnvironment env;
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

void BM_EngineAlone(benchmark::State& state) {
    KeyBenchScout scout;
    ScoutingSession& session = scout.workspace->session();
    for (auto _ : state) {
        session.input(ScoutingInput::quality(ScoutQuality::ok));
        session.input(ScoutingInput::confirm());
        benchmark::DoNotOptimize(keyBenchTouchCount(session));
        session.undo();
    }
    state.counters["touches"] = double(keyBenchTouchCount(session));
}
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMicrosecond);

void BM_WorkspaceInput(benchmark::State& state) {
    KeyBenchScout scout;
    ScoutingWorkspace& ws = *scout.workspace;
    for (auto _ : state) {
        ws.input(ScoutingInput::quality(ScoutQuality::ok));
        ws.input(ScoutingInput::confirm());
        benchmark::DoNotOptimize(keyBenchTouchCount(ws.session()));
        ws.input(ScoutingInput::undo());
    }
    state.counters["touches"] = double(keyBenchTouchCount(ws.session()));
}
BENCHMARK(BM_WorkspaceInput)->Unit(benchmark::kMicrosecond);

// The keys "!", Return and Delete on the screen, each decided by the key monitor;
// the queued redraws run between iterations, outside the timing.
void BM_ScreenKeysToLog(benchmark::State& state) {
    KeyBenchScout scout;
    scout.showScreen();
    const qsizetype before = keyBenchTouchCount(scout.workspace->session());
    for (auto _ : state) {
        keyBenchPress(scout.window.get(), Qt::Key_Exclam, QStringLiteral("!"));
        keyBenchPress(scout.window.get(), Qt::Key_Return, QStringLiteral("\r"));
        benchmark::DoNotOptimize(keyBenchTouchCount(scout.workspace->session()));
        keyBenchPress(scout.window.get(), Qt::Key_Backspace, QStringLiteral("\b"));
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["touches"] = double(before);
    // A key that was not taken would leave the log where it was: say so in the output.
    scout.workspace->session();
    keyBenchPress(scout.window.get(), Qt::Key_Exclam, QStringLiteral("!"));
    keyBenchPress(scout.window.get(), Qt::Key_Return, QStringLiteral("\r"));
    state.counters["keysReachLog"] = keyBenchTouchCount(scout.workspace->session()) == before + 1 ? 1 : 0;
}
BENCHMARK(BM_ScreenKeysToLog)->Unit(benchmark::kMicrosecond);

// The same touch with the redraw it causes, one screen frame's worth of work.
void BM_ScreenKeysWithRedraw(benchmark::State& state) {
    KeyBenchScout scout;
    scout.showScreen();
    for (auto _ : state) {
        keyBenchPress(scout.window.get(), Qt::Key_Exclam, QStringLiteral("!"));
        keyBenchPress(scout.window.get(), Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
        keyBenchPress(scout.window.get(), Qt::Key_Backspace, QStringLiteral("\b"));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScreenKeysWithRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
