#pragma once
// Crash and hang diagnostics as the platform hands them to a subscriber: one payload
// per delivery, each with the crashes and hangs it gathered.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct CrashDiagnostic {
    QString applicationVersion;
    // Linux has no Mach exception type; kept for the report's wording.
    std::optional<qint64> exceptionType;
    std::optional<qint64> signal;
    // JSON text of the call-stack tree (UTF-8).
    QByteArray callStackTree;
    bool operator==(const CrashDiagnostic&) const = default;
};

struct HangDiagnostic {
    QString applicationVersion;
    QByteArray callStackTree;
    bool operator==(const HangDiagnostic&) const = default;
};

struct DiagnosticPayload {
    QList<CrashDiagnostic> crashDiagnostics;
    QList<HangDiagnostic> hangDiagnostics;
    bool operator==(const DiagnosticPayload&) const = default;
};

// Receives diagnostics on whatever thread the source delivers them.
class DiagnosticSubscriber {
public:
    virtual ~DiagnosticSubscriber() = default;
    virtual void didReceive(const QList<DiagnosticPayload>& payloads) = 0;
};

// Where crash and hang diagnostics come from; the first subscriber arms the source.
class DiagnosticSource {
public:
    virtual ~DiagnosticSource() = default;
    virtual void add(DiagnosticSubscriber* subscriber) = 0;
    virtual void remove(DiagnosticSubscriber* subscriber) = 0;
};

// Builds the JSON call-stack tree from symbolised frame lines (one per frame, innermost first).
QByteArray callStackTreeJson(const QStringList& frames, bool threadAttributed = true);
