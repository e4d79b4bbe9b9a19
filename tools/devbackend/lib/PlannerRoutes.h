#pragma once
// Switches of the training planner's routes, for tests: who may manage plans, failures
// and held replies.
#include "DevBackend.h"

#include <optional>

namespace devbackend {

struct PlannerSwitches {
    std::optional<bool> canManage; // overrides "the caller coaches the team"
    int failStatus = 503;
    int failCount = 0; // the next this many planner requests fail with failStatus
    bool hold = false; // planner replies wait for release()
};

// The planner area's switches; none when the backend has no planner area.
PlannerSwitches* plannerSwitches(DevBackend& backend);

} // namespace devbackend
