#include "club/leagues/Leaderboard.h"

// The records are header-only; this unit gives the library its object and checks that
// the tables compile on their own.
template Leaderboard coding::decode<Leaderboard>(QByteArrayView, coding::Context);
