#pragma once
// Limits on e-mailed one-time codes, per address and purpose: how often a code is sent, how
// many wrong tries one code takes and how many wrong tries count over a period across codes.
// Without the last, asking for a new code after each burnt one leaves six digits to a loop.
//
// Ten wrong tries within the window lock the key until the oldest of them leaves the window
// (at most the window, an hour). While locked no code is sent, so a code already sent is not
// replaced and a loop gets no fresh codes; that code still signs in, and wrong tries at it
// still burn it after its five tries, without making the lock longer.
//
// A record is forgotten once nothing in it counts any more (its send interval has passed and
// its wrong tries have left the window), so addresses that asked once cost nothing later.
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
    // Wrong tries of an address, across its codes, within the window; past them the key is
    // locked until the oldest leaves the window.
    int wrongTriesPerWindow = 10;
    qint64 windowSeconds = 60 * 60;
};

class CodeGuard {
public:
    explicit CodeGuard(CodeLimits limits = {}) : m_limits(limits) {}
    const CodeLimits& limits() const { return m_limits; }

    // When `key` is locked now: the moment the lock ends.
    std::optional<QDateTime> lockedUntil(const QString& key, const QDateTime& now);
    // Whether a new code may go to `key` now (not locked, and the interval passed); a sent
    // code is noted with sent(); a code sent again (`newCode` false) keeps its wrong tries.
    bool maySend(const QString& key, const QDateTime& now);
    void sent(const QString& key, const QDateTime& now, bool newCode = true);
    // Notes a wrong try; true when it burnt the current code. Outside a lock it counts in the
    // window.
    bool wrong(const QString& key, const QDateTime& now);
    // The right code: the address proved itself, so its count and wait start afresh.
    void passed(const QString& key);

    // The keys with a record (the others start afresh).
    qsizetype recordCount() const { return qsizetype(m_records.size()); }

private:
    struct Record {
        std::optional<QDateTime> lastSent;
        int wrongSinceSent = 0;
        QList<QDateTime> wrongTries; // within the window, oldest first
    };
    void forgetOld(Record& record, const QDateTime& now) const;
    std::optional<QDateTime> lockEnd(const Record& record) const;
    bool spent(const Record& record, const QDateTime& now) const;
    // Drops spent records, at most once per send interval of `now`.
    void sweep(const QDateTime& now);

    CodeLimits m_limits;
    std::map<QString, Record> m_records;
    QDateTime m_lastSweep;
};

} // namespace devbackend
