#pragma once
// Report work that outlives the view that started it: each task holds its report store, so
// a replaced store lives until its task ends. Main thread only.
#include "base/async/TaskKeeper.h"

#include <memory>

class ReportStore;

TaskKeeper& reportTasks();
// Runs `store->load()` to its end.
void reloadReport(std::shared_ptr<ReportStore> store);
