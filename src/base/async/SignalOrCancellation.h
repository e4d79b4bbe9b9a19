#pragma once
#include "base/async/Cancellation.h"

#include <QObject>
#include <coroutine>
#include <memory>
#include <utility>

// Waits for `signal` of `sender` or for `cancel`, whichever comes first, and tells which
// ended the wait. The signal resumes the waiter through the event loop, never inside the
// emission, so the waiter may delete the sender; a cancellation resumes it at once, so work
// that a keeper or a handle drops unwinds before they are gone.
// A wait that ended leaves no connection behind on a sender that lives on (a loop waiting
// again and again on one sender would pile them up).
// Copyable on purpose (g++ 12 may copy awaiters): everything lives in the shared state.
template <typename Sender, typename Signal>
class SignalOrCancellation {
public:
    // `alreadySignalled` skips the wait when what the signal announces has happened already.
    SignalOrCancellation(Sender* sender, Signal signal, CancellationToken cancel, bool alreadySignalled = false)
        : m_sender(sender), m_signal(signal), m_cancel(std::move(cancel)),
          m_state(std::make_shared<State>()) {
        m_state->signalled = alreadySignalled;
    }

    bool await_ready() const noexcept { return m_state->signalled || m_cancel.isCancelled(); }
    void await_suspend(std::coroutine_handle<> waiter) {
        const std::shared_ptr<State> state = m_state;
        state->connection = QObject::connect(
            m_sender, m_signal, m_sender,
            [state, waiter] {
                if (std::exchange(state->resumed, true))
                    return;
                QObject::disconnect(state->connection);
                state->signalled = true;
                state->stop.reset();
                waiter.resume();
            },
            Qt::QueuedConnection);
        state->stop = m_cancel.onCancel([state, waiter] {
            if (std::exchange(state->resumed, true))
                return;
            QObject::disconnect(state->connection);
            waiter.resume();
        });
    }
    // True when the signal ended the wait, false when the cancellation did.
    bool await_resume() const noexcept { return m_state->signalled; }

private:
    struct State {
        QMetaObject::Connection connection;
        CancellationRegistration stop;
        bool resumed = false;
        bool signalled = false;
    };
    Sender* m_sender;
    Signal m_signal;
    CancellationToken m_cancel;
    std::shared_ptr<State> m_state;
};
