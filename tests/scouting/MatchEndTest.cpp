// A match that one side has won by the sets of its format waits for no next set.
#include "ScoutFixtures.h"

using namespace scoutfx;
using Act = ScoutingAction;

// Each row plays its sets from a new state, then checks two answers separately: who has won the
// match, and whether a next set is due. Sets are closed by endSet with a named winner, so no row
// needs points.
TEST(MatchEnd, AWonMatchAwaitsNoNextSet) {
    // The third value settles how many sets win the match: with 3, two are enough; with 0 there is
    // no deciding set, so even four sets won in a row give no winner.
    const SetRules twoToWin{25, 15, 3, 2};
    struct Row {
        const char* name;
        SetRules rules;
        QList<ScoutSide> setWinners;
        bool inProgress; // a further set started
        std::optional<ScoutSide> winner;
        bool awaitsNextSet;
    } rows[] = {
        {"no set yet", SetRules::standard(), {}, false, {}, true},
        {"three sets to win: 2-0", SetRules::standard(), {H, H}, false, {}, true},
        {"three sets to win: 3-0", SetRules::standard(), {H, H, H}, false, H, false},
        {"three sets to win: 2-2", SetRules::standard(), {A, H, A, H}, false, {}, true},
        {"three sets to win: 3-2 for them", SetRules::standard(), {A, H, A, H, A}, false, A, false},
        {"two sets to win: 1-1", twoToWin, {H, A}, false, {}, true},
        {"two sets to win: 2-0", twoToWin, {A, A}, false, A, false},
        {"two sets to win: 2-1", twoToWin, {H, A, H}, false, H, false},
        {"a set running after a won match, as asked for", twoToWin, {A, A}, true, A, false},
        {"rules without a deciding set", SetRules{25, 15, 0, 2}, {H, H, H, H}, false, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScoutingState s(H, {}, row.rules);
        QList<Act> log;
        for (ScoutSide w : row.setWinners)
            log << startSet() << Act::endSet(w);
        // A won match does not refuse a further set; the winner stays A and no next set is due
        // while this one runs.
        if (row.inProgress)
            log << startSet();
        ASSERT_FALSE(applyAll(s, log));
        EXPECT_EQ(s.matchWinner(), row.winner);
        EXPECT_EQ(s.awaitsNextSet(), row.awaitsNextSet);
    }
}
