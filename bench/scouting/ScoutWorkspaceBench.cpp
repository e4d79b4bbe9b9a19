// One touch entered into a five-set scout of about 1,500 touches through the
// workspace (entry inputs, reducer, draft file write and queued save), against
// the engine's replay of the same log alone. The entry should stay well inside
// one 60 Hz frame (16.7 ms); the printed line gives both times and their ratio.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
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

ScoutLineup workspaceBenchLineup(qint64 first) {
    ScoutLineup l;
    for (qint64 n = first; n < first + 6; ++n)
        l.slots_.append(ScoutPlayer{n, std::nullopt});
    return l;
}

// Five long sets; the last rally of the fifth set is left open for the entry.
ScoutRecord workspaceBenchRecord() {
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
        r.actions.append(ScoutingAction::startSet(workspaceBenchLineup(1), workspaceBenchLineup(21),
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
            const bool homeTrails = s.current->homeScore < s.current->awayScore;
            const ScoutSide winner =
                next(10) < 6 ? (homeTrails ? ScoutSide::home : ScoutSide::away) : ScoutSide(next(2));
            rally << ScoutingAction::awardPoint(winner);
            for (const auto& a : rally) {
                s.apply(a);
                r.actions.append(a);
            }
        }
    }
    r.actions.removeLast(); // the match point: the last rally stays open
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
