/*
 * Reads day and time texts, does the calendar's arithmetic and lays out the planner's grid from
 * halls, slots and closures. A day text becomes a count of days since 1970-01-01, is moved as a
 * number and written back by the inverse conversion, so leap years and carry-over are settled in
 * one place. `grid` picks the slots of the period, then fixes the hours shown and then builds days
 * and lanes, because a lane's gaps depend on those hours. An unreadable day leads to a fallback
 * such as 1970-01-01, so callers that must tell the difference ask `isDay` first.
 */
#include "club/HallGrid.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

constexpr qint64 hallGridMsPerDay = 86'400'000;
// Far beyond any plan, well inside what QDateTime and 64-bit milliseconds hold.
constexpr qint64 hallGridMaxYear = 10'000'000;

// An optional sign and ASCII digits, within 64 bits; nothing else is a number.
std::optional<qint64> hallGridInteger(QStringView piece) {
    if (piece.isEmpty())
        return std::nullopt;
    QStringView digits = piece;
    bool negative = false;
    // One sign is taken off at most; a second one, or a sign with nothing after it, is no number.
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const qint64 digit = c.unicode() - u'0';
        // Accumulate negatively so the lowest value fits too.
        if (__builtin_mul_overflow(value, qint64(10), &value) || __builtin_sub_overflow(value, digit, &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so negating it would overflow:
    // "9223372036854775808" ends here, while the same digits after "-" were returned above.
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

// Pieces that are empty or no number are left out and do not fail the text, so callers check how
// many numbers came back.
QList<qint64> hallGridNumbers(const QString& text, QChar separator) {
    QList<qint64> numbers;
    for (const QStringView piece : QStringView(text).split(separator, Qt::SkipEmptyParts))
        if (const auto n = hallGridInteger(piece))
            numbers.append(*n);
    return numbers;
}

// Division rounding down, where C++ rounds towards zero: one millisecond before 1970 must fall on
// day -1, not on day 0. `b` must not be 0.
qint64 hallGridFloorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// For a positive `b` the result lies in 0 to b - 1, also for a negative `a`: -1 by 12 gives 11.
qint64 hallGridFloorMod(qint64 a, qint64 b) {
    return a - hallGridFloorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1–12, year astronomical).
qint64 hallGridDaysFromCivil(qint64 y, qint64 m, qint64 d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    const qint64 era = hallGridFloorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // Days since 1 March: January is month 10 of such a year, so 1 January gives (153 * 10 + 2) /
    // 5 = 306.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01 the era is 4 and `doe` 135080, together 719468,
    // so the result is 0.
    return era * 146097 + doe - 719468;
}

struct HallGridCivil {
    qint64 year = 1970;
    qint64 month = 1;
    qint64 day = 1;
};

// The inverse of `hallGridDaysFromCivil`: 20513 gives era 5 and `doe` 9496, then year 26 of the
// era and day 0 of it, which is 2026-03-01.
HallGridCivil hallGridCivilFromDays(qint64 z) {
    z += 719468;
    const qint64 era = hallGridFloorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era,
    // 146096, in year 399; without it the division would give 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = yoe + era * 400;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp + (mp < 10 ? 3 : -9);
    return {y + (m <= 2), m, d};
}

// Days since 1970 of year, month and day with carry-over; none when out of range.
std::optional<qint64> hallGridDayNumber(qint64 year, qint64 month, qint64 day) {
    // Months outside 1 to 12 carry into the year: month 14 of 2026 is February 2027, and month 0
    // is December 2025.
    qint64 monthIndex = 0;
    if (__builtin_sub_overflow(month, qint64(1), &monthIndex))
        return std::nullopt;
    qint64 y = 0;
    if (__builtin_add_overflow(year, hallGridFloorDiv(monthIndex, 12), &y))
        return std::nullopt;
    // Checked before the conversion, whose multiplications are unchecked and rely on a bounded
    // year.
    if (y > hallGridMaxYear || y < -hallGridMaxYear)
        return std::nullopt;
    const qint64 m = hallGridFloorMod(monthIndex, 12) + 1;
    // The day is added to the first of the month, so it carries over by itself: "2026-02-30" is
    // 20485 + 29 = 20514, the 2nd of March.
    qint64 days = hallGridDaysFromCivil(y, m, 1);
    qint64 dayIndex = 0;
    if (__builtin_sub_overflow(day, qint64(1), &dayIndex) || __builtin_add_overflow(days, dayIndex, &days))
        return std::nullopt;
    // A huge day can leave the range even when the year is fine. Within this limit the count times
    // `hallGridMsPerDay` is at most about 3.2e17, which fits 64 bits.
    const qint64 limit = hallGridMaxYear * 366;
    if (days > limit || days < -limit)
        return std::nullopt;
    return days;
}

std::optional<qint64> hallGridDayNumber(const QString& day) {
    const QList<qint64> numbers = hallGridNumbers(day, u'-');
    if (numbers.size() != 3)
        return std::nullopt;
    return hallGridDayNumber(numbers[0], numbers[1], numbers[2]);
}

// The width includes the sign, and longer values are not cut. The magnitude is taken unsigned
// because the lowest value cannot be negated as signed.
QString hallGridPadded(qint64 value, int width) {
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    const int sign = value < 0 ? 1 : 0;
    while (digits.size() + sign < width)
        digits.prepend(u'0');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString hallGridDayFromNumber(qint64 days) {
    const HallGridCivil c = hallGridCivilFromDays(days);
    return HallGrid::dayText(c.year, c.month, c.day);
}

// Takes the year from the first four characters; 0 when they are no number.
qint64 hallGridYearOf(const QString& text) {
    return hallGridInteger(QStringView(text).left(4)).value_or(0);
}

} // namespace

namespace HallGrid {

QString dayText(qint64 year, qint64 month, qint64 day) {
    return hallGridPadded(year, 4) + u'-' + hallGridPadded(month, 2) + u'-' + hallGridPadded(day, 2);
}

// Hours are not wrapped at midnight: 1110 gives "18:30", 1500 gives "25:00".
QString timeText(qint64 minutes) {
    return hallGridPadded(minutes / 60, 2) + u':' + hallGridPadded(minutes % 60, 2);
}

QDateTime date(const QString& day) {
    const auto days = hallGridDayNumber(day);
    return QDateTime::fromMSecsSinceEpoch(days ? *days * hallGridMsPerDay : 0, QTimeZone::utc());
}

bool isDay(const QString& day) {
    return hallGridDayNumber(day).has_value();
}

QDateTime date(const QString& day, const QTimeZone& zone) {
    const auto days = hallGridDayNumber(day);
    if (days) {
        // 2440588 is the Julian day of 1970-01-01, day number 0 here. If the zone yields no valid
        // start for the day, the current instant is returned as well.
        const QDateTime start(QDate::fromJulianDay(*days + 2440588), QTime(0, 0), zone);
        if (start.isValid())
            return start;
    }
    return QDateTime::currentDateTimeUtc();
}

QString utcDayString(const QDateTime& instant) {
    return hallGridDayFromNumber(hallGridFloorDiv(instant.toMSecsSinceEpoch(), hallGridMsPerDay));
}

QString dayString(const QDateTime& instant, const QTimeZone& zone) {
    // Shifting the instant by the zone's offset at that moment lets the UTC day division give the
    // local day: 22:30 UTC on 1 July is already 2 July in Berlin.
    const qint64 local = instant.toMSecsSinceEpoch() + qint64(zone.offsetFromUtc(instant)) * 1000;
    return hallGridDayFromNumber(hallGridFloorDiv(local, hallGridMsPerDay));
}

QString dayString(const QDateTime& instant) {
    return dayString(instant, QTimeZone("Europe/Berlin"));
}

QString dayString(const QString& day, qint64 addingDays) {
    // An unreadable day counts from 1970-01-01, and a step out of range leaves the day unmoved.
    // The result is written anew, so adding 0 to "2026-02-30" gives "2026-03-02".
    const qint64 start = hallGridDayNumber(day).value_or(0);
    qint64 moved = 0;
    const qint64 limit = hallGridMaxYear * 366;
    if (__builtin_add_overflow(start, addingDays, &moved) || moved > limit || moved < -limit)
        moved = start;
    return hallGridDayFromNumber(moved);
}

qint64 minutes(const QString& time) {
    // Hours and minutes are not limited, so "24:00" gives 1440 and can close a day. A total beyond
    // 64 bits gives 0.
    const QList<qint64> numbers = hallGridNumbers(time, u':');
    if (numbers.size() != 2)
        return 0;
    qint64 total = 0;
    if (__builtin_mul_overflow(numbers[0], qint64(60), &total) || __builtin_add_overflow(total, numbers[1], &total))
        return 0;
    return total;
}

Period season(const QString& containing) {
    // Month and day are compared as text, which needs the zero-padded form: "2026-07-31" belongs
    // to the season from 2025-08-01, "2026-08-01" starts the next.
    qint64 year = hallGridYearOf(containing);
    if (containing.mid(5) < QStringLiteral("08-01"))
        year -= 1; // four characters never reach the 64-bit edge
    return Period::season(hallGridPadded(year, 4) + QStringLiteral("-08-01"),
                          hallGridPadded(year + 1, 4) + QStringLiteral("-07-31"));
}

QString Period::firstDay() const {
    return startsOn;
}

QString Period::lastDay() const {
    // A week has an empty `endsOn`, so its Sunday is worked out from the Monday.
    return kind == Kind::week ? dayString(startsOn, 6) : endsOn;
}

// Steps are weeks or seasons, negative ones going back; a step that overflows returns the period
// unchanged.
Period Period::shifted(qint64 steps) const {
    if (kind == Kind::week) {
        qint64 days = 0;
        if (__builtin_mul_overflow(steps, qint64(7), &days))
            return *this;
        return week(dayString(startsOn, days));
    }
    qint64 year = 0;
    if (__builtin_add_overflow(hallGridYearOf(startsOn), steps, &year) || year > hallGridMaxYear ||
        year < -hallGridMaxYear)
        return *this;
    // Only the year is replaced; `season` then sets both ends, so "2025-08-01" moved by 1 ends on
    // 2027-07-31.
    return HallGrid::season(hallGridPadded(year, 4) + startsOn.mid(4));
}

int weekNumber(const QString& monday) {
    // A week belongs to the year of its Thursday: for Monday 2025-12-29 that is 2026-01-01, 0 days
    // into the year, so week 1. The argument must be a Monday.
    const QString thursday = dayString(monday, 3);
    const QString first = thursday.left(4) + QStringLiteral("-01-01");
    const qint64 seconds = (date(thursday).toMSecsSinceEpoch() - date(first).toMSecsSinceEpoch()) / 1000;
    return int(seconds / 86400 / 7 + 1);
}

QString seasonLabel(const QString& startsOn) {
    const qint64 year = hallGridYearOf(startsOn);
    // The second year keeps two digits, so 1999 gives "1999/00".
    return QString::number(year) + u'/' + hallGridPadded((year + 1) % 100, 2);
}

QList<Gap> gaps(const QList<HallTimes::Slot>& hallSlots, qint64 startMinutes, qint64 endMinutes) {
    QList<Gap> result;
    // The furthest end reached so far. With 17:00–18:30 and 18:00–20:00 between 960 and 1320, the
    // gaps are 16:00–17:00 and 20:00–22:00.
    qint64 cursor = startMinutes;
    for (const HallTimes::Slot& slot : hallSlots) {
        const qint64 start = minutes(slot.startTime);
        if (start - cursor >= 60)
            result.append({timeText(cursor), timeText(start)});
        // The maximum keeps a short slot inside a longer one from moving the cursor back and
        // opening a false gap.
        cursor = std::max(cursor, minutes(slot.endTime));
    }
    if (endMinutes - cursor >= 60)
        result.append({timeText(cursor), timeText(endMinutes)});
    return result;
}

Grid grid(const QList<HallTimes::Hall>& halls, const QList<HallTimes::Slot>& hallSlots, const Period& period,
          const QList<HallTimes::Closure>& closures) {
    const bool week = period.isWeek();
    QList<HallTimes::Slot> kept;
    for (const HallTimes::Slot& slot : hallSlots) {
        if (week) {
            // Weekday 0 is Sunday, so adding 6 modulo 7 gives the days after Monday: 1 becomes 0
            // and 0 becomes 6. The inner modulo keeps the addition from overflowing.
            const QString day = dayString(period.startsOn, hallGridFloorMod(hallGridFloorMod(slot.weekday, 7) + 6, 7));
            if (slot.seasonStartsOn <= day && day <= slot.seasonEndsOn)
                kept.append(slot);
        } else if (slot.seasonStartsOn <= period.endsOn && slot.seasonEndsOn >= period.startsOn) {
            // In a season view one shared day is enough for a slot to be kept.
            kept.append(slot);
        }
    }

    Grid result;
    if (!kept.isEmpty()) {
        qint64 earliest = std::numeric_limits<qint64>::max();
        qint64 latest = std::numeric_limits<qint64>::min();
        for (const HallTimes::Slot& slot : kept) {
            earliest = std::min(earliest, minutes(slot.startTime));
            latest = std::max(latest, minutes(slot.endTime));
        }
        // Shows at least 16:00 to 22:00 and widens by whole hours: a start at 14:30 (870) gives
        // 840, an end at 22:15 (1335) gives 1380.
        result.startMinutes = std::min<qint64>(960, 60 * hallGridFloorDiv(earliest, 60));
        result.endMinutes = std::max<qint64>(1320, latest > std::numeric_limits<qint64>::max() - 59
                                                       ? latest
                                                       : 60 * hallGridFloorDiv(latest + 59, 60));
    }

    for (const int weekday : {1, 2, 3, 4, 5, 6, 0}) {
        QList<HallTimes::Slot> ofDay;
        for (const HallTimes::Slot& slot : kept)
            if (slot.weekday == weekday)
                ofDay.append(slot);
        // A weekday without slots gets no entry, even when a closure falls on it; such a closure
        // still counts in `closureCount`.
        if (ofDay.isEmpty())
            continue;
        Day day;
        day.weekday = weekday;
        // In a season a weekday stands for many dates, so it has none, and no closure is looked up
        // for its lanes.
        if (week)
            day.date = dayString(period.startsOn, (weekday + 6) % 7);
        for (const HallTimes::Hall& hall : halls) {
            for (const HallTimes::Section& section : hall.sections) {
                Lane lane;
                lane.hall = hall;
                lane.section = section;
                for (const HallTimes::Slot& slot : ofDay)
                    if (slot.hallSectionId == section.id)
                        lane.hallSlots.append(slot);
                // `gaps` needs this order. Slots with the same start keep the order they were
                // given in.
                std::stable_sort(lane.hallSlots.begin(), lane.hallSlots.end(),
                                 [](const HallTimes::Slot& a, const HallTimes::Slot& b) { return a.startTime < b.startTime; });
                if (day.date) {
                    // The first match in list order wins; a closure without a section applies to
                    // every section of its hall.
                    for (const HallTimes::Closure& closure : closures) {
                        if (closure.hallId == hall.id &&
                            (!closure.hallSectionId || *closure.hallSectionId == section.id) &&
                            closure.startsOn <= *day.date && *day.date <= closure.endsOn) {
                            lane.closure = closure;
                            break;
                        }
                    }
                }
                if (lane.hallSlots.isEmpty() && !lane.closure)
                    continue;
                // A closed lane offers no free time, so its gaps stay empty.
                if (!lane.closure)
                    lane.gaps = gaps(lane.hallSlots, result.startMinutes, result.endMinutes);
                day.lanes.append(std::move(lane));
            }
        }
        result.days.append(std::move(day));
    }

    const QString first = period.firstDay();
    const QString last = period.lastDay();
    // Counts closures that share a day with the period, whatever lanes were built, so a season has
    // a count too.
    for (const HallTimes::Closure& closure : closures)
        if (closure.startsOn <= last && closure.endsOn >= first)
            ++result.closureCount;
    return result;
}

} // namespace HallGrid
