#pragma once
#include <QHashFunctions>

// What the touch being entered still lacks.
enum class ScoutingStep { setup, player, quality, startZone, endZone, confirm };
