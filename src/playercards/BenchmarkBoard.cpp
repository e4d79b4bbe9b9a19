/*
 * Builds the sentences shown with boards and benchmark histories from data that is already
 * decoded; nothing here changes that data. Numbers go through formatValue with the benchmark's
 * unit, so a target, a standard and a reward goal read alike.
 */
#include "playercards/BenchmarkBoard.h"
#include "base/Counted.h"

#include "playercards/BenchmarkValueText.h"

BC_CODING_INSTANTIATE(PlayerCards::Board);
BC_CODING_INSTANTIATE(PlayerCards::ClubBoard);
BC_CODING_INSTANTIATE(std::optional<PlayerCards::BenchmarkHistory>);

namespace PlayerCards {

QString Board::visibilitySummary() const {
    return QStringLiteral("Team boards show ") + QString::number(shownCount) + QStringLiteral(" of ") +
           counted(playerCount, QStringLiteral("player"), QStringLiteral("players")) + u'.';
}

std::pair<QString, std::optional<QString>> TargetSource::lines(const Benchmark& benchmark) const {
    std::optional<QString> standard;
    // Filled for the three kinds below that have another headline; stays empty without a club
    // group.
    if (clubGroup)
        standard = QStringLiteral("Club standard for ") + clubGroup->name + QStringLiteral(" is ") +
                   formatValue(clubGroup->target, benchmark.unit) + QLatin1Char('.');
    const TargetScope& scope = target.scope;
    switch (scope.kind) {
    case TargetScope::Kind::position:
        return {QStringLiteral("Target for ") + scope.title().toLower() + QStringLiteral("s in ") + team.name +
                    QLatin1Char('.'),
                standard};
    case TargetScope::Kind::ageGroup:
        return {QStringLiteral("Target for Under ") + QString::number(scope.underAge) + QStringLiteral(" in ") +
                    team.name + QLatin1Char('.'),
                standard};
    case TargetScope::Kind::team:
        return {QStringLiteral("Team Target for ") + team.name + QLatin1Char('.'), standard};
    // The headline is itself the standard here, so no second line repeats it. Without a club group
    // the team's name stands in.
    case TargetScope::Kind::clubGroup:
        return {QStringLiteral("Club standard for ") + (clubGroup ? clubGroup->name : team.name) + QLatin1Char('.'),
                std::nullopt};
    }
    return {};
}

std::optional<double> BenchmarkHistory::remainingToTarget() const {
    if (!latest)
        return std::nullopt;
    // Turned so that a positive gap means not there yet: higher with target 50 and latest 47.5
    // gives 2.5, lower with target 12 and latest 12.4 gives 0.4.
    const double gap = benchmark.direction == Direction::higher ? target - latest->value : latest->value - target;
    if (gap > 0.0005)
        return gap;
    return std::nullopt;
}

std::optional<QString> BenchmarkHistory::rewardLine() const {
    if (!reward)
        return std::nullopt;
    // Found with isBetter, so the benchmark's direction decides and the order of the results
    // doesn't matter.
    std::optional<double> best;
    for (const Result& result : results)
        if (!best || benchmark.isBetter(result.value, *best))
            best = result.value;
    const QString opening =
        best ? QStringLiteral("Beat ") + formatValue(*best, benchmark.unit) : QStringLiteral("Set your first result");
    return opening + QStringLiteral(" for ") + QString::number(reward->amount) + QLatin1Char(' ') + label(reward->kind);
}

} // namespace PlayerCards
