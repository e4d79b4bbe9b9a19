#pragma once
// A monotonic clock that moves only when a test advances it, with a cancellable sleep on it
// (for timeouts that must not make tests wait).
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>

namespace testsupport::ui {

class FakeClock : public QObject {
    Q_OBJECT
public:
    std::chrono::milliseconds now() const { return m_now; }
    void advance(std::chrono::milliseconds by);
    // Resumes once the clock has moved `duration` past now; throws CancelledError when
    // `token` is cancelled first.
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancellationToken token);
    int sleepers() const { return m_sleepers; }

signals:
    void advanced();

private:
    std::chrono::milliseconds m_now{0};
    int m_sleepers = 0;
};

} // namespace testsupport::ui
