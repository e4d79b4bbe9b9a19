#pragma once
// A task result that many coroutines can await (a QCoro::Task<T> hands its
// value to one awaiter only). Every awaiter gets a copy of the value, or the
// exception the work threw.
//
//   SharedTask<Tokens> refresh(doRefresh());
//   Tokens a = co_await refresh.result();   // in any number of callers
#include "base/async/Cancellation.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace shared_task_detail {

template <class T> struct State {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void complete() {
        done = true;
        // A resumed waiter may add new waiters (which see `done`); take the list first.
        auto ready = std::move(waiters);
        waiters.clear();
        for (auto handle : ready)
            handle.resume();
    }
};

template <class T> QCoro::Task<void> drive(std::shared_ptr<State<T>> state, QCoro::Task<T> work) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            state->value.emplace(true);
        } else {
            state->value.emplace(co_await std::move(work));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->complete();
}

} // namespace shared_task_detail

template <class T> class SharedTask {
public:
    SharedTask() = default; // no work: result() throws std::logic_error
    explicit SharedTask(QCoro::Task<T> work) : m_state(std::make_shared<shared_task_detail::State<T>>()) {
        shared_task_detail::drive<T>(m_state, std::move(work)); // runs on by itself
    }

    bool isValid() const { return bool(m_state); }
    bool isFinished() const { return !m_state || m_state->done; }

    // Waits for the outcome; a cancelled `token` stops this waiter only
    // (with CancelledError), the work and the other waiters go on.
    QCoro::Task<T> result(CancellationToken token = {}) const { return wait(m_state, std::move(token)); }

private:
    static QCoro::Task<T> wait(std::shared_ptr<shared_task_detail::State<T>> state, CancellationToken token) {
        if (!state)
            throw std::logic_error("SharedTask: awaited without work");
        token.throwIfCancelled();
        if (!state->done) {
            // Wake this waiter early on cancellation, through the event loop.
            // Copyable on purpose (g++ 12 may copy awaiters): the registration sits behind a pointer.
            struct Early {
                std::shared_ptr<shared_task_detail::State<T>> state;
                CancellationToken token;
                std::shared_ptr<CancellationRegistration> registration =
                    std::make_shared<CancellationRegistration>();
                bool await_ready() const noexcept { return state->done; }
                void await_suspend(std::coroutine_handle<> h) {
                    state->waiters.push_back(h);
                    *registration = token.onCancel([s = state, h] {
                        // Leave the waiters and resume outside cancel(), through the event loop.
                        auto& w = s->waiters;
                        for (auto it = w.begin(); it != w.end(); ++it) {
                            if (*it == h) {
                                w.erase(it);
                                if (auto* app = QCoreApplication::instance())
                                    QMetaObject::invokeMethod(app, [h] { h.resume(); }, Qt::QueuedConnection);
                                else
                                    h.resume();
                                return;
                            }
                        }
                    });
                }
                void await_resume() { registration->reset(); }
            };
            Early early{state, token};
            co_await early;
            token.throwIfCancelled();
        }
        if (state->error)
            std::rethrow_exception(state->error);
        // A copy: QCoro moves from a non-const lvalue it is given, which would
        // leave the next waiter an emptied value.
        if constexpr (!std::is_void_v<T>)
            co_return T(*state->value);
    }

    std::shared_ptr<shared_task_detail::State<T>> m_state;
};
