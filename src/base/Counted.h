#pragma once
// A count with its noun, in English's two forms: "1 response", "2 responses", "0 responses".
#include <QString>

inline QString counted(qint64 count, const QString& singular, const QString& plural) {
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}
