#pragma once
// Work the account screens start from a button and that must run to its end even when the
// screen goes (a sign-in replaces the screen that started it). Each task guards its view.
#include <QCoro/QCoroTask>

namespace AccountTasks {
void start(QCoro::Task<void> task);
} // namespace AccountTasks
