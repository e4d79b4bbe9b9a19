/*
 * Carries a cancel signal from a source to its tokens through one shared state, which holds a flag
 * and the callbacks still waiting. A token registers a callback there and gets a registration that
 * refers to the state weakly and removes the callback when reset. Cancelling sets the flag once
 * and then runs the waiting callbacks in the order they were registered. A source made from a
 * parent token registers its own cancelling as a callback with that parent.
 */
#include "base/async/Cancellation.h"

#include <algorithm>
#include <utility>

namespace cancellation_detail {

struct State {
    std::atomic<bool> cancelled{false};
    // Starts at 1 because a registration uses 0 for holding nothing.
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;

    void cancel() {
        if (cancelled.exchange(true))
            return;
        // Callbacks may register or unregister others while we run them: take one at a time.
        while (!callbacks.empty()) {
            // Moved out of the list before it runs, so a callback that resets its own registration
            // finds no entry and does not destroy the function being run.
            auto callback = std::move(callbacks.front().second);
            callbacks.erase(callbacks.begin());
            callback();
        }
    }

    void remove(std::uint64_t id) {
        const auto it =
            std::find_if(callbacks.begin(), callbacks.end(), [id](const auto& c) { return c.first == id; });
        if (it != callbacks.end())
            callbacks.erase(it);
    }
};

} // namespace cancellation_detail

bool isCancellation(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

CancellationRegistration::CancellationRegistration(std::weak_ptr<cancellation_detail::State> state,
                                                   std::uint64_t id)
    : m_state(std::move(state)), m_id(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CancellationRegistration::reset() {
    if (auto state = m_state.lock(); state && m_id != 0)
        state->remove(m_id);
    m_state.reset();
    m_id = 0;
}

bool CancellationToken::isCancelled() const {
    return m_state && m_state->cancelled.load(std::memory_order_acquire);
}

void CancellationToken::throwIfCancelled() const {
    if (isCancelled())
        throw CancelledError();
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> callback) const {
    if (!m_state)
        return {};
    // The flag is set before the callbacks run, so one registered from inside another lands here
    // and runs at once.
    if (isCancelled()) {
        callback();
        return {};
    }
    const std::uint64_t id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return CancellationRegistration(m_state, id);
}

CancellationSource::CancellationSource() : m_state(std::make_shared<cancellation_detail::State>()) {}

CancellationSource::CancellationSource(const CancellationToken& parent) : CancellationSource() {
    // Held weakly so the parent's callback list does not keep this state alive. If the parent is
    // already cancelled, the callback runs within this constructor.
    std::weak_ptr<cancellation_detail::State> weak = m_state;
    m_parentLink = parent.onCancel([weak] {
        if (auto state = weak.lock())
            state->cancel();
    });
}

CancellationToken CancellationSource::token() const {
    return CancellationToken(m_state);
}

bool CancellationSource::isCancelled() const {
    return m_state && m_state->cancelled.load(std::memory_order_acquire);
}

void CancellationSource::cancel() {
    if (m_state)
        m_state->cancel();
}
