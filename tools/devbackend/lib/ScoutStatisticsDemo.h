#pragma once
// The match statistics the server gives with a published scout, counted from its touches.
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchStatistics.h"

namespace devbackend {

// Serves, receptions, attacks and blocks per side and per player: aces, kills and block
// points are perfect touches, errors are error touches (and blocked attacks), positive
// receptions are perfect or positive ones.
PlayerMatch::Statistics scoutStatistics(const MatchScoutDocument& document);

} // namespace devbackend
