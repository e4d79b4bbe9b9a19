#pragma once
// Owns one running coroutine and cancels it when the handle goes away or is
// replaced, e.g. a view's load that must stop when the view closes:
//
//   m_load = TaskHandle([this](CancellationToken token) { return load(token); });
//
// The coroutine stops at its next cancellation check (sleepFor, SharedTask
// results, throwIfCancelled); CancelledError ends it quietly.
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <utility>

class TaskHandle {
public:
    TaskHandle() = default;

    // `start(token)` returns the coroutine; the callable is kept until it ends,
    // so a capturing lambda coroutine stays valid.
    template <class Start> explicit TaskHandle(Start start) : m_done(std::make_shared<bool>(false)) {
        m_task = run(std::move(start), m_source.token(), m_done);
    }

    TaskHandle(TaskHandle&& other) noexcept = default;
    TaskHandle& operator=(TaskHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            m_source = std::move(other.m_source);
            m_done = std::move(other.m_done);
            m_task = std::move(other.m_task);
        }
        return *this;
    }
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;
    ~TaskHandle() { cancel(); }

    void cancel() { m_source.cancel(); }
    bool isRunning() const { return m_done && !*m_done; }

private:
    template <class Start>
    static QCoro::Task<void> run(Start start, CancellationToken token, std::shared_ptr<bool> done) {
        try {
            co_await start(std::move(token));
        } catch (const CancelledError&) {
        } catch (...) {
            warnUnawaitedError();
        }
        *done = true;
    }
    static void warnUnawaitedError();

    CancellationSource m_source;
    std::shared_ptr<bool> m_done;
    QCoro::Task<void> m_task;
};
