// Randomised logs with fixed seeds: the properties every log must keep.
#include "ScoutFixtures.h"
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutingSession.h"
#include <QRandomGenerator>

using namespace scoutfx;
using Act = ScoutingAction;

namespace {

// Draws actions that are mostly plausible and sometimes wrong, so that refused
// actions are exercised as well.
struct Generator {
    QRandomGenerator rng;
    int touchCount = 0;

    explicit Generator(quint32 seed) : rng(seed) {}

    qint64 pick(qint64 lo, qint64 hi) { return lo + qint64(rng.bounded(quint32(hi - lo + 1))); }
    ScoutSide side() { return rng.bounded(2) ? A : H; }
    template <class T> T oneOf(std::initializer_list<T> items) {
        return *(items.begin() + rng.bounded(int(items.size())));
    }

    ScoutLineup lineupOf(ScoutSide s) {
        const qint64 base = s == H ? 1 : 11;
        QList<qint64> pool;
        for (qint64 n = base; n < base + 9; ++n)
            pool.append(n);
        ScoutLineup l;
        const int size = rng.bounded(20) == 0 ? 5 : 6; // sometimes invalid
        while (l.slots_.size() < size)
            l.slots_.append(ScoutPlayer{pool.takeAt(rng.bounded(int(pool.size()))), {}});
        return l;
    }

