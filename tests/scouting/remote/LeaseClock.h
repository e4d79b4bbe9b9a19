#pragma once
// A clock for the reconnection lease that moves only when a test advances it.
// Sleepers resume inside advance(), or from the event loop once their token is
// cancelled (then they throw CancelledError): a suspended coroutine is never freed
// with its task, so a sleeper that never resumed would leak its whole frame chain.
#include "base/async/Cancellation.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <chrono>
#include <coroutine>
#include <list>
#include <memory>

namespace remotefx {

class LeaseClock {
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancellationToken token) {
        token.throwIfCancelled();
        auto sleeper = std::make_shared<Sleeper>();
        sleeper->deadline = m_now + duration;
        m_waiting.push_back(sleeper);
        // Woken from the event loop, never inside cancel(), like sleepFor.
        const CancellationRegistration wake = token.onCancel([weak = std::weak_ptr<Sleeper>(sleeper)] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak] {
                    if (const auto s = weak.lock())
                        s->wake();
                },
                Qt::QueuedConnection);
        });
        Awaiter awaiter{this, sleeper};
        co_await awaiter;
        token.throwIfCancelled();
    }

    void advance(std::chrono::milliseconds by) {
        m_now += by;
        std::list<std::shared_ptr<Sleeper>> due;
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if ((*it)->woken || (*it)->deadline <= m_now) {
                due.push_back(*it);
                it = m_waiting.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& s : due)
            s->wake();
    }

    qsizetype sleepers() const {
        qsizetype n = 0;
        for (const auto& s : m_waiting)
            n += s->woken ? 0 : 1;
        return n;
    }

private:
    struct Sleeper {
        std::chrono::milliseconds deadline{0};
        std::coroutine_handle<> handle{};
        bool woken = false;

        // Resumes the sleeper once, if it is suspended.
        void wake() {
            if (woken || !handle)
                return;
            woken = true;
            handle.resume();
        }
    };

    struct Awaiter {
        LeaseClock* clock;
        std::shared_ptr<Sleeper> sleeper;

        bool await_ready() const { return clock->m_now >= sleeper->deadline; }
        void await_suspend(std::coroutine_handle<> h) { sleeper->handle = h; }
        void await_resume() const { sleeper->woken = true; }
    };

    std::chrono::milliseconds m_now{0};
    std::list<std::shared_ptr<Sleeper>> m_waiting;
};

} // namespace remotefx
