/*
 * Runs report loads in one shared keeper, independent of views.
 */
#include "reports/ReportTasks.h"

#include "reports/ReportStore.h"

TaskKeeper& reportTasks() {
    static TaskKeeper keeper;
    return keeper;
}

void reloadReport(std::shared_ptr<ReportStore> store) {
    if (!store)
        return;
    // The store is a parameter because captures would die with the temporary lambda.
    reportTasks().keep([](std::shared_ptr<ReportStore> held) -> QCoro::Task<void> {
        co_await held->load();
    }(std::move(store)));
}
