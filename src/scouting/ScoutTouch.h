#pragma once
#include "scouting/ScoutTouchInput.h"

struct ScoutTouchPrediction;

// One touch as the scouting state stores it: the entered fields plus the match
// context at the moment of the touch.
struct ScoutTouch {
    QUuid id;
    qint64 setNumber = 0;
    qint64 rallyNumber = 0;
    qint64 touchNumber = 0;
    ScoutSide side = ScoutSide::home;
    std::optional<ScoutPlayer> player;
    ScoutSkill skill = ScoutSkill::serve;
    ScoutQuality quality = ScoutQuality::ok;
    std::optional<qint64> startZone;
    std::optional<qint64> endZone;
    qint64 homeRotation = 1;
    qint64 awayRotation = 1;
    qint64 homeScore = 0;
    qint64 awayScore = 0;
    ScoutSide servingSide = ScoutSide::home;
    std::optional<ScoutSide> pointWinner;
    std::optional<qint64> videoTimeMs;
    std::optional<QList<GuessedField>> guessed;

    bool operator==(const ScoutTouch&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &ScoutTouch::id), coding::field("setNumber", &ScoutTouch::setNumber),
        coding::field("rallyNumber", &ScoutTouch::rallyNumber),
        coding::field("touchNumber", &ScoutTouch::touchNumber), coding::field("side", &ScoutTouch::side),
        coding::field("player", &ScoutTouch::player), coding::field("skill", &ScoutTouch::skill),
        coding::field("quality", &ScoutTouch::quality), coding::field("startZone", &ScoutTouch::startZone),
        coding::field("endZone", &ScoutTouch::endZone),
        coding::field("homeRotation", &ScoutTouch::homeRotation),
        coding::field("awayRotation", &ScoutTouch::awayRotation),
        coding::field("homeScore", &ScoutTouch::homeScore),
        coding::field("awayScore", &ScoutTouch::awayScore),
        coding::field("servingSide", &ScoutTouch::servingSide),
        coding::field("pointWinner", &ScoutTouch::pointWinner),
        coding::field("videoTimeMs", &ScoutTouch::videoTimeMs),
        coding::field("guessed", &ScoutTouch::guessed));

    // The zones as touch-log text ("4 → 5", "4 →", "→ 5"); none without zones.
    static std::optional<QString> zoneText(std::optional<qint64> start, std::optional<qint64> end);

    // The side a touch gives the rally to at once: an error loses it, an ace,
    // kill or stuff block wins it; other touches decide nothing.
    static std::optional<ScoutSide> impliedWinner(ScoutSide side, ScoutSkill skill, ScoutQuality quality);

    // What normally follows `after` in a rally; with no last touch, the serve
    // of the serving side by `server`.
    static ScoutTouchPrediction prediction(const std::optional<ScoutTouch>& after, ScoutSide servingSide,
                                           const std::optional<ScoutPlayer>& server);
};

// The proposed side, skill and player of the next touch.
struct ScoutTouchPrediction {
    ScoutSide side = ScoutSide::home;
    ScoutSkill skill = ScoutSkill::serve;
    std::optional<ScoutPlayer> player;

    bool operator==(const ScoutTouchPrediction&) const = default;
};
