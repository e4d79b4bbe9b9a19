/*
 * Waits for a task to end, then resumes the waiting coroutine, or passes it to the given end
 * function if the object it depends on has gone.
 */
#include "base/async/Liveness.h"

namespace liveness_detail {

namespace {

// Waits for the watched task to end without taking its result.
struct WhenDone {
    void* task;
    const WatchedTask* kind;
    bool await_ready() const noexcept { return kind->isReady(task); }
    void await_suspend(std::coroutine_handle<> handle) { kind->resumeWhenDone(task, handle); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<void> watch(std::shared_ptr<void> task, const WatchedTask* kind, std::weak_ptr<const void> alive,
                        std::coroutine_handle<> waiter, void (*endWaiter)(std::coroutine_handle<>)) {
    co_await WhenDone{task.get(), kind};
    // Checked only after the wait, since the object may go away while the task runs.
    if (alive.expired())
        endWaiter(waiter);
    else
        waiter.resume();
}

} // namespace liveness_detail
