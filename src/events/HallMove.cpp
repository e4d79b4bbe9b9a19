#include "events/HallMove.h"

#include "base/DateFieldFormat.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

namespace {
QString hallMoveDayText(const QString& day) {
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return day;
    // Day and abbreviated month in the locale's order and spelling ("Dec 22", "22 Dec"), in UTC.
    return formatDateFields(QDateTime(date, QTime(12, 0), QTimeZone::utc()), "dMMM", QTimeZone::utc(), QLocale());
}
} // namespace

QString HallTimes::dayRangeText(const QString& from, const QString& to) {
    if (from == to)
        return hallMoveDayText(from);
    return hallMoveDayText(from) + QString::fromUtf8(" – ") + hallMoveDayText(to);
}
