/*
 * Turns league dates into the text the screens show. The absolute forms each hand a set of date
 * fields to formatDateFields with the zone from leagueShownZone(), so they agree on the day. The
 * relative form converts both moments to that same zone before it compares them, and its wording
 * does not follow a locale.
 */
#include "club/leagues/LeagueDates.h"

#include "base/DateFieldFormat.h"

QString leagueTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "jm", leagueShownZone(), locale);
}

QString leagueShortDateText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "dMMM", leagueShownZone(), locale);
}

QString leagueDayText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "EEEdMMM", leagueShownZone(), locale);
}

QString leagueWeekdayText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "EEE", leagueShownZone(), locale);
}

QString leagueLongDateText(const TeamLeague::Fixture& fixture, const QLocale& locale) {
    if (!fixture.hasTime)
        return formatDateFields(fixture.startsAt, "EEEEdMMMM", leagueShownZone(), locale);
    return formatDateFields(fixture.startsAt, "EEEEdMMMMjm", leagueShownZone(), locale);
}

std::optional<QString> leagueRelativeDayText(const QDateTime& date, const QDateTime& now) {
    if (!date.isValid() || !now.isValid())
        return std::nullopt;
    const QDate day = date.toTimeZone(leagueShownZone()).date();
    const QDate today = now.toTimeZone(leagueShownZone()).date();
    // Counts calendar days, not elapsed hours: from 23:00 to 01:00 the next night is 1, so
    // "Tomorrow".
    const qint64 days = today.daysTo(day);
    if (days < 0)
        return std::nullopt;
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    if (days < 7)
        return QStringLiteral("In %1 days").arg(days);
    const qint64 weeks = days / 7;
    // Whole weeks only: 13 days give 13 / 7 = 1, "In 1 week", and 14 give "In 2 weeks".
    return QStringLiteral("In %1 week%2").arg(weeks).arg(days <= 13 ? QString() : QStringLiteral("s"));
}
