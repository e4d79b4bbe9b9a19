/*
 * Turns the workspace's touches, Rally Calls and points into the log's words, and merges calls and
 * touches into one list. The functions keep no state between calls and only read what they are
 * given. A call's state decides most of it: rallyCallStatus() words each state, while entries()
 * puts calls that are not applied at the top and weaves the applied ones in among their touches.
 */
#include "scouting/rally/ScoutTouchLogTexts.h"

#include "scouting/rally/RallyTexts.h"
#include "video/VideoDurationText.h"

#include <QHash>
#include <QSet>

namespace ScoutTouchLogTexts {

namespace {
// The names go into the middle of a sentence in touchRow(), hence the lower case. A value outside
// the enum gives an empty string.
QString touchLogGuessedName(GuessedField field) {
    switch (field) {
    case GuessedField::quality:
        return QStringLiteral("quality");
    case GuessedField::player:
        return QStringLiteral("player");
    case GuessedField::pointWinner:
        return QStringLiteral("point winner");
    }
    return {};
}
} // namespace

TouchRow touchRow(const ScoutingWorkspace& workspace, const ScoutTouch& touch) {
    const MatchScoutDraft draft = workspace.draft();
    // An unset readFromVideo counts as not read from a video.
    const bool fromVideo = draft.record.readFromVideo.value_or(false);
    const bool own = touch.side == draft.record.ownSide;
    TouchRow row;
    row.code = RallyTexts::skillCode(touch.skill) + RallyTexts::qualityMark(touch, fromVideo);

    row.playerLine = workspace.teamName(touch.side);
    // A missing player is pointed out only for the own side: an own touch reads “Lions, no
    // player”, an opponent's just “Lions”. With a player it is “Lions #7”.
    if (touch.player)
        row.playerLine += QStringLiteral(" #") + QString::number(touch.player->number);
    else if (own)
        row.playerLine += QStringLiteral(", no player");

    // The home score comes first, whichever side is the own one. Set 2 at 14 to 12 without zones
    // or video time gives “Set 2 · 14:12”; zone and time join only when present, so no stray
    // separators appear.
    QStringList detail{QStringLiteral("Set ") + QString::number(touch.setNumber),
                       QString::number(touch.homeScore) + QLatin1Char(':') + QString::number(touch.awayScore)};
    if (const std::optional<QString> route = ScoutTouch::zoneText(touch.startZone, touch.endZone))
        detail << QStringLiteral("Zone ") + *route;
    // Dividing as double keeps the fraction: 83500 ms go in as 83.5 s, not 83.
    if (touch.videoTimeMs)
        detail << videoDurationText(double(*touch.videoTimeMs) / 1000.0);
    row.detailLine = detail.join(QStringLiteral(" · "));

    // The loop over *touch.guessed further down has no check of its own and relies on this one, as
    // the list is optional.
    if (RallyTexts::hasGuesses(touch)) {
        // An unknown Quality gets an instruction on what to choose, other guesses a list: with
        // quality and player guessed it reads “Uncertain: quality and player guessed”. The player
        // is asked for only when an own touch lacks one.
        if (RallyTexts::qualityUnknown(touch, fromVideo)) {
            const QString what = own && !touch.player ? QStringLiteral("its player and its Quality")
                                                      : QStringLiteral("its Quality");
            QString text = QStringLiteral("Read from the video: check team and skill, then choose ") + what +
                           QLatin1Char('.');
            if (RallyTexts::isGuessed(touch, GuessedField::pointWinner))
                text += QStringLiteral(" Its Rally’s winner is a guess.");
            row.uncertainty = text;
        } else {
            QStringList names;
            for (GuessedField field : *touch.guessed)
                names << touchLogGuessedName(field);
            row.uncertainty = QStringLiteral("Uncertain: ") + names.join(QStringLiteral(" and ")) +
                              QStringLiteral(" guessed");
        }
    }
    // Built last because it reuses playerLine, detailLine and uncertainty. Skill and quality are
    // said as words here, where the row's code has their short form.
    row.accessibleLabel = RallyTexts::skillName(touch.skill) + QStringLiteral(", ") +
                          RallyTexts::qualityWord(touch, fromVideo) + QStringLiteral(", ") + row.playerLine +
                          QStringLiteral(". ") + row.detailLine;
    if (row.uncertainty)
        row.accessibleLabel += QStringLiteral(". ") + *row.uncertainty;
    return row;
}

QString pointText(const ScoutingWorkspace& workspace, const PointWithoutTouches& point) {
    return QStringLiteral("Rally ") + QString::number(point.rallyNumber) + QStringLiteral(" of set ") +
           QString::number(point.setNumber) + QStringLiteral(" went to ") + workspace.teamName(point.winner) +
           QStringLiteral(" without Touches.");
}

// The first match wins: a point already recorded for the call, then an open question about its
// winner, then no text, then the general rule. A recorded point therefore shows even for a refused
// call. Callers must allow for the empty result.
QString failedPointText(const ScoutingWorkspace& workspace, const RallyCall& call) {
    for (const PointWithoutTouches& point : workspace.session().state().pointsWithoutTouches)
        if (point.rallyCall == call.id)
            return pointText(workspace, point);
    const std::optional<ScoutingWorkspace::WinnerQuestion> question = workspace.winnerQuestion();
    if (question && question->rallyCall == call.id)
        return QStringLiteral("Choose who won it.");
    // No rally waits for the point of words read and refused, nor of a call outside a rally.
    if (call.refused || !ScoutingWorkspace::rallyCallStandsForRally(call))
        return {};
    return QStringLiteral("Its point goes to the team that serves next.");
}

// Every case returns, so the empty status at the end is met only by a value outside the enum. In
// the waiting and applied states a note replaces the derived text; in the failed state it is added
// to it.
RallyCallStatus rallyCallStatus(const ScoutingWorkspace& workspace, const RallyCall& call) {
    switch (call.state) {
    case RallyCall::State::waiting:
        if (call.note)
            return {QStringLiteral("clock"), call.note};
        if (!workspace.needsSetup())
            return {QStringLiteral("clock"), QStringLiteral("Waiting to be sent")};
        // After a won match there is no next set to wait for.
        return {QStringLiteral("clock"), workspace.offersNextSet() ? QStringLiteral("Waits for the next set")
                                                                   : QStringLiteral("Not entered: the match is over.")};
    case RallyCall::State::sending:
        return {QString(), QStringLiteral("Turning into Touches…")};
    case RallyCall::State::answered:
        return {QStringLiteral("hourglass"), QStringLiteral("Waits for earlier Rally Calls")};
    case RallyCall::State::applied:
        // The workspace's word for what it did ("Point to Lions") or what became of it since
        // (its touches or point deleted).
        if (call.note)
            return {QStringLiteral("text.bubble"), call.note};
        // What a call that made no touch did: a point, or nothing at all.
        if (call.touchIDs.isEmpty()) {
            for (const PointWithoutTouches& point : workspace.session().state().pointsWithoutTouches)
                if (point.rallyCall == call.id)
                    return {QStringLiteral("text.bubble"), pointText(workspace, point)};
            return {QStringLiteral("text.bubble"), QStringLiteral("Nothing in it was understood: it made no Touches.")};
        }
        return {QStringLiteral("text.bubble"), std::nullopt};
    // Up to three parts joined by single spaces. Nothing adds punctuation, so a note has to bring
    // its own full stop; an empty outcome is skipped to avoid a trailing space.
    case RallyCall::State::failed: {
        QStringList parts{QStringLiteral("Couldn’t turn into Touches.")};
        if (call.note)
            parts << *call.note;
        if (const QString outcome = failedPointText(workspace, call); !outcome.isEmpty())
            parts << outcome;
        return {QStringLiteral("exclamationmark.triangle.fill"), parts.join(QLatin1Char(' '))};
    }
    }
    return {};
}

QString rallyCallAccessibleLabel(const RallyCall& call, const RallyCallStatus& status) {
    return QStringLiteral("Rally Call: ") + call.text() + QStringLiteral(". ") +
           status.text.value_or(QStringLiteral("Entered"));
}

// Requires a non-null pointer in value, which entries() provides by storing addresses of list
// elements. A default-made Entry holds a null call pointer and has no id to give.
QUuid Entry::id() const {
    if (const RallyCall* shown = call())
        return shown->id;
    return touch()->id;
}

// get_if returns the address of the stored pointer, or null when the entry holds a touch, hence
// the second step.
const RallyCall* Entry::call() const {
    const auto* shown = std::get_if<const RallyCall*>(&value);
    return shown ? *shown : nullptr;
}

const ScoutTouch* Entry::touch() const {
    const auto* shown = std::get_if<const ScoutTouch*>(&value);
    return shown ? *shown : nullptr;
}

// Goes by the ids the call holds, not by whether those touches are still in the scout; entries()
// finds that out itself through claims.
bool madeNoTouch(const RallyCall& call) {
    return call.state == RallyCall::State::applied && call.touchIDs.isEmpty();
}

// Both lists must be oldest first. Take applied calls A (touch t1), B (no touch) and C (t2, t3)
// with touches t1, t2, t3: the result is C, t3, t2, B, A, t1. B is held back until the walk
// reaches A, the claiming call said before it.
QList<Entry> entries(const QList<RallyCall>& rallyCalls, const QList<ScoutTouch>& touches) {
    QList<Entry> out;
    out.reserve(rallyCalls.size() + touches.size());
    for (qsizetype i = rallyCalls.size() - 1; i >= 0; --i)
        if (rallyCalls[i].state != RallyCall::State::applied)
            out.append({&rallyCalls[i]});
    // If two applied calls list the same touch, insert() keeps the later call's index, and the
    // earlier call claims nothing through that touch.
    QHash<QUuid, qsizetype> callOfTouch;
    for (qsizetype i = 0; i < rallyCalls.size(); ++i)
        if (rallyCalls[i].state == RallyCall::State::applied)
            for (const QUuid& id : rallyCalls[i].touchIDs)
                callOfTouch.insert(id, i);
    // Which entered calls still claim a touch of the scout: the others stand on their own.
    QList<bool> claims(rallyCalls.size(), false);
    for (const ScoutTouch& touch : touches)
        if (const auto found = callOfTouch.constFind(touch.id); found != callOfTouch.constEnd())
            claims[*found] = true;
    const auto standsAlone = [&](qsizetype index) {
        return rallyCalls[index].state == RallyCall::State::applied && !claims[index];
    };
    // Calls that stand alone stand where they were said: above the calls before them, the
    // newest of them above every touch after the last call that claims touches.
    qsizetype alone = rallyCalls.size() - 1;
    // `alone` is shared by all uses of this lambda and only moves down, so a call is looked at
    // once and cannot be added twice. An index at or above `alone` adds nothing.
    const auto aloneAfter = [&](qsizetype index) {
        for (; alone > index; --alone)
            if (standsAlone(alone))
                out.append({&rallyCalls[alone]});
    };
    // Stays -1 when no call claims a touch; all stand-alone calls then go above the touches.
    qsizetype newestClaiming = -1;
    for (qsizetype i = 0; i < rallyCalls.size(); ++i)
        if (claims[i])
            newestClaiming = i;
    aloneAfter(newestClaiming);
    // Walking backwards, the first touch met of a call is its newest, so the call goes right above
    // it, and its older touches add only themselves.
    QSet<QUuid> emitted;
    for (qsizetype i = touches.size() - 1; i >= 0; --i) {
        const ScoutTouch& touch = touches[i];
        const auto found = callOfTouch.constFind(touch.id);
        if (found != callOfTouch.constEnd()) {
            // A reference into the list, not a copy, because the entry stores its address.
            const RallyCall& call = rallyCalls[*found];
            if (!emitted.contains(call.id)) {
                emitted.insert(call.id);
                aloneAfter(*found);
                out.append({&call});
            }
        }
        out.append({&touch});
    }
    // What is left are stand-alone calls said before the claiming calls already placed; they end
    // up below the oldest touch.
    aloneAfter(-1);
    return out;
}

} // namespace ScoutTouchLogTexts
