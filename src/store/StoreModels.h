#pragma once
// Records the store holds that belong to other areas. Each comes from its own area
// once that area has it; until then a small stand-in in store/standins/ serves with
// the fields the store reads.
#if __has_include("api/AccountRecords.h")
#include "api/AccountRecords.h" // DeviceSession, MemberTakeover
#else
#include "store/standins/DeviceSession.h"
#include "store/standins/MemberTakeover.h"
#endif

#if __has_include("api/contracts/Sessions.h")
#include "api/contracts/Sessions.h"
#else
#include "store/standins/Sessions.h"
#endif

#if __has_include("club/FineBoard.h")
#include "club/FineBoard.h"
#else
#include "store/standins/FineBoard.h"
#endif

#if __has_include("club/leagues/Leaderboard.h")
#include "club/leagues/Leaderboard.h"
#else
#include "store/standins/Leaderboard.h"
#endif

#if __has_include("squad/SquadHome.h")
#include "squad/SquadHome.h"
#else
#include "store/standins/SquadHome.h"
#endif

#if __has_include("events/EventSquadCards.h")
#include "events/EventSquadCards.h"
#else
#include "store/standins/EventSquadCards.h"
#endif
