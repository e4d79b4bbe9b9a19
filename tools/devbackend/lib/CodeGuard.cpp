#include "CodeGuard.h"

namespace devbackend {

void CodeGuard::forgetOld(Record& record, const QDateTime& now) const {
    const QDateTime since = now.addSecs(-m_limits.windowSeconds);
    while (!record.wrongTries.isEmpty() && record.wrongTries.first() <= since)
        record.wrongTries.removeFirst();
}

bool CodeGuard::maySend(const QString& key, const QDateTime& now) const {
    const auto found = m_records.find(key);
    if (found == m_records.end() || !found->second.lastSent)
        return true;
    return found->second.lastSent->secsTo(now) >= m_limits.sendIntervalSeconds;
}

void CodeGuard::sent(const QString& key, const QDateTime& now) {
    Record& record = m_records[key];
    record.lastSent = now;
    record.wrongSinceSent = 0;
}

bool CodeGuard::mayTry(const QString& key, const QDateTime& now) {
    const auto found = m_records.find(key);
    if (found == m_records.end())
        return true;
    forgetOld(found->second, now);
    return found->second.wrongTries.size() < m_limits.wrongTriesPerWindow;
}

bool CodeGuard::wrong(const QString& key, const QDateTime& now) {
    Record& record = m_records[key];
    forgetOld(record, now);
    record.wrongTries.append(now);
    return ++record.wrongSinceSent >= m_limits.triesPerCode;
}

void CodeGuard::passed(const QString& key) {
    m_records.erase(key);
}

} // namespace devbackend
