#pragma once
// The platform source of crash and hang diagnostics. The first subscriber arms the crash
// recorder (delivering the crash an earlier run left behind) and starts the hang watchdog.
#include "platform/Diagnostics.h"
#include "platform/HangWatchdog.h"

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>

class DiagnosticManager : public DiagnosticSource {
public:
    struct Options {
        QString crashRecordPath;
        QString applicationVersion;
        std::chrono::milliseconds hangThreshold{2000};
    };

    // Record under the application-data folder, "Diagnostics/crash-record".
    static DiagnosticManager& shared();
    static Options defaultOptions();

    explicit DiagnosticManager(Options options);
    ~DiagnosticManager() override;

    // Safe from any thread. Adding the same subscriber twice keeps one entry.
    void add(DiagnosticSubscriber* subscriber) override;
    void remove(DiagnosticSubscriber* subscriber) override;

private:
    void deliver(const QList<DiagnosticPayload>& payloads);

    Options m_options;
    std::mutex m_mutex;
    QList<DiagnosticSubscriber*> m_subscribers;
    bool m_armed = false;
    std::unique_ptr<HangWatchdog> m_watchdog;
};
