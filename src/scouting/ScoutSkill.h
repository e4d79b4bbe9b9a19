#pragma once
#include "scouting/ScoutRawValue.h"

// The skills of a touch; the raw value is the one-character scouting code.
enum class ScoutSkill { serve, reception, set, attack, block, dig, freeball };

template <> struct coding::Enum<ScoutSkill> {
    static constexpr std::array cases{
        std::pair{ScoutSkill::serve, "S"},   std::pair{ScoutSkill::reception, "R"},
        std::pair{ScoutSkill::set, "E"},     std::pair{ScoutSkill::attack, "A"},
        std::pair{ScoutSkill::block, "B"},   std::pair{ScoutSkill::dig, "D"},
        std::pair{ScoutSkill::freeball, "F"}};
};

// Entry asks for a start and an end zone only for these skills.
constexpr bool takesZones(ScoutSkill skill) {
    return skill == ScoutSkill::serve || skill == ScoutSkill::attack;
}
