/*
 * Supplies the display words for benchmark enums, works out a team's change to inherited values,
 * and applies a benchmark's own unit, direction and bounds to the shared value rules.
 */
#include "playercards/Benchmark.h"

#include "playercards/BenchmarkValueText.h"

BC_CODING_INSTANTIATE(PlayerCards::Benchmark);

namespace PlayerCards {

QString title(Section section) {
    switch (section) {
    case Section::athletics:
        return QStringLiteral("Athletics");
    case Section::technique:
        return QStringLiteral("Technique");
    case Section::game:
        return QStringLiteral("In the game");
    }
    // Reached only by a value outside the enum, which gets an empty title.
    return {};
}

QString title(Direction direction) {
    return direction == Direction::higher ? QStringLiteral("Higher") : QStringLiteral("Lower");
}

QString title(Source source) {
    switch (source) {
    case Source::testDay:
        return QStringLiteral("Test Day");
    case Source::homeChallenge:
        return QStringLiteral("Home Challenge");
    case Source::matchScout:
        return QStringLiteral("Match Scout");
    }
    return {};
}

QString betterText(Direction direction) {
    return title(direction) + QStringLiteral(" is better");
}

namespace {

// The order of the tests matters. With a club value of 10 and a current 12, entering 12 changes
// nothing, 10 clears the team's value and 11 sets it; if the team has no value of its own,
// entering 10 is unchanged, not a clear.
coding::Patch<double> benchmarkPatch(double entered, double current, double club) {
    if (entered == current)
        return coding::Patch<double>::unchanged();
    if (entered == club)
        return coding::Patch<double>::clear();
    return coding::Patch<double>::set(entered);
}

} // namespace

OverrideChange Benchmark::Inherited::overrideChange(double enteredFloor, double enteredTarget) const {
    return OverrideChange{benchmarkPatch(enteredFloor, currentFloor(), floor),
                          benchmarkPatch(enteredTarget, currentTarget(), target)};
}

bool Benchmark::isBetter(double a, double b) const {
    // Strict both ways, so an equal result is never better.
    return direction == Direction::higher ? a > b : a < b;
}

std::optional<double> Benchmark::value(const QString& text) const {
    return valueFrom(text, unit);
}

std::optional<QString> Benchmark::resultRefusal(double result) const {
    // The qualifier is needed: the member of the same name hides the free function.
    return PlayerCards::resultRefusal(result, unit, floor, teamTarget);
}

std::optional<QString> Benchmark::boundsRefusal(double newFloor, double newTarget) const {
    return PlayerCards::boundsRefusal(direction == Direction::higher, unit, newFloor, newTarget);
}

} // namespace PlayerCards
