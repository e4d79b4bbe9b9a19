#pragma once
// Runs a pure function (a decode) on the shared worker pool and resumes the awaiting
// coroutine on its own thread with the value or the exception.
//
// On the application's thread the worker hands the outcome back with one queued call
// to the application object: no future, watcher or result store per hop, and the value
// is moved, never copied, so a decoded list reaches its caller unshared. Other threads
// (with an event loop) go through QFuture.
#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace offmainthread {

template <class R> struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    bool abandoned = false; // the waiting coroutine was destroyed before the answer came

    R take() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <> struct Outcome<void> {
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    bool abandoned = false;

    void take() {
        if (error)
            std::rethrow_exception(error);
    }
};

template <class F> class Hop {
public:
    using R = std::invoke_result_t<F>;

    Hop(F work, QObject* home)
        : m_work(std::move(work)), m_home(home), m_outcome(std::make_shared<Outcome<R>>()) {}
    Hop(Hop&&) = default;
    Hop& operator=(Hop&&) = delete;
    // Lives in the waiting coroutine's frame: when that frame goes away unresumed, the
    // queued answer must not resume it.
    ~Hop() {
        if (m_outcome)
            m_outcome->abandoned = true;
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter) {
        m_outcome->waiter = waiter;
        QThreadPool::globalInstance()->start(
            [outcome = m_outcome, work = std::move(m_work), home = m_home]() mutable {
                try {
                    if constexpr (std::is_void_v<R>)
                        work();
                    else
                        outcome->value.emplace(work());
                } catch (...) {
                    outcome->error = std::current_exception();
                }
                // The application object outlives the pool's work: its destructor waits
                // for the global pool.
                QMetaObject::invokeMethod(
                    home,
                    [outcome]() {
                        if (!outcome->abandoned)
                            outcome->waiter.resume();
                    },
                    Qt::QueuedConnection);
            });
    }

    R await_resume() { return m_outcome->take(); }

private:
    F m_work;
    QObject* m_home;
    std::shared_ptr<Outcome<R>> m_outcome;
};

template <class F> QCoro::Task<std::invoke_result_t<F>> viaFuture(F work) {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
            } else {
                promise->addResult(work());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_return co_await future;
}

} // namespace offmainthread

template <class F> QCoro::Task<std::invoke_result_t<F>> offMainThread(F work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        co_return co_await offmainthread::viaFuture(std::move(work));
    offmainthread::Hop<F> hop(std::move(work), app);
    co_return co_await std::move(hop);
}
