#pragma once
// A clock for the reconnection lease that moves only when a test advances it.
// Sleepers resume inside advance(); a sleeper whose task is destroyed or whose
// token is cancelled simply never resumes through it.
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <coroutine>
#include <list>

namespace remotefx {

class LeaseClock {
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancellationToken token) {
        co_await Awaiter{this, m_now + duration};
        token.throwIfCancelled();
    }

    void advance(std::chrono::milliseconds by) {
        m_now += by;
        std::list<Awaiter*> due;
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if ((*it)->deadline <= m_now) {
                (*it)->registered = false;
                due.push_back(*it);
                it = m_waiting.erase(it);
            } else {
                ++it;
            }
        }
        for (Awaiter* a : due)
            a->handle.resume();
    }

    qsizetype sleepers() const { return qsizetype(m_waiting.size()); }

private:
    struct Awaiter {
        LeaseClock* clock;
        std::chrono::milliseconds deadline;
        std::coroutine_handle<> handle{};
        bool registered = false;

        bool await_ready() const { return clock->m_now >= deadline; }
        void await_suspend(std::coroutine_handle<> h) {
            handle = h;
            registered = true;
            clock->m_waiting.push_back(this);
        }
        void await_resume() const {}
        ~Awaiter() {
            if (registered)
                clock->m_waiting.remove(this);
        }
    };

    std::chrono::milliseconds m_now{0};
    std::list<Awaiter*> m_waiting;
};

} // namespace remotefx
