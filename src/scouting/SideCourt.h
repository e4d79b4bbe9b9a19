#pragma once
#include "scouting/ScoutLineup.h"
#include <optional>

// A libero standing in a lineup slot in place of `replaced`, who waits off
// court and returns to that slot when the link ends.
struct LiberoLink {
    ScoutPlayer libero;
    ScoutPlayer replaced;
    bool operator==(const LiberoLink&) const = default;
};

// One team's court in the current set.
struct SideCourt {
    ScoutLineup lineup;
    qint64 rotation = 1; // 1 to 6
    std::optional<LiberoLink> libero;

    bool operator==(const SideCourt&) const = default;

    // Side-out rotation; a libero carried into the front row gives his slot
    // back to the player he replaced.
    void rotate();
    // Puts `in` into `slot`; taking the libero's slot makes `in` the link's libero.
    void substitute(qint64 out, const ScoutPlayer& in, qsizetype slot);
    // First slot holding that shirt number, or -1.
    qsizetype slotOf(qint64 number) const;
};
