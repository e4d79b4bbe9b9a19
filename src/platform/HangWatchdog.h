#pragma once
// Watches an event loop from a thread of its own and reports when the loop stops
// answering for longer than a threshold: one report per blocked stretch.
#include "platform/Diagnostics.h"

#include <QThread>
#include <chrono>
#include <functional>
#include <memory>

class HangWatchdog {
public:
    struct Options {
        std::chrono::milliseconds threshold{2000};
        std::chrono::milliseconds interval{250};
        QString applicationVersion;
    };
    // Called on the watchdog's thread.
    using Handler = std::function<void(HangDiagnostic)>;

    // Watches the event loop of `watched` (the main thread when null).
    HangWatchdog(Options options, Handler handler, QThread* watched = nullptr);
    ~HangWatchdog();

    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
