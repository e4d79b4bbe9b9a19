/*
 * Words the bookings of the player's week and totals the tokens still within reach. Both methods
 * only read the decoded route, and the total is built with saturatingAdd() so that extreme server
 * figures cannot wrap round.
 */
#include "squad/SquadRoute.h"

#include <QStringList>
#include <array>
#include <limits>

namespace {

// Server figures are arbitrary 64-bit numbers; a sum past the range stays at its end.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

QString SquadRoute::Activity::title() const {
    static constexpr std::array titles{
        std::pair{"ATTENDANCE", "Training attended"},       std::pair{"CARD_BONUS", "Ace Serve bonus"},
        std::pair{"STREAK", "Two trainings this week"},     std::pair{"COACH_BONUS", "Coach bonus"},
        std::pair{"PACK_PURCHASE", "Standard Pack opened"}, std::pair{"VOUCHER_CLAIM", "Voucher claimed"},
        std::pair{"BENCHMARK_REWARD", "Benchmark Reward"},  std::pair{"DUTY_REWARD", "Duty Reward"},
        std::pair{"RALLY_ANSWER", "Rally answer agreed"},
    };
    for (const auto& [code, title] : titles)
        if (source == QLatin1StringView(code))
            return QString::fromLatin1(title);

    // Works on a copy, since source must keep its code. "EXTRA_TEAM_BONUS" becomes "Extra Team
    // Bonus"; empty words from doubled underscores stay as extra spaces.
    QStringList words = QString(source).replace(u'_', u' ').split(u' ');
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

qint64 SquadRoute::reachableTokens() const {
    // A figure that was sent wins even when it is 0.
    if (possibleTokens)
        return *possibleTokens;
    qint64 sum = 0;
    for (const Session& session : sessions) {
        if (session.state != Session::State::going && session.state != Session::State::open)
            continue;
        if (session.viewerRsvp == QStringLiteral("NO"))
            continue;
        // A session without its own figure counts at the base rate: 15 expected, one session
        // without a figure at a rate of 10 and a possible pair bonus of 5 give 30.
        sum = saturatingAdd(sum, session.expectedTokens.value_or(rules.attendanceTokens));
    }
    if (pairBonus.state == PairBonus::State::possible)
        sum = saturatingAdd(sum, pairBonus.tokens);
    return sum;
}
