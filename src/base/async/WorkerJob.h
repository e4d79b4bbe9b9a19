#pragma once
// Work handed to a QThreadPool whose waiter is answered exactly once: with the work's
// value or exception when it runs, or with a CancelledError when the pool drops the
// job before it starts (QThreadPool::clear(), tryTake(), a pool that goes away). A
// dropped job that answered nobody would leave its waiter suspended for ever, and
// everything its frame holds with it.
//
//   pool.start(workerJob(work, [](WorkerOutcome<R> outcome) { … }));
//   co_await onWorker(pool, work);   // resumes on the application's thread
#include "base/async/Cancellation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <class R> struct WorkerOutcome {
    std::optional<R> value;
    std::exception_ptr error;

    R take() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <> struct WorkerOutcome<void> {
    std::exception_ptr error;

    void take() {
        if (error)
            std::rethrow_exception(error);
    }
};

namespace worker_job_detail {

template <class F, class Answer> struct Pending {
    using R = std::invoke_result_t<F&>;

    Pending(F w, Answer a) : work(std::move(w)), answer(std::move(a)) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    // The last copy of the job goes: unrun, it was dropped.
    ~Pending() {
        if (answered)
            return;
        WorkerOutcome<R> dropped;
        dropped.error = std::make_exception_ptr(CancelledError());
        answer(std::move(dropped));
    }

    void run() {
        WorkerOutcome<R> outcome;
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        answered = true;
        answer(std::move(outcome));
    }

    F work;
    Answer answer;
    bool answered = false;
};

} // namespace worker_job_detail

// A copyable callable for QThreadPool::start(); `answer` gets a WorkerOutcome<R>, on the
// worker's thread when the work ran, on the dropping thread when it did not.
template <class F, class Answer> auto workerJob(F work, Answer answer) {
    auto pending =
        std::make_shared<worker_job_detail::Pending<F, Answer>>(std::move(work), std::move(answer));
    return [pending] { pending->run(); };
}

// Awaits `work` on `pool` and resumes on the application's thread with its value, what
// it threw, or CancelledError when the pool dropped it.
template <class F> class WorkerHop {
public:
    using R = std::invoke_result_t<F&>;

    WorkerHop(std::shared_ptr<QThreadPool> pool, F work)
        : m_pool(std::move(pool)), m_work(std::move(work)), m_state(std::make_shared<State>()) {}
    WorkerHop(WorkerHop&&) = default;
    WorkerHop& operator=(WorkerHop&&) = delete;
    // Lives in the waiting frame: a frame that goes away unresumed is not resumed later.
    ~WorkerHop() {
        if (m_state)
            m_state->abandoned = true;
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter) {
        m_state->waiter = waiter;
        m_pool->start(workerJob(std::move(m_work), [state = m_state](WorkerOutcome<R> outcome) {
            state->outcome = std::move(outcome);
            // The application object outlives every pool's work: its destructor waits for them.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [state] {
                        if (!state->abandoned)
                            state->waiter.resume();
                    },
                    Qt::QueuedConnection);
        }));
    }

    R await_resume() { return m_state->outcome.take(); }

private:
    struct State {
        WorkerOutcome<R> outcome;
        std::coroutine_handle<> waiter;
        bool abandoned = false; // main thread only
    };
    std::shared_ptr<QThreadPool> m_pool;
    F m_work;
    std::shared_ptr<State> m_state;
};

// co_await onWorker(pool, [..] { return …; })
template <class F> WorkerHop<F> onWorker(std::shared_ptr<QThreadPool> pool, F work) {
    return WorkerHop<F>(std::move(pool), std::move(work));
}

// The global pool, not owned.
inline std::shared_ptr<QThreadPool> globalWorkerPool() {
    return std::shared_ptr<QThreadPool>(std::shared_ptr<QThreadPool>(), QThreadPool::globalInstance());
}
