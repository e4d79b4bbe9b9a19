#pragma once
// The keeper of the tasks the match views start and do not wait for (saves, actions, retries):
// each guards its view with a QPointer and outlives it.
#include "base/async/TaskKeeper.h"

TaskKeeper& matchViewTasks();
