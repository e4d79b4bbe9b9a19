/*
 * Checks the way from a number to its text and back: formatting of values and changes, reading of
 * typed results, and the refusals for values a benchmark cannot take. Tables pair each input with
 * its exact text or result, so the rows around a rounding step or a limit fix where behaviour
 * switches. The unit string steers nearly everything, and formatted texts are also fed back into
 * the reader to show that the two sides agree.
 */
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PlayerCards;

namespace {

struct TextRow {
    double value;
    const char* unit;
    QString text;
};

// The typographic minus is expected in changes and in unitless fractions such as -0.2.
// formatNumber(-0.5) and formatValue(-3) without a unit keep the plain hyphen, so the two signs
// are not interchangeable in these tables.
const QString minus = QString(QChar(0x2212));

} // namespace

TEST(BenchmarkValueText, Numbers) {
    // At most two decimals, with trailing zeros dropped. 0.125 and 0.375 are exact in binary and
    // lie halfway, and they go to the even digit: 0.12 and 0.38. Large numbers are written out
    // without an exponent.
    const std::pair<double, const char*> rows[] = {
        {3, "3"},       {12.5, "12.5"},  {3.14159, "3.14"}, {1234.5, "1234.5"}, {0.125, "0.12"},
        {0.375, "0.38"}, {-0.5, "-0.5"}, {99.995, "100"},   {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(formatNumber(value), QString::fromLatin1(text)) << value;
}

TEST(BenchmarkValueText, Values) {
    // For "s" the form is picked before rounding: 59.96 is under a minute and gives 60.0 s, while
    // 119.6 is over and carries to 2:00. Whole seconds lose their decimal from ten on, so 9 gives
    // 9.0 s and 10 gives 10 s. Without a unit, fractions below one take three decimals and no
    // leading zero. Units match exactly: "S", " s" and a bare "of" are plain suffixes.
    const TextRow rows[] = {
        {75, "s", "1:15"},         {60.4, "s", "1:00"},       {60.5, "s", "1:01"},     {119.6, "s", "2:00"},
        {3600, "s", "60:00"},      {59.96, "s", "60.0 s"},    {12, "s", "12 s"},       {12.3, "s", "12.3 s"},
        {9, "s", "9.0 s"},         {10, "s", "10 s"},         {10.04, "s", "10.0 s"},  {9.96, "s", "10.0 s"},
        {25, "reps", "25"},        {0.345, "", ".345"},       {0.05, "", ".050"},      {-0.2, "", minus + ".200"},
        {-3, "", "-3"},            {1.5, "", "1.5"},          {7, "of 10", "7 / 10"},  {45, "%", "45 %"},
        {75, "S", "75 S"},         {7, "of", "7 of"},         {75, " s", "75  s"},     {0.9996, "", "1"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(formatValue(row.value, QString::fromUtf8(row.unit)), row.text) << row.value << " " << row.unit;
}

TEST(BenchmarkValueText, Changes) {
    // In seconds, a change of ten or more is rounded to whole seconds and keeps its unit; a
    // smaller one has one decimal and no unit. The size is compared before rounding, so 9.96 gives
    // +10.0 but 10 gives +10 s. Without a unit, 0.0005 still shows as +.001 and 0.00049 falls to
    // ±0, which NaN gives too.
    const TextRow rows[] = {
        {0.0004, "s", "±0"},     {0, "reps", "±0"},          {12.4, "s", "+12 s"},      {-12.5, "s", minus + "13 s"},
        {3.46, "s", "+3.5"},     {-0.26, "s", minus + "0.3"}, {0.025, "", "+.025"},      {-1.5, "", minus + "1.5"},
        {2, "reps", "+2"},       {-3, "of 10", minus + "3"}, {2.25, "%", "+2.25"},      {0.0005, "", "+.001"},
        {0.00049, "", "±0"},     {9.96, "s", "+10.0"},       {10, "s", "+10 s"},        {std::nan(""), "s", "±0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(formatChange(row.value, QString::fromUtf8(row.unit)), row.text) << row.value << " " << row.unit;
}

TEST(BenchmarkValueText, OutOfRangeValuesNeverCrash) {
    const double huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : {huge, -huge, inf, -inf, std::nan("")}) {
        for (const char* unit : {"s", "", "reps", "of 5", "kg"}) {
            EXPECT_FALSE(formatValue(value, QString::fromLatin1(unit)).isEmpty());
            EXPECT_FALSE(formatChange(value, QString::fromLatin1(unit)).isEmpty());
        }
    }
    // The seconds are capped at the largest signed 64-bit integer, 9223372036854775807, which is
    // 153722867280912930 minutes and 7 seconds.
    EXPECT_EQ(formatValue(1e30, QStringLiteral("s")), "153722867280912930:07");
}

TEST(BenchmarkValueText, ReadsTypedResults) {
    struct Row {
        const char* unit;
        QString typed;
        std::optional<double> value;
    };
    // Point and comma both serve as the decimal mark, but one number takes just one of them, so
    // 1,234.5 is refused. The clock form belongs to "s" and needs a seconds part below 60: 1:59.9
    // is 60 + 59.9, 1:60 is nothing. Blanks are dropped at the ends, not inside. Signs, exponents,
    // hex and non-Latin digits give no value, and leading zeros do no harm.
    const Row rows[] = {
        {"s", "1:30", 90},
        {"s", "1:05.5", 65.5},
        {"s", "1:05,5", 65.5},
        {"s", QStringLiteral("\u00a0 75.2\t "), 75.2},
        {"s", "90", 90},
        {"s", "1:75", std::nullopt},
        {"s", "1::30", std::nullopt},
        {"s", ":30", std::nullopt},
        {"s", "1: 30", std::nullopt},
        {"s", "1:59.9", 119.9},
        {"s", "1:60", std::nullopt},
        {"s", "-1:30", std::nullopt},
        {"s", "2:-30", std::nullopt},
        {"s", "+1:00", std::nullopt},
        {"s", "99999999999999999999:00", std::nullopt},
        {"reps", "1:30", std::nullopt},
        {"", ".345", 0.345},
        {"", ",345", 0.345},
        {"kg", "1e3", std::nullopt},
        {"kg", "0x1p3", std::nullopt},
        {"kg", "0x10", std::nullopt},
        {"kg", "-.5", std::nullopt},
        {"kg", "-0", std::nullopt},
        {"kg", "", std::nullopt},
        {"kg", "12\n", 12},
        {"kg", "\n12", 12},
        {"kg", "12,5", 12.5},
        {"kg", "inf", std::nullopt},
        {"kg", "nan", std::nullopt},
        {"kg", "1e400", std::nullopt},
        {"kg", "1,234.5", std::nullopt},
        {"kg", "+-1", std::nullopt},
        {"kg", "١٢", std::nullopt},
        {"kg", "0x", std::nullopt},
        {"kg", "12.", 12},
        {"kg", ".", std::nullopt},
        {"kg", "1.2.3", std::nullopt},
        {"kg", "0000000000000000000012", 12},
        {"kg", "1234567890123456", std::nullopt},
    };
    for (const auto& row : rows) {
        Benchmark benchmark;
        benchmark.unit = QString::fromUtf8(row.unit);
        EXPECT_EQ(benchmark.value(row.typed), row.value) << row.typed.toStdString() << " in " << row.unit;
    }
}

TEST(BenchmarkValueText, WrittenTextsReadBack) {
    Benchmark seconds;
    seconds.unit = QStringLiteral("s");
    // From a minute on the text holds whole seconds, so 119.6 is written as 2:00 and comes back as
    // 120, not as the original value.
    for (const double value : {75.0, 3600.0, 119.6})
        EXPECT_EQ(seconds.value(formatValue(value, seconds.unit)), std::round(value));
    Benchmark plain;
    // Two decimals lose at most half a hundredth, hence the tolerance: 3.14159 returns as 3.14.
    for (const double value : {3.14159, 0.5, 1234.5})
        EXPECT_NEAR(*plain.value(formatNumber(value)), value, 0.005);
}

// The one rule for a benchmark's values: what a result, a Floor or a Target can be, and why not.
TEST(BenchmarkValueText, ImpossibleValuesAreRefusedWithTheirReason) {
    const double inf = std::numeric_limits<double>::infinity();
    const QString cannot = QString::fromUtf8(" can’t be negative.");
    // Limits are inclusive: 400 cm passes and 3601 s does not. Negative zero is not negative, so
    // it gets the message for a time of zero, while 0 reps is a valid count. For "of 10" the
    // ceiling comes from the unit itself. The role changes the wording, not the limit.
    const struct {
        double value;
        const char* unit;
        ValueRole role;
        std::optional<QString> refusal;
    } values[] = {
        {12, "cm", ValueRole::result, std::nullopt},
        {-5, "s", ValueRole::result, "A result" + cannot},
        {-0.0, "s", ValueRole::result, "A time must be more than 0 s."},
        {0, "reps", ValueRole::result, std::nullopt},
        {1e9, "cm", ValueRole::target, "Enter a Target up to 400 cm."},
        {3000, "cm", ValueRole::target, "Enter a Target up to 400 cm."},
        {400, "cm", ValueRole::target, std::nullopt},
        {100000, "pts", ValueRole::target, std::nullopt},
        {100001, "pts", ValueRole::target, "Enter a Target up to 100000 pts."},
        {10001, "reps", ValueRole::result, "Enter a result up to 10000."},
        {3601, "s", ValueRole::floor, "Enter a Floor up to 60:00."},
        {11, "of 10", ValueRole::result, "Enter a result up to 10 / 10."},
        // A unit that counts takes whole numbers only.
        {7.5, "of 10", ValueRole::result, "Enter a whole number: this Benchmark counts."},
        {12.5, "reps", ValueRole::target, "Enter a whole number: this Benchmark counts."},
        {12.5, "cm", ValueRole::result, std::nullopt},
        {101, "%", ValueRole::target, "Enter a Target up to 100 %."},
        {-1, "", ValueRole::floor, "The Floor" + cannot},
        {inf, "cm", ValueRole::target, "The Target must be a number."},
        {std::nan(""), "cm", ValueRole::result, "A result must be a number."},
    };
    for (const auto& v : values)
        EXPECT_EQ(valueRefusal(v.value, v.unit, v.role), v.refusal) << v.value << " " << v.unit;

    // A result is held to ten times the benchmark's own values, within the unit's ceiling.
    Benchmark lineRun;
    lineRun.unit = QStringLiteral("s");
    lineRun.direction = Direction::lower;
    lineRun.floor = 9.5;
    lineRun.teamTarget = 7.8;
    // The larger of the two bounds sets the limit: 10 × 9.5 = 95 passes, although 10 × 7.8 would
    // be 78. The refusal shows the limit in the unit's own format, 1:35.
    EXPECT_EQ(lineRun.resultRefusal(95), std::nullopt);
    EXPECT_EQ(lineRun.resultRefusal(95.5), "Enter a result up to 1:35.");
    EXPECT_EQ(lineRun.resultRefusal(-5), "A result" + cannot);
    EXPECT_EQ(lineRun.resultRefusal(0), "A time must be more than 0 s.");
    Benchmark huge;
    huge.unit = QStringLiteral("s");
    // Ten times 3000 would be 30000 s, so the ceiling of an hour for seconds takes over.
    huge.teamTarget = 3000;
    EXPECT_EQ(huge.resultRefusal(5000), "Enter a result up to 60:00.");

    // Floor and Target are judged as a pair. Each must be possible for the unit, and the Target
    // must lie strictly on the better side of the Floor: 20 and 20 are refused. Which side that is
    // depends on the direction, so 9.5 and 7.8 fit when lower is better.
    const struct {
        Direction direction;
        const char* unit;
        double floor, target;
        std::optional<QString> refusal;
    } bounds[] = {
        {Direction::lower, "s", 9.5, 7.8, std::nullopt},
        {Direction::higher, "cm", -5, 65, QString::fromUtf8("Floor and Target can’t be negative.")},
        {Direction::higher, "cm", 40, 1e9, "Floor and Target go up to 400 cm."},
        {Direction::higher, "cm", 40, 4000, "Floor and Target go up to 400 cm."},
        {Direction::higher, "s", 0, 60, "A time must be more than 0 s."},
        {Direction::higher, "of 10", 3, 12, "Floor and Target go up to 10 / 10."},
        {Direction::lower, "s", 7.8, 9.5, "Lower is better here: the Target must be below the Floor."},
        {Direction::higher, "reps", 20, 20, "Higher is better here: the Target must be above the Floor."},
        {Direction::higher, "reps", 20, inf, "Floor and Target must be numbers."},
        {Direction::higher, "reps", 20, 25.5, "Enter a whole number: this Benchmark counts."},
    };
    for (const auto& b : bounds) {
        Benchmark benchmark;
        benchmark.unit = QString::fromUtf8(b.unit);
        benchmark.direction = b.direction;
        EXPECT_EQ(benchmark.boundsRefusal(b.floor, b.target), b.refusal) << b.unit << " " << b.floor << " " << b.target;
    }
}
