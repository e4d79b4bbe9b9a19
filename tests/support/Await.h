#pragma once
// Test helpers that drive the event loop until a coroutine or a condition is done.
// They bound every wait so that a hung test fails instead of stalling the suite.
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

// Spins the event loop until `done()` holds or the deadline passes; returns done().
bool spinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs `task` to completion on the current event loop and returns its value,
// rethrowing what it threw. Fails with std::runtime_error on timeout.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<void> {
        try {
            s->value.emplace(co_await std::move(inner));
        } catch (...) {
            s->error = std::current_exception();
        }
        s->finished = true;
    };
    auto keep = runner(std::move(task), state);
    if (!spinUntil([&] { return state->finished; }, timeout))
        throw std::runtime_error("await: timed out");
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(*state->value);
}

inline void await(QCoro::Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    struct State {
        std::exception_ptr error;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<void> inner, std::shared_ptr<State> s) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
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

} // namespace testsupport
