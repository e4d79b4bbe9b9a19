/*
 * Looks up one user's reply to an event, words the event's day and time relative to now, and
 * hashes events for containers. Both text functions take zone and locale from the caller and leave
 * the rendering to formatDateFields; dayTimeText first decides how much of the date to show. The
 * event hash chains through the nested records, each taking the running hash as its seed.
 */
#include "records/Event.h"

#include "base/DateFieldFormat.h"

namespace {

const QString kSeparator = QStringLiteral(" \u00b7 ");

} // namespace

// No user, no list and no matching entry all give nothing, so a caller cannot tell them apart.
std::optional<ResponseStatus> Event::savedStatus(const std::optional<QString>& userId) const {
    if (!userId || !rsvps)
        return std::nullopt;
    for (const SavedResponse& response : *rsvps)
        if (response.userId == *userId)
            return response.status;
    return std::nullopt;
}

QString Event::dayTimeText(const QDateTime& date, const QDateTime& now, const QTimeZone& timeZone,
                           const QLocale& locale) {
    const QString time = formatDateFields(date, "jmm", timeZone, locale);
    // Calendar days in the zone, not 24-hour periods.
    const QDate day = date.toTimeZone(timeZone).date();
    const QDate today = now.toTimeZone(timeZone).date();
    QString dayText;
    // Without two valid days there is no difference to count, so the text falls back to "Today".
    if (!day.isValid() || !today.isValid()) {
        dayText = QStringLiteral("Today");
    } else {
        // Counts date changes: from 23:00 to 00:30 the next day is 1, so "Tomorrow", though only
        // 90 minutes pass.
        const qint64 difference = today.daysTo(day);
        if (difference == 0) {
            dayText = QStringLiteral("Today");
        } else if (difference == 1) {
            dayText = QStringLiteral("Tomorrow");
        } else if (difference >= 2 && difference <= 6) {
            // The range ends at 6 because 7 days ahead has today's weekday again, and the bare
            // name would be ambiguous.
            dayText = formatDateFields(date, "EEEE", timeZone, locale);
        } else {
            // Past days land here too: yesterday has difference -1 and gets the full form.
            dayText = formatDateFields(date, "EEEdMMM", timeZone, locale);
            if (day.year() != today.year())
                dayText += QLatin1Char(' ') + formatDateFields(date, "y", timeZone, locale);
        }
    }
    return dayText + kSeparator + time;
}

QString weekdayTimeText(const QDateTime& date, const QTimeZone& timeZone, const QLocale& locale) {
    return formatDateFields(date, "EEEjmm", timeZone, locale);
}

size_t qHash(const Event::TeamContext& team, size_t seed) {
    return qHashMulti(seed, team.id, team.name);
}

size_t qHash(const Event::SavedResponse& response, size_t seed) {
    return qHashMulti(seed, int(response.status), response.userId);
}

// Covers the fields operator== compares. Absent and empty texts hash alike, which is allowed
// because equality still separates them.
size_t qHash(const Event& event, size_t seed) {
    size_t hash = qHashMulti(seed, event.id, event.title, event.description.value_or(QString()),
                             event.date.toMSecsSinceEpoch(), event.type, event.location.value_or(QString()),
                             event.teamId.value_or(QString()));
    if (event.rsvps)
        for (const Event::SavedResponse& response : *event.rsvps)
            hash = qHash(response, hash);
    if (event.team)
        hash = qHash(*event.team, hash);
    // The has_value flag separates a stored -1 from an absent reminder.
    hash = qHashMulti(hash, event.rsvpReminderMinutesBefore.value_or(-1), event.rsvpReminderMinutesBefore.has_value());
    if (event.hallClosure)
        hash = qHash(*event.hallClosure, hash);
    return hash;
}

BC_CODING_INSTANTIATE(Event);
