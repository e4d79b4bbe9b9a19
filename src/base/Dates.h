#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// Server time stamps: ISO 8601 extended date and time with a zone, with or
// without fractional seconds ("2024-05-01T18:30:00.123Z", "…T20:30:00+0200").
// A date or time alone is refused. Thread-safe: no shared formatter.
std::optional<QDateTime> parseServerDate(QStringView text);

// "yyyy-MM-ddTHH:mm:ssZ" in UTC, whole seconds: the one form we send.
QString formatServerDate(const QDateTime& dateTime);

// "yyyy-MM-ddTHH:mm:ss.zzzZ" in UTC, for the few texts written with milliseconds.
QString isoWithMillis(const QDateTime& dateTime);

// Local files and secret-store items count seconds since 2001-01-01T00:00:00Z.
inline constexpr qint64 referenceEpochMSecs = 978307200000;
double referenceSeconds(const QDateTime& dateTime);
// Rounded to the nearest millisecond so that writing and reading back is exact;
// none for non-finite or absurdly large values.
std::optional<QDateTime> dateFromReferenceSeconds(double seconds);
