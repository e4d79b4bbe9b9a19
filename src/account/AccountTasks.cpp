#include "account/AccountTasks.h"

#include "base/async/TaskKeeper.h"

void AccountTasks::start(QCoro::Task<void> task) {
    static TaskKeeper keeper;
    keeper.keep(std::move(task));
}
