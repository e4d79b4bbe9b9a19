#include "store/CoalescedLoads.h"

#include <optional>

struct CoalescedLoads::Running {
    std::optional<QCoro::Task<void>> task;
    Operation next;
};

CoalescedLoads::CoalescedLoads() : m_state(std::make_shared<State>()) {}

QCoro::Task<void> CoalescedLoads::run(QString key, Operation operation) {
    if (!m_state)
        co_return;
    if (auto found = m_state->running.constFind(key); found != m_state->running.cend()) {
        std::shared_ptr<Running> entry = *found;
        entry->next = std::move(operation);
        if (entry->task)
            co_await *entry->task;
        co_return;
    }
    auto entry = std::make_shared<Running>();
    m_state->running.insert(key, entry);
    // Tasks start eagerly; the chain may even finish before its handle is stored.
    entry->task.emplace(chain(m_state, key, entry, std::move(operation)));
    co_await *entry->task;
    // The chain has ended and its waiters are resuming. Its task keeps the chain's frame,
    // which holds the entry, which holds the task: let go, or none of them is ever freed.
    entry->task.reset();
}

QCoro::Task<void> CoalescedLoads::chain(std::weak_ptr<State> state, QString key,
                                        std::shared_ptr<Running> entry, Operation first) {
    entry->next = nullptr;
    Operation current = std::move(first);
    while (current) {
        try {
            co_await current();
        } catch (...) {
            // Loads report into the store themselves; nothing may break the chain.
        }
        if (state.expired())
            break; // closed: the owner of the follow-up is gone
        current = std::move(entry->next);
        entry->next = nullptr;
    }
    if (auto alive = state.lock()) {
        auto found = alive->running.constFind(key);
        if (found != alive->running.cend() && *found == entry)
            alive->running.erase(found);
    }
}

void CoalescedLoads::reset() {
    if (m_state)
        m_state->running.clear();
}

void CoalescedLoads::close() {
    m_state.reset();
}

bool CoalescedLoads::isRunning(const QString& key) const {
    return m_state && m_state->running.contains(key);
}
