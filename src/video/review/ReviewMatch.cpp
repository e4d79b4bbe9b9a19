/*
 * Collects our side's players in a map ordered by shirt number, first from the team list and then
 * from our touches, which add numbers and member ids that the list lacks.
 */
#include "video/review/ReviewMatch.h"

#include <map>

QList<ReviewPlayer> ReviewMatch::players() const {
    const MatchScoutDocument::Team& team = document.ownSide == ScoutSide::home ? document.teams.home : document.teams.away;
    std::map<qint64, ReviewPlayer> byNumber;
    for (const MatchScoutDocument::Player& player : team.players) {
        QStringList parts;
        for (const auto& part : {player.firstName, player.lastName})
            if (part && !part->trimmed().isEmpty())
                parts << part->trimmed();
        const QString name = parts.join(u' ').trimmed();
        // Two list entries with one number leave the later one; a name of blanks only becomes
        // nullopt.
        byNumber[player.shirtNumber] =
            ReviewPlayer{player.shirtNumber, std::nullopt, name.isEmpty() ? std::nullopt : std::optional(name)};
    }
    for (const MatchScoutDocument::Touch& touch : document.touches) {
        if (touch.side != document.ownSide || !touch.playerNumber)
            continue;
        const qint64 n = *touch.playerNumber;
        const auto known = byNumber.find(n);
        ReviewPlayer player{n, std::nullopt, std::nullopt};
        if (known != byNumber.end()) {
            // The first member id found for a number stays, and the name still comes from the
            // list: entry 7 "Ann" plus a touch by 7 with an id gives one player with both.
            player.teamMemberId = known->second.teamMemberId ? known->second.teamMemberId : touch.teamMemberId;
            player.name = known->second.name;
        } else {
            player.teamMemberId = touch.teamMemberId;
        }
        byNumber[n] = player;
    }
    QList<ReviewPlayer> out;
    for (auto& [number, player] : byNumber)
        out.append(player);
    return out;
}
