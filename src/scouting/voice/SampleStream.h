#pragma once
#include <QList>
#include <QMutex>
#include <QObject>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <optional>

// The captured samples on their way from the capture thread to the listening
// task. Buffers everything up to `capacitySamples`; past that the stream ends
// as overflowed rather than grow without bound.
class SampleStream : public QObject {
    Q_OBJECT
public:
    explicit SampleStream(qint64 capacitySamples);

    // Any thread.
    void push(QList<float> samples);
    void finish();

    // Main thread: the next buffer, or none once the stream has ended.
    QCoro::Task<std::optional<QList<float>>> next();
    bool overflowed() const;
    qint64 queuedSamples() const;

private:
    struct Wait;
    void notify();

    mutable QMutex m_lock;
    std::deque<QList<float>> m_buffers;
    qint64 m_queued = 0;
    qint64 m_capacity = 0;
    bool m_finished = false;
    bool m_overflowed = false;
    std::coroutine_handle<> m_waiter; // main thread only
};
