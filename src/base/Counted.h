#pragma once
// A count with its noun, in English's two forms: "1 response", "2 responses", "0 responses".
#include <QLocale>
#include <QString>

inline QString counted(qint64 count, const QString& singular, const QString& plural) {
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

// The same, with the number as `locale` writes it (its digits and grouping).
inline QString counted(qint64 count, const QLocale& locale, const QString& singular, const QString& plural) {
    return locale.toString(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}
