#pragma once
// A five-set scout of about 1,500 touches, the same every run: long sets (whoever
// trails wins more often), rallies of three to a dozen touches, a score correction
// now and then. The benchmarks of the scouting engine share it.
#include "scouting/ScoutRecord.h"

ScoutRecord fiveSetScout();

// Rallies of serve, reception, set and kill, set after set, until `touches`
// touches; the last set stands at 0-0 and waits for its serve, so that up to 24
// aces can be typed into it. For benchmarks that grow with the scout.
ScoutRecord scoutOfTouches(int touches);
