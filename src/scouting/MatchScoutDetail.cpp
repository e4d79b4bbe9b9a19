#include "scouting/MatchScoutDetail.h"
