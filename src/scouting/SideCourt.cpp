/*
 * Keeps a team's lineup, rotation number and libero link in step with each other. Slots count from
 * 0, so position 1 is slot 0.
 */
#include "scouting/SideCourt.h"

qsizetype SideCourt::slotOf(qint64 number) const {
    for (qsizetype i = 0; i < lineup.slots_.size(); ++i)
        if (lineup.slots_[i].number == number)
            return i;
    return -1;
}

void SideCourt::rotate() {
    lineup = lineup.rotated();
    // Runs 1 to 6 and wraps: 5 gives 6, and 6 gives 6 % 6 + 1 = 1.
    rotation = rotation % 6 + 1;
    if (!libero)
        return;
    // Looked up after the lineup has turned, so this is the libero's new slot. -1 fails the test
    // below and leaves the link alone.
    const qsizetype slot = slotOf(libero->libero.number);
    // A libero never plays in the front row (positions 2 to 4).
    if (slot >= 1 && slot <= 3) {
        lineup.slots_[slot] = libero->replaced;
        libero.reset();
    }
}

void SideCourt::substitute(qint64 out, const ScoutPlayer& in, qsizetype slot) {
    // Without this the link would still name the player who left, and rotate() would no longer
    // find the libero's slot.
    if (libero && libero->libero.number == out)
        libero->libero = in;
    lineup.slots_[slot] = in;
}
