#pragma once
// Work the shell starts and does not tie to a view (team switches, sign-outs, retries):
// it runs to its end even when the view that started it goes away.
#include "base/async/TaskKeeper.h"

TaskKeeper& shellTasks();
