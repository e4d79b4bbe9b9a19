#include "base/async/WaitUntil.h"

#include <QCoro/QCoroSignal>
#include <QProperty>
#include <QTimer>
#include <memory>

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
        co_await qCoro(wakeTimer, &QTimer::timeout);
        if (token.isCancelled())
            co_return;
        const bool now = holds->value();
        if (now)
            co_return;
    }
}
