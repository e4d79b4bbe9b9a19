#pragma once
// The one reading of a number a person types (a result, a Target, a Floor, an amount, a length,
// a count, a jersey number), the same in every field: ASCII decimal digits with at most one
// decimal point, written "." or ",", white space and line breaks around it ignored (a pasted
// " 12.50" with its line break reads 12.50), nothing else. No sign, exponent, hexadecimal form,
// words (inf, NaN), digits of other scripts or grouping: "1,000.50" holds two points and reads
// as nothing. What a field cannot hold (zero, too much, a fraction of a count) is its own rule
// on top of this one.
#include <QString>
#include <QStringView>
#include <optional>

namespace TypedNumber {

// The most a number field takes: far beyond any number it reads, short of a pasted page.
inline constexpr int kLongestText = 24;

// `text` without the white space (Unicode space separators, tabs, line breaks) around it.
QStringView trimmed(QStringView text);

// `text` trimmed, with every "," written "." : what `decimal` reads.
QString normalized(QStringView text);

// The number `text` is, or none. At most 15 significant digits, so what reads is exact enough
// to be shown back as typed.
std::optional<double> decimal(QStringView text);

// The whole number `text` is (digits only, no point of either kind), or none; at most 15 digits.
std::optional<qint64> whole(QStringView text);

// A time in seconds as `decimal` reads it, or as minutes and seconds: "1:30" is 90 and
// "1:05,5" 65.5 (whole minutes, then seconds below 60), or none.
std::optional<double> seconds(QStringView text);

// The text a number field starts with for `value`: the shortest decimal with "." and no
// exponent, which `decimal` reads back as the same number.
QString text(double value);

// The text a field shows for a value it keeps to `places` decimals (a distance to the
// millimetre, a time to the millisecond): every decimal it keeps, at least one, none past
// the last that is not 0 ("12.345", "2.55", "1.0"), so what was typed shows as it was taken.
QString kept(double value, int places);

} // namespace TypedNumber
