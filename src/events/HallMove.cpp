#include "events/HallMove.h"

#include <QDate>
#include <QLocale>

namespace {
QString hallMoveDayText(const QString& day) {
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return day;
    return QString::number(date.day()) + QLatin1Char(' ') + QLocale().monthName(date.month(), QLocale::ShortFormat);
}
} // namespace

QString HallTimes::dayRangeText(const QString& from, const QString& to) {
    if (from == to)
        return hallMoveDayText(from);
    return hallMoveDayText(from) + QString::fromUtf8(" – ") + hallMoveDayText(to);
}
