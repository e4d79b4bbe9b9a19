/*
 * Queues coroutines by ticket: enter() takes the next number and waits until serving_ reaches it.
 * Destroying or overwriting the Turn it hands out calls leave(), which moves serving_ on and wakes
 * the waiters.
 */
#include "base/async/SerialGate.h"

#include <QCoro/QCoroSignal>
#include <QMetaObject>

SerialGate::Turn& SerialGate::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        if (gate_)
            gate_->leave();
        gate_ = std::move(other.gate_);
    }
    return *this;
}

SerialGate::Turn::~Turn() {
    if (gate_)
        gate_->leave();
}

QCoro::Task<SerialGate::Turn> SerialGate::enter(std::shared_ptr<SerialGate> gate) {
    const quint64 ticket = gate->nextTicket_++;
    // The signal wakes every waiter, so each one checks its own number again and the others go
    // back to waiting.
    while (gate->serving_ != ticket)
        co_await qCoro(gate.get(), &SerialGate::advanced);
    co_return Turn(gate);
}

void SerialGate::leave() {
    ++serving_;
    // Wake waiters from the event loop, not from inside the finishing coroutine.
    QMetaObject::invokeMethod(this, &SerialGate::advanced, Qt::QueuedConnection);
}
