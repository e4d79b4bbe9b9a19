/*
 * Hands captured sample buffers from the pushing thread to one coroutine on the main thread.
 * Producers change the queue under the lock, then post a wake-up to the event loop; the reader
 * takes one buffer at a time and suspends when none is left. The end, whether by finish or by
 * overflow, is a flag the reader meets only once the queue is empty.
 */
#include "scouting/voice/SampleStream.h"

#include <QMutexLocker>

SampleStream::SampleStream(qint64 capacitySamples) : m_capacity(capacitySamples) {}

void SampleStream::push(QList<float> samples) {
    {
        QMutexLocker lock(&m_lock);
        if (m_finished)
            return;
        // Overflow also discards what was still queued, so the reader's next call gets the end at
        // once and has to ask overflowed() to tell this from a normal finish.
        if (m_queued + samples.size() > m_capacity) {
            m_buffers.clear();
            m_queued = 0;
            m_finished = true;
            m_overflowed = true;
        } else {
            m_queued += samples.size();
            m_buffers.push_back(std::move(samples));
        }
    }
    notify();
}

void SampleStream::finish() {
    {
        QMutexLocker lock(&m_lock);
        m_finished = true;
    }
    notify();
}

bool SampleStream::overflowed() const {
    QMutexLocker lock(&m_lock);
    return m_overflowed;
}

qint64 SampleStream::queuedSamples() const {
    QMutexLocker lock(&m_lock);
    return m_queued;
}

void SampleStream::notify() {
    // Always through the event loop, so a waiter that checked the queue a moment
    // ago is connected by the time the signal comes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The slot is emptied before resuming, because the resumed reader may suspend again at
            // once and store a new handle here.
            if (std::coroutine_handle<> waiter = std::exchange(m_waiter, nullptr))
                waiter.resume();
        },
        Qt::QueuedConnection);
}

// There is one slot for a waiter, so only one next() may be suspended at a time.
struct SampleStream::Wait {
    SampleStream* stream;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { stream->m_waiter = waiter; }
    void await_resume() const noexcept {}
};

QCoro::Task<std::optional<QList<float>>> SampleStream::next() {
    while (true) {
        {
            QMutexLocker lock(&m_lock);
            if (!m_buffers.empty()) {
                QList<float> front = std::move(m_buffers.front());
                m_buffers.pop_front();
                m_queued -= front.size();
                co_return std::optional<QList<float>>(std::move(front));
            }
            if (m_finished)
                co_return std::nullopt;
        }
        co_await Wait{this};
    }
}
