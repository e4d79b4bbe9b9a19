// Replaying a five-set scout of about 1,500 touches against reading the same
// log from its JSON record. The replay should cost no more than the reading.
#include "FiveSetScout.h"
#include "scouting/ScoutingSession.h"
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

const ScoutRecord& record() {
    static const ScoutRecord r = fiveSetScout();
    return r;
}

const QByteArray& recordJson() {
    static const QByteArray json = record().toJson();
    return json;
}

void BM_ReplayFiveSets(benchmark::State& state) {
    const ScoutRecord& r = record();
    const ScoutingState initial = r.initialState();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScoutingSession::replay(initial, r.actions, r.actions.size()));
    state.SetItemsProcessed(state.iterations()); // items/s = replays per second
    state.counters["actions"] = double(r.actions.size());
}
BENCHMARK(BM_ReplayFiveSets)->Unit(benchmark::kMicrosecond);

void BM_DecodeFiveSets(benchmark::State& state) {
    const QByteArray& json = recordJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScoutRecord::fromJson(json));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_DecodeFiveSets)->Unit(benchmark::kMicrosecond);

// Both on the same log, side by side: the counter is replay time over decode time.
void BM_ReplayOverDecode(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const ScoutRecord& r = record();
    const ScoutingState initial = r.initialState();
    const QByteArray& json = recordJson();
    Clock::duration replay{}, decode{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ScoutingSession::replay(initial, r.actions, r.actions.size()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ScoutRecord::fromJson(json));
        const auto t2 = Clock::now();
        replay += t1 - t0;
        decode += t2 - t1;
    }
    state.counters["replay/decode"] =
        double(replay.count()) / double(std::max<Clock::rep>(decode.count(), 1));
    int touches = 0;
    for (const auto& a : r.actions)
        touches += a.is<ScoutingAction::Touch>();
    state.counters["touches"] = touches;
}
BENCHMARK(BM_ReplayOverDecode)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
