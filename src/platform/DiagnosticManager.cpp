/*
 * Collects crash and hang diagnostics and passes them to the subscribers. The first add() starts
 * the watchdog and arms the crash recorder; later ones only join the list. Hangs arrive through
 * the watchdog's callback, an earlier run's crash through install(), and both go out by deliver().
 * One mutex guards the list and the armed state, and is never held while a subscriber is called.
 */
#include "platform/DiagnosticManager.h"

#include "platform/CrashRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

DiagnosticManager& DiagnosticManager::shared() {
    // Built on the first call, so the application's version and names must be set before then.
    static DiagnosticManager manager(defaultOptions());
    return manager;
}

DiagnosticManager::Options DiagnosticManager::defaultOptions() {
    Options options;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.crashRecordPath = QDir(base).filePath(QStringLiteral("Diagnostics/crash-record"));
    options.applicationVersion = QCoreApplication::applicationVersion();
    return options;
}

DiagnosticManager::DiagnosticManager(Options options) : m_options(std::move(options)) {}

DiagnosticManager::~DiagnosticManager() {
    // Declared outside the block so that the watchdog is destroyed after the mutex is released;
    // its callback takes that mutex in deliver().
    std::unique_ptr<HangWatchdog> watchdog;
    {
        std::lock_guard lock(m_mutex);
        m_subscribers.clear();
        watchdog = std::move(m_watchdog);
    }
}

void DiagnosticManager::add(DiagnosticSubscriber* subscriber) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_subscribers.contains(subscriber))
            m_subscribers.append(subscriber);
        if (m_armed)
            return;
        m_armed = true;
        m_watchdog = std::make_unique<HangWatchdog>(
            HangWatchdog::Options{m_options.hangThreshold, std::chrono::milliseconds(250),
                                  m_options.applicationVersion},
            [this](HangDiagnostic hang) { deliver({DiagnosticPayload{{}, {std::move(hang)}}}); });
    }
    // Runs unlocked, because deliver() locks the same non-recursive mutex.
    if (auto crash = CrashRecorder::install(m_options.crashRecordPath, m_options.applicationVersion))
        deliver({DiagnosticPayload{{*crash}, {}}});
}

void DiagnosticManager::remove(DiagnosticSubscriber* subscriber) {
    std::lock_guard lock(m_mutex);
    m_subscribers.removeAll(subscriber);
}

void DiagnosticManager::deliver(const QList<DiagnosticPayload>& payloads) {
    QList<DiagnosticSubscriber*> subscribers;
    {
        std::lock_guard lock(m_mutex);
        // Calling from a copy lets didReceive() use add() or remove() without deadlock.
        subscribers = m_subscribers;
    }
    for (DiagnosticSubscriber* subscriber : subscribers)
        subscriber->didReceive(payloads);
}
