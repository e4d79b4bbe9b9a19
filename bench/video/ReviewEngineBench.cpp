// Matching a six-step chain over 30 scouted matches of about 1,500 touches each, against
// replaying the scouting logs of those matches alone. Read the counter "match/replay":
// finding every chain of a season should cost a small part of replaying it once.
#include "../scouting/FiveSetScout.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/ScoutingSession.h"
#include "video/review/VideoReviewEngine.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kSeasonMatches = 30;

const ScoutRecord& seasonRecord() {
    static const ScoutRecord r = fiveSetScout();
    return r;
}

const QList<ReviewMatch>& season() {
    static const QList<ReviewMatch> matches = [] {
        const MatchScoutDocument document = MatchScoutDocument::build(seasonRecord(), std::nullopt, std::nullopt, false);
        QList<ReviewMatch> out;
        for (int i = 0; i < kSeasonMatches; ++i)
            out.append(ReviewMatch{QStringLiteral("scout-%1").arg(i), QStringLiteral("event-%1").arg(i),
                                   QStringLiteral("Match %1").arg(i), std::nullopt, std::nullopt, document});
        return out;
    }();
    return matches;
}

// Our serve, their reception, their set, their attack, our dig, our counter-attack.
ReviewFilter sixSteps(ReviewFilter::Shows shows) {
    using T = ReviewFilter::Team;
    using S = ScoutSkill;
    ReviewFilter filter = ReviewFilter::make(QStringLiteral("Six"));
    filter.shows = shows;
    filter.steps = {{T::us, std::nullopt, {S::serve}, {}},     {T::them, std::nullopt, {S::reception}, {}},
                    {T::them, std::nullopt, {S::set}, {}},     {T::them, std::nullopt, {S::attack}, {}},
                    {T::us, std::nullopt, {}, {}},             {T::us, std::nullopt, {S::attack}, {}}};
    return filter;
}

void replaySeason() {
    const ScoutRecord& r = seasonRecord();
    const ScoutingState initial = r.initialState();
    for (int i = 0; i < kSeasonMatches; ++i)
        benchmark::DoNotOptimize(ScoutingSession::replay(initial, r.actions, r.actions.size()));
}

void BM_MatchSixSteps(benchmark::State& state) {
    const ReviewFilter filter = sixSteps(ReviewFilter::Shows(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<ReviewResult> results = VideoReviewEngine::results(filter, season());
        found = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = double(found);
}
BENCHMARK(BM_MatchSixSteps)->Arg(int(ReviewFilter::Shows::rallies))->Arg(int(ReviewFilter::Shows::touches))
    ->Unit(benchmark::kMillisecond);

void BM_ReplaySeason(benchmark::State& state) {
    for (auto _ : state)
        replaySeason();
}
BENCHMARK(BM_ReplaySeason)->Unit(benchmark::kMillisecond);

// Both side by side: the counter is matching time over replay time.
void BM_MatchOverReplay(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const ReviewFilter filter = sixSteps(ReviewFilter::Shows::touches);
    Clock::duration match{}, replay{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(VideoReviewEngine::results(filter, season()));
        const auto t1 = Clock::now();
        replaySeason();
        const auto t2 = Clock::now();
        match += t1 - t0;
        replay += t2 - t1;
    }
    state.counters["match/replay"] = double(match.count()) / double(std::max<Clock::rep>(replay.count(), 1));
}
BENCHMARK(BM_MatchOverReplay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
