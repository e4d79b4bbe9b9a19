#pragma once
// A manual switch that coroutines under test wait on, so tests decide exactly when
// each step of an interleaving happens.
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

class Gate : public QObject {
    Q_OBJECT
public:
    QCoro::Task<void> wait() {
        if (m_open)
            co_return;
        ++m_waiting;
        co_await qCoro(this, &Gate::opened);
        --m_waiting;
    }
    void open() {
        m_open = true;
        emit opened();
    }
    int waiting() const { return m_waiting; }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
    int m_waiting = 0;
};
