#pragma once
// The keeper of the tasks the Squad views start and do not wait for (pack openings,
// choices, Going answers): each guards its view with a QPointer and outlives it.
#include "base/async/TaskKeeper.h"

TaskKeeper& squadViewTasks();
