/*
 * Keeps background coroutines in a list until they end. keep() wraps each unfinished task in
 * track(), which awaits it through watch(), where its errors stop, and then erases its own list
 * entry. Trackers hold the list weakly, so one that ends after the keeper is gone leaves its dead
 * iterator alone.
 */
#include "base/async/TaskKeeper.h"

#include <QtGlobal>
#include <list>

struct TaskKeeper::Shared {
    std::list<QCoro::Task<void>> running;
};

namespace {

QCoro::Task<void> watch(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const CancelledError&) {
    } catch (...) {
        qWarning("A background task ended with an error that nobody awaited.");
    }
}

QCoro::Task<void> track(std::weak_ptr<void> shared, std::list<QCoro::Task<void>>::iterator self,
                        QCoro::Task<void> task) {
    co_await watch(std::move(task));
    if (auto alive = shared.lock()) {
        auto* s = static_cast<std::list<QCoro::Task<void>>*>(alive.get());
        s->erase(self);
    }
}

} // namespace

TaskKeeper::TaskKeeper() : m_shared(std::make_shared<Shared>()) {}

TaskKeeper::~TaskKeeper() {
    m_source.cancel();
}

void TaskKeeper::keep(QCoro::Task<void> task) {
    // With a finished task, track() would run straight through and erase the slot before the
    // assignment below stores into it.
    if (task.isReady())
        return; // ended already (or never started): nothing to hold
    // Reserve the slot first so the tracker can remove itself when it ends.
    auto& list = m_shared->running;
    auto slot = list.emplace(list.end());
    std::shared_ptr<void> alias(m_shared, &m_shared->running);
    *slot = track(std::weak_ptr<void>(alias), slot, std::move(task));
}

void TaskKeeper::cancelAll() {
    m_source.cancel();
    // A cancelled source stays cancelled, so later work needs a new one; the old tasks leave the
    // list as they end.
    m_source = CancellationSource();
}

qsizetype TaskKeeper::runningCount() const {
    return qsizetype(m_shared->running.size());
}
