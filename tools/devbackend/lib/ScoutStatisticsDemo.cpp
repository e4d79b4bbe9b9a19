/*
 * Counts a scout document's touches into match statistics, in one walk over the touches for the
 * home side and one for the away side. A touch with a skill adds to its side's totals and, when it
 * carries a shirt number, to that player's row as well. Rates and player names are filled in after
 * the walk, once the counts are final. Nothing is kept between calls, so the result depends on the
 * document alone.
 */
#include "ScoutStatisticsDemo.h"
#include "ScoutCounting.h"

#include <map>

namespace devbackend {

namespace {

// A number with no roster entry, or with an entry whose names are both blank, is shown as the
// number itself, such as "#7". Trimming drops the joining space when just one of the two names is
// known.
QString statisticsDemoName(const MatchScoutDocument::Team& team, qint64 number) {
    for (const MatchScoutDocument::Player& player : team.players)
        if (player.shirtNumber == number) {
            const QString name = (player.firstName.value_or(QString()) + u' ' + player.lastName.value_or(QString()))
                                     .trimmed();
            if (!name.isEmpty())
                return name;
        }
    return u'#' + QString::number(number);
}

PlayerMatch::Statistics::SideStatistics statisticsDemoSide(const MatchScoutDocument& document, ScoutSide side) {
    using Stats = PlayerMatch::Statistics;
    Stats::SideStatistics out;
    Stats::Block block;
    std::map<qint64, Stats::Player> players;
    // Good receptions by shirt number, held aside until the walk ends because the player's row
    // takes a rate and not a count.
    std::map<qint64, qint64> positive;
    const MatchScoutDocument::Team& team = side == ScoutSide::home ? document.teams.home : document.teams.away;
    for (const MatchScoutDocument::Touch& touch : document.touches) {
        if (touch.side != side || !touch.skill)
            continue;
        const bool point = counting::isPoint(*touch.skill, touch.quality);
        const bool error = counting::isError(*touch.skill, touch.quality);
        Stats::Player* player = nullptr;
        if (touch.playerNumber) {
            player = &players[*touch.playerNumber];
            player->playerNumber = *touch.playerNumber;
            player->totalActions += 1;
        }
        switch (*touch.skill) {
        case ScoutSkill::serve:
            out.serve.total += 1;
            // The bools add 0 or 1, so a touch that is neither a point nor an error raises the
            // total alone.
            out.serve.aces += point;
            out.serve.errors += error;
            if (player) {
                player->serves += 1;
                player->serveAces += point;
                player->serveErrors += error;
            }
            break;
        case ScoutSkill::reception: {
            const bool good = counting::isPositive(touch.quality);
            out.reception.total += 1;
            out.reception.perfect += touch.quality == ScoutQuality::perfect;
            out.reception.positive += good;
            out.reception.errors += error;
            if (player) {
                player->receptions += 1;
                positive[player->playerNumber] += good;
            }
            break;
        }
        case ScoutSkill::attack: {
            out.attack.total += 1;
            out.attack.kills += point;
            out.attack.errors += error;
            if (player) {
                player->attacks += 1;
                player->attackKills += point;
                player->attackErrors += error;
            }
            break;
        }
        case ScoutSkill::block:
            block.total += 1;
            block.points += point;
            block.errors += error;
            if (player) {
                // The block counts are optional and stay empty for a player who never blocked; the
                // first block starts them from 0.
                player->blocks = player->blocks.value_or(0) + 1;
                player->blockPoints = player->blockPoints.value_or(0) + point;
                player->blockErrors = player->blockErrors.value_or(0) + error;
            }
            break;
        // Other skills reach no category, yet they have already counted in the player's
        // totalActions.
        default:
            break;
        }
    }
    // The rate is dereferenced, so it is asked for only with something to divide by: 5 kills and 2
    // errors in 10 attacks pass 3 and 10.
    if (out.attack.total > 0)
        out.attack.efficiency = *counting::rate(out.attack.kills - out.attack.errors, out.attack.total);
    if (block.total > 0)
        out.block = block;
    // The map is ordered by key, so players come out by rising shirt number.
    for (auto& [number, player] : players) {
        player.playerName = statisticsDemoName(team, number);
        if (player.attacks > 0)
            player.attackEfficiency = *counting::rate(player.attackKills - player.attackErrors, player.attacks);
        if (player.receptions > 0)
            player.receptionPositiveRate = *counting::rate(positive[number], player.receptions);
        out.players.append(player);
    }
    return out;
}

} // namespace

PlayerMatch::Statistics scoutStatistics(const MatchScoutDocument& document) {
    return {statisticsDemoSide(document, ScoutSide::home), statisticsDemoSide(document, ScoutSide::away)};
}

} // namespace devbackend
