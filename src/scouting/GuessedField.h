#pragma once
#include "scouting/ScoutRawValue.h"

// Fields of a touch that an automatic reading guessed and nobody confirmed yet.
enum class GuessedField { quality, player, pointWinner };

template <> struct coding::Enum<GuessedField> {
    static constexpr std::array cases{std::pair{GuessedField::quality, "quality"},
                                      std::pair{GuessedField::player, "player"},
                                      std::pair{GuessedField::pointWinner, "pointWinner"}};
};
