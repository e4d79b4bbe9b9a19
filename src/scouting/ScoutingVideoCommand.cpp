/*
 * Codes a command as its bare variant, with no wrapper around it.
 */
#include "scouting/ScoutingVideoCommand.h"

ScoutingVideoCommand ScoutingVideoCommand::decode(coding::Reader& r) {
    return {r.single<decltype(value)>()};
}

void ScoutingVideoCommand::encode(coding::Writer& w) const {
    w.single(value);
}
