// One touch entered into a scout of N touches (the argument) through the
// workspace (entry inputs, reducer, draft kept and save queued), against the
// engine's replay of the same log alone. The entry should stay well inside one
// 60 Hz frame (16.7 ms) and not grow with N; the printed lines give both times
// and their ratio per size. The entry is also timed on a disk whose every sync takes
// 8 ms (a spinning disk, or a busy one): it should cost what it costs on a fast disk.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "FiveSetScout.h"
#include "scouting/library/DraftJournal.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

namespace {

// A benchmark that found the code it measures broken fails the run (and so its smoke test),
// not only its own row.
bool g_failed = false;

struct WorkspaceBench {
    QTemporaryDir folder;
    std::shared_ptr<testsupport::FakeTransport> transport = std::make_shared<testsupport::FakeTransport>();
    std::shared_ptr<MobileAPI> api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")),
                                                                 std::nullopt,
                                                                 std::make_shared<InMemoryTokenStorage>(), transport);
    std::unique_ptr<MatchScoutLibrary> library;
    std::unique_ptr<ScoutingWorkspace> workspace;
    ScoutRecord record;

    explicit WorkspaceBench(int touches, std::chrono::milliseconds syncTakes = {}) : record(scoutOfTouches(touches)) {
        MatchScoutDraftStore store(folder.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        store.useJournal(); // as the application keeps drafts
        if (syncTakes.count() > 0)
            store.journal()->beforeSync = [syncTakes] { std::this_thread::sleep_for(syncTakes); };
        library = std::make_unique<MatchScoutLibrary>(std::move(store), api,
                                                      [](QUuid) { return std::optional<QString>(); });
        const MatchScoutDraft draft = library->store().create(QStringLiteral("t1"), QStringLiteral("e1"), record,
                                                              std::nullopt, std::nullopt);
        workspace = std::make_unique<ScoutingWorkspace>(draft, *library);
    }

    // The predicted touch, given a quality and confirmed as the keyboard does.
    void enterTouch() {
        workspace->input(ScoutingInput::quality(ScoutQuality::ok));
        workspace->input(ScoutingInput::confirm());
    }
};

std::map<int, std::unique_ptr<WorkspaceBench>> benches; // gone before the application

WorkspaceBench& workspaceBench(int touches) {
    auto& bench = benches[touches];
    if (!bench)
        bench = std::make_unique<WorkspaceBench>(touches);
    return *bench;
}

const std::vector<int64_t> workspaceBenchSizes{100, 500, 1500, 3000};

int workspaceBenchTouches(const ScoutRecord& r) {
    int touches = 0;
    for (const auto& a : r.actions)
        touches += a.is<ScoutingAction::Touch>();
    return touches;
}

std::map<int64_t, std::pair<double, double>> entryAndReplayNanos;

// Enters a touch and takes it back at each iteration; the time of one entry, in ns.
double timeEntries(benchmark::State& state, WorkspaceBench& bench) {
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bench.enterTouch();
        QCoreApplication::processEvents();
        spent += Clock::now() - t0;
        state.PauseTiming();
        if (bench.workspace->failure()) {
            g_failed = true;
            state.SkipWithError(bench.workspace->failure()->toStdString().c_str());
        }
        bench.workspace->undo();
        state.ResumeTiming();
    }
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
           double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_EntryIntoLongScout(benchmark::State& state) {
    WorkspaceBench& bench = workspaceBench(int(state.range(0)));
    const double entryNanos = timeEntries(state, bench);
    entryAndReplayNanos[state.range(0)].first = entryNanos;
    state.counters["touches"] = workspaceBenchTouches(bench.record);
    state.counters["file_kb"] = double(QFileInfo(bench.library->store().fileURL(bench.workspace->draft())).size()) / 1024;
    state.counters["pending"] = bench.workspace->draft().sync ? double(bench.workspace->draft().sync->pending.size()) : 0;
    state.counters["entry_ms"] = entryNanos / 1e6;
}
BENCHMARK(BM_EntryIntoLongScout)->ArgsProduct({workspaceBenchSizes})->Unit(benchmark::kMillisecond);

std::unique_ptr<WorkspaceBench> slowDiskBench; // gone before the application
double slowDiskEntryNanos = 0;

void BM_EntryOnADiskSlowToSync(benchmark::State& state) {
    if (!slowDiskBench)
        slowDiskBench = std::make_unique<WorkspaceBench>(500, std::chrono::milliseconds(8));
    slowDiskEntryNanos = timeEntries(state, *slowDiskBench);
    state.counters["entry_ms"] = slowDiskEntryNanos / 1e6;
}
BENCHMARK(BM_EntryOnADiskSlowToSync)->Unit(benchmark::kMillisecond);

void BM_ReplayOfTheSameLog(benchmark::State& state) {
    WorkspaceBench& bench = workspaceBench(int(state.range(0)));
    const ScoutingState initial = bench.record.initialState();
    const QList<ScoutingAction>& log = bench.record.actions;
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ScoutingSession::replay(initial, log, log.size()));
        spent += Clock::now() - t0;
    }
    entryAndReplayNanos[state.range(0)].second =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
        double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["actions"] = double(log.size());
}
BENCHMARK(BM_ReplayOfTheSameLog)->ArgsProduct({workspaceBenchSizes})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [size, times] : entryAndReplayNanos)
        if (times.first > 0 && times.second > 0)
            std::printf("%lld touches: one touch entered %.3f ms (frame 16.7 ms); replay alone %.3f ms; "
                        "entry / replay %.2f\n",
                        static_cast<long long>(size), times.first / 1e6, times.second / 1e6,
                        times.first / times.second);
    if (const auto fast = entryAndReplayNanos.find(500);
        slowDiskEntryNanos > 0 && fast != entryAndReplayNanos.end() && fast->second.first > 0)
        std::printf("500 touches, every sync taking 8 ms: one touch entered %.3f ms; slow disk / fast disk %.2f\n",
                    slowDiskEntryNanos / 1e6, slowDiskEntryNanos / fast->second.first);
    benches.clear();
    slowDiskBench.reset();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
