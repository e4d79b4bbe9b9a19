/*
 * Answers whether a code may go to a key and how long a key is locked, from one record per key.
 * sent() and wrong() write that record and passed() erases it; the questions only let old tries
 * and spent records go. The time comes from the caller, and forgetOld() has to run before
 * lockEnd(), which counts whatever is left in the list.
 */
#include "CodeGuard.h"

namespace devbackend {

void CodeGuard::forgetOld(Record& record, const QDateTime& now) const {
    const QDateTime since = now.addSecs(-m_limits.windowSeconds);
    // A try exactly one window old is dropped, so the key opens at the very moment lockEnd()
    // named.
    while (!record.wrongTries.isEmpty() && record.wrongTries.first() <= since)
        record.wrongTries.removeFirst();
}

std::optional<QDateTime> CodeGuard::lockEnd(const Record& record) const {
    const qsizetype count = record.wrongTries.size();
    if (m_limits.wrongTriesPerWindow <= 0 || count < m_limits.wrongTriesPerWindow)
        return std::nullopt;
    // Unlocked once one fewer than the limit is left in the window.
    return record.wrongTries.at(count - m_limits.wrongTriesPerWindow).addSecs(m_limits.windowSeconds);
}

bool CodeGuard::spent(const Record& record, const QDateTime& now) const {
    if (!record.wrongTries.isEmpty())
        return false;
    if (!record.lastSent)
        return true;
    const qint64 since = record.lastSent->secsTo(now);
    // Wrong tries at the current code count as long as they could (a code lives less than the
    // window).
    if (record.wrongSinceSent > 0 && since < m_limits.windowSeconds)
        return false;
    return since >= m_limits.sendIntervalSeconds;
}

void CodeGuard::sweep(const QDateTime& now) {
    // The comparison with now lets the sweep run after the clock was set back; otherwise it would
    // wait until the old time came round again.
    if (m_lastSweep.isValid() && m_lastSweep.secsTo(now) < m_limits.sendIntervalSeconds && m_lastSweep <= now)
        return;
    m_lastSweep = now;
    for (auto it = m_records.begin(); it != m_records.end();) {
        forgetOld(it->second, now);
        it = spent(it->second, now) ? m_records.erase(it) : std::next(it);
    }
}

std::optional<QDateTime> CodeGuard::lockedUntil(const QString& key, const QDateTime& now) {
    sweep(now);
    const auto found = m_records.find(key);
    if (found == m_records.end())
        return std::nullopt;
    forgetOld(found->second, now);
    return lockEnd(found->second);
}

bool CodeGuard::maySend(const QString& key, const QDateTime& now) {
    if (lockedUntil(key, now))
        return false;
    const auto found = m_records.find(key);
    if (found == m_records.end() || !found->second.lastSent)
        return true;
    return found->second.lastSent->secsTo(now) >= m_limits.sendIntervalSeconds;
}

void CodeGuard::sent(const QString& key, const QDateTime& now, bool newCode) {
    sweep(now);
    Record& record = m_records[key];
    record.lastSent = now;
    if (newCode)
        record.wrongSinceSent = 0;
}

bool CodeGuard::wrong(const QString& key, const QDateTime& now) {
    sweep(now);
    Record& record = m_records[key];
    forgetOld(record, now);
    // With ten tries held, an eleventh is not appended: lockEnd() would then count from the second
    // try and move the lock's end back.
    if (!lockEnd(record))
        record.wrongTries.append(now);
    return ++record.wrongSinceSent >= m_limits.triesPerCode;
}

void CodeGuard::passed(const QString& key) {
    m_records.erase(key);
}

} // namespace devbackend
