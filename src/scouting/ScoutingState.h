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

    void pointStep(ScoutSide winner);
    void countRallyAfterHeldEnd();
    void enterPlayers(ScoutSide side, const ScoutLineup& lineup);
    CurrentSet& requireCurrent();
};
