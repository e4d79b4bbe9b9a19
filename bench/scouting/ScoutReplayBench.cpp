// Replaying a five-set scout of about 1,500 touches against reading the same
// log from its JSON record. The replay should cost no more than the reading.
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutingSession.h"
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

ScoutLineup lineupFrom(qint64 first) {
    ScoutLineup l;
    for (qint64 n = first; n < first + 6; ++n)
        l.slots_.append(ScoutPlayer{n, std::nullopt});
    return l;
}

ScoutRecord fiveSetRecord() {
    ScoutRecord r;
    r.ownSide = ScoutSide::home;
    r.homeName = QStringLiteral("Home");
    r.awayName = QStringLiteral("Away");
    r.rules = SetRules::standard();
    for (qint64 n = 1; n <= 12; ++n)
        r.roster.append({ScoutPlayer{n, QStringLiteral("member-%1").arg(n)}, QStringLiteral("First"),
                         QStringLiteral("Last"), QStringLiteral("OUTSIDE")});
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    int id = 0;
    const auto touch = [&](ScoutSide side, ScoutSkill skill, ScoutQuality quality) {
        ScoutTouchInput in;
        in.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(++id, 12, 10, QLatin1Char('0')));
        in.side = side;
        in.skill = skill;
        in.quality = quality;
        in.player = ScoutPlayer{qint64(side == ScoutSide::home ? 1 + next(6) : 21 + next(6)), std::nullopt};
        if (takesZones(skill)) {
            in.startZone = 1 + next(9);
            in.endZone = 1 + next(9);
        }
        in.videoTimeMs = id * 1500;
        return ScoutingAction::touch(in);
    };

    for (int set = 1; set <= 5; ++set) {
        const qint64 target = set == 5 ? 15 : 25;
        r.actions.append(ScoutingAction::startSet(lineupFrom(1), lineupFrom(21),
                                                  set % 2 ? ScoutSide::home : ScoutSide::away));
        ScoutingState s = ScoutingSession::replay(r.initialState(), r.actions, r.actions.size());
        while (!s.current->result) {
            const ScoutSide server = s.current->servingSide;
            const ScoutSide receiver = otherSide(server);
            QList<ScoutingAction> rally{touch(server, ScoutSkill::serve, ScoutQuality::positive),
                                        touch(receiver, ScoutSkill::reception, ScoutQuality::ok),
                                        touch(receiver, ScoutSkill::set, ScoutQuality::positive)};
            ScoutSide attacker = receiver;
            for (quint32 exchanges = next(3); exchanges > 0; --exchanges) {
                rally << touch(attacker, ScoutSkill::attack, ScoutQuality::negative)
                      << touch(otherSide(attacker), ScoutSkill::dig, ScoutQuality::positive)
                      << touch(otherSide(attacker), ScoutSkill::set, ScoutQuality::ok);
                attacker = otherSide(attacker);
            }
            rally << touch(attacker, ScoutSkill::attack, ScoutQuality::ok);
            // Keep the sets long: whoever trails wins more often.
            const bool homeTrails = s.current->homeScore < s.current->awayScore;
            const ScoutSide winner =
                next(10) < 6 ? (homeTrails ? ScoutSide::home : ScoutSide::away) : ScoutSide(next(2));
            rally << ScoutingAction::awardPoint(winner);
            if (next(40) == 0)
                rally << ScoutingAction::correctScore(s.current->homeScore + (winner == ScoutSide::home),
                                                      s.current->awayScore + (winner == ScoutSide::away));
            for (const auto& a : rally) {
                s.apply(a);
                r.actions.append(a);
            }
            if (s.current->homeScore >= target + 6 || s.current->awayScore >= target + 6)
                break; // never happens with the rules, guards the loop
        }
    }
    return r;
}

const ScoutRecord& record() {
    static const ScoutRecord r = fiveSetRecord();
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
