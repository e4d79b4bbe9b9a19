/*
 * Blocks the caller on the event loop until a condition holds or a scaled deadline passes. Waiting
 * for a coroutine builds on that: a wrapper records its end in shared state, which the loop polls.
 * A stored exception is rethrown to the caller.
 */
#include "support/Await.h"

#include "base/async/Cancellation.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace testsupport {

std::chrono::milliseconds scaledWait(std::chrono::milliseconds timeout) {
    // Read once, at the first wait. Zero, negative or non-numeric values count as 1; with 3, a 10
    // s bound becomes 30 s.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("BC_TEST_WAIT_SCALE"));
    return timeout * scale;
}

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(scaledWait(timeout));
    // A ticking timer bounds each blocking wait so the condition is re-checked often.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void await(QCoro::Task<void> task, std::chrono::milliseconds timeout) {
    // The state outlives this call: a task still running at the timeout finishes into it later.
    struct State {
        std::exception_ptr error;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    // Captures nothing: parameters live in the coroutine's frame, while captures would die with
    // the lambda when a timeout ends this call.
    auto runner = [](QCoro::Task<void> inner, std::shared_ptr<State> s) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            // Caught so that finished is still set; otherwise a failing task would look like a
            // timeout.
            s->error = std::current_exception();
        }
        s->finished = true;
    };
    auto keep = runner(std::move(task), state);
    if (!spinUntil([&] { return state->finished; }, timeout))
        throw std::runtime_error("await: timed out");
    if (state->error)
        std::rethrow_exception(state->error);
}

// The string is written only when the operation ends, so it must outlive this coroutine.
QCoro::Task<void> outcomeOf(QCoro::Task<void> operation, QString* outcome) {
    try {
        co_await std::move(operation);
        *outcome = QStringLiteral("done");
    } catch (const CancelledError&) {
        *outcome = QStringLiteral("cancelled");
    } catch (...) {
        *outcome = QStringLiteral("error");
    }
}

} // namespace testsupport
