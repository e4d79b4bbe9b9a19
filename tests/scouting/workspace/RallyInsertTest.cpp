// Rally inserts, undo and set ends replay to the same state as entering the
// same touches live.
#include "WorkspaceFixture.h"

using namespace wsfx;

namespace {

// The state without touch identifiers: what two scouts entered apart share.
QStringList insertProjection(const ScoutingState& s) {
    // Lines come in a fixed order, touches first, then sets, the current set and the set end
    // issues, so a test can compare just the leading touches with first(n). A touch without a
    // point winner ends in w-1. Players are not part of a line; describe() shows them, as in
    // Ra12!.
    QStringList out;
    for (const auto& t : s.touches)
        out.append(QStringLiteral("%1.%2 %3%4 q%5 %6:%7 srv%8 rot%9/%10 w%11")
                       .arg(t.setNumber)
                       .arg(t.rallyNumber)
                       .arg(int(t.side))
                       .arg(int(t.skill))
                       .arg(int(t.quality))
                       .arg(t.homeScore)
                       .arg(t.awayScore)
                       .arg(int(t.servingSide))
                       .arg(t.homeRotation)
                       .arg(t.awayRotation)
                       .arg(t.pointWinner ? int(*t.pointWinner) : -1));
    for (const auto& set : s.sets)
        out.append(QStringLiteral("set %1 %2:%3").arg(set.number).arg(set.homeScore).arg(set.awayScore));
    if (s.current)
        out.append(QStringLiteral("now %1:%2 r%3 srv%4").arg(s.current->homeScore).arg(s.current->awayScore)
                       .arg(s.current->rallyNumber).arg(int(s.current->servingSide)));
    for (const auto& issue : s.setEndIssues)
        out.append(setEndIssueMessage(issue));
    return out;
}

// The index starts at 0 and runs on across rallies: after live() without the set, 0 to 2 are rally
// 1 and 3 to 5 are rally 2. It must be in range, as QList::at requires.
QUuid insertTouchAt(const ScoutingWorkspace& ws, qsizetype i) {
    return ws.session().state().touches.at(i).id;
}

} // namespace

class RallyInsertTest : public WorkspaceTest {
protected:
    // Rally 1: own serve, opponent reception, set and kill; rally 2: opponent serve,
    // own reception and kill.
    void live(ScoutingWorkspace& ws, bool withSet) {
        // Quality and confirm are enough for the first touch: the started workspace already offers
        // the serve of home's player 1, which the logs below show as Sh1!.
        ws.input(ScoutingInput::quality(ScoutQuality::ok));
        ws.input(ScoutingInput::confirm());
        enter(ws, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok);
        if (withSet)
            enter(ws, ScoutSide::away, ScoutSkill::set, 11, ScoutQuality::positive);
        // A perfect attack decides the rally by itself, so the log gets no pt: entry here and the
        // next touch is already rally 2's serve.
        enter(ws, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::perfect);
        enter(ws, ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::ok);
        enter(ws, ScoutSide::home, ScoutSkill::reception, 2, ScoutQuality::positive);
        enter(ws, ScoutSide::home, ScoutSkill::attack, 3, ScoutQuality::perfect);
        ASSERT_EQ(ws.failure(), std::nullopt);
    }
};

// Two workspaces run the same script, one with the set and one without. Adding the set afterwards
// must give the same log and the same replayed scores, rotations and servers.
TEST_F(RallyInsertTest, ForgottenTouchInsertedReplaysLikeEnteredLive) {
    auto entered = started();
    live(*entered, true);
    auto inserted = started();
    live(*inserted, false);

    inserted->startRallyInsert(insertTouchAt(*inserted, 1));
    ASSERT_TRUE(inserted->rallyInsert());
    // The 3 matches the touches of rally 2. The attack that still follows in rally 1 is not
    // counted.
    EXPECT_EQ(inserted->rallyInsert()->later, 3);
    // Compared by address: while the insert is open, entries must go to the very session the
    // insert owns, not to an equal one.
    EXPECT_EQ(&inserted->entrySession(), inserted->rallyInsert()->entry.get());
    // A point for a rally that has its winner is refused.
    inserted->awardPoint(ScoutSide::home);
    EXPECT_EQ(inserted->failure(), QStringLiteral("Rally 1 has its winner. Correct its deciding Touch to change it."));
    enter(*inserted, ScoutSide::away, ScoutSkill::set, 11, ScoutQuality::positive);
    ASSERT_EQ(inserted->failure(), std::nullopt);
    // Rally 1 was already decided by its attack, so the added set does not close the insert; it
    // stays open until it is told to finish.
    inserted->rallyInsertDone();
    EXPECT_FALSE(inserted->rallyInsert());

    // The log check covers order and players, the projection covers what replay works out from
    // them. Whole states can't be compared here, because touches entered in two workspaces have
    // different ids.
    EXPECT_EQ(describe(inserted->session().actions()), describe(entered->session().actions()));
    EXPECT_EQ(insertProjection(inserted->session().state()), insertProjection(entered->session().state()));
    // Each step was saved: the file alone gives the same state.
    auto reopened = open(stored(inserted->draft()));
    EXPECT_EQ(reopened->session().state(), inserted->session().state());

    // Undo right after closing reopens the insert and takes its step back.
    ASSERT_TRUE(inserted->canReopenRallyInsert());
    // One undo does two things here: it opens the closed insert again and removes the set, which
    // leaves the log as live() without the set wrote it.
    inserted->input(ScoutingInput::undo());
    EXPECT_TRUE(inserted->rallyInsert());
    EXPECT_EQ(describe(inserted->session().actions()), "set Sh1! Ra12! Aa14# Sa11! Rh2+ Ah3#");
    // The insert's undo stops at its own first touch. It must not go on to take back Ah3#, the
    // last touch of the log.
    inserted->input(ScoutingInput::undo());
    EXPECT_EQ(inserted->failure(), QStringLiteral("Nothing added to this Rally yet."));
}

