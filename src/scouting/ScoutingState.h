#pragma once
#include "scouting/CurrentSet.h"
#include "scouting/PointWithoutTouches.h"
#include "scouting/ScoutTouch.h"
#include "scouting/ScoutingAction.h"
#include "scouting/ScoutingError.h"
#include "scouting/SetEndIssue.h"
#include "scouting/SetRules.h"
#include <QList>
#include <QMap>

// The scouting state: the result of replaying a scout's action log. The reducer
// reads nothing but the state and the action (no clock, file or network).
// Lists are implicitly shared, so a working copy costs nothing until it writes.
struct ScoutingState {
    using Roster = QMap<qint64, ScoutPlayer>;

    ScoutSide ownSide = ScoutSide::home;
    SetRules rules;
    QMap<ScoutSide, Roster> players;
    QList<ScoutTouch> touches;
    QList<ScoutSetResult> sets;
    std::optional<CurrentSet> current;
    QList<PointWithoutTouches> pointsWithoutTouches;
    QList<SetEndIssue> setEndIssues;
    // Replay flags: set by the session on its working copy for one action only.
    bool holdsSetEnd = false;
    bool replaying = false;

    ScoutingState() = default;
    ScoutingState(ScoutSide ownSide, const QList<ScoutPlayer>& roster, SetRules rules);

    bool operator==(const ScoutingState&) const = default;

    // Applies one action. On a ScoutingError the state is left as it was.
    void apply(const ScoutingAction& action);

    // The player entered under a number; any number is accepted for the opponent.
    ScoutPlayer player(qint64 number, ScoutSide side) const;

    // The predicted next touch, or none without a set in progress.
    std::optional<ScoutTouchPrediction> nextTouch() const;

    // The side that has won the match: as many finished sets as its rules need.
    std::optional<ScoutSide> matchWinner() const;
    // The next thing to do is starting a set: none is running and the match is not won.
    bool awaitsNextSet() const { return !setInProgress() && !matchWinner(); }

    // A contact that continues the play of the rally just decided rather than opening
    // the next one; it joins that rally and gives no point. After an ace, the receiver's
    // one contact; after a kill, the defenders' block touches and digs; after a stuff
    // block, the attackers' cover digs and their errors; after the losing side's
    // reception, block or dig error, the ace or kill it answered (once, unless it came
    // first) and, for a block or dig error, the defenders' other block touches and digs.
    // Nothing continues a serve error, an attack error or a point given by hand, and a
    // contact that says the other side's point never joins.
    bool joinsDecidedRally(ScoutSide side, ScoutSkill skill, ScoutQuality quality) const;
    // Whether some contact would still join the rally just decided (also when that rally
    // ended the set).
    bool decidedRallyTakesContacts() const;
    // Whether the opponent's jersey numbers are unknown in the current set: it started
    // without their lineup (placeholder players), so their touches carry no number.
    bool opponentNumbersUnknown() const;

    // Whether a set is current and has no result.
    bool setInProgress() const { return current && !current->result; }
    bool rallyIsEmpty() const { return !current || current->rallyStart >= touches.size(); }

    void checkSetEnd();
    void finishSet(ScoutSide winner, ScoutSetResult::Reason reason);

private:
    void applyStartSet(const ScoutingAction::StartSet& a);
    void applyTouch(const ScoutTouchInput& input);
    void applyAwardPoint(const ScoutingAction::AwardPoint& a);
    void applyEndSet(const ScoutingAction::EndSet& a);
    void applySubstitute(const ScoutingAction::Substitute& a);
    void applyLiberoIn(const ScoutingAction::LiberoIn& a);
    void applyLiberoOut(const ScoutingAction::LiberoOut& a);
    void applyCorrectScore(const ScoutingAction::CorrectScore& a);
    void applyCorrectRotation(const ScoutingAction::CorrectRotation& a);

    void appendToDecidedRally(const ScoutTouchInput& input);
    void pointStep(ScoutSide winner);
    void countRallyAfterHeldEnd();
    void enterPlayers(ScoutSide side, const ScoutLineup& lineup);
    CurrentSet& requireCurrent();
};
