/*
 * Looks up, sums and formats the numbers that reports carry. Two tables tie each point source to
 * its wire text and label, and the count methods use that wire text as the key into the decoded
 * won and lost maps. Missing counts read as 0 and sums stop at the 64-bit limits. The formatters
 * turn a missing or unprintable rate into the shared dash.
 */
#include "reports/ReportNumbers.h"

#include <cmath>
#include <limits>

namespace Report {

namespace {

const QChar kMinusSign(0x2212);

// Overflow needs two operands of the same sign, so the sign of b alone tells which limit was
// passed.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// Uses find because operator[] would insert the missing key and cannot be called on a const map.
qint64 countIn(const std::map<QString, qint64>& map, const QString& key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// Rows must stand in the order of the WonSource enumerators, because wonRow uses the enumerator's
// value as the index.
struct WonRow {
    WonSource source;
    const char* raw;
    const char* label;
};
constexpr WonRow kWonRows[] = {{WonSource::kill, "kill", "Kills"},
                               {WonSource::ace, "ace", "Aces"},
                               {WonSource::block, "block", "Stuff blocks"},
                               {WonSource::opponentError, "opponentError", "Opponent errors"},
                               {WonSource::other, "other", "Other"}};

// Same rule as for WonRow: the row order must follow LostSource. The ownError flag decides what
// errorPoints adds up.
struct LostRow {
    LostSource source;
    const char* raw;
    const char* label;
    bool ownError;
};
constexpr LostRow kLostRows[] = {{LostSource::attackError, "attackError", "Attack errors", true},
                                 {LostSource::blocked, "blocked", "Blocked attacks", true},
                                 {LostSource::serveError, "serveError", "Serve errors", true},
                                 {LostSource::receptionError, "receptionError", "Reception errors", true},
                                 {LostSource::blockError, "blockError", "Block errors", true},
                                 {LostSource::otherError, "otherError", "Other errors", true},
                                 {LostSource::opponentKill, "opponentKill", "Opponent kills", false},
                                 {LostSource::opponentAce, "opponentAce", "Opponent aces", false},
                                 {LostSource::other, "other", "Other", false}};

const WonRow& wonRow(WonSource source) {
    return kWonRows[int(source)];
}
const LostRow& lostRow(LostSource source) {
    return kLostRows[int(source)];
}

} // namespace

qint64 SkillNumbers::count(ScoutQuality quality) const {
    return countIn(qualities, coding::raw(quality));
}

QString rawValue(WonSource source) {
    return QString::fromLatin1(wonRow(source).raw);
}
QString rawValue(LostSource source) {
    return QString::fromLatin1(lostRow(source).raw);
}
QString label(WonSource source) {
    return QString::fromLatin1(wonRow(source).label);
}
QString label(LostSource source) {
    return QString::fromLatin1(lostRow(source).label);
}
bool isOwnError(LostSource source) {
    return lostRow(source).ownError;
}

// The match is exact and case-sensitive. "other" appears in both tables, so the text alone does
// not tell a won source from a lost one; the caller picks the function.
std::optional<WonSource> wonSourceFromRawValue(QStringView text) {
    for (const WonRow& row : kWonRows)
        if (text == QLatin1StringView(row.raw))
            return row.source;
    return std::nullopt;
}

std::optional<LostSource> lostSourceFromRawValue(QStringView text) {
    for (const LostRow& row : kLostRows)
        if (text == QLatin1StringView(row.raw))
            return row.source;
    return std::nullopt;
}

qint64 Points::wonCount(WonSource source) const {
    return countIn(won, rawValue(source));
}

qint64 Points::lostCount(LostSource source) const {
    return countIn(lost, rawValue(source));
}

// Opponent errors and other points stay out: 12 kills, 3 aces, 4 blocks and 9 opponent errors give
// 19.
qint64 Points::actionPoints() const {
    qint64 sum = 0;
    for (WonSource source : {WonSource::kill, WonSource::ace, WonSource::block})
        sum = saturatingAdd(sum, wonCount(source));
    return sum;
}

qint64 Points::errorPoints() const {
    qint64 sum = 0;
    for (LostSource source : allLostSources)
        if (isOwnError(source))
            sum = saturatingAdd(sum, lostCount(source));
    return sum;
}

// Tests whether a rotation is present, not its value, so a rotation of 0 would give "R0".
QString RotationNumbers::id() const {
    return rotation ? QStringLiteral("R") + QString::number(*rotation) : QStringLiteral("none");
}

QString efficiencyText(std::optional<double> value) {
    // Beyond this magnitude no efficiency is meaningful, and the text would run to
    // hundreds of digits.
    constexpr double kLargest = 1e15;
    if (!value || !std::isfinite(*value) || std::abs(*value) >= kLargest)
        return missingNumberText();
    // Formats the magnitude so that the zero is the first character and can be dropped before the
    // sign goes in front: -0.1 becomes "0.100", then ".100", then "−.100". 1.0 keeps its "1.000".
    QString text = QString::number(std::abs(*value), 'f', 3);
    if (text.startsWith(u'0'))
        text.remove(0, 1);
    if (*value < 0)
        text.prepend(kMinusSign);
    return text;
}

QString percentText(std::optional<double> value) {
    if (!value)
        return missingNumberText();
    // Rounding comes before the range check, so the value checked is the one converted: 0.125
    // gives 12.5, then 13.
    const double percent = std::round(*value * 100.0);
    // 2^63 is the first double outside qint64.
    constexpr double kLimit = 9223372036854775808.0;
    // Converting a double outside the qint64 range is undefined, hence the check first. The lower
    // bound itself is allowed, since -2^63 fits.
    if (!std::isfinite(percent) || percent >= kLimit || percent < -kLimit)
        return missingNumberText();
    return QString::number(qint64(percent)) + u'%';
}

QString signedText(qint64 value) {
    if (value > 0)
        return u'+' + QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // The magnitude of the smallest value does not fit qint64.
    const quint64 magnitude = quint64(0) - quint64(value);
    // The unsigned subtraction wraps modulo 2^64, so -3 gives 3 and the smallest qint64 gives
    // 9223372036854775808.
    return kMinusSign + QString::number(magnitude);
}

} // namespace Report
