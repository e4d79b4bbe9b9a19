#pragma once
// Renders an instant with named date fields (an ICU skeleton such as "EEEE" or "jmm"):
// the locale picks order, separators and wording; the Gregorian calendar runs in `timeZone`.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

QString formatDateFields(const QDateTime& date, const char* skeleton, const QTimeZone& timeZone,
                         const QLocale& locale);

// What the screens show, in the system's time zone:
// the hour in the locale's 12- or 24-hour form and the minutes ("19:00", "7:00 PM"), never seconds;
QString shortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// The locale's short time as a Qt display pattern, without seconds ("HH:mm", "h:mm AP"): for
// editors that need a pattern rather than a text.
QString shortTimePattern(const QLocale& locale = QLocale());
// the abbreviated weekday, day and abbreviated month ("Thu, Dec 17"), the date of a list row;
QString shortWeekdayDayMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// the day and abbreviated month ("Dec 17", "17 Dec");
QString dayMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// the day and abbreviated month with that time ("Dec 17, 7:00 PM", "17 Dec, 19:00");
QString dayMonthShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the abbreviated date without time ("Dec 17, 2026");
QString abbreviatedDateText(const QDateTime& date, const QLocale& locale = QLocale());
// the complete date with that time ("Thursday, December 17, 2026 at 7:00 PM").
QString completeDateShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the full weekday, day and full month with that time ("Thursday 17 December at 19:00").
QString weekdayDayMonthShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// A moment relative to `now`, named where the language has a name ("yesterday", "now"),
// else counted in the largest whole unit ("3 hours ago", "in 2 weeks"), wide units.
QString relativeDateText(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
