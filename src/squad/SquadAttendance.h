#pragma once
#include "base/coding/Coding.h"

// The player's attendance streak as the server computes it.
struct SquadAttendance {
    qint64 currentStreak = 0;
    double multiplier = 1;
    double nextMultiplier = 1;
    qint64 nextAttendanceTokens = 0;

    bool operator==(const SquadAttendance&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("currentStreak", &SquadAttendance::currentStreak),
                       coding::field("multiplier", &SquadAttendance::multiplier),
                       coding::field("nextMultiplier", &SquadAttendance::nextMultiplier),
                       coding::field("nextAttendanceTokens", &SquadAttendance::nextAttendanceTokens));
};

// One streak tier: from `minimumStreak` trainings on, attendance tokens times `multiplier`.
// Tiers are used in the server's order, never sorted.
struct SquadAttendanceTier {
    qint64 minimumStreak = 0;
    double multiplier = 1;

    bool operator==(const SquadAttendanceTier&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("minimumStreak", &SquadAttendanceTier::minimumStreak),
                       coding::field("multiplier", &SquadAttendanceTier::multiplier));
};
