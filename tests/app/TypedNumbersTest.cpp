// One reading of a typed number wherever a person types one: a result on the Test Day sheet or
// in Correct Results…, a Target, a Floor, a Home Challenge result, a fine amount and a jersey
// number give the same answer for the same text.
#include "api/APIError.h"
#include "base/TypedNumber.h"
#include "club/FineMoney.h"
#include "playercards/Benchmark.h"
#include "playercards/HomeChallengeLog.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopClubBenchmarkInspector.h"
#include "playercards/ui/TeamBenchmarkOverrideSheet.h"
#include "store/MemberInput.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

std::optional<double> typedNumbersCents(const QString& text) {
    const auto cents = amountCents(text);
    return cents ? std::optional<double>(double(*cents) / 100) : std::nullopt;
}

std::optional<double> typedNumbersJersey(const QString& text) {
    try {
        const auto checked = checkedJerseyNumber(text);
        return checked ? TypedNumber::decimal(*checked) : std::nullopt;
    } catch (const APIError&) {
        return std::nullopt;
    }
}

} // namespace

TEST(TypedNumbers, TheSameTextGivesTheSameAnswerOnEveryPath) {
    const std::optional<double> none;
    const struct {
        QString typed;
        std::optional<double> value;
    } inputs[] = {
        {"0x10", none}, {"1e2", none},   {"12,5", none},  {"12.5", 12.5},  {" 7 ", 7},    {"+3", none},
        {"\u0663", none}, {"NaN", none}, {"inf", none},   {"1e308", none}, {"-0", none},  {"", none},
        {"\t12.50\u00a0", 12.5}, {"1,000", none}, {"12.", 12}, {".5", 0.5}, {"1.2.3", none}, {"7\n", none},
    };
    PlayerCards::Benchmark reach;
    reach.unit = QStringLiteral("cm");
    reach.floor = 40;
    reach.teamTarget = 65;
    PlayerCards::HomeChallenge challenge;
    challenge.benchmark = reach;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.typed.toStdString());
        PlayerCards::HomeChallengeLog log(challenge);
        log.setTyped(input.typed);
        const std::pair<const char*, std::optional<double>> paths[] = {
            {"the rule itself", TypedNumber::decimal(input.typed)},
            {"Test Day sheet, Correct Results…, Targets panel", reach.value(input.typed)},
            {"Benchmark editor, team values", benchmarksheets::typedValue(input.typed, reach.unit)},
            {"club inspector, Add Benchmark", ClubValueField::parse(input.typed, reach.unit)},
            {"team values on the coach's screen", TeamBenchmarkOverrideSheet::number(input.typed, reach.unit)},
            {"Home Challenge log", log.typedValue()},
            {"fine amount", typedNumbersCents(input.typed)},
        };
        for (const auto& [path, value] : paths)
            EXPECT_EQ(value, input.value) << path;
        EXPECT_EQ(log.saveRefusal().has_value(), !input.value.has_value());

        // Whole numbers (counts, jersey numbers) read the same digits, without the point.
        const bool whole = input.value && *input.value == std::floor(*input.value) && !input.typed.contains(u'.');
        EXPECT_EQ(TypedNumber::whole(input.typed), whole ? std::optional<qint64>(qint64(*input.value)) : std::nullopt);
        EXPECT_EQ(typedNumbersJersey(input.typed), whole ? input.value : none) << "jersey number";
    }
}
