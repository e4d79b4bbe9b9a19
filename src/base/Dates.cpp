/*
 * Converts instants to and from server time stamps and seconds since the reference epoch.
 * parseServerDate reads fixed positions through bounds-checked helpers, then a fraction and a zone
 * of varying length; the two text writers share formatUtc. A value that can't be read gives an
 * empty optional, and no state is kept between calls.
 */
#include "base/Dates.h"

#include <cmath>

namespace {

// ASCII digits only, unlike QChar::isDigit, which takes other scripts' digits too. Past the end is
// simply false, so callers needn't check the length.
bool isDigit(QStringView s, qsizetype i) {
    return i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9';
}

// Reads `count` ASCII digits at `pos`; -1 when any is missing.
int digits(QStringView s, qsizetype pos, int count) {
    int value = 0;
    for (int k = 0; k < count; ++k) {
        if (!isDigit(s, pos + k))
            return -1;
        value = value * 10 + (s[pos + k].unicode() - u'0');
    }
    return value;
}

bool isChar(QStringView s, qsizetype i, char16_t c) {
    return i < s.size() && s[i].unicode() == c;
}

QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Without `millis` the fraction is cut, not rounded: 18:30:00.999 is written as 18:30:00Z.
QString formatUtc(const QDateTime& dateTime, bool millis) {
    const QDateTime utc = dateTime.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    QString out;
    out.reserve(24);
    out += pad(d.year(), 4) + u'-' + pad(d.month(), 2) + u'-' + pad(d.day(), 2) + u'T' + pad(t.hour(), 2) +
           u':' + pad(t.minute(), 2) + u':' + pad(t.second(), 2);
    if (millis)
        out += u'.' + pad(t.msec(), 3);
    out += u'Z';
    return out;
}

} // namespace

std::optional<QDateTime> parseServerDate(QStringView s) {
    const int year = digits(s, 0, 4);
    const int month = digits(s, 5, 2);
    const int day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2);
    const int minute = digits(s, 14, 2);
    const int second = digits(s, 17, 2);
    // A text too short for a field gives -1, so a date alone stops here.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (!isChar(s, 4, u'-') || !isChar(s, 7, u'-') || !(isChar(s, 10, u'T') || isChar(s, 10, u't')) ||
        !isChar(s, 13, u':') || !isChar(s, 16, u':'))
        return std::nullopt;

    qsizetype pos = 19;
    int msec = 0;
    if (isChar(s, pos, u'.')) {
        ++pos;
        const qsizetype start = pos;
        // Weights run 100, 10, 1, then 0: ".5" gives 500 and ".1239" gives 123, however many
        // digits follow.
        int scale = 100;
        while (isDigit(s, pos)) {
            msec += scale * (s[pos].unicode() - u'0'); // digits past milliseconds are dropped
            scale /= 10;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
    }

    int offsetSeconds = 0;
    if (isChar(s, pos, u'Z') || isChar(s, pos, u'z')) {
        ++pos;
    } else if (isChar(s, pos, u'+') || isChar(s, pos, u'-')) {
        const int sign = s[pos].unicode() == u'-' ? -1 : 1;
        const int oh = digits(s, pos + 1, 2);
        pos += 3;
        // The colon is optional: "+02:00" and "+0200" both pass.
        if (isChar(s, pos, u':'))
            ++pos;
        const int om = digits(s, pos, 2);
        pos += 2;
        if (oh < 0 || om < 0 || oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    // Anything after the zone refuses the whole text.
    if (pos != s.size())
        return std::nullopt;

    const QDate date(year, month, day);
    // QDate refuses days such as February 30; a leap second, 60, is refused too.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QDateTime utc(date, QTime(hour, minute, second, msec), Qt::UTC);
    // The fields were taken as UTC, so the offset is subtracted: 20:30 at +0200 is 20:30 less 7200
    // s, 18:30 UTC.
    return utc.addSecs(-offsetSeconds);
}

QString formatServerDate(const QDateTime& dateTime) {
    return formatUtc(dateTime, false);
}

QString isoWithMillis(const QDateTime& dateTime) {
    return formatUtc(dateTime, true);
}

// Subtracts in whole milliseconds before dividing, so no precision is lost early; instants before
// 2001 come out negative.
double referenceSeconds(const QDateTime& dateTime) {
    return double(dateTime.toMSecsSinceEpoch() - referenceEpochMSecs) / 1000.0;
}

std::optional<QDateTime> dateFromReferenceSeconds(double seconds) {
    // About ±3 million years: far beyond any real date, far inside qint64 milliseconds.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
        return std::nullopt;
    // Rounds because a product such as 122.9999 would lose a millisecond if cut. The checks above
    // must come first, as llround has no defined result for NaN or values out of range.
    const qint64 ms = std::llround(seconds * 1000.0) + referenceEpochMSecs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
