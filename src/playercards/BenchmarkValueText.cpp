/*
 * Converts benchmark values to text and typed text to values, and decides which values and
 * definitions are accepted. The unit string steers it all: "s", "reps", "of N" and the empty unit
 * have their own forms, and other units are appended after the number. The refusal functions
 * return the sentence to show, or none when the input is accepted. They test in a fixed order,
 * finite numbers first, because comparisons with NaN are false and would let it through the later
 * checks.
 */
#include "playercards/BenchmarkValueText.h"

#include "base/CharacterCount.h"
#include "base/TypedNumber.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace PlayerCards {

namespace {

constexpr QChar minusSign(0x2212);

// Rounds halves away from zero and clamps into the 64-bit range (no overflow for any
// finite value; NaN gives 0).
qint64 roundedWhole(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // The bound is 2^63, one above the largest qint64, which a double can't hold exactly. Casting
    // a double at or beyond it would be undefined, so the clamp comes before the cast.
    if (rounded >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

// printf's "%.1f" without the locale: correctly rounded from the exact binary value.
QString oneDecimal(double value) {
    // The largest double has 309 digits before the point, so one decimal and a sign still fit.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        return QString::number(value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// "%03d" of the magnitude in thousandths; none when it rounds to a whole 1 or more.
std::optional<QString> thousandths(double magnitude) {
    // Rounded before the comparison: 0.045 gives ".045", while 0.9996 becomes 1000 and gives none,
    // so the caller writes it as a plain number.
    const qint64 whole = roundedWhole(magnitude * 1000);
    if (whole >= 1000)
        return std::nullopt;
    return QStringLiteral(".") + QString::number(whole).rightJustified(3, QLatin1Char('0'));
}

QString minutesAndSeconds(double value) {
    // Rounding the total before splitting it keeps the seconds below 60: 119.7 becomes 120 and
    // reads "2:00", not "1:60".
    const qint64 seconds = roundedWhole(value);
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString formatNumber(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    // The shortest decimal form, then rounded to hundredths on its digits, ties to even.
    char buffer[400];
    // Working on the shortest digits rounds what a person would read: 2.675 is stored slightly
    // below that, yet counts as an exact half here. The sign is left out and put back at the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    QByteArray digits(buffer, result.ptr - buffer);
    qsizetype point = digits.indexOf('.');
    // Whole numbers come without a point; adding one lets the split below treat both forms alike.
    if (point < 0) {
        point = digits.size();
        digits.append('.');
    }
    QByteArray whole = digits.left(point);
    QByteArray fraction = digits.mid(point + 1);
    if (fraction.size() > 2) {
        const QByteArray rest = fraction.mid(2);
        fraction.truncate(2);
        // After a leading 5, any digit other than 0 puts the rest above half; only zeros or
        // nothing make it an exact half.
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.mid(1).count('0') != rest.size() - 1);
        const bool exactlyHalf = rest[0] == '5' && rest.mid(1).count('0') == rest.size() - 1;
        const char lastDigit = fraction[1];
        // An exact half goes to the even digit: 2.675 becomes 2.68, and 2.665 becomes 2.66.
        if (aboveHalf || (exactlyHalf && (lastDigit - '0') % 2 == 1)) {
            // Adds one to the digits as a single string so that a carry can cross the point. With
            // 9.996, "999" turns into "000", gains a leading 1 and splits into "10" and "00".
            QByteArray all = whole + fraction;
            qsizetype i = all.size() - 1;
            while (i >= 0 && all[i] == '9') {
                all[i] = '0';
                --i;
            }
            if (i < 0)
                all.prepend('1');
            else
                all[i] = char(all[i] + 1);
            whole = all.left(all.size() - 2);
            fraction = all.right(2);
        }
    }
    while (!fraction.isEmpty() && fraction.endsWith('0'))
        fraction.chop(1);
    QString text = QString::fromLatin1(whole);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + QString::fromLatin1(fraction);
    // Tested after rounding, so -0.001 reads "0" without a minus.
    const bool zero = whole.count('0') == whole.size() && fraction.isEmpty();
    if (value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatValue(double value, const QString& unit) {
    if (unit == QLatin1String("s")) {
        if (!std::isfinite(value))
            return formatNumber(value) + QStringLiteral(" s");
        // From a minute up the text is a clock form without a unit: 75 reads "1:15".
        if (value >= 60)
            return minutesAndSeconds(value);
        // Whole seconds from 10 up drop the decimal: 12 reads "12 s", but 9 reads "9.0 s" and 12.4
        // reads "12.4 s".
        if (value >= 10 && value == std::round(value))
            return QString::number(roundedWhole(value)) + QStringLiteral(" s");
        return oneDecimal(value) + QStringLiteral(" s");
    }
    if (unit == QLatin1String("reps"))
        return formatNumber(value);
    if (unit.isEmpty()) {
        // Unitless values below 1 show three decimals and no leading zero, so 0.25 reads ".250".
        if (std::fabs(value) < 1) {
            if (const auto small = thousandths(std::fabs(value)))
                return value < 0 ? minusSign + *small : *small;
        }
        return formatNumber(value);
    }
    // The part after "of " is the total: 7 with "of 10" reads "7 / 10".
    if (unit.startsWith(QLatin1String("of ")))
        return formatNumber(value) + QStringLiteral(" / ") + unit.mid(3);
    return formatNumber(value) + QLatin1Char(' ') + unit;
}

QString formatChange(double change, const QString& unit) {
    const double magnitude = std::fabs(change);
    // Half a thousandth is the smallest change that would still show in thousandths; anything
    // less, and NaN, has no sign to give.
    if (std::isnan(change) || magnitude < 0.0005)
        return QStringLiteral("±0");
    const QString sign = change > 0 ? QStringLiteral("+") : QString(minusSign);
    if (unit == QLatin1String("s")) {
        // Large time changes are whole seconds with the unit, as in "+12 s" for 12.4; smaller ones
        // keep a decimal and no unit, as in "+0.3".
        if (magnitude >= 10)
            return sign + QString::number(roundedWhole(magnitude)) + QStringLiteral(" s");
        return sign + oneDecimal(magnitude);
    }
    if (unit.isEmpty() && magnitude < 1) {
        if (const auto small = thousandths(magnitude))
            return sign + *small;
    }
    // The unit is left out, so callers that need it must show it themselves.
    return sign + formatNumber(magnitude);
}

bool readsMinutes(const QString& unit) {
    return unit == QLatin1String("s");
}

std::optional<double> valueFrom(const QString& typed, const QString& unit) {
    // Minutes and seconds too: "1:30" is 90; the seconds below a minute.
    if (readsMinutes(unit))
        return TypedNumber::seconds(typed);
    return TypedNumber::decimal(typed);
}

namespace {

bool benchmarkValueTextIsTime(const QString& unit) {
    return unit == QLatin1String("s");
}

// A unit that counts: repetitions, or hits out of a fixed number.
bool benchmarkValueTextCounts(const QString& unit) {
    return unit == QLatin1String("reps") || unit.startsWith(QLatin1String("of "));
}

// One text for valueRefusal and boundsRefusal; the static string outlives every call, which makes
// returning a reference valid.
const QString& benchmarkValueTextWholeRefusal() {
    static const QString text = QStringLiteral("Enter a whole number: this Benchmark counts.");
    return text;
}

} // namespace

double unitCeiling(const QString& unit) {
    if (unit.startsWith(QLatin1String("of "))) {
        // "of 20" caps at 20. A total that is unreadable, not positive or too large is ignored,
        // and the general limit at the end applies.
        if (const auto most = TypedNumber::decimal(unit.mid(3)); most && *most > 0 && *most <= kLargestValue)
            return *most;
    }
    // What a person could reach in the units benchmarks are kept in.
    static const struct {
        const char* unit;
        double most;
    } ceilings[] = {
        {"s", 60 * 60},    // an hour
        {"min", 60},       // an hour
        {"cm", 400},       // the highest reach of a jump
        {"m", 10000},      // a run of ten kilometres
        {"km/h", 200},     // the fastest serve
        {"kg", 500},       // the heaviest lift
        {"reps", 10000},   // a count of a session
        {"%", 100},
    };
    // Units match exactly, case included; an unlisted unit gets the general limit.
    for (const auto& ceiling : ceilings)
        if (unit == QLatin1String(ceiling.unit))
            return ceiling.most;
    return kLargestValue;
}

std::optional<QString> valueRefusal(double value, const QString& unit, ValueRole role) {
    const QString name = role == ValueRole::result  ? QStringLiteral("A result")
                         : role == ValueRole::floor ? QStringLiteral("The Floor")
                                                    : QStringLiteral("The Target");
    if (!std::isfinite(value))
        return name + QStringLiteral(" must be a number.");
    if (value < 0)
        return name + QString::fromUtf8(" can’t be negative.");
    // Zero is refused for times only; other units accept it.
    if (value == 0 && benchmarkValueTextIsTime(unit))
        return QStringLiteral("A time must be more than 0 s.");
    if (benchmarkValueTextCounts(unit) && value != std::floor(value))
        return benchmarkValueTextWholeRefusal();
    const double ceiling = unitCeiling(unit);
    if (value > ceiling)
        return (role == ValueRole::result ? QStringLiteral("Enter a result up to ")
                : role == ValueRole::floor ? QStringLiteral("Enter a Floor up to ")
                                           : QStringLiteral("Enter a Target up to ")) +
               formatValue(ceiling, unit) + QLatin1Char('.');
    return std::nullopt;
}

std::optional<QString> resultRefusal(double value, const QString& unit, double floor, double target) {
    // The tighter of the unit's ceiling and ten times the benchmark's own values.
    double limit = unitCeiling(unit);
    // With floor 10 and target 14 in seconds, the limit is 140 instead of 3600 and reads "2:20".
    // When both are 0, the unit's ceiling stays, as a limit of 0 would refuse every positive
    // result.
    if (const double tenfold = 10 * std::max(std::abs(floor), std::abs(target)); tenfold > 0 && tenfold < limit)
        limit = tenfold;
    // Comes before valueRefusal so that the message names the tighter limit; infinite values are
    // left for that function to word.
    if (std::isfinite(value) && value > limit)
        return QStringLiteral("Enter a result up to ") + formatValue(limit, unit) + QLatin1Char('.');
    return valueRefusal(value, unit, ValueRole::result);
}

std::optional<QString> boundsRefusal(bool higherIsBetter, const QString& unit, double floor, double target) {
    if (!std::isfinite(floor) || !std::isfinite(target))
        return QStringLiteral("Floor and Target must be numbers.");
    if (floor < 0 || target < 0)
        return QString::fromUtf8("Floor and Target can’t be negative.");
    if ((floor == 0 || target == 0) && benchmarkValueTextIsTime(unit))
        return QStringLiteral("A time must be more than 0 s.");
    if (benchmarkValueTextCounts(unit) && (floor != std::floor(floor) || target != std::floor(target)))
        return benchmarkValueTextWholeRefusal();
    if (const double ceiling = unitCeiling(unit); floor > ceiling || target > ceiling)
        return QStringLiteral("Floor and Target go up to ") + formatValue(ceiling, unit) + QLatin1Char('.');
    // Equal values are refused in both directions, so Floor and Target always span a range once
    // this returns none.
    if (higherIsBetter && !(target > floor))
        return QStringLiteral("Higher is better here: the Target must be above the Floor.");
    if (!higherIsBetter && !(target < floor))
        return QStringLiteral("Lower is better here: the Target must be below the Floor.");
    return std::nullopt;
}

std::optional<QString> definitionRefusal(const QString& name, const QString& unit) {
    // Trimming serves only this emptiness test; the length limit below counts the name as typed,
    // surrounding spaces included.
    if (TypedNumber::trimmed(name).isEmpty())
        return QStringLiteral("Enter the Benchmark’s name.");
    if (!fitsGraphemeLimit(name, kLongestBenchmarkName))
        return QStringLiteral("Enter a name up to %1 characters.").arg(kLongestBenchmarkName);
    // An empty unit isn't refused as missing, since formatValue has a form for it.
    if (!fitsGraphemeLimit(unit, kLongestBenchmarkUnit))
        return QStringLiteral("Enter a unit up to %1 characters.").arg(kLongestBenchmarkUnit);
    return std::nullopt;
}

} // namespace PlayerCards