// The insert starts behind the serve while the reception already follows it, so new touches have
// to land between the two, and undo has to remove them without reaching the reception.
TEST_F(RallyInsertTest, InsertIntoTheOpenRallyAndThreeUndos) {
    auto ws = started();
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    enter(*ws, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok);
    const QList<ScoutingAction> before = ws->session().actions();
    ws->startRallyInsert(insertTouchAt(*ws, 0));
    ASSERT_EQ(ws->rallyInsert()->later, 0);
    // Entry n is the log after n digs, so entry 0 is the log with the insert open and nothing
    // added.
    QList<QList<ScoutingAction>> logs{ws->session().actions()};
    for (qint64 player : {2, 3, 4}) {
        enter(*ws, ScoutSide::home, ScoutSkill::dig, player, ScoutQuality::ok);
        ASSERT_EQ(ws->failure(), std::nullopt);
        logs.append(ws->session().actions());
    }
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Dh2! Dh3! Dh4! Ra12!");
    // Three digs give four logs. The first undo must bring back logs 2, with two digs left, and
    // the last one logs 0.
    for (int i = 2; i >= 0; --i) {
        ws->input(ScoutingInput::undo());
        EXPECT_EQ(ws->session().actions(), logs.at(i)) << i;
    }
    // logs 0 was taken after the insert was opened, so this also shows that opening an insert
    // writes nothing to the log.
    EXPECT_EQ(ws->session().actions(), before);
    ws->input(ScoutingInput::undo());
    EXPECT_EQ(ws->failure(), QStringLiteral("Nothing added to this Rally yet."));
    // A point inside an insert into the open rally lands after the inserted touches.
    enter(*ws, ScoutSide::home, ScoutSkill::dig, 5, ScoutQuality::ok);
    ws->awardPoint(ScoutSide::home);
    // The point decides the open rally, so the insert ends without rallyInsertDone().
    EXPECT_FALSE(ws->rallyInsert());
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Dh5! pt:h Ra12!");
}

// The insert may take back its own steps only while the log is as it left it. After a change from
// elsewhere, undo is refused even though a set was added.
TEST_F(RallyInsertTest, UndoAfterAnotherChangeTakesNothingBack) {
    auto ws = started();
    live(*ws, false);
    ws->startRallyInsert(insertTouchAt(*ws, 1));
    enter(*ws, ScoutSide::away, ScoutSkill::set, 11, ScoutQuality::positive);
    ws->appendPoint(ScoutSide::home); // another surface changes the log
    // Taken after the outside point, so the last check shows that undo removed neither that point
    // nor the inserted set.
    const QList<ScoutingAction> changed = ws->session().actions();
    ws->input(ScoutingInput::undo());
    EXPECT_EQ(ws->failure(), QStringLiteral("Nothing added to this Rally yet."));
    EXPECT_EQ(ws->session().actions(), changed);
}

