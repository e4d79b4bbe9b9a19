#pragma once
// Sends shown errors, crashes and hangs to the observability service as OTLP/JSON trace
// spans. Best effort: filtered, de-duplicated per 60-second window, at most 20 a window,
// sent once, never stored or retried. Reports carry domains, codes, type names and stacks,
// never an error's own text, so no token, code or claim can reach the service.
#include "platform/Diagnostics.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QThread;
class QObject;

class ErrorTracking : public DiagnosticSubscriber {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Configuration {
        // Absolute URL of the traces endpoint (path "/v1/traces"); https, or http on a loopback
        // host. Anything else sends nothing.
        QUrl tracesEndpoint;
        // The configured fallback key; empty when the build has none.
        QString defaultKey;
        // "volleyball-" + this, or "native" when empty.
        QString bundleIdentifier;
        // First non-empty of these is the reported version, else "development".
        QString releaseVersion;
        QString shortVersion;
        // Null: the process-wide platform source.
        DiagnosticSource* diagnostics = nullptr;
        // Null: the system clock.
        Clock clock;
    };

    struct ErrorReport {
        QString source;
        QString type;
        QString message;
        QString key;
        QString serviceName;
        QString version;
        QString stack;
        bool operator==(const ErrorReport&) const = default;
    };

    explicit ErrorTracking(Configuration configuration);
    ~ErrorTracking() override;

    // Configures the one tracker; takes effect only before the first `shared()`.
    static void configureShared(Configuration configuration);
    static ErrorTracking& shared();

    // With a key, subscribes to crash and hang diagnostics once; without one, does nothing.
    void start();

    // Any thread; never throws, never waits on the network. Inside a catch block pass
    // std::current_exception(), so the error keeps its own type.
    void report(std::exception_ptr error, const QString& source);

    void didReceive(const QList<DiagnosticPayload>& payloads) override;

    // `LAUNCHDARKLY_MOBILE_KEY` when set and not empty, else the configured default key.
    QString observabilityKey() const;
    // `LAUNCHDARKLY_ENVIRONMENT` when set (even empty), else "production".
    static QString deploymentEnvironment();
    QString serviceName() const;
    QString version() const;

    // The "domain (code) ← domain (code)…" text of an error chain.
    static QString chainMessage(std::exception_ptr error);
    // The full name of the error's dynamic type.
    static QString typeName(std::exception_ptr error);
    static bool isFiltered(std::exception_ptr error);

    static QJsonObject spanDocument(const ErrorReport& report, std::chrono::system_clock::time_point at,
                                    const QString& environment);

    // For tests and shutdown: blocks until everything queued so far has run.
    void waitUntilIdle();
    // How many POSTs were started.
    quint64 postsStarted() const { return m_postsStarted.load(); }

private:
    struct Queue;
    void enqueue(ErrorReport report);
    void exportReport(const ErrorReport& report);

    Configuration m_configuration;
    std::unique_ptr<Queue> m_queue;
    std::atomic<quint64> m_postsStarted{0};
};
