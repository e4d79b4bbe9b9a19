#pragma once
// Records the store holds that belong to other areas.
#include "api/AccountRecords.h" // DeviceSession, MemberTakeover
#include "api/contracts/Sessions.h"
#include "club/leagues/Leaderboard.h"
#include "events/EventSquadCards.h"
#include "squad/SquadHome.h"
// The fine board has no typed form yet: the store keeps it as the server sent it.
#include "store/standins/FineBoard.h"
