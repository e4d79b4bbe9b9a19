/*
 * Reads and writes an action as its one variant value, unwrapped.
 */
#include "scouting/ScoutingAction.h"

ScoutingAction ScoutingAction::decode(coding::Reader& r) {
    return {r.single<Value>()};
}

void ScoutingAction::encode(coding::Writer& w) const {
    w.single(value);
}
