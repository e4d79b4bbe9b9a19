#pragma once
// Limits on e-mailed one-time codes, per address and purpose: how often a code is sent, how
// many wrong tries one code takes and how many wrong tries count over a period across codes.
// Without the last, asking for a new code after each burnt one leaves six digits to a loop.
#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <optional>

namespace devbackend {

struct CodeLimits {
    // A code per address at most this often (the application waits as long between codes).
    qint64 sendIntervalSeconds = 60;
    // Wrong tries that burn one code.
    int triesPerCode = 5;
    // Wrong tries of an address, across its codes, within the window; past them every try
    // is refused, the right code too, until the oldest leaves the window.
    int wrongTriesPerWindow = 10;
    qint64 windowSeconds = 60 * 60;
};

class CodeGuard {
public:
    explicit CodeGuard(CodeLimits limits = {}) : m_limits(limits) {}
    const CodeLimits& limits() const { return m_limits; }

    // Whether a new code may go to `key` now; a sent code is noted with sent().
    bool maySend(const QString& key, const QDateTime& now) const;
    void sent(const QString& key, const QDateTime& now);
    // Whether a try may be checked now (false while too many wrong tries are in the window).
    bool mayTry(const QString& key, const QDateTime& now);
    // Notes a wrong try; true when it burnt the current code.
    bool wrong(const QString& key, const QDateTime& now);
    // The right code: the address proved itself, so its count and wait start afresh.
    void passed(const QString& key);

private:
    struct Record {
        std::optional<QDateTime> lastSent;
        int wrongSinceSent = 0;
        QList<QDateTime> wrongTries; // within the window, oldest first
    };
    void forgetOld(Record& record, const QDateTime& now) const;

    CodeLimits m_limits;
    std::map<QString, Record> m_records;
};

} // namespace devbackend
