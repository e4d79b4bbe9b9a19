/*
 * Replays a record's action log through a ScoutingState and turns the outcome into the exchanged
 * document. During the replay it notes, in log order, an entry per touch and per point awarded
 * without a touch, along with the rotations and liberos that hold at that moment. After the replay
 * the touch entries are looked up in the final state, so their values are the final ones and the
 * document keeps the order of the log. Teams and set scores are read from the final state too,
 * which is why they are built last.
 */
#include "base/Dates.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/ScoutingSession.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <variant>

namespace {

// Keeps just the identifier, because the touch's values are looked up after the replay.
struct TouchEntry {
    QUuid id;
};
// A point without touches leaves nothing to look up later, so its set, rally and winner are copied
// during the replay.
struct PointEntry {
    qint64 set = 0;
    qint64 rally = 0;
    ScoutSide winner = ScoutSide::home;
};
using Entry = std::variant<TouchEntry, PointEntry>;

// Gathers shirt numbers from the side's players, from its touches and, for the own side, from the
// roster. The std::set drops duplicates and puts the players in ascending order, so the same
// record gives the same list.
MatchScoutDocument::Team buildTeam(ScoutSide side, const QString& name, const ScoutRecord& record,
                                   const ScoutingState& state, const std::map<ScoutSide, QSet<qint64>>& liberos) {
    QHash<qint64, ScoutRosterEntry> roster;
    // If two roster entries share a number, the later one replaces the earlier.
    for (const auto& entry : record.roster)
        roster.insert(entry.player.number, entry);
    std::set<qint64> numbers;
    for (const auto& player : state.players.value(side))
        if (player.number >= 0)
            numbers.insert(player.number);
    for (const auto& touch : state.touches)
        if (touch.side == side && touch.player)
            numbers.insert(touch.player->number);
    const bool own = side == record.ownSide;
    if (own)
        for (auto it = roster.cbegin(); it != roster.cend(); ++it)
            numbers.insert(it.key());
    MatchScoutDocument::Team team;
    team.name = name;
    const auto found = liberos.find(side);
    const QSet<qint64> sideLiberos = found == liberos.end() ? QSet<qint64>() : found->second;
    for (const qint64 number : numbers) {
        MatchScoutDocument::Player player;
        player.shirtNumber = number;
        // Names come from the own roster alone; players of the other side carry just their number.
        if (own) {
            if (const auto it = roster.constFind(number); it != roster.cend()) {
                player.firstName = it->firstName;
                player.lastName = it->lastName;
            }
        }
        // Set to true or left absent, never written as false.
        if (sideLiberos.contains(number))
            player.isLibero = true;
        team.players.append(player);
    }
    return team;
}

} // namespace

// With setter 7 in the third place, i is 2 and the rotation is 3; without a setter in the lineup
// the court's counter is returned.
qint64 MatchScoutDocument::rotationOf(const SideCourt& court, const std::optional<qint64>& setter) {
    if (setter) {
        const auto& places = court.lineup.slots_;
        for (qsizetype i = 0; i < places.size(); ++i)
            if (places.at(i).number == *setter)
                return i + 1;
    }
    return court.rotation;
}

