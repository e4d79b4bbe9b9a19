#pragma once
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchScout.h"

// A published scout with its exchanged document, read from one flat object:
// the scout's keys beside "document" and "reused".
struct MatchScoutDetail {
    PlayerMatch::Scout scout;
    std::optional<MatchScoutDocument> document;
    bool wasReused = false;

    bool operator==(const MatchScoutDetail&) const = default;

    static constexpr auto coding =
        coding::fields(coding::flat(&MatchScoutDetail::scout), coding::field("document", &MatchScoutDetail::document),
                       coding::field("reused", &MatchScoutDetail::wasReused).orDefault(false));
};
