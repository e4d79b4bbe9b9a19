#pragma once
// A scout document written out touch by touch, as a scouting file carries it, and
// published to the team the way the client does it: saved as a new private draft, then
// published.
#include "api/MobileAPI.h"
#include "records/Event.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/services/ScoutRequests.h"
#include "support/Await.h"

#include <QUuid>

namespace devbackendtest {

// The team's matches that have started, in their order.
inline QStringList startedMatchesOf(const QList<Event>& events, const QString& teamID, const QDateTime& now) {
    QStringList out;
    for (const Event& event : events)
        if (event.teamId == teamID && event.type == u"GAME" && event.date < now)
            out << event.id;
    return out;
}

// One touch of a document: our player (an index into the scout's players) or theirs
// (`who` below 0), with the point it decided when it decided one.
struct FileTouch {
    bool ours = true;
    ScoutSkill skill = ScoutSkill::serve;
    ScoutQuality quality = ScoutQuality::ok;
    int who = -1;
};

struct FilePlayer {
    qint64 number = 0;
    QString userId;
    QString firstName;
    bool isLibero = false;
};

// One rally: its touches, who won it and the touch its point was put down at in the file
// (the last touch when none is given).
struct FileRally {
    qint64 setNumber = 1;
    QList<FileTouch> touches;
    bool won = false;
    std::optional<qsizetype> pointAt;
};

// The document of `rallies`, the own team at home; set scores as the rallies end.
inline MatchScoutDocument fileDocument(const QString& ownName, const QString& opponent,
                                       const QList<FilePlayer>& players, const QList<FileRally>& rallies) {
    MatchScoutDocument document;
    document.ownSide = ScoutSide::home;
    document.teams.home.name = ownName;
    document.teams.away.name = opponent;
    for (const FilePlayer& p : players) {
        MatchScoutDocument::Player player;
        player.shirtNumber = p.number;
        player.firstName = p.firstName;
        if (p.isLibero)
            player.isLibero = true;
        document.teams.home.players.append(player);
    }
    QList<PlayerMatch::SetScore> sets;
    qint64 rallyIndex = 0;
    for (const FileRally& rally : rallies) {
        if (sets.isEmpty() || sets.last().setNumber != rally.setNumber) {
            sets.append(PlayerMatch::SetScore{rally.setNumber, 0, 0});
            rallyIndex = 0;
        }
        PlayerMatch::SetScore& set = sets.last();
        (rally.won ? set.home : set.away) += 1;
        const qsizetype pointAt = rally.pointAt.value_or(rally.touches.size() - 1);
        for (qsizetype i = 0; i < rally.touches.size(); ++i) {
            const FileTouch& t = rally.touches[i];
            MatchScoutDocument::Touch touch;
            touch.side = t.ours ? ScoutSide::home : ScoutSide::away;
            touch.setNumber = rally.setNumber;
            touch.rallyIndex = rallyIndex;
            touch.touchIndex = i;
            if (t.ours && t.who >= 0) {
                touch.playerNumber = players[t.who].number;
                touch.teamMemberId = players[t.who].userId;
                touch.rotation = 1;
            }
            touch.skill = t.skill;
            touch.quality = t.quality;
            if (i == pointAt) {
                touch.pointWinner = rally.won ? ScoutSide::home : ScoutSide::away;
                touch.score = MatchScoutDocument::Score{set.home, set.away};
            }
            document.touches.append(touch);
        }
        ++rallyIndex;
    }
    document.setScores = sets;
    return document;
}

// Publishes `document` as the signed-in account's scout of `eventID`; the published
// scout's id.
inline QString publishDocument(MobileAPI* api, const QString& eventID, const MatchScoutDocument& document) {
    PrivateDraftSave save;
    save.draftId = QUuid::createUuid();
    save.mutationId = QUuid::createUuid();
    save.document = document;
    save.sourceDevice = {QStringLiteral("test-desktop"), QStringLiteral("Test desktop")};
    const PrivateMatchScout draft = testsupport::await(ScoutRequests::savePrivateDraft(api, save, eventID, true));
    const PrivateDraftPublication published = testsupport::await(ScoutRequests::publishPrivateDraft(
        api, draft.id, draft.activeVersion.id, QUuid::createUuid(), draft.revision));
    return published.scout.scout.id;
}

} // namespace devbackendtest