MatchScoutDocument MatchScoutDocument::build(const ScoutRecord& record, const std::optional<QDateTime>& startDate,
                                             const std::optional<QString>& competition, bool includeAppRecord) {
    ScoutingState state = record.initialState();
    QList<Entry> entries;
    QHash<QUuid, qint64> rotations;
    std::map<ScoutSide, QSet<qint64>> liberos;
    // Worked out over the whole log up front; the loop reads the flag at the action's own index,
    // so the list needs one entry per action.
    const QList<bool> holds = ScoutingSession::lookAhead(record.actions);

    for (qsizetype i = 0; i < record.actions.size(); ++i) {
        const ScoutingAction& action = record.actions.at(i);
        // Numbers are added and never taken out, so a player who came in once as libero counts as
        // one for the whole match.
        if (const auto* in = action.as<ScoutingAction::LiberoIn>()) {
            liberos[in->side].insert(in->libero.number);
        } else if (const auto* point = action.as<ScoutingAction::AwardPoint>()) {
            // `rallyStart` equal to the number of touches means that the current rally has none:
            // with 12 touches so far and rallyStart 12, the point stands alone. This must be read
            // before `apply`, while the state still shows the rally in which the point was
            // awarded. A held point adds no entry.
            if (state.current && state.current->rallyStart == state.touches.size() && !point->held.value_or(false))
                entries.append(PointEntry{state.current->number, state.current->rallyNumber, point->winner});
        } else if (const auto* touch = action.as<ScoutingAction::Touch>()) {
            // Taken before the touch is applied, so it is the rotation in which the touch was
            // played. Without a current set the touch gets no rotation.
            if (state.current) {
                const ScoutSide side = touch->input.side;
                const auto& setter = side == ScoutSide::home ? record.homeSetter : record.awaySetter;
                rotations.insert(touch->input.id, rotationOf(state.current->court(side), setter));
            }
            entries.append(TouchEntry{touch->input.id});
        }
        // Both flags hold for this one `apply` and are cleared on success and on failure alike;
        // `holdsSetEnd` differs from action to action.
        state.replaying = true;
        state.holdsSetEnd = holds.at(i);
        try {
            state.apply(action);
        } catch (...) {
            state.replaying = false;
            state.holdsSetEnd = false;
            throw;
        }
        state.replaying = false;
        state.holdsSetEnd = false;
    }

    // A damaged log may repeat a touch identifier: the later touch wins for both entries.
    QHash<QUuid, const ScoutTouch*> byID;
    // The map points into `state.touches`, so that list must not change until the entries have
    // been turned into touches.
    for (const auto& touch : state.touches)
        byID.insert(touch.id, &touch);

    MatchScoutDocument doc;
    doc.ownSide = record.ownSide;
    // An invalid date is treated like a missing one.
    if (startDate && startDate->isValid())
        doc.startDate = formatServerDate(*startDate);
    doc.competition = competition;
    doc.teams.home = buildTeam(ScoutSide::home, record.homeName, record, state, liberos);
    doc.teams.away = buildTeam(ScoutSide::away, record.awayName, record, state, liberos);
    doc.touches.reserve(entries.size());
    for (const Entry& entry : entries) {
        if (const auto* point = std::get_if<PointEntry>(&entry)) {
            // The point is written as a touch of the winning side without player, skill or
            // quality. Rally numbers start at 1 and the document's indexes at 0, so rally 5
            // becomes rallyIndex 4.
            Touch t;
            t.side = point->winner;
            t.setNumber = point->set;
            t.rallyIndex = point->rally - 1;
            t.touchIndex = 0;
            t.pointWinner = point->winner;
            doc.touches.append(t);
            continue;
        }
        const QUuid id = std::get<TouchEntry>(entry).id;
        const ScoutTouch* found = byID.value(id);
        // A touch that was logged but is no longer in the final state is left out.
        if (!found)
            continue;
        const ScoutTouch& s = *found;
        Touch t;
        t.side = s.side;
        t.setNumber = s.setNumber;
        t.rallyIndex = s.rallyNumber - 1;
        t.touchIndex = s.touchNumber - 1;
        if (s.player) {
            t.playerNumber = s.player->number;
            // A member identifier is handed on for the own side alone, even if a player of the
            // other side carries one.
            if (s.side == record.ownSide)
                t.teamMemberId = s.player->teamMemberID;
        }
        t.skill = s.skill;
        t.quality = s.quality;
        t.startZone = s.startZone;
        t.endZone = s.endZone;
        if (const auto it = rotations.constFind(id); it != rotations.cend())
            t.rotation = *it;
        t.pointWinner = s.pointWinner;
        t.videoTimeMs = s.videoTimeMs;
        t.score = Score{s.homeScore, s.awayScore};
        doc.touches.append(t);
    }
    if (includeAppRecord)
        doc.appRecord = record;
    QList<PlayerMatch::SetScore> scores;
    for (const auto& set : state.sets)
        scores.append({set.number, set.homeScore, set.awayScore});
    // A finished set stays current until the next one starts, so it may already be among the sets.
    // With sets 1 and 2 listed, a current set 2 adds nothing, while a current set 3 is appended
    // with its running score.
    if (state.current &&
        std::none_of(scores.cbegin(), scores.cend(),
                     [&](const PlayerMatch::SetScore& s) { return s.setNumber == state.current->number; }))
        scores.append({state.current->number, state.current->homeScore, state.current->awayScore});
    doc.setScores = scores;
    // True or absent: a record that says false gives the same document as one that says nothing.
    if (record.readFromVideo.value_or(false))
        doc.readFromVideo = true;
    doc.scoutEngine = record.scoutEngine;
    return doc;
}
