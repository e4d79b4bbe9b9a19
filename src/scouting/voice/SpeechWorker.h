#pragma once
// Runs a piece of speech work on a worker pool and resumes the awaiting
// coroutine on the main thread with its value or what it threw.
#include <QCoreApplication>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

template <class Work> class SpeechWorkerHop {
public:
    using Result = std::invoke_result_t<Work&>;
    static_assert(!std::is_void_v<Result>);

    SpeechWorkerHop(std::shared_ptr<QThreadPool> pool, Work work)
        : m_pool(std::move(pool)), m_work(std::move(work)), m_outcome(std::make_shared<Outcome>()) {}
    SpeechWorkerHop(SpeechWorkerHop&&) = default;
    SpeechWorkerHop& operator=(SpeechWorkerHop&&) = delete;
    // Lives in the waiting frame: a frame that goes away unresumed is not resumed later.
    ~SpeechWorkerHop() {
        if (m_outcome)
            m_outcome->abandoned = true;
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        m_outcome->waiter = waiter;
        m_pool->start([outcome = m_outcome, work = std::move(m_work)]() mutable {
            try {
                outcome->value.emplace(work());
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // The application object outlives every worker of ours.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [outcome] {
                    if (!outcome->abandoned)
                        outcome->waiter.resume();
                },
                Qt::QueuedConnection);
        });
    }
    Result await_resume() {
        if (m_outcome->error)
            std::rethrow_exception(m_outcome->error);
        return std::move(*m_outcome->value);
    }

private:
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool abandoned = false;
    };
    std::shared_ptr<QThreadPool> m_pool;
    Work m_work;
    std::shared_ptr<Outcome> m_outcome;
};

// co_await onSpeechWorker(pool, [..] { return …; })
template <class Work> SpeechWorkerHop<Work> onSpeechWorker(std::shared_ptr<QThreadPool> pool, Work work) {
    return SpeechWorkerHop<Work>(std::move(pool), std::move(work));
}
