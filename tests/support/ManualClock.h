/*
 * Lets coroutines sleep on a time that only advance changes. A sleep of positive length suspends
 * and joins a shared list; advance resumes the due ones directly, inside its own call, while
 * cancellation resumes them from a zero timer. Both paths meet in wake, whose done flag keeps a
 * sleeper from being resumed twice.
 */
#pragma once
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <list>
#include <memory>

namespace testsupport {

// A clock that moves only when the test moves it. Its sleeps are plain awaiters (no
// signals): a cancelled one resumes through the event loop and throws CancelledError.
class ManualClock {
public:
    struct Sleeper {
        std::chrono::milliseconds deadline{0};
        std::coroutine_handle<> handle;
        bool cancelled = false;
        bool done = false;
        CancellationToken token;
        CancellationRegistration registration;
    };
    struct State {
        std::chrono::milliseconds now{0};
        std::list<std::shared_ptr<Sleeper>> sleepers;
    };

    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancellationToken token) {
        return run(m_state, duration, std::move(token));
    }
    void advance(std::chrono::milliseconds by) {
        m_state->now += by;
        // A copy, because wake removes entries and a resumed coroutine may sleep again and append.
        // Sleepers wake in the order they went to sleep, not by deadline: after sleeps of 30 and
        // 10 ms, advancing by 50 resumes the 30 first.
        const auto waiting = m_state->sleepers;
        for (const auto& sleeper : waiting)
            if (sleeper->deadline <= m_state->now)
                wake(m_state, sleeper);
    }
    int sleepers() const { return int(m_state->sleepers.size()); }

private:
    static void wake(const std::shared_ptr<State>& state, const std::shared_ptr<Sleeper>& sleeper) {
        if (sleeper->done || !sleeper->handle)
            return;
        sleeper->done = true;
        // If time runs out after the token is cancelled but before its timer fires, the sleep
        // still ends as cancelled.
        sleeper->cancelled = sleeper->cancelled || sleeper->token.isCancelled();
        state->sleepers.remove(sleeper);
        sleeper->handle.resume();
    }
    // Static, with the state passed by shared pointer, so a suspended sleep does not depend on the
    // clock object staying alive.
    static QCoro::Task<void> run(std::shared_ptr<State> state, std::chrono::milliseconds duration,
                                 CancellationToken token) {
        token.throwIfCancelled();
        auto sleeper = std::make_shared<Sleeper>();
        sleeper->deadline = state->now + duration;
        sleeper->token = token;
        std::weak_ptr<State> weakState = state;
        // The sleeper owns the registration, so the callback holds it weakly to avoid a cycle; a
        // timer firing after the sleep is gone does nothing.
        std::weak_ptr<Sleeper> weakSleeper = sleeper;
        sleeper->registration = token.onCancel([weakState, weakSleeper] {
            QTimer::singleShot(0, [weakState, weakSleeper] {
                auto s = weakState.lock();
                auto w = weakSleeper.lock();
                if (s && w) {
                    w->cancelled = true;
                    wake(s, w);
                }
            });
        });
        struct Wait {
            std::shared_ptr<State> state;
            std::shared_ptr<Sleeper> sleeper;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) {
                sleeper->handle = handle;
                state->sleepers.push_back(sleeper);
            }
            void await_resume() const noexcept {}
        };
        // Zero or negative durations finish without suspending or entering the list.
        if (duration.count() > 0) {
            Wait wait{state, sleeper};
            co_await wait;
        }
        sleeper->registration.reset();
        if (sleeper->cancelled)
            throw CancelledError();
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace testsupport
