#pragma once
#include "scouting/ScoutRawValue.h"

// The two teams of a match; "own" and "opponent" are always derived from the
// scout's own side, never stored.
enum class ScoutSide { home, away };

template <> struct coding::Enum<ScoutSide> {
    static constexpr std::array cases{std::pair{ScoutSide::home, "home"}, std::pair{ScoutSide::away, "away"}};
};

constexpr ScoutSide otherSide(ScoutSide side) {
    return side == ScoutSide::home ? ScoutSide::away : ScoutSide::home;
}
