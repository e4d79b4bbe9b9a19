/*
 * Value types that carry a scout's statistics from JSON to display. `ScoutDetail` joins a `Scout`
 * with `Statistics`, which splits into a home and an away side, each with totals per skill and a
 * line per player. Nothing checks the numbers against one another, so totals and player lines may
 * disagree and are still kept as received.
 */
#pragma once
// The match statistics of one published scout, as the server computes them.
// Nothing is recomputed here: counts and rates are shown as they arrive.
#include "scouting/PlayerMatchScout.h"

namespace PlayerMatch {

struct Statistics {
    // Aces and errors are separate counts beside the total, and no rule here keeps their sum
    // within it.
    struct Serve {
        qint64 total = 0;
        qint64 aces = 0;
        qint64 errors = 0;
        bool operator==(const Serve&) const = default;
        // The text is the JSON key and the pointer names the member it fills. Renaming a member
        // leaves the JSON as it is; changing the text changes what is exchanged.
        static constexpr auto coding = coding::fields(coding::field("total", &Serve::total),
                                                      coding::field("aces", &Serve::aces),
                                                      coding::field("errors", &Serve::errors));
    };
    struct Attack {
        qint64 total = 0;
        qint64 kills = 0;
        qint64 errors = 0;
        // Kept as a received value, so it must not be derived again from the counts above, which
        // could give a different figure.
        double efficiency = 0; // a ratio, may be negative
        bool operator==(const Attack&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("total", &Attack::total), coding::field("kills", &Attack::kills),
            coding::field("errors", &Attack::errors), coding::field("efficiency", &Attack::efficiency));
    };
    // Perfect and positive arrive as two counts. Nothing here says whether one includes the other,
    // so adding them could count a reception twice.
    struct Reception {
        qint64 total = 0;
        qint64 perfect = 0;
        qint64 positive = 0;
        qint64 errors = 0;
        bool operator==(const Reception&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("total", &Reception::total), coding::field("perfect", &Reception::perfect),
            coding::field("positive", &Reception::positive), coding::field("errors", &Reception::errors));
    };
    struct Block {
        qint64 total = 0;
        qint64 points = 0;
        qint64 errors = 0;
        bool operator==(const Block&) const = default;
        static constexpr auto coding = coding::fields(coding::field("total", &Block::total),
                                                      coding::field("points", &Block::points),
                                                      coding::field("errors", &Block::errors));
    };
    // One player's line, with flat keys such as "serveAces" where the side totals nest the same
    // kind of count under "serve".
    struct Player {
        qint64 playerNumber = 0; // the line's identity
        QString playerName;
        qint64 totalActions = 0;
        qint64 serves = 0;
        qint64 serveAces = 0;
        qint64 serveErrors = 0;
        qint64 attacks = 0;
        qint64 attackKills = 0;
        qint64 attackErrors = 0;
        double attackEfficiency = 0;
        // Tells apart the two meanings of a rate of 0: no receptions at all, or receptions of
        // which none was positive.
        qint64 receptions = 0;
        // A fraction and not a percentage: 0.45 stands for 45 percent.
        double receptionPositiveRate = 0; // 0 to 1
        // The three block counts are optional, so an absent value means that none was given, which
        // differs from a counted 0.
        std::optional<qint64> blocks;
        std::optional<qint64> blockPoints;
        std::optional<qint64> blockErrors;

        // The number is unique within one side at most: home 7 and away 7 give the same id, so a
        // list of both sides needs the side as well.
        qint64 id() const { return playerNumber; }
        bool operator==(const Player&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("playerNumber", &Player::playerNumber), coding::field("playerName", &Player::playerName),
            coding::field("totalActions", &Player::totalActions), coding::field("serves", &Player::serves),
            coding::field("serveAces", &Player::serveAces), coding::field("serveErrors", &Player::serveErrors),
            coding::field("attacks", &Player::attacks), coding::field("attackKills", &Player::attackKills),
            coding::field("attackErrors", &Player::attackErrors),
            coding::field("attackEfficiency", &Player::attackEfficiency),
            coding::field("receptions", &Player::receptions),
            coding::field("receptionPositiveRate", &Player::receptionPositiveRate),
            coding::field("blocks", &Player::blocks), coding::field("blockPoints", &Player::blockPoints),
            coding::field("blockErrors", &Player::blockErrors));
    };
    // Totals for one side together with its player lines, in the order in which they arrive.
    struct SideStatistics {
        Serve serve;
        Attack attack;
        Reception reception;
        QList<Player> players;
        // Optional like the players' block counts; an absent block must not be shown as zeros.
        std::optional<Block> block;
        bool operator==(const SideStatistics&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("serve", &SideStatistics::serve), coding::field("attack", &SideStatistics::attack),
            coding::field("reception", &SideStatistics::reception),
            coding::field("players", &SideStatistics::players), coding::field("block", &SideStatistics::block));
    };

    // Sorted by home and away, not by own and opponent. Finding the team's own side takes the
    // scout's `ownSide`, which may be absent.
    SideStatistics home;
    SideStatistics away;
    bool operator==(const Statistics&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("home", &Statistics::home), coding::field("away", &Statistics::away));
};

// A published scout with its statistics, read from one flat object.
struct ScoutDetail {
    // The same type as an entry of ScoutList, so a listed scout and a loaded detail can be
    // compared directly.
    Scout scout;
    Statistics statistics;
    bool operator==(const ScoutDetail&) const = default;
    static constexpr auto coding = coding::fields(coding::flat(&ScoutDetail::scout),
                                                  coding::field("statistics", &ScoutDetail::statistics));
};

} // namespace PlayerMatch
