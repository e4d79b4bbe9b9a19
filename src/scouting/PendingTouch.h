#pragma once
#include "scouting/ScoutPlayer.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSide.h"
#include "scouting/ScoutSkill.h"
#include <optional>

// The touch being entered.
struct PendingTouch {
    ScoutSide side = ScoutSide::home;
    std::optional<ScoutPlayer> player;
    ScoutSkill skill = ScoutSkill::serve;
    std::optional<ScoutQuality> quality;
    std::optional<qint64> startZone;
    std::optional<qint64> endZone;
    // True while `player` is the proposed server rather than a choice.
    bool playerIsPredicted = false;

    bool operator==(const PendingTouch&) const = default;
};
