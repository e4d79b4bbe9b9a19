#pragma once
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <chrono>

// Waits `duration` on the monotonic clock without blocking the event loop.
// Throws CancelledError when `token` is cancelled before or during the wait.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token = {});
