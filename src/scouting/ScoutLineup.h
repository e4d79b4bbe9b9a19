#pragma once
#include "scouting/ScoutPlayer.h"
#include <QList>

// Six players on court; slot i holds court position i + 1 (slot 0 serves,
// slots 1-3 are the front row).
struct ScoutLineup {
    // The JSON key is "slots"; Qt reserves that word as a macro.
    QList<ScoutPlayer> slots_;

    bool operator==(const ScoutLineup&) const = default;

    static constexpr auto coding = coding::fields(coding::field("slots", &ScoutLineup::slots_));

    // One rotation: slots 1-5 move forward, the server moves to the last slot.
    ScoutLineup rotated() const;
    // Exactly six slots with six different shirt numbers.
    bool isValid() const;
};
