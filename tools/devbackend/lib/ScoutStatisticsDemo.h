#pragma once
// The match statistics the server gives with a published scout, counted from its touches.
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchStatistics.h"

namespace devbackend {

// Serves, receptions, attacks and blocks per side and per player, counted by the rules
// the reports count by (ScoutCounting.h): errors include blocked attacks.
PlayerMatch::Statistics scoutStatistics(const MatchScoutDocument& document);

} // namespace devbackend
