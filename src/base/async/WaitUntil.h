#pragma once
// Suspends the calling coroutine until `condition` holds. The condition reads bindable
// (Qt property) state; it is evaluated at once and again after each change of what it
// read, never on a timer. Returns normally when the condition holds or when `token` is
// cancelled (the caller checks its token again). Main thread only.
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <functional>

QCoro::Task<void> waitUntil(std::function<bool()> condition, CancellationToken token = {});
