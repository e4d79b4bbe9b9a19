#pragma once
#include "scouting/ScoutRawValue.h"
#include "scouting/ScoutSkill.h"

// The qualities of a touch; the raw value is the one-character scouting code.
enum class ScoutQuality { perfect, positive, ok, negative, poor, error };

template <> struct coding::Enum<ScoutQuality> {
    static constexpr std::array cases{
        std::pair{ScoutQuality::perfect, "#"}, std::pair{ScoutQuality::positive, "+"},
        std::pair{ScoutQuality::ok, "!"},      std::pair{ScoutQuality::negative, "-"},
        std::pair{ScoutQuality::poor, "/"},    std::pair{ScoutQuality::error, "="}};
};

// The word every screen shows for a quality of a touch of that skill.
QString label(ScoutQuality quality, ScoutSkill skill);
