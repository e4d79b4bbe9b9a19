#pragma once
// The texts of benchmark values and changes, and the reading of a typed result. They
// depend only on the number and the benchmark's unit text, never on the user's locale,
// so a value reads the same on every screen and machine.
#include <QString>
#include <optional>

namespace PlayerCards {

// Plain decimal: no grouping, "." separator, at most two fraction digits (ties to even
// on the shortest decimal form), trailing zeros dropped.
QString formatNumber(double value);

// A value in `unit`: "s" gives "1:15" from a minute on and "12.3 s" below; "reps" a
// plain number; the empty unit thousandths (".345") below 1; "of 10" gives "7 / 10";
// any other unit follows the number after a blank.
QString formatValue(double value, const QString& unit);

// The signed text of a change (newer minus older): "±0" below half a thousandth,
// "+12 s" for seconds from 10 on, "+3.5" below, "+.025" for thousandths.
QString formatChange(double change, const QString& unit);

// A typed value in `unit` by the one rule for typed numbers (base/TypedNumber.h), or none;
// with the unit "s", minutes and seconds too ("1:30" reads as 90).
std::optional<double> valueFrom(const QString& text, const QString& unit);
// True when a value in `unit` is a time that reads as minutes and seconds too.
bool readsMinutes(const QString& unit);

// One rule for every value a benchmark holds (a result, a Floor, a Target), met wherever one
// is recorded, corrected, imported or edited, on this side and by the server.

// The most a value in `unit` can be, what a person could reach: N for "of N", 100 for "%", an
// hour for "s", 400 for "cm" (a jump's reach), 10000 for "m", 200 for "km/h", 500 for "kg",
// 10000 for "reps", and 100000 in any other unit (so a slip such as "1e9" is refused everywhere).
inline constexpr double kLargestValue = 100000;
double unitCeiling(const QString& unit);

enum class ValueRole { result, floor, target };

// Why `value` can't be this role's value of a benchmark in `unit` at all: no finite number,
// negative, a time of zero or beyond the unit's ceiling. None when it can be.
std::optional<QString> valueRefusal(double value, const QString& unit, ValueRole role);

// Why `value` can't be a result of a benchmark in `unit` with this floor and target: any
// refusal of valueRefusal, with the ceiling lowered to ten times the larger of floor and
// target (a slip such as "1e9"). None when it can be.
std::optional<QString> resultRefusal(double value, const QString& unit, double floor, double target);

// Why a floor and target can't stand for a benchmark in `unit`: no numbers, negative, a time
// of zero, beyond the unit's ceiling, or the target not beyond the floor in the better
// direction (`higherIsBetter`). None when they can.
std::optional<QString> boundsRefusal(bool higherIsBetter, const QString& unit, double floor, double target);

// The longest name and unit of a benchmark, on every path that stores one and in the backend.
inline constexpr qsizetype kLongestBenchmarkName = 60;
inline constexpr qsizetype kLongestBenchmarkUnit = 12;
// The longest name of a club group of teams.
inline constexpr qsizetype kLongestGroupName = 60;

// Why a benchmark can't have this name and unit: a blank name, or either beyond its limit in
// characters as people count them. None when it can.
std::optional<QString> definitionRefusal(const QString& name, const QString& unit);

} // namespace PlayerCards
