// One touch entered into a five-set scout of about 1,500 touches through the
// workspace (entry inputs, reducer, draft file write and queued save), against
// the engine's replay of the same log alone. The entry should stay well inside
// one 60 Hz frame (16.7 ms); the printed line gives both times and their ratio.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "FiveSetScout.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

// The five-set scout with its match point taken back: the last rally stays open.
ScoutRecord workspaceBenchRecord() {
    ScoutRecord r = fiveSetScout();
    while (!r.actions.isEmpty() && !r.actions.last().is<ScoutingAction::AwardPoint>())
        r.actions.removeLast();
    r.actions.removeLast();
    return r;
}

struct WorkspaceBench {
    QTemporaryDir folder;
    std::shared_ptr<testsupport::FakeTransport> transport = std::make_shared<testsupport::FakeTransport>();
    std::shared_ptr<MobileAPI> api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")),
                                                                 std::nullopt,
                                                                 std::make_shared<InMemoryTokenStorage>(), transport);
    std::unique_ptr<MatchScoutLibrary> library;
    std::unique_ptr<ScoutingWorkspace> workspace;
    ScoutRecord record = workspaceBenchRecord();

    WorkspaceBench() {
        MatchScoutDraftStore store(folder.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        library = std::make_unique<MatchScoutLibrary>(std::move(store), api,
                                                      [](QUuid) { return std::optional<QString>(); });
        const MatchScoutDraft draft = library->store().create(QStringLiteral("t1"), QStringLiteral("e1"), record,
                                                              std::nullopt, std::nullopt);
        workspace = std::make_unique<ScoutingWorkspace>(draft, *library);
    }

    // One opponent dig, entered as the keyboard does.
    void enterTouch() {
        workspace->input(ScoutingInput::side(ScoutSide::away));
        workspace->input(ScoutingInput::skill(ScoutSkill::dig));
        workspace->input(ScoutingInput::player(22));
        workspace->input(ScoutingInput::quality(ScoutQuality::ok));
        workspace->input(ScoutingInput::confirm());
    }
};

WorkspaceBench& workspaceBench() {
    static WorkspaceBench bench;
    return bench;
}

int workspaceBenchTouches(const ScoutRecord& r) {
    int touches = 0;
    for (const auto& a : r.actions)
        touches += a.is<ScoutingAction::Touch>();
    return touches;
}

double entryNanos = 0;
double replayNanos = 0;

void BM_EntryIntoLongScout(benchmark::State& state) {
    WorkspaceBench& bench = workspaceBench();
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bench.enterTouch();
        spent += Clock::now() - t0;
        state.PauseTiming();
        if (bench.workspace->failure())
            state.SkipWithError(bench.workspace->failure()->toStdString().c_str());
        bench.workspace->undo();
        state.ResumeTiming();
    }
    entryNanos = double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
                 double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["touches"] = workspaceBenchTouches(bench.record);
    state.counters["file_kb"] = double(QFileInfo(bench.library->store().fileURL(bench.workspace->draft())).size()) / 1024;
    state.counters["pending"] = bench.workspace->draft().sync ? double(bench.workspace->draft().sync->pending.size()) : 0;
    state.counters["entry_ms"] = entryNanos / 1e6;
}
BENCHMARK(BM_EntryIntoLongScout)->Unit(benchmark::kMillisecond);

void BM_ReplayOfTheSameLog(benchmark::State& state) {
    WorkspaceBench& bench = workspaceBench();
    const ScoutingState initial = bench.record.initialState();
    const QList<ScoutingAction>& log = bench.record.actions;
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ScoutingSession::replay(initial, log, log.size()));
        spent += Clock::now() - t0;
    }
    replayNanos = double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
                  double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["actions"] = double(log.size());
}
BENCHMARK(BM_ReplayOfTheSameLog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (entryNanos > 0 && replayNanos > 0)
        std::printf("one touch entered: %.3f ms (frame 16.7 ms); replay alone: %.3f ms; entry / replay: %.2f\n",
                    entryNanos / 1e6, replayNanos / 1e6, entryNanos / replayNanos);
    benchmark::Shutdown();
    return 0;
}
