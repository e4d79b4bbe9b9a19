#include "scouting/voice/SpokenCallPlayers.h"

#include <gtest/gtest.h>

namespace {

RallyCallResult::Touch spokenCallTouch(qint64 word, std::optional<qint64> player,
                                       RallyCallSide side = RallyCallSide::own) {
    RallyCallResult::Touch touch;
    touch.word = word;
    touch.side = side;
    touch.player = player;
    return touch;
}

} // namespace

TEST(SpokenCallPlayers, APlayerOnlyANameGaveIsMarkedGuessed) {
    using Touches = QList<RallyCallResult::Touch>;
    struct Row {
        const char* words;
        Touches touches;
        QList<bool> guessed; // the player's mark of each touch afterwards
    } const rows[] = {
        // "ten" heard as "Ben": the ace went to #7 on a name alone.
        {"Ben serve ace", {spokenCallTouch(1, 7)}, {true}},
        {"ten serve ace", {spokenCallTouch(1, 10)}, {false}},
        {"7 serve ace", {spokenCallTouch(1, 7)}, {false}},
        {"Ben 7 serve ace", {spokenCallTouch(2, 7)}, {false}},
        {"serve Ben ace", {spokenCallTouch(0, 7)}, {true}},
        {"Anna-Lena, attack kill", {spokenCallTouch(1, 4)}, {true}},
        // Each touch by its own words: the number of the first names none of the second.
        {"7 serve Ben reception good", {spokenCallTouch(1, 7), spokenCallTouch(3, 7)}, {false, true}},
        // No player, the opponent's touch, or a name that is none of the roster's: nothing to mark.
        {"Ben serve ace", {spokenCallTouch(1, std::nullopt)}, {false}},
        {"them Ben serve", {spokenCallTouch(2, 7, RallyCallSide::opponent)}, {false}},
        {"Tom serve ace", {spokenCallTouch(1, 3)}, {false}},
    };
    for (const Row& r : rows) {
        RallyCallResult result;
        result.touches = r.touches;
        markPlayersNamedOnly(result, QString::fromUtf8(r.words).split(u' '), {"Ben", "Anna Lena"});
        ASSERT_EQ(result.touches.size(), r.guessed.size()) << r.words;
        for (qsizetype i = 0; i < r.guessed.size(); ++i) {
            EXPECT_EQ(result.touches[i].guessed.count(GuessedField::player), r.guessed[i] ? 1 : 0)
                << r.words << " touch " << i;
            // Nothing else of the touch changes.
            EXPECT_EQ(result.touches[i].player, r.touches[i].player) << r.words;
        }
    }
    // A player already marked is marked once.
    RallyCallResult marked;
    marked.touches = {spokenCallTouch(1, 7)};
    marked.touches[0].guessed = {GuessedField::player};
    markPlayersNamedOnly(marked, {"Ben", "serve"}, {"Ben"});
    EXPECT_EQ(marked.touches[0].guessed, QList<GuessedField>{GuessedField::player});
}
