// Both teams' contacts of one point: every contact that continues the play of a deciding
// touch stays in its rally and the point counts once; any other touch that opens a rally
// without a serve, while both teams are scouted, is marked for review.
#include "ScoutFixtures.h"
#include "scouting/ScoutingSession.h"
#include <memory>

using namespace scoutfx;
using Act = ScoutingAction;
using In = ScoutingInput;

namespace {

struct Step {
    ScoutSide side;
    const char* code;
    const char* score; // after the touch, home:away
};

struct DecidedRally : testing::Test {
    int nextId = 0;
    std::unique_ptr<ScoutingSession> session;

    void start() {
        session = std::make_unique<ScoutingSession>(fresh(H, {1, 2, 3, 4, 5, 6, 7, 8}),
                                                    [this] { return touchId(++nextId); });
        session->append(Act::startSet(lineup({1, 2, 3, 4, 5, 6}), awaySix(), H));
    }

    // Enters one touch as the entry bar does; our touches by #1.
    void enter(ScoutSide side, const char* code) {
        const ScoutTouchInput in = input(0, side, code);
        session->input(In::side(side));
        session->input(In::skill(in.skill));
        if (side == H)
            session->input(In::player(1));
        session->input(In::quality(in.quality));
        session->input(In::confirm());
    }

    // The rally and the review mark of each touch from `first` on; the stored log replays
    // to the same state.
    void expectTouches(qsizetype first, const QList<qint64>& wantedRallies, const QList<bool>& wantedUncertain) const {
        QList<qint64> rallies;
        QList<bool> uncertain;
        for (const ScoutTouch& t : session->state().touches.mid(first)) {
            rallies.append(t.rallyNumber);
            uncertain.append(t.guessed.has_value());
        }
        EXPECT_EQ(rallies, wantedRallies);
        EXPECT_EQ(uncertain, wantedUncertain);
        EXPECT_EQ(ScoutingSession::replay(session->initial(), session->actions(), session->actions().size()),
                  session->state());
    }

