#pragma once
// The keeper of the tasks the player pages start and do not wait for (cover preparation,
// shares, removals, retries): each guards its view with a QPointer and outlives it.
#include "base/async/TaskKeeper.h"

TaskKeeper& playerViewTasks();