// Lowering the deciding attack from perfect to positive leaves rally 1 without a touch that wins
// it. The old winner is kept as a held point, so rally 2 still replays from the same score until
// the scout settles rally 1.
TEST_F(RallyInsertTest, EditedDecidingTouchHoldsTheWinnerUntilTheRallyIsEntered) {
    auto ws = started();
    live(*ws, false);
    const QUuid kill = insertTouchAt(*ws, 2);
    ws->editTouch(kill);
    ASSERT_TRUE(ws->touchEdit());
    ws->input(ScoutingInput::quality(ScoutQuality::positive));
    ws->input(ScoutingInput::confirm());
    ASSERT_EQ(ws->failure(), std::nullopt);
    // Confirming the edit opens the insert by itself; startRallyInsert() is not called.
    ASSERT_TRUE(ws->rallyInsert());
    EXPECT_TRUE(ws->rallyInsert()->holdsPoint);
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12! Aa14+ pt:a Sa11! Rh2+ Ah3#");

    // Done asks who won; the answer replaces the held point and ends the insert.
    ws->rallyInsertDone();
    ASSERT_TRUE(ws->rallyInsertWinnerQuestion());
    EXPECT_EQ(ws->rallyInsertWinnerQuestion()->rallyNumber, 1);
    EXPECT_EQ(ws->rallyInsertWinnerQuestion()->rallyCall, std::nullopt);
    // Unlike in the first test, a point is accepted for this earlier rally, because its winner is
    // merely held and not decided by a touch.
    ws->awardPoint(ScoutSide::home);
    EXPECT_FALSE(ws->rallyInsert());
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12! Aa14+ pt:h Sa11! Rh2+ Ah3#");
    // Home now has rally 1 through pt:h and rally 2 through Ah3#, hence 2:0 with rally 3 next.
    // With the held pt:a it would be 1:1.
    EXPECT_EQ(score(*ws), "2:0 r3");
}

// Here the scout finishes the reopened rally with touches instead of naming a winner. Ah4# decides
// it for home, so the held pt:a has to go, or the rally would have two winners.
TEST_F(RallyInsertTest, DecidingTouchInsideAHoldingInsertDropsTheHeldPoint) {
    auto entered = started();
    entered->input(ScoutingInput::quality(ScoutQuality::ok));
    entered->input(ScoutingInput::confirm());
    enter(*entered, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok);
    enter(*entered, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::positive);
    enter(*entered, ScoutSide::home, ScoutSkill::dig, 5, ScoutQuality::ok);
    enter(*entered, ScoutSide::home, ScoutSkill::attack, 4, ScoutQuality::perfect);
    enter(*entered, ScoutSide::home, ScoutSkill::serve, 1, ScoutQuality::error);

    auto ws = started();
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    enter(*ws, ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok);
    enter(*ws, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::perfect);
    enter(*ws, ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::error);
    ws->editTouch(insertTouchAt(*ws, 2));
    ws->input(ScoutingInput::quality(ScoutQuality::positive));
    ws->input(ScoutingInput::confirm());
    ASSERT_TRUE(ws->rallyInsert());
    enter(*ws, ScoutSide::home, ScoutSkill::dig, 5, ScoutQuality::ok);
    enter(*ws, ScoutSide::home, ScoutSkill::attack, 4, ScoutQuality::perfect);
    // The deciding touch closes a holding insert at once, with no question about the winner.
    EXPECT_FALSE(ws->rallyInsert());
    // The rally after it moves with the replay: now home serves it.
    ASSERT_EQ(ws->failure(), std::nullopt);
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12! Aa14+ Dh5! Ah4# Sa11=");
    // The first five lines are the touches of rally 1. The sixth is left out because the scripts
    // differ there: home's serve error in one, away's in the other.
    EXPECT_EQ(insertProjection(ws->session().state()).first(5), insertProjection(entered->session().state()).first(5));
}

TEST_F(RallyInsertTest, LeavingAHoldingInsertKeepsTheWinnerAsAGuess) {
    auto ws = started();
    live(*ws, false);
    ws->editTouch(insertTouchAt(*ws, 2));
    ws->input(ScoutingInput::quality(ScoutQuality::positive));
    ws->input(ScoutingInput::confirm());
    ASSERT_TRUE(ws->rallyInsert());
    // Unlike rallyInsertDone(), this leaves without asking who won. The held pt:a stays in the
    // log, and the edited attack gets a question mark and counts as uncertain.
    ws->finishRallyInsert();
    EXPECT_FALSE(ws->rallyInsert());
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12! Aa14+? pt:a Sa11! Rh2+ Ah3#");
    EXPECT_EQ(ws->uncertainTouches().size(), 1);
}

TEST_F(RallyInsertTest, SetEndsReplayLikeLive) {
    auto ws = started();
    ws->correctScore(24, 10, ScoutSide::home);
    // From 24:10 this point makes it 25:10, which ends a normal set by the rules; the next one is
    // played beyond that.
    ws->awardPoint(ScoutSide::home);
    ws->awardPoint(ScoutSide::home); // a rally after the set's end by the rules
    ws->endSet(ScoutSide::home);
    ws->startSet({1, 2, 3, 4, 5, 6}, {}, ws->suggestedFirstServer());
    ws->correctScore(10, 12, std::nullopt);
    ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home); // ended early
    // Taking steps back before the last point means the saved log has been shortened as well as
    // extended, and it must still replay to the state on screen.
    ws->undo();
    ws->undo();
    ws->awardPoint(ScoutSide::away);
    auto reopened = open(stored(ws->draft()));
    EXPECT_EQ(reopened->session().state(), ws->session().state());
    EXPECT_EQ(insertProjection(reopened->session().state()), insertProjection(ws->session().state()));
}