    std::string score() const {
        const CurrentSet c = *session->state().current;
        return std::to_string(c.homeScore) + ':' + std::to_string(c.awayScore);
    }
};

TEST_F(DecidedRally, TheSecondContactOfAPointJoinsItsRally) {
    // Both teams scouted: our serve, their kill (0:1), they serve.
    const QList<Step> bothTeams = {{H, "S+", "0:0"}, {A, "R+", "0:0"}, {A, "A#", "0:1"}};
    // Only our team scouted: our serve, their point.
    const QList<Step> ourTeam = {{H, "S+", "0:0"}};
    struct Row {
        const char* name;
        QList<Step> before;
        QList<Step> steps;
        QList<qint64> rallies;   // of the steps' touches
        QList<bool> uncertain;   // of the steps' touches
        bool theirPoint = false; // a point for them after `before`, as a scout of our team alone gives it
    } rows[] = {
        {"ace then its reception error", bothTeams, {{A, "S#", "0:2"}, {H, "R=", "0:2"}}, {2, 2}, {false, false}},
        {"reception error then the ace", bothTeams, {{H, "R=", "0:2"}, {A, "S#", "0:2"}}, {2, 2}, {false, false}},
        {"kill then its block error",
         bothTeams,
         {{A, "S+", "0:1"}, {H, "R+", "0:1"}, {H, "A#", "1:1"}, {A, "B=", "1:1"}},
         {2, 2, 2, 2},
         {false, false, false, false}},
        {"kill then its dig error", bothTeams, {{A, "S-", "0:1"}, {H, "A#", "1:1"}, {A, "D=", "1:1"}}, {2, 2, 2},
         {false, false, false}},
        {"block error then the kill",
         bothTeams,
         {{A, "S+", "0:1"}, {H, "R+", "0:1"}, {H, "E+", "0:1"}, {A, "B=", "1:1"}, {H, "A#", "1:1"}},
         {2, 2, 2, 2, 2},
         {false, false, false, false, false}},
        {"the pair of the last rally's kill", {}, {{H, "S+", "0:0"}, {A, "A#", "0:1"}, {H, "D=", "0:1"}}, {1, 1, 1},
         {false, false, false}},
        {"a rally takes one pair: the serve after it opens the next",
         bothTeams,
         {{A, "S#", "0:2"}, {H, "R=", "0:2"}, {A, "S=", "1:2"}},
         {2, 2, 3},
         {false, false, false}},
        {"a reception that is no error opens a rally without a serve",
         bothTeams,
         {{A, "S#", "0:2"}, {H, "R=", "0:2"}, {H, "R+", "0:2"}, {H, "A#", "1:2"}},
         {2, 2, 3, 3},
         {false, false, true, false}},
        {"a touch opening a rally without a serve",
         bothTeams,
         {{H, "E+", "0:1"}, {H, "A+", "0:1"}, {A, "D-", "0:1"}, {A, "A=", "1:1"}},
         {2, 2, 2, 2},
         {true, false, false, false}},
        {"an error opening a rally without a serve scores", bothTeams, {{H, "E=", "0:2"}}, {2}, {true}},
        {"a dig after our own kill is no pair", bothTeams, {{A, "S+", "0:1"}, {H, "A#", "1:1"}, {H, "D=", "1:2"}},
         {2, 2, 3}, {false, false, true}},
        {"only our team scouted: a rally opens without a serve", ourTeam, {{H, "R+", "0:1"}, {H, "A#", "1:1"}},
         {2, 2}, {false, false}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        for (const Step& step : row.before)
            enter(step.side, step.code);
        if (row.theirPoint)
            session->append(Act::awardPoint(A));
        const qsizetype first = session->state().touches.size();
        for (const Step& step : row.steps) {
            SCOPED_TRACE(std::string(step.code));
            ASSERT_NO_THROW(enter(step.side, step.code));
            EXPECT_EQ(score(), step.score);
        }
        expectTouches(first, row.rallies, row.uncertain);
    }
}

// Once a touch decides the rally, every further contact that continues its play belongs
// to that rally and gives no point, however many there are: as entered, at a set point
// (where the set is over once the deciding touch is in), replayed from the stored log,
// and undone touch by touch. A touch that cannot continue the play opens the next rally.
TEST_F(DecidedRally, EveryContactOfTheDecidingPlayJoinsItsRally) {
    // Both teams scouted: our serve, their kill (0:1), they serve.
    const QList<Step> bothTeams = {{H, "S+", "0:0"}, {A, "R+", "0:0"}, {A, "A#", "0:1"}};
    struct Row {
        const char* name;
        QList<Step> steps;     // scores from 0:1
        QList<qint64> rallies; // of the steps' touches
        QList<bool> uncertain; // of the steps' touches
        bool oneRally = true;  // the steps are one rally: also played at a set point
    } rows[] = {
        {"ace + reception error", {{A, "S#", "0:2"}, {H, "R=", "0:2"}}, {2, 2}, {false, false}},
        {"reception error + ace", {{H, "R=", "0:2"}, {A, "S#", "0:2"}}, {2, 2}, {false, false}},
        {"kill + block error", {{A, "S+", "0:1"}, {H, "R+", "0:1"}, {H, "A#", "1:1"}, {A, "B=", "1:1"}},
         {2, 2, 2, 2}, {false, false, false, false}},
        {"kill + dig error", {{A, "S-", "0:1"}, {H, "A#", "1:1"}, {A, "D=", "1:1"}}, {2, 2, 2},
         {false, false, false}},
        {"kill + block touch, poor + dig error",
         {{A, "S+", "0:1"}, {H, "R+", "0:1"}, {H, "A#", "1:1"}, {A, "B/", "1:1"}, {A, "D=", "1:1"}},
         {2, 2, 2, 2, 2}, {false, false, false, false, false}},
        {"kill + block touch, error + dig error",
         {{A, "S+", "0:1"}, {H, "A#", "1:1"}, {A, "B=", "1:1"}, {A, "D=", "1:1"}}, {2, 2, 2, 2},
         {false, false, false, false}},
        {"kill + block touch that decides nothing + dig",
         {{A, "S+", "0:1"}, {H, "A#", "1:1"}, {A, "B+", "1:1"}, {A, "D-", "1:1"}}, {2, 2, 2, 2},
         {false, false, false, false}},
        {"stuff block + cover dig error",
         {{A, "S+", "0:1"}, {H, "R+", "0:1"}, {H, "A/", "0:1"}, {A, "B#", "0:2"}, {H, "D=", "0:2"}},
         {2, 2, 2, 2, 2}, {false, false, false, false, false}},
        {"stuff block + cover dig + cover error",
         {{A, "S+", "0:1"}, {H, "A!", "0:1"}, {A, "B#", "0:2"}, {H, "D-", "0:2"}, {H, "E=", "0:2"}},
         {2, 2, 2, 2, 2}, {false, false, false, false, false}},
        {"attack error + nothing", {{A, "S+", "0:1"}, {H, "R+", "0:1"}, {H, "A=", "0:2"}}, {2, 2, 2},
         {false, false, false}},
        {"a rally whose serve was not entered after a decided one",
         {{A, "S+", "0:1"}, {H, "A#", "1:1"}, {A, "D=", "1:1"}, {A, "R+", "1:1"}, {A, "A#", "1:2"}},
         {2, 2, 2, 3, 3}, {false, false, false, true, false}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        for (const Step& step : bothTeams)
            enter(step.side, step.code);
        const qsizetype first = session->state().touches.size();
        QList<std::string> before = {score()};
        for (const Step& step : row.steps) {
            SCOPED_TRACE(std::string(step.code));
            ASSERT_NO_THROW(enter(step.side, step.code));
            EXPECT_EQ(score(), step.score);
            before.append(score());
        }
        expectTouches(first, row.rallies, row.uncertain);
        // Undone one by one, each touch takes back what it did.
        before.removeLast();
        while (!before.isEmpty()) {
            ASSERT_TRUE(session->undo());
            EXPECT_EQ(score(), before.takeLast());
        }
        if (!row.oneRally)
            continue;

        // At the point that wins the set: the set ends by the deciding touch and stays won
        // once; no contact of its play is refused.
        SCOPED_TRACE("at a set point");
        start();
        for (const Step& step : bothTeams)
            enter(step.side, step.code);
        const std::string last = row.steps.constLast().score;
        const ScoutSide winner = last == "1:1" ? H : A;
        session->append(winner == H ? Act::correctScore(24, 20, A) : Act::correctScore(20, 24, A));
        for (const Step& step : row.steps) {
            SCOPED_TRACE(std::string(step.code));
            ASSERT_NO_THROW(enter(step.side, step.code));
        }
        const QList<ScoutSetResult> won = {
            {1, winner == H ? 25 : 20, winner == H ? 20 : 25, winner, ScoutSetResult::Reason::rules}};
        EXPECT_EQ(session->state().sets, won);
        const ScoutingState replayed =
            ScoutingSession::replay(session->initial(), session->actions(), session->actions().size());
        EXPECT_EQ(replayed, session->state());
        EXPECT_TRUE(replayed.setEndIssues.isEmpty());
    }
}

// The pair carries the context of the rally it joins: the score before its point, its
// rotations and serving side, and the rally's winner.
TEST_F(DecidedRally, ThePairIsStoredWithTheRallysContext) {
    start();
    enter(H, "S+");
    enter(A, "A#");
    enter(H, "D=");
    const QList<ScoutTouch> t = session->state().touches;
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[2].touchNumber, 3);
    EXPECT_EQ((std::pair{t[2].homeScore, t[2].awayScore}), (std::pair<qint64, qint64>{0, 0}));
    EXPECT_EQ((std::pair{t[2].homeRotation, t[2].awayRotation}), (std::pair<qint64, qint64>{1, 1}));
    EXPECT_EQ(t[2].servingSide, H);
    EXPECT_EQ(t[2].pointWinner, A);
    // The next rally is empty and opens with their serve.
    EXPECT_EQ(session->state().current->rallyNumber, 2);
    EXPECT_EQ(session->pending().side, A);
    EXPECT_EQ(session->pending().skill, ScoutSkill::serve);
}

// A set's last point given by an ace: its reception error still goes in, the set stays
// won once, by the rules, live and replayed, with or without a next set after it.
TEST_F(DecidedRally, ThePairOfASetsLastPointKeepsTheSetEnded) {
    start();
    session->append(Act::correctScore(24, 20, H));
    enter(H, "S#");
    ASSERT_TRUE(session->state().current->result);
    ASSERT_NO_THROW(enter(A, "R="));
    const QList<ScoutSetResult> won = {{1, 25, 20, H, ScoutSetResult::Reason::rules}};
    EXPECT_EQ(session->state().sets, won);
    EXPECT_EQ(session->state().touches.last().rallyNumber, session->state().touches.first().rallyNumber);
    for (const bool nextSet : {false, true}) {
        SCOPED_TRACE(nextSet);
        QList<ScoutingAction> log = session->actions();
        if (nextSet)
            log.append(startSet(A));
        const ScoutingState s = ScoutingSession::replay(session->initial(), log, log.size());
        EXPECT_EQ(s.sets, won);
        EXPECT_TRUE(s.setEndIssues.isEmpty());
    }
    // Anything else after the set's end is still refused.
    EXPECT_THROW(enter(A, "R="), ScoutingError);
}

// Inserting a rally after a rally goes after its pair too.
TEST_F(DecidedRally, TheActionsAfterARallyLeaveItsPairInIt) {
    start();
    enter(H, "S#");
    enter(A, "R=");
    enter(H, "S+");
    const QUuid ace = session->state().touches.first().id;
    EXPECT_EQ(session->actionsAfterRally(ace), 1);
}

// Stored logs replay with the same rule: an ace and its reception error read from a
// stored scout count one point.
TEST(DecidedRallyReplay, AStoredPairCountsOnce) {
    const QList<ScoutingAction> log = {startSet(), touch(1, H, "S#", 1), touch(2, A, "R="), touch(3, H, "S=", 1)};
    const ScoutingState s = ScoutingSession::replay(fresh(), log, log.size());
    EXPECT_EQ((std::pair{s.current->homeScore, s.current->awayScore}), (std::pair<qint64, qint64>{1, 1}));
    QList<qint64> rallies;
    for (const auto& t : s.touches)
        rallies.append(t.rallyNumber);
    EXPECT_EQ(rallies, (QList<qint64>{1, 1, 2}));
}

} // namespace
