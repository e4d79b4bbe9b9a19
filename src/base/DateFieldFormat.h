#pragma once
// Renders an instant with named date fields (an ICU skeleton such as "EEEE" or "jmm"):
// the locale picks order, separators and wording; the Gregorian calendar runs in `timeZone`.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

QString formatDateFields(const QDateTime& date, const char* skeleton, const QTimeZone& timeZone,
                         const QLocale& locale);

// The patterns the locale's data gives each skeleton are kept between starts, one small
// file per locale in this folder (by default "date-patterns" in the program's cache
// folder; an empty folder keeps none). A thread that has formatted in a locale keeps the
// folder it read that locale's patterns from.
void setDatePatternFolder(const std::optional<QString>& folder);

// The system's time zone, as the screens' texts below use it (it follows a change of TZ).
const QTimeZone& screenTimeZone();

// What the screens show, in the system's time zone. Every date or time text of a screen comes
// from here, so that no screen shows seconds or puts day and month in an order of its own:
// the hour in the locale's 12- or 24-hour form and the minutes ("19:00", "7:00 PM"), never seconds;
QString shortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the short time at which something that began at `start` ends, with the days it runs into
// when that is a later day ("19:39", "19:39 (+1 day)"): a time alone would read as the same day;
QString endTimeText(const QDateTime& start, const QDateTime& end, const QLocale& locale = QLocale());
// The locale's short time as a Qt display pattern, without seconds ("HH:mm", "h:mm AP"): for
// editors that need a pattern rather than a text.
QString shortTimePattern(const QLocale& locale = QLocale());
// The locale's short date as a Qt pattern ("M/d/yy", "dd.MM.yy"): for a field a date is typed into.
QString shortDatePattern(const QLocale& locale = QLocale());
// Whether `name` is a weekday's name, long or abbreviated (its dot left out), in `locale`.
bool isWeekdayName(QStringView name, const QLocale& locale = QLocale());
// The abbreviated weekday and date with the short time, as a Qt display pattern in the
// locale's order ("ddd, MMM d, yyyy, h:mm AP", "ddd d MMM yyyy, HH:mm"): for date-time editors.
QString dateTimeEditorPattern(const QLocale& locale = QLocale());
// the abbreviated weekday, day and abbreviated month ("Thu, Dec 17"), the date of a list row;
QString shortWeekdayDayMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// the day and abbreviated month ("Dec 17", "17 Dec");
QString dayMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// the day and abbreviated month with that time ("Dec 17, 7:00 PM", "17 Dec, 19:00");
QString dayMonthShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the abbreviated weekday, day and abbreviated month with that time ("Thu, Dec 17, 7:00 PM");
QString shortWeekdayDayMonthShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the abbreviated month alone ("Dec");
QString abbreviatedMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// the abbreviated date without time ("Dec 17, 2026");
QString abbreviatedDateText(const QDateTime& date, const QLocale& locale = QLocale());
// the abbreviated date with that time ("Dec 17, 2026, 7:00 PM");
QString abbreviatedDateShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the complete date without time ("Thursday, December 17, 2026");
QString completeDateText(const QDateTime& date, const QLocale& locale = QLocale());
// the complete date with that time ("Thursday, December 17, 2026 at 7:00 PM").
QString completeDateShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the full weekday, day and full month with that time ("Thursday 17 December at 19:00").
QString weekdayDayMonthShortTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// the full weekday, day and full month ("Thursday, December 17", "Thursday 17 December");
QString weekdayDayMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// the full weekday, day and abbreviated month ("Thursday, Dec 17", "Thursday 17 Dec").
QString weekdayDayShortMonthText(const QDateTime& date, const QLocale& locale = QLocale());
// A moment relative to `now`, named where the language has a name ("yesterday", "now"),
// else counted in the largest whole unit ("3 hours ago", "in 2 weeks"), wide units.
QString relativeDateText(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
