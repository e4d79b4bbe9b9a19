/*
 * Holds one task keeper, built on first call and shared by every caller.
 */
#include "app/ui/ShellTasks.h"

TaskKeeper& shellTasks() {
    static TaskKeeper keeper;
    return keeper;
}
