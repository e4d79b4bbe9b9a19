#include "base/async/Sleep.h"

#include <QPointer>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace {

struct SleepState {
    std::coroutine_handle<> handle;
    CancellationRegistration registration;
    QPointer<QTimer> timer;
    bool done = false;
    bool cancelled = false;
};

// Resumes the sleeper once. The timer is deleted later, never inside its own signal.
void finish(const std::shared_ptr<SleepState>& state, bool cancelled) {
    if (state->done)
        return;
    state->done = true;
    state->cancelled = cancelled;
    if (state->timer) {
        state->timer->stop();
        state->timer->deleteLater();
    }
    state->handle.resume();
}

// Resumes on the timer or on cancellation, whichever comes first. Copyable on
// purpose (g++ 12 may copy awaiters): everything lives in the shared state. Cancellation
// is delivered through the event loop so the sleeper never runs inside cancel().
class SleepAwaiter {
public:
    SleepAwaiter(std::chrono::milliseconds duration, CancellationToken token)
        : m_duration(duration), m_token(std::move(token)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle) {
        m_state->handle = handle;
        auto* timer = new QTimer;
        m_state->timer = timer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [state = m_state] { finish(state, false); });
        timer->start(m_duration);
        m_state->registration = m_token.onCancel([state = m_state] {
            if (state->timer)
                QMetaObject::invokeMethod(
                    state->timer, [state] { finish(state, true); }, Qt::QueuedConnection);
        });
    }

    void await_resume() {
        m_state->registration.reset();
        if (m_state->cancelled)
            throw CancelledError();
    }

private:
    std::chrono::milliseconds m_duration;
    CancellationToken m_token;
    std::shared_ptr<SleepState> m_state = std::make_shared<SleepState>();
};

} // namespace

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token) {
    token.throwIfCancelled();
    // A named awaiter: g++ 12 mishandles non-trivial temporaries in co_await.
    SleepAwaiter awaiter(duration, std::move(token));
    co_await awaiter;
}
