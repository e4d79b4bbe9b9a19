#pragma once
// Renders an instant with named date fields (an ICU skeleton such as "EEEE" or "jmm"):
// the locale picks order, separators and wording; the Gregorian calendar runs in `timeZone`.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

QString formatDateFields(const QDateTime& date, const char* skeleton, const QTimeZone& timeZone,
                         const QLocale& locale);
