#pragma once
// Plan changes that the planner's sheets and panels start (adding a library drill,
// swapping a block's drill) finish even when the view that started them goes away: they
// run here, never as tasks of the view.
#include "base/async/TaskKeeper.h"

inline TaskKeeper& plannerTasks() {
    static TaskKeeper keeper;
    return keeper;
}
