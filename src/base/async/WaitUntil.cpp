#include "base/async/WaitUntil.h"

#include <QProperty>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace {

// Resumes the waiter on the timer's next timeout. Not qCoro(): its slot takes the timer's
// private signal tag by reference, and Qt passes that tag as a null pointer.
struct WaitUntilWake {
    QTimer* timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(timer, &QTimer::timeout, timer, [connection, waiter] {
            const std::coroutine_handle<> resumed = waiter;
            QObject::disconnect(*connection);
            resumed.resume();
        });
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<void> waitUntil(std::function<bool()> condition, CancellationToken token) {
    if (token.isCancelled())
        co_return;
    // The binding tracks every bindable read of the condition and re-evaluates after a
    // change; a change posts a wake-up so the waiter resumes from the event loop, never
    // inside the writer of the state.
    auto holds = std::make_unique<QProperty<bool>>();
    holds->setBinding(condition);
    if (holds->value())
        co_return;
    auto wake = std::make_unique<QTimer>();
    wake->setSingleShot(true);
    wake->setInterval(0);
    QTimer* wakeTimer = wake.get();
    const QPropertyNotifier notifier = holds->addNotifier([wakeTimer] { wakeTimer->start(); });
    const CancellationRegistration cancelled = token.onCancel([wakeTimer] { wakeTimer->start(); });
    while (true) {
        WaitUntilWake woken{wakeTimer};
        co_await woken;
        if (token.isCancelled())
            co_return;
        const bool now = holds->value();
        if (now)
            co_return;
    }
}
