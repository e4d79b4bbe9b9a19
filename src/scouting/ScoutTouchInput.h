#pragma once
#include "scouting/GuessedField.h"
#include "scouting/ScoutPlayer.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSide.h"
#include "scouting/ScoutSkill.h"
#include <QList>
#include <QUuid>
#include <optional>

struct ScoutTouch;

// One touch as entered, before the reducer adds the match context.
struct ScoutTouchInput {
    QUuid id;
    ScoutSide side = ScoutSide::home;
    std::optional<ScoutPlayer> player;
    ScoutSkill skill = ScoutSkill::serve;
    ScoutQuality quality = ScoutQuality::ok;
    std::optional<qint64> startZone;
    std::optional<qint64> endZone;
    std::optional<qint64> videoTimeMs;
    std::optional<QList<GuessedField>> guessed;

    bool operator==(const ScoutTouchInput&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &ScoutTouchInput::id), coding::field("side", &ScoutTouchInput::side),
        coding::field("player", &ScoutTouchInput::player), coding::field("skill", &ScoutTouchInput::skill),
        coding::field("quality", &ScoutTouchInput::quality),
        coding::field("startZone", &ScoutTouchInput::startZone),
        coding::field("endZone", &ScoutTouchInput::endZone),
        coding::field("videoTimeMs", &ScoutTouchInput::videoTimeMs),
        coding::field("guessed", &ScoutTouchInput::guessed));

    // A dig error right after the other side's attack graded positive, ok or
    // negative means that attack was a kill.
    bool turnsAttackIntoKill(const ScoutTouch& previous) const;
};
