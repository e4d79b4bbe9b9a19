#pragma once
// Cooperative cancellation for coroutines (QCoro tasks cannot be cancelled
// from outside). A CancellationSource owns the switch; tasks get copies of its
// CancellationToken and stop at their next check with CancelledError, which
// callers treat as an ordinary outcome, never as an error to show.
//
// isCancelled() may be read from any thread. cancel() and onCancel() belong to
// the thread that owns the work (the main thread); callbacks run synchronously
// inside cancel(), once each.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CancelledError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

// True when `error` holds a CancelledError.
bool isCancellation(const std::exception_ptr& error);

namespace cancellation_detail {
struct State;
}

// Unregisters its callback when destroyed (or reset); move-only.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<cancellation_detail::State> state, std::uint64_t id);
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { reset(); }
    void reset();

private:
    std::weak_ptr<cancellation_detail::State> m_state;
    std::uint64_t m_id = 0;
};

class CancellationToken {
public:
    CancellationToken() = default; // never cancelled
    bool isCancelled() const;
    void throwIfCancelled() const; // throws CancelledError
    // Runs `callback` once when cancelled; at once if already cancelled.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> callback) const;

    // Tokens are equal when they come from the same source (or are both the never-cancelled one).
    bool operator==(const CancellationToken&) const = default;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<cancellation_detail::State> state)
        : m_state(std::move(state)) {}
    std::shared_ptr<cancellation_detail::State> m_state;
};

class CancellationSource {
public:
    CancellationSource();
    // Also cancelled when `parent` is.
    explicit CancellationSource(const CancellationToken& parent);
    CancellationSource(CancellationSource&&) noexcept = default;
    CancellationSource& operator=(CancellationSource&&) noexcept = default;
    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;

    CancellationToken token() const;
    bool isCancelled() const;
    void cancel();

private:
    std::shared_ptr<cancellation_detail::State> m_state;
    CancellationRegistration m_parentLink;
};
