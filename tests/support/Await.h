#pragma once
// Test helpers that drive the event loop until a coroutine or a condition is done.
// They bound every wait so that a hung test fails instead of stalling the suite.
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

// A wait's bound as this run allows it: `timeout` times BC_TEST_WAIT_SCALE (a whole number,
// 1 when unset), which a run that is slow by design sets (the sanitized video tests, which
// unwind every allocation's whole stack). Every helper here scales its bound once.
std::chrono::milliseconds scaledWait(std::chrono::milliseconds timeout);

// Spins the event loop until `done()` holds or the deadline passes; returns done().
bool spinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs `task` to completion on the current event loop, rethrowing what it threw.
// Fails with std::runtime_error on timeout.
void await(QCoro::Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Awaits `operation` from now on and records how it ended in `outcome`: "done", "cancelled"
// (CancelledError) or "error". Started at once, so that an operation ended as cancelled while
// it waits (its owner gone) has this as its awaiter.
QCoro::Task<void> outcomeOf(QCoro::Task<void> operation, QString* outcome);

namespace detail {
// Keeps the task's value in `out`, which outlives the wait should the wait time out.
template <typename T>
QCoro::Task<void> keepValue(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    out->emplace(co_await std::move(task));
}
} // namespace detail

// Runs `task` to completion on the current event loop and returns its value,
// rethrowing what it threw. Fails with std::runtime_error on timeout.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto value = std::make_shared<std::optional<T>>();
    await(detail::keepValue(std::move(task), value), timeout);
    return std::move(**value);
}

} // namespace testsupport
