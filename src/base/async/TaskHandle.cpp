/*
 * Logs a warning when run() catches an error other than CancelledError, which reaches no caller.
 */
#include "base/async/TaskHandle.h"

#include <QtGlobal>

void TaskHandle::warnUnawaitedError() {
    qWarning("A task ended with an error that nobody awaited.");
}
