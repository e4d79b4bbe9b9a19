/*
 * Hands each caller one shared keeper, built on the first call.
 */
#include "players/ui/PlayerViewTasks.h"

TaskKeeper& playerViewTasks() {
    static TaskKeeper keeper;
    return keeper;
}
