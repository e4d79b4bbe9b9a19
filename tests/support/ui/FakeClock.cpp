/*
 * Keeps a time that moves only by hand and wakes sleeping coroutines by signal; each sleeper then
 * checks its own deadline again.
 */
#include "support/ui/FakeClock.h"

#include <QCoro/QCoroSignal>

namespace testsupport::ui {

void FakeClock::advance(std::chrono::milliseconds by) {
    m_now += by;
    emit advanced();
}

QCoro::Task<void> FakeClock::sleep(std::chrono::milliseconds duration, CancellationToken token) {
    const auto deadline = m_now + duration;
    ++m_sleepers;
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{m_sleepers};
    // Queued, so a cancelled sleeper wakes from the clock's event loop, not inside the cancelling
    // call.
    auto wake = token.onCancel([this] { QMetaObject::invokeMethod(this, &FakeClock::advanced, Qt::QueuedConnection); });
    while (true) {
        token.throwIfCancelled();
        if (m_now >= deadline)
            co_return;
        co_await qCoro(this, &FakeClock::advanced);
    }
}

} // namespace testsupport::ui
