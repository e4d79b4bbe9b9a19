/*
 * Hashes the same five fields that equality compares, so equal notes hash alike.
 */
#include "records/HallClosureNote.h"

size_t qHash(const HallClosureNote& note, size_t seed) {
    return qHashMulti(seed, note.id, note.place, note.reason, note.startsOn, note.endsOn);
}

BC_CODING_INSTANTIATE(HallClosureNote);
