#pragma once
// Keeps a coroutine of an object from resuming into that object once it is gone.
//
// The owner holds a `Liveness` and ends it first thing in its destructor. Its member
// coroutines await everything through `guard()`:
//
//   auto page = co_await m_liveness.guard(apiGet<Page>(path));
//
// When the awaited task ends while the owner still lives, the coroutine goes on as
// usual. When it ends after the owner is gone (a request aborted on the way out, a
// late answer), the coroutine is not resumed at all: it ends where it stands as
// cancelled, its locals are destroyed, and whoever awaits it gets CancelledError. A
// coroutine of the same owner awaiting it through `guard()` ends the same way, so
// a whole chain of the owner's operations stops without touching the owner.
//
// Only QCoro tasks can be ended this way; await other awaitables inside a task.
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <concepts>
#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

namespace liveness_detail {

// Ends `waiter` as cancelled without resuming its body: the task's result becomes
// CancelledError and its awaiters resume, as they would at its final suspend.
template <typename Promise>
void endUnresumed(std::coroutine_handle<> handle) {
    static_assert(std::derived_from<Promise, QCoro::detail::TaskPromiseBase>,
                  "Liveness guards only QCoro tasks");
    auto waiter = std::coroutine_handle<Promise>::from_address(handle.address());
    Promise& promise = waiter.promise();
    try {
        throw CancelledError();
    } catch (...) {
        promise.unhandled_exception();
    }
    // Resumes the task's awaiters, then destroys the frame when its Task is already
    // gone (otherwise the Task destroys it). `waiter` must not be touched after this.
    auto finish = promise.final_suspend();
    finish.await_suspend(waiter);
}

// What the watcher needs of an awaited task, whatever its result: whether it has ended,
// and a way to be resumed when it does (without taking its result).
struct WatchedTask {
    bool (*isReady)(const void* task);
    void (*resumeWhenDone)(void* task, std::coroutine_handle<> handle);
};

template <typename T>
inline constexpr WatchedTask kWatchedTask{
    [](const void* task) { return static_cast<const QCoro::Task<T>*>(task)->isReady(); },
    [](void* task, std::coroutine_handle<> handle) {
        static_cast<QCoro::Task<T>*>(task)->operator co_await().await_suspend(handle);
    }};

// Waits for `task` (a QCoro::Task described by `kind`) to end, then resumes `waiter`, or
// ends it with `endWaiter` when `alive` has expired by then. One coroutine for every
// result and waiter type: its instances differ only in the two tables above.
QCoro::Task<void> watch(std::shared_ptr<void> task, const WatchedTask* kind, std::weak_ptr<const void> alive,
                        std::coroutine_handle<> waiter, void (*endWaiter)(std::coroutine_handle<>));

// The awaiter `Liveness::guard()` returns. Copyable (g++ 12 may copy awaiters): its
// state sits behind pointers.
template <typename T>
class Guarded {
public:
    Guarded(std::weak_ptr<const void> alive, QCoro::Task<T> task)
        : m_alive(std::move(alive)), m_task(std::make_shared<QCoro::Task<T>>(std::move(task))) {}

    bool await_ready() const noexcept { return m_task->isReady(); }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) {
        // Detached: the watcher destroys itself when it ends.
        (void)watch(m_task, &kWatchedTask<T>, m_alive, waiter, &endUnresumed<Promise>);
    }
    T await_resume() { return m_task->operator co_await().await_resume(); }

private:
    std::weak_ptr<const void> m_alive;
    std::shared_ptr<QCoro::Task<T>> m_task;
};

} // namespace liveness_detail

class Liveness {
public:
    Liveness() : m_token(std::make_shared<char>()) {}
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    // From now on, every guarded wait ends its coroutine unresumed.
    void end() { m_token.reset(); }
    bool isAlive() const { return bool(m_token); }

    template <typename T>
    liveness_detail::Guarded<T> guard(QCoro::Task<T> task) const {
        return liveness_detail::Guarded<T>(std::weak_ptr<const void>(m_token), std::move(task));
    }

private:
    std::shared_ptr<const char> m_token;
};
