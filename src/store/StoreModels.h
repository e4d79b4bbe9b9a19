#pragma once
// Records the store holds that belong to other areas.
#include "api/AccountRecords.h" // DeviceSession, MemberTakeover
#include "api/contracts/Sessions.h"
#include "club/FineBoard.h"
#include "club/leagues/Leaderboard.h"
#include "events/EventSquadCards.h"
#include "squad/SquadHome.h"
