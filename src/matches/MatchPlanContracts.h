#pragma once
#include "base/coding/Coding.h"
#include "matches/MatchPlan.h"

#include <optional>

namespace MatchPlanContracts {

// Reply of loading an event's plan: no plan (missing or null) while the event has none.
struct Read {
    std::optional<MatchPlan> plan;
    bool canManage = false;
    bool operator==(const Read&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("plan", &Read::plan), coding::field("canManage", &Read::canManage));
};

} // namespace MatchPlanContracts
