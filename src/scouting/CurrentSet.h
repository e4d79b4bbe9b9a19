#pragma once
#include "scouting/ScoutSetResult.h"
#include "scouting/SideCourt.h"

// The set started last; it stays current with its result until the next set starts.
struct CurrentSet {
    qint64 number = 1;
    qint64 homeScore = 0;
    qint64 awayScore = 0;
    ScoutSide servingSide = ScoutSide::home;
    SideCourt home;
    SideCourt away;
    qint64 rallyNumber = 1;
    // Index into the state's touches of the current rally's first touch.
    qsizetype rallyStart = 0;
    std::optional<ScoutSetResult> result;

    bool operator==(const CurrentSet&) const = default;

    SideCourt& court(ScoutSide side) { return side == ScoutSide::home ? home : away; }
    const SideCourt& court(ScoutSide side) const { return side == ScoutSide::home ? home : away; }
    qint64& score(ScoutSide side) { return side == ScoutSide::home ? homeScore : awayScore; }
    qint64 score(ScoutSide side) const { return side == ScoutSide::home ? homeScore : awayScore; }
};