    Act next() {
        const int r = rng.bounded(100);
        if (r < 4)
            return Act::startSet(lineupOf(H), lineupOf(A), side());
        if (r < 60) {
            ScoutTouchInput in;
            in.id = touchId(++touchCount);
            in.side = side();
            in.skill = allCases<ScoutSkill>()[rng.bounded(7)];
            in.quality = allCases<ScoutQuality>()[rng.bounded(6)];
            if (rng.bounded(2))
                in.player = ScoutPlayer{pick(1, 20), {}};
            if (takesZones(in.skill) && rng.bounded(2))
                in.startZone = pick(1, 9);
            return Act::touch(in);
        }
        if (r < 80)
            return Act::awardPoint(side(), rng.bounded(8) ? std::nullopt : std::optional(touchId(5000 + r)),
                                   oneOf<std::optional<bool>>({std::nullopt, true, false}));
        if (r < 83)
            return Act::endSet(side());
        if (r < 87)
            return Act::substitute(side(), pick(1, 20), ScoutPlayer{pick(1, 20), {}});
        if (r < 92)
            return Act::liberoIn(side(), ScoutPlayer{pick(1, 25), {}}, pick(1, 20));
        if (r < 95)
            return Act::liberoOut(side());
        if (r < 98)
            return Act::correctScore(pick(-1, 26), pick(0, 26),
                                     rng.bounded(2) ? std::optional(side()) : std::nullopt);
        return Act::correctRotation(side(), lineupOf(side()),
                                    rng.bounded(2) ? std::optional(pick(0, 7)) : std::nullopt);
    }
};

void expectCourtInvariants(const ScoutingState& s) {
    if (!s.current)
        return;
    for (ScoutSide side : {H, A}) {
        const SideCourt& c = s.current->court(side);
        ASSERT_GE(c.rotation, 1);
        ASSERT_LE(c.rotation, 6);
        ASSERT_EQ(c.lineup.slots_.size(), 6);
        if (c.libero) {
            int standing = 0;
            for (qsizetype i = 0; i < 6; ++i)
                if (c.lineup.slots_.at(i).number == c.libero->libero.number) {
                    ++standing;
                    ASSERT_TRUE(i == 0 || i >= 4) << "libero in the front row at slot " << i;
                }
            ASSERT_EQ(standing, 1);
            ASSERT_EQ(c.slotOf(c.libero->replaced.number), -1);
        }
    }
    ASSERT_GE(s.current->homeScore, 0);
    ASSERT_GE(s.current->awayScore, 0);
    ASSERT_LE(s.current->rallyStart, s.touches.size());
    if (s.current->result) {
        ASSERT_EQ(*s.current->result, s.sets.last());
    }
}

class Invariants : public testing::TestWithParam<quint32> {};

TEST_P(Invariants, LiveEntry) {
    Generator gen(GetParam());
    int next = 0;
    ScoutingSession session(fresh(H, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                            [&next] { return touchId(90000 + ++next); });
    int accepted = 0;
    for (int i = 0; i < 400; ++i) {
        const Act a = gen.next();
        const ScoutingState before = session.state();
        const auto log = session.actions();
        const auto pending = session.pending();
        try {
            session.append(a);
            ++accepted;
        } catch (const ScoutingError&) {
            ASSERT_EQ(session.state(), before);
            ASSERT_EQ(session.actions(), log);
            ASSERT_EQ(session.pending(), pending);
            continue;
        }
        expectCourtInvariants(session.state());
        if (HasFatalFailure())
            return;
    }
    ASSERT_GT(accepted, 100);

    // A live log replays to the same state when nothing in it is held:
    // compare each prefix with the state built one action at a time.
    const QList<Act> log = session.actions();
    ScoutingState stepwise = session.initial();
    for (qsizetype n = 0; n <= log.size(); n += 37) {
        ScoutingState built = session.initial();
        for (qsizetype i = 0; i < n; ++i)
            built.apply(log.at(i));
        const QList<Act> prefix = log.first(n);
        EXPECT_EQ(ScoutingSession::replay(session.initial(), prefix, n), built) << "prefix " << n;
    }
    (void)stepwise;

    // The stored form reads back to the same log and the same state.
    ScoutRecord record;
    record.ownSide = H;
    record.rules = SetRules::standard();
    for (qint64 n = 1; n <= 9; ++n)
        record.roster.append({ScoutPlayer{n, QStringLiteral("member-%1").arg(n)}, {}, {}, {}});
    record.actions = log;
    const ScoutRecord back = ScoutRecord::fromJson(record.toJson());
    EXPECT_EQ(back, record);
    EXPECT_EQ(ScoutingSession::replay(back.initialState(), back.actions, back.actions.size()),
              session.state());
}

// Replaying a log with the look-ahead equals applying its actions one by one
// with the same flags, for the whole log and for every prefix (with the
// look-ahead still over the whole log).
TEST_P(Invariants, ReplayEqualsIncrementalApplication) {
    Generator gen(GetParam() * 7919u + 1);
    ScoutingSession session(fresh(), [] { return QUuid(); });
    QList<Act> log;
    for (int i = 0; i < 300; ++i) {
        const Act a = gen.next();
        try {
            session.append(a);
            log.append(a);
        } catch (const ScoutingError&) {
        }
    }
    const QList<bool> holds = ScoutingSession::lookAhead(log);
    ScoutingState incremental = session.initial();
    for (qsizetype i = 0; i < log.size(); ++i) {
        // Prefix replay with the whole log's look-ahead must match the state so far.
        if (i % 25 == 0) {
            try {
                EXPECT_EQ(ScoutingSession::replay(session.initial(), log, i), incremental) << "prefix " << i;
            } catch (const ScoutingError&) {
                ADD_FAILURE() << "prefix " << i << " failed while the incremental build did not";
            }
        }
        ScoutingState copy = incremental;
        copy.replaying = true;
        copy.holdsSetEnd = holds.at(i);
        try {
            copy.apply(log.at(i));
        } catch (const ScoutingError&) {
            // A replayed log may refuse what live entry took (a held set end
            // shifts later points); replay must refuse at the same place.
            EXPECT_THROW(ScoutingSession::replay(session.initial(), log, i + 1), ScoutingError);
            return;
        }
        copy.replaying = false;
        copy.holdsSetEnd = false;
        incremental = copy;
        expectCourtInvariants(incremental);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(ScoutingSession::replay(session.initial(), log, log.size()), incremental);
    // The session rebuilt from the log agrees too, and undo steps back one prefix.
    session.rebuild(log);
    EXPECT_EQ(session.state(), incremental);
    if (!log.isEmpty()) {
        ASSERT_TRUE(session.undo());
        EXPECT_EQ(session.actions(), log.first(log.size() - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Invariants, testing::Values(1u, 2u, 3u, 42u, 2024u, 31337u, 777u, 99u));

} // namespace
