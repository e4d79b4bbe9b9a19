/*
 * Records a finished set as plain data, with its number, score, winner and reason, and gives the
 * reason its stored words.
 */
#pragma once
#include "scouting/ScoutSide.h"

// A finished set.
struct ScoutSetResult {
    enum class Reason { rules, manual };

    qint64 number = 0;
    qint64 homeScore = 0;
    qint64 awayScore = 0;
    // Stored separately from the scores; the struct does not derive one from the other, so whoever
    // fills it must keep them consistent.
    ScoutSide winner = ScoutSide::home;
    Reason reason = Reason::rules;

    bool operator==(const ScoutSetResult&) const = default;

    static constexpr auto coding = coding::fields(coding::field("number", &ScoutSetResult::number),
                                                  coding::field("homeScore", &ScoutSetResult::homeScore),
                                                  coding::field("awayScore", &ScoutSetResult::awayScore),
                                                  coding::field("winner", &ScoutSetResult::winner),
                                                  coding::field("reason", &ScoutSetResult::reason));
};

// Must be declared before code that reads or writes a Reason makes the compiler instantiate
// coding::Enum for it.
template <> struct coding::Enum<ScoutSetResult::Reason> {
    static constexpr std::array cases{std::pair{ScoutSetResult::Reason::rules, "rules"},
                                      std::pair{ScoutSetResult::Reason::manual, "manual"}};
};
