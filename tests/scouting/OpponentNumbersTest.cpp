// A set started without the opponent's lineup scouts their touches without jersey
// numbers, whichever way a number comes in: typed digits, or a chosen player as the
// pointer, voice, the remote and Rally Call answers send it.
#include "ScoutFixtures.h"
#include "scouting/ScoutingSession.h"
#include <memory>

using namespace scoutfx;
using Act = ScoutingAction;
using In = ScoutingInput;

TEST(OpponentNumbers, WithoutTheirLineupTheirTouchesCarryNoNumber) {
    const ScoutLineup placeholders = lineup({-1, -2, -3, -4, -5, -6});
    struct Row {
        const char* name;
        ScoutLineup away;
        QList<In> number; // how the number comes in
        std::optional<qint64> stored;
    } rows[] = {
        {"typed without their lineup", placeholders, {In::digit(1), In::digit(7)}, {}},
        {"chosen without their lineup", placeholders, {In::player(17)}, {}},
        {"typed with their lineup", awaySix(), {In::digit(1), In::digit(7)}, 17},
        {"chosen with their lineup", awaySix(), {In::player(17)}, 17},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int id = 0;
        ScoutingSession session(fresh(H, {1, 2, 3, 4, 5, 6}), [&id] { return touchId(++id); });
        session.append(Act::startSet(homeSix(), row.away, A));
        EXPECT_EQ(session.pending().player.has_value(), row.stored.has_value()) << "their predicted server";
        session.input(In::side(A));
        for (const In& in : row.number)
            ASSERT_NO_THROW(session.input(in));
        EXPECT_EQ(session.pending().player ? std::optional(session.pending().player->number) : std::nullopt,
                  row.stored);
        session.input(In::quality(ScoutQuality::positive));
        session.input(In::confirm());
        const auto& player = session.state().touches.last().player;
        EXPECT_EQ(player ? std::optional(player->number) : std::nullopt, row.stored);
    }
}

// A pending opponent touch that carries a number into a set without their lineup
// (a touch being entered when the set started) is stored without it.
TEST(OpponentNumbers, AConfirmedTouchLeavesANumberBehind) {
    int id = 0;
    ScoutingSession session(fresh(H, {1, 2, 3, 4, 5, 6}), [&id] { return touchId(++id); });
    session.append(Act::startSet(homeSix(), lineup({-1, -2, -3, -4, -5, -6}), A));
    PendingTouch p = session.pending();
    p.player = ScoutPlayer{9, std::nullopt};
    p.quality = ScoutQuality::ok;
    session.setPending(p);
    session.input(In::confirm());
    EXPECT_FALSE(session.state().touches.last().player);
    // Our own touches keep their players.
    session.input(In::side(H));
    session.input(In::skill(ScoutSkill::reception));
    session.input(In::player(4));
    session.input(In::quality(ScoutQuality::ok));
    session.input(In::confirm());
    EXPECT_EQ(session.state().touches.last().player->number, 4);
}
