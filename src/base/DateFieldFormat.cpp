#include "base/DateFieldFormat.h"

#include <QHash>

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>

namespace {

icu::UnicodeString toUnicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Pattern generation is the costly step: keep the patterns per thread, keyed by locale and skeleton.
icu::UnicodeString patternFor(const icu::Locale& icuLocale, const QString& localeName, const char* skeleton) {
    thread_local QHash<QString, QString> patterns;
    const QString key = localeName + QLatin1Char('|') + QLatin1String(skeleton);
    const auto found = patterns.constFind(key);
    if (found != patterns.constEnd())
        return toUnicode(*found);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator)
        return icu::UnicodeString(skeleton);
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return icu::UnicodeString(skeleton);
    patterns.insert(key, fromUnicode(pattern));
    return pattern;
}

} // namespace

QString formatDateFields(const QDateTime& date, const char* skeleton, const QTimeZone& timeZone,
                         const QLocale& locale) {
    const QString localeName = locale.name();
    icu::Locale icuLocale(localeName.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    icuLocale.setKeywordValue("calendar", "gregorian", status);
    status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(patternFor(icuLocale, localeName, skeleton), icuLocale, status);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    const QByteArray zoneId = timeZone.isValid() ? timeZone.id() : QByteArray("UTC");
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData()));
    if (!timeZone.isValid() || *zone == icu::TimeZone::getUnknown()) {
        delete zone;
        // A zone ICU does not know by name: a fixed offset at that instant keeps the wall time right.
        const int offset = timeZone.isValid() ? timeZone.offsetFromUtc(date) : 0;
        zone = new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString("Custom"));
    }
    format.adoptTimeZone(zone);
    icu::UnicodeString result;
    format.format(UDate(date.toMSecsSinceEpoch()), result);
    return fromUnicode(result);
}

QString shortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "jmm", QTimeZone::systemTimeZone(), locale);
}

QString completeDateShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "yMMMMEEEEdjmm", QTimeZone::systemTimeZone(), locale);
}

QString weekdayDayMonthShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "MMMMEEEEdjmm", QTimeZone::systemTimeZone(), locale);
}
