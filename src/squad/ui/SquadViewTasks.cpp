/*
 * Hands every caller the same TaskKeeper, built on the first call.
 */
#include "squad/ui/SquadViewTasks.h"

TaskKeeper& squadViewTasks() {
    static TaskKeeper keeper;
    return keeper;
}
