/*
 * Flattens the workspace's session, record and entry state into one plain value. The sources are
 * read into locals first, then the number lists are worked out, and only then is the snapshot
 * filled. Nothing is kept between calls, so two calls over the same state give equal snapshots.
 */
#include "scouting/remote/ScoutingRemoteSnapshot.h"

#include "scouting/ScoutingSession.h"
#include "scouting/remote/ScoutingRemoteWorkspace.h"

#include <QHash>
#include <algorithm>

ScoutingRemoteSnapshot makeRemoteSnapshot(const ScoutingRemoteWorkspace& workspace) {
    const ScoutingSession& session = workspace.session();
    const PendingTouch pending = session.pending();
    const ScoutingState state = session.state();
    // This refers into the local state, which must therefore live as long as current is used.
    const std::optional<CurrentSet>& current = state.current;
    const ScoutRecord record = workspace.record();

    // The first roster entry of a number names it.
    QHash<qint64, std::optional<QString>> firstNames;
    // With the entries 7 Anna and 7 Eva, number 7 is named Anna.
    for (const ScoutRosterEntry& entry : record.roster)
        if (!firstNames.contains(entry.player.number))
            firstNames.insert(entry.player.number, entry.firstName);
    // A number that is on court but not in the roster still gets a Player, with no first name.
    auto player = [&](qint64 number) {
        return ScoutingRemoteSnapshot::Player{number, firstNames.value(number, std::nullopt)};
    };

    QList<qint64> courtNumbers;
    QList<qint64> opponentNumbers;
    if (current) {
        for (const ScoutPlayer& p : current->court(record.ownSide).lineup.slots_)
            courtNumbers.append(p.number);
        // Slots with a negative number are left out, so this list can be shorter than the
        // opponent's lineup.
        for (const ScoutPlayer& p : current->court(otherSide(record.ownSide)).lineup.slots_)
            if (p.number >= 0)
                opponentNumbers.append(p.number);
    }
    // Without a current set courtNumbers is empty and the whole roster counts as bench. With 4 and
    // 9 on court and a roster of 12, 4, 7 and 9, the bench is 7, 12.
    QList<qint64> benchNumbers;
    for (const ScoutRosterEntry& entry : record.roster)
        if (!courtNumbers.contains(entry.player.number))
            benchNumbers.append(entry.player.number);
    std::stable_sort(benchNumbers.begin(), benchNumbers.end());

    ScoutingRemoteSnapshot s;
    s.ownSide = record.ownSide;
    s.homeName = workspace.teamName(ScoutSide::home);
    s.awayName = workspace.teamName(ScoutSide::away);
    if (current) {
        s.setNumber = current->number;
        s.homeScore = current->homeScore;
        s.awayScore = current->awayScore;
        s.servingSide = current->servingSide;
    }
    s.touchCount = state.touches.size();
    if (!state.touches.isEmpty()) {
        const ScoutTouch& t = state.touches.constLast();
        s.lastTouch = ScoutingRemoteSnapshot::Touch{
            t.side, t.player ? std::optional<qint64>(t.player->number) : std::nullopt,
            t.skill, t.quality, t.startZone, t.endZone};
    }
    s.isLocked = !workspace.isDraft();
    s.needsSetup = workspace.needsSetup();
    s.failure = workspace.failure();
    s.step = workspace.step();
    s.pending = ScoutingRemoteSnapshot::Pending{
        pending.side, pending.skill,
        pending.player ? std::optional<qint64>(pending.player->number) : std::nullopt,
        pending.playerIsPredicted, pending.quality, pending.startZone, pending.endZone};
    for (qint64 n : courtNumbers)
        s.court.append(player(n));
    for (qint64 n : benchNumbers)
        s.bench.append(player(n));
    s.opponentNumbers = opponentNumbers;
    // The order is fixed from best to worst, but the labels follow the pending skill, so choosing
    // another skill can alter the snapshot by its texts alone.
    for (ScoutQuality q : {ScoutQuality::perfect, ScoutQuality::positive, ScoutQuality::ok, ScoutQuality::negative,
                           ScoutQuality::poor, ScoutQuality::error})
        s.qualities.append({q, label(q, pending.skill)});
    s.zoneHalf = workspace.zoneHalf();
    return s;
}
