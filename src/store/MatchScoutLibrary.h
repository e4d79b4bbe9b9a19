#pragma once
// The account's match scout library lives with the scouting area.
#include "scouting/library/MatchScoutLibrary.h"
