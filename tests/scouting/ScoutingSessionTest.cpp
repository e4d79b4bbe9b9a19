/*
 * Exercises a ScoutingSession from the outside: actions go into its log by append, rebuild or one
 * of the editing calls, and the checks read back the state, the proposed next touch, the typed
 * digits and the signals that follow. Most tests first lay down a whole log with rebuild, then
 * make one edit and look at the log by index, so positions count from the opening startSet at 0.
 * Refusals run through a shared helper that also compares the session before and after. The last
 * test follows the touch revisions, where each step builds on the log the one before it left.
 */
#include "scouting/ScoutingSession.h"
#include "ScoutFixtures.h"
#include <QSignalSpy>
#include <memory>

using namespace scoutfx;
using Act = ScoutingAction;
using E = ScoutingError;

namespace {

// The test framework builds a new fixture for each test, so neither the log nor the id counter
// carries over. The order of the members matters: nextId has to be set before session, whose id
// callback reads it, and session is destroyed first, so the callback cannot outlive the counter.
struct SessionFixture : testing::Test {
    int nextId = 100;
    std::unique_ptr<ScoutingSession> session = make(fresh());

    // The callback captures the fixture, so a second session made here draws from the same counter
    // and the two cannot be handed the same id. The first id drawn is 101, above the small ids the
    // tests write by hand.
    std::unique_ptr<ScoutingSession> make(ScoutingState initial) {
        return std::make_unique<ScoutingSession>(std::move(initial), [this] { return touchId(++nextId); });
    }

    // What a refused call must leave alone. The defaulted comparison goes field by field, so a
    // half-typed jersey number counts as much as the log. Signals, step and touch revisions are
    // not part of it.
    struct Snapshot {
        ScoutingState state;
        QList<ScoutingAction> actions;
        PendingTouch pending;
        QString digits;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        return {session->state(), session->actions(), session->pending(), session->jerseyDigits()};
    }

    // Gives back the error if f throws a ScoutingError, and nullopt if f returns normally. The
    // comparison runs only on the error path, so nullopt says that the call went through and may
    // well have changed the session. Exceptions of other types pass straight on to the test.
    template <class F> std::optional<ScoutingError> refused(F&& f) {
        const Snapshot before = snapshot();
        try {
            f();
        } catch (const ScoutingError& e) {
            EXPECT_EQ(snapshot(), before) << "a failed operation changed the session";
            return e;
        }
        return std::nullopt;
    }
};

TEST_F(SessionFixture, StartsFromTheInitialStateWithTheOwnSideServing) {
    EXPECT_EQ(session->state(), session->initial());
    EXPECT_TRUE(session->actions().isEmpty());
    // Without a running set there is no lineup to propose a server from, so the player stays empty
    // while side and skill are already filled in.
    EXPECT_EQ(session->pending(), (PendingTouch{H, std::nullopt, ScoutSkill::serve, {}, {}, {}, false}));
    EXPECT_EQ(session->step(), ScoutingStep::setup);
}

TEST_F(SessionFixture, UndoOnAnEmptyLogChangesNothing) {
    // The spy shows that undo on an empty log stays silent, beyond just returning false.
    QSignalSpy spy(session.get(), &ScoutingSession::actionsChanged);
    EXPECT_FALSE(session->undo());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SessionFixture, UndoRestoresThePreviousLogAndState) {
    session->append(startSet());
    const Snapshot afterStart = snapshot();
    // A serve error by the home side scores for the other side at once, with no awardPoint in the
    // log. Undo therefore has to take back a score as well as a touch, and the snapshot also
    // covers the proposed entry.
    session->append(touch(1, H, "S="));
    EXPECT_EQ(session->state().current->awayScore, 1);
    EXPECT_TRUE(session->undo());
    EXPECT_EQ(snapshot(), afterStart);
}

TEST_F(SessionFixture, RefusedAppendChangesNothingAndRethrows) {
    session->append(startSet());
    session->input(ScoutingInput::digit(4)); // something being entered
    // This call succeeds, which is what nullopt means here. It ends the set, and that is why the
    // touch further down is refused with setOver; the libero entry before it still answers with
    // its own error.
    EXPECT_EQ(refused([&] { session->append(Act::endSet(H)); }), std::nullopt);
    EXPECT_EQ(refused([&] { session->append(Act::liberoIn(H, {20, {}}, 1)); }), E::invalidLibero());
    EXPECT_EQ(refused([&] { session->append(touch(1, H, "S+")); }), E::setOver());
}

TEST_F(SessionFixture, RebuildThatFailsKeepsThePreviousLog) {
    session->append(startSet());
    // The first two actions replay well and the third fails, as no libero is on court. The error
    // must not leave the session with the two that worked: a rebuild takes over the whole log or
    // none of it.
    EXPECT_EQ(refused([&] {
                  session->rebuild({startSet(), touch(1, H, "S+"), Act::liberoOut(H), touch(2, A, "R+")});
              }),
              E::invalidLibero());
    // The count must lie between 0 and the length of the log: 2 is too many for one action, and -1
    // is below the range. Both raise a standard exception instead of a ScoutingError, so the
    // refused helper would not catch them.
    EXPECT_THROW(session->rebuild({startSet()}, 2), std::out_of_range);
    EXPECT_THROW(session->rebuild({startSet()}, -1), std::out_of_range);
    EXPECT_EQ(session->actions().size(), 1);
}

TEST_F(SessionFixture, RebuildWithACountStillLooksAheadOverTheDroppedActions) {
    const QList<Act> log{startSet(), Act::correctScore(25, 23), touch(1, H, "S+"), Act::awardPoint(H),
                         touch(2, A, "S+")};
    // Keeps the first two actions but judges them with all five in view. At 25:23 the set would
    // end, yet a touch, a point and another touch follow in the part that is cut off, so the
    // result stays open and an issue is recorded instead.
    session->rebuild(log, 2);
    EXPECT_EQ(session->actions(), log.first(2));
    // Play goes on in the dropped part, so the set end stays held.
    EXPECT_FALSE(session->state().current->result);
    EXPECT_EQ(session->state().setEndIssues,
              (QList<SetEndIssue>{{1, 25, 23, SetEndIssue::Kind::ralliesAfterEnd(0), 1}}));
    // The same two actions without a tail: nothing holds the set open any more, and 25:23 ends it.
    session->rebuild(log.first(2));
    EXPECT_TRUE(session->state().current->result);
}

// Each answer tells whether a touch, an unheld point or an endSet still comes after that action
// and before the next startSet. A held point does not count, so a touch followed only by one gives
// false, while the same place before an unheld point gives true. Corrections, substitutions and
// libero changes are looked past. The last action has nothing after it and gives false.
TEST(ScoutingSessionLookAhead, OnlyRallyActivityOfTheSameSetHolds) {
    struct Row {
        const char* name;
        QList<Act> log;
        QList<bool> holds;
    } rows[] = {
        {"ends in a touch", {startSet(), touch(1, H, "S+")}, {true, false}},
        {"touch then held point", {touch(1, H, "S+"), Act::awardPoint(H, {}, true)}, {false, false}},
        {"touch, substitution, touch",
         {touch(1, H, "S+"), Act::substitute(H, 1, {9, {}}), touch(2, A, "R+")},
         {true, true, false}},
        {"point then next set", {Act::awardPoint(H), startSet(), touch(1, H, "S+")}, {false, true, false}},
        {"corrections then end",
         {Act::correctScore(1, 1), Act::liberoOut(A), Act::endSet(H)},
         {true, true, false}},
        {"unheld point", {Act::correctScore(1, 1), Act::awardPoint(A, {}, false)}, {true, false}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ScoutingSession::lookAhead(r.log), r.holds) << r.name;
}

TEST_F(SessionFixture, EndSetWithoutAWinnerTakesTheLeader) {
    EXPECT_EQ(refused([&] { session->endSet(std::nullopt); }), E::noActiveSet());
    // At 20:20 nobody leads, so no winner can be worked out and the caller has to name one.
    session->rebuild(QList<Act>{startSet()} + score(20, 20));
    EXPECT_EQ(refused([&] { session->endSet(std::nullopt); }), E::winnerRequired());
    // From 23:24 one more away point makes 23:25, which closes the set without endSet. The case
    // below therefore uses 2:5, a score that leaves the set running.
    session->rebuild(QList<Act>{startSet()} + score(23, 24) + points(A, 1));
    ASSERT_TRUE(session->state().current->result); // 23:25 ended by the rules
    session->rebuild(QList<Act>{startSet()} + score(2, 5));
    session->endSet(std::nullopt);
    // The winner found from the score is written into the action, so the log itself names the away
    // side and a replay need not work it out again.
    EXPECT_EQ(session->actions().last(), Act::endSet(A));
    EXPECT_EQ(session->state().sets.last().winner, A);
}

TEST_F(SessionFixture, PlayersResolvesNumbersPerSide) {
    // Away numbers are taken as they come and get no id, even 99. Home numbers are looked up and
    // come back with the id of the member who wears them.
    EXPECT_EQ(session->players({12, 99}, A), (QList<ScoutPlayer>{{12, {}}, {99, {}}}));
    EXPECT_EQ(session->players({12}, H), (QList<ScoutPlayer>{{12, QStringLiteral("member-12")}}));
    try {
        // Both 77 and 78 are unknown; the error names the first of them in the order asked.
        session->players({1, 77, 78}, H);
        FAIL();
    } catch (const ScoutingError& e) {
        EXPECT_EQ(e, E::unknownPlayer(77));
    }
}

TEST_F(SessionFixture, CorrectRotationAppendsTheResolvedLineup) {
    session->append(startSet());
    // The numbers are resolved to players before the action is logged, so one unknown home number,
    // 66 below, refuses the whole correction and the lineup stays as it was.
    session->correctRotation(A, {31, 32, 33, 34, 35, 36}, 3);
    EXPECT_EQ(numbers(session->state().current->away.lineup), (QList<qint64>{31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(session->state().current->away.rotation, 3);
    EXPECT_EQ(refused([&] {
                  session->correctRotation(H, {1, 2, 3, 4, 5, 66}, std::nullopt);
              }),
              E::unknownPlayer(66));
}

TEST_F(SessionFixture, FixLineupGoesBeforeTheRallyAndReplacesAnEarlierFix) {
    session->rebuild(
        {startSet(), touch(1, H, "S+"), Act::awardPoint(H), touch(2, H, "S+"), touch(3, A, "R+")});
    // Touch 3 is the second touch of its rally, which starts at index 3 with touch 2. The
    // correction goes in at that index, ahead of both, because the lineup must already hold when
    // the rally is replayed. The log grows from 5 to 6 actions.
    session->fixLineup(touchId(3), A, {21, 22, 23, 24, 25, 26});
    auto log = session->actions();
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log.at(3).is<Act::CorrectRotation>());
    EXPECT_EQ(session->state().touches.at(2).side, A);
    // This names the other touch of the same rally. The correction already in front of it is
    // replaced, so the size stays 6 and index 3 holds the new order.
    session->fixLineup(touchId(2), A, {26, 25, 24, 23, 22, 21});
    log = session->actions();
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(numbers(log.at(3).as<Act::CorrectRotation>()->lineup), (QList<qint64>{26, 25, 24, 23, 22, 21}));
    // The touch is looked up before the lineup is judged: the empty lineup does not change the
    // answer.
    EXPECT_EQ(refused([&] { session->fixLineup(touchId(99), A, {}); }), E::touchNotFound());
}

TEST_F(SessionFixture, GuessesAreConfirmedClearedAndRecomputed) {
    // Two touches with open guesses: the home serve has no player, and the away reception leaves
    // its rally to a held point, so the winner is a guess too.
    ScoutTouchInput guessedHome = input(1, H, "S!");
    guessedHome.guessed = QList{GuessedField::quality, GuessedField::player};
    ScoutTouchInput guessedAway = input(2, A, "R!");
    guessedAway.guessed = QList{GuessedField::quality, GuessedField::pointWinner};
    session->rebuild(
        {startSet(), Act::touch(guessedHome), Act::touch(guessedAway), Act::awardPoint(A, {}, true)});

    EXPECT_EQ(refused([&] { session->confirmTouch(touchId(1)); }), E::missingPlayer());
    // The quality guess is dropped, but the player guess outlasts the clearing, since the touch
    // still names nobody, as the refusal above shows.
    session->clearGuesses(touchId(1), true);
    EXPECT_EQ(session->state().touches.at(0).guessed, QList{GuessedField::player});

    session->clearGuesses(touchId(2), true);
    EXPECT_EQ(session->state().touches.at(1).guessed, QList{GuessedField::pointWinner});
    // An error decides the rally itself, so no winner stays guessed.
    session->editTouch(touchId(2), true, [](ScoutTouchInput& in) { in.quality = ScoutQuality::error; });
    EXPECT_EQ(session->state().touches.at(1).guessed, std::nullopt);
    EXPECT_EQ(session->state().touches.at(1).quality, ScoutQuality::error);

    // Once a player is filled in, the confirmation that was refused before goes through. It leaves
    // the guesses absent, not as an empty list, and the two do not compare equal.
    session->editTouch(touchId(1), false, [](ScoutTouchInput& in) { in.player = ScoutPlayer{3, {}}; });
    session->confirmTouch(touchId(1));
    EXPECT_EQ(session->state().touches.at(0).guessed, std::nullopt);
    EXPECT_EQ(refused([&] { session->confirmTouch(touchId(9)); }), E::touchNotFound());
}

TEST_F(SessionFixture, SetRallyWinnerChangesTheRallysPointOrAddsAHeldOne) {
    session->rebuild({startSet(), touch(1, H, "S+"), touch(2, A, "R+"), Act::substitute(H, 2, {9, {}}),
                      Act::awardPoint(A), touch(3, A, "S+")});
    // The rally's point sits at index 4, behind a substitution. The search passes over that and
    // changes the point in place, so the log keeps its length. The winner then shows on the
    // rally's touches as well, here on its first.
    session->setRallyWinner(touchId(1), H);
    EXPECT_EQ(session->actions().at(4), Act::awardPoint(H));
    EXPECT_EQ(session->state().touches.at(0).pointWinner, H);

    // No point follows the rally: a held one is added after its last touch.
    session->rebuild({startSet(), touch(1, H, "S+"), touch(2, A, "R+"), touch(3, A, "A+")});
    session->setRallyWinner(touchId(1), A);
    EXPECT_EQ(session->actions().at(4), Act::awardPoint(A, std::nullopt, true));
    EXPECT_EQ(session->state().touches.at(2).pointWinner, A);
    EXPECT_EQ(session->state().current->awayScore, 1);

    // The next rally's touch follows directly: the held point goes in between.
    session->rebuild({startSet(), touch(1, H, "S="), touch(2, A, "S+")});
    // The serve error already closes the first rally, so touch 2 belongs to the next one. The held
    // point goes in at index 2, pushing touch 2 to index 3, and must not start another rally:
    // touch 2 stays in rally 2.
    session->setRallyWinner(touchId(1), H);
    EXPECT_EQ(session->actions().at(2), Act::awardPoint(H, std::nullopt, true));
    EXPECT_EQ(session->state().touches.at(1).rallyNumber, 2);
}

TEST_F(SessionFixture, SetSideMovesATouchAndMarksTheOwnPlayerAsGuessed) {
    session->rebuild({startSet(), touch(1, A, "S+", 11), touch(2, H, "R+", 2)});
    const Snapshot before = snapshot();
    // The touch is already on the away side, so nothing may change, not even its player.
    session->setSide(A, touchId(1));
    EXPECT_EQ(snapshot(), before);
    // Number 11 belongs to the away side and cannot be carried over. The home side needs a known
    // player, so the field is emptied and marked as a guess to be filled in. Moving the touch back
    // takes the mark away.
    session->setSide(H, touchId(1));
    const ScoutTouch t = session->state().touches.at(0);
    EXPECT_EQ(t.side, H);
    EXPECT_EQ(t.player, std::nullopt);
    EXPECT_EQ(t.guessed, QList{GuessedField::player});
    session->setSide(A, touchId(1));
    EXPECT_EQ(session->state().touches.at(0).guessed, std::nullopt);
}

TEST_F(SessionFixture, DeletingTouches) {
    session->rebuild({startSet(), touch(1, H, "S+"), touch(2, A, "R+"), touch(3, A, "E+")});
    session->deleteTouch(touchId(2));
    EXPECT_EQ(session->state().touches.size(), 2);
    EXPECT_EQ(refused([&] { session->deleteTouch(touchId(2)); }), E::touchNotFound());
    // Unknown ids are passed over as long as at least one id is found. Here neither is, so the
    // call is refused; in the next call 8 is unknown, but 1 and 3 are found and deleted.
    EXPECT_EQ(refused([&] { session->deleteTouches({touchId(7), touchId(8)}); }), E::touchNotFound());
    session->deleteTouches({touchId(1), touchId(3), touchId(8)});
    EXPECT_TRUE(session->state().touches.isEmpty());
}

// A held point belongs to the rally before it. If it stayed after its last touch was deleted, the
// home side would keep a point for a rally that is gone. The second rally still has its touch, so
// its away point stays.
TEST_F(SessionFixture, HeldPointsVanishWithTheirRallysTouches) {
    session->rebuild({startSet(), touch(1, H, "S!"), Act::awardPoint(H, {}, true), touch(2, H, "S!"),
                      Act::awardPoint(A, {}, true)});
    session->deleteTouches({touchId(1)});
    EXPECT_EQ(session->state().current->homeScore, 0);
    EXPECT_EQ(session->state().current->awayScore, 1);
}

TEST_F(SessionFixture, ReplaceActionEntersTheReplacementOnAScratchSession) {
    session->rebuild({startSet(), touch(1, H, "S+"), touch(2, A, "R+"), Act::awardPoint(A)});
    QList<Act> seen;
    // The scratch session holds the log up to the first match, here startSet and touch 1. What the
    // body appends takes the place of the matched action, and the rest of the log, the away point,
    // is replayed behind it. The touches end up as 1, 5 and 6.
    session->replaceAction(
        [](const Act& a) { return a.is<Act::Touch>() && a.as<Act::Touch>()->input.id == touchId(2); },
        [&](ScoutingSession& scratch, const QList<Act>& matched) {
            // Copied out so that it can be checked once the call is over.
            seen = matched;
            EXPECT_EQ(scratch.actions().size(), 2);
            scratch.append(touch(5, A, "R-"));
            scratch.append(touch(6, A, "E+"));
        });
    EXPECT_EQ(seen.size(), 1);
    ASSERT_EQ(session->state().touches.size(), 3);
    EXPECT_EQ(session->state().touches.at(2).id, touchId(6));
    EXPECT_EQ(session->state().current->awayScore, 1);

    // A predicate that matches nothing is refused with touchNotFound, whatever kind of action it
    // looked for.
    EXPECT_EQ(refused([&] { session->removeActions([](const Act& a) { return a.is<Act::LiberoIn>(); }); }),
              E::touchNotFound());
    session->removeActions([](const Act& a) { return a.is<Act::AwardPoint>(); });
    EXPECT_EQ(session->state().current->awayScore, 0);
    // A failing body leaves the session as it was.
    EXPECT_EQ(refused([&] {
                  // The error comes from the scratch session inside the body, so the real session
                  // has not been touched when it passes through.
                  session->replaceAction(
                      [](const Act& a) { return a.is<Act::Touch>(); },
                      [](ScoutingSession& s, const QList<Act>&) { s.append(Act::liberoOut(H)); });
              }),
              E::invalidLibero());
}

TEST_F(SessionFixture, InsertClosesAnOpenRallyOnlyWhenSomethingFollows) {
    session->rebuild(
        {startSet(), touch(1, H, "S+"), Act::awardPoint(H), touch(2, H, "S+"), Act::awardPoint(A)});
    // Head: the log up to the first point plus an inserted open rally; keep the last two actions.
    const QList<Act> head{startSet(), touch(1, H, "S+"), Act::awardPoint(H), touch(7, H, "S-"),
                          touch(8, A, "R+")};
    // The inserted rally has no point yet, and the kept serve would be read as part of it. An away
    // point is put in between: 5 actions in the head, 1 point and 2 kept make 8. Away scores with
    // that point and with the kept one, which gives 2.
    EXPECT_TRUE(session->insert(head, 2, A));
    EXPECT_EQ(session->actions().size(), 8);
    EXPECT_EQ(session->actions().at(5), Act::awardPoint(A));
    EXPECT_EQ(session->state().current->awayScore, 2);

    // With nothing kept behind it the rally may stay open. No point is added, the result is false,
    // and the log is exactly the head.
    EXPECT_FALSE(session->insert(head, 0, A));
    EXPECT_EQ(session->actions(), head);
}

TEST_F(SessionFixture, CurrentSetBeforeATouchAndActionsAfterItsRally) {
    session->rebuild(
        {startSet(), touch(1, H, "S+"), touch(2, A, "R+"), Act::awardPoint(A), touch(3, A, "S=")});
    // This is the set as it stood just before touch 3: the away point has been counted and has
    // brought the serve to the away side, but the serve error has not been replayed.
    const auto before = session->currentSet(touchId(3));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->awayScore, 1);
    EXPECT_EQ(before->servingSide, A);
    EXPECT_FALSE(session->currentSet(touchId(9)));
    EXPECT_EQ(session->actionsAfterRally(touchId(1)), 1); // the point closes it, one action follows
    EXPECT_EQ(session->actionsAfterRally(touchId(3)), 0); // its own error closes it
    // An unknown touch gives nullopt, which keeps it apart from a rally that is simply the last
    // one and gives 0.
    EXPECT_EQ(session->actionsAfterRally(touchId(9)), std::nullopt);
}

TEST_F(SessionFixture, EveryLogChangeReplacesThePendingTouchWhileASetRuns) {
    session->input(ScoutingInput::side(A));
    session->input(ScoutingInput::quality(ScoutQuality::ok));
    session->rebuild({}); // no set: the entry keeps what was typed
    EXPECT_EQ(session->pending().side, A);
    EXPECT_EQ(session->pending().quality, ScoutQuality::ok);

    session->append(startSet());
    // The new proposal replaces the away side and the quality typed earlier: home serves, and its
    // server, number 1, is filled in as a prediction.
    EXPECT_EQ(session->pending(), (PendingTouch{H, ScoutPlayer{1, {}}, ScoutSkill::serve, {}, {}, {}, true}));
    session->input(ScoutingInput::digit(4));
    EXPECT_EQ(session->jerseyDigits(), "4");
    // The substitution is on the away side and leaves the home server alone, yet the half-typed 4
    // is dropped, because any change of the log starts the entry afresh.
    session->append(Act::substitute(A, 11, {30, {}}));
    EXPECT_EQ(session->jerseyDigits(), "");
    EXPECT_EQ(session->pending().player, (ScoutPlayer{1, {}}));
}

TEST_F(SessionFixture, EqualReplaysNotifyNobody) {
    session->rebuild({startSet(), touch(1, H, "S+")});
    // The spies are attached after the first rebuild, so its signals are not counted. A sum of 0
    // below means that each of the three stayed silent; the append after it must fire each exactly
    // once.
    QSignalSpy state(session.get(), &ScoutingSession::stateChanged);
    QSignalSpy actions(session.get(), &ScoutingSession::actionsChanged);
    QSignalSpy pending(session.get(), &ScoutingSession::pendingChanged);
    session->rebuild(session->actions());
    EXPECT_EQ(state.count() + actions.count() + pending.count(), 0);
    session->append(touch(2, A, "R+"));
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(pending.count(), 1);
}

TEST_F(SessionFixture, VideoPlaceholdersAreNeverProposedAsServer) {
    // Negative numbers stand for players not yet known. Proposing one as server would put a
    // placeholder into the touch, so the player stays open and the entry asks for it.
    session->append(Act::startSet(lineup({-1, -2, -3, -4, -5, -6}), lineup({-1, -2, -3, -4, -5, -6}), H));
    EXPECT_EQ(session->pending().player, std::nullopt);
    EXPECT_FALSE(session->pending().playerIsPredicted);
    EXPECT_EQ(session->step(), ScoutingStep::player);
}

} // namespace

// A view that drew the touches at some revision redraws only those after the kept head:
// the head the session reports must be the same touches, and as long as it can tell.
TEST_F(SessionFixture, EachChangeSaysHowManyTouchesAtTheHeadItKept) {
    // Counts the equal touches at the front of both lists, which is the most the session may claim
    // to have kept. It may claim fewer, as that only costs some redrawing.
    const auto sameAtHead = [](const QList<ScoutTouch>& a, const QList<ScoutTouch>& b) {
        qsizetype i = 0;
        while (i < std::min(a.size(), b.size()) && a.at(i) == b.at(i))
            ++i;
        return i;
    };
    struct Step {
        const char* name;
        std::function<void(ScoutingSession&)> change;
        qsizetype kept;
    };
    // The steps share one session and depend on their order. While a rally is open its touches are
    // not counted as kept by an append, since its end will mark them: the reception after touch 4
    // keeps 3, not 4. Undo drops the last action, not the last edit: after touch 2 was moved it
    // takes back the attack and keeps 3, where undoing the move could keep 1 at most.
    const QList<Step> steps{
        {"set started", [](ScoutingSession& s) { s.append(startSet()); }, 0},
        {"serve", [](ScoutingSession& s) { s.append(touch(1, H, "S+")); }, 0},
        {"reception in the same rally", [](ScoutingSession& s) { s.append(touch(2, A, "R+")); }, 0},
        {"point closes the rally and marks its touches", [](ScoutingSession& s) { s.append(Act::awardPoint(A)); }, 0},
        {"ace in a new rally", [](ScoutingSession& s) { s.append(touch(3, A, "S#")); }, 2},
        {"serve", [](ScoutingSession& s) { s.append(touch(4, A, "S+")); }, 3},
        {"reception", [](ScoutingSession& s) { s.append(touch(5, H, "R+")); }, 3},
        {"substitution", [](ScoutingSession& s) { s.append(Act::substitute(H, 2, {9, {}})); }, 3},
        {"attack turns the rally's last touch", [](ScoutingSession& s) { s.append(touch(6, H, "A#")); }, 3},
        {"an old touch moved to the other side", [](ScoutingSession& s) { s.setSide(H, touchId(2)); }, 1},
        {"the kill taken back: its rally is open again", [](ScoutingSession& s) { ASSERT_TRUE(s.undo()); }, 3},
        {"the oldest deleted", [](ScoutingSession& s) { s.deleteTouch(touchId(1)); }, 0},
        {"the same log again", [](ScoutingSession& s) { s.rebuild(s.actions()); }, 4},
        {"state set from outside", [](ScoutingSession& s) { s.setState(s.initial()); }, 0},
    };
    for (const Step& step : steps) {
        const QList<ScoutTouch> before = session->state().touches;
        const quint64 revision = session->touchesRevision();
        step.change(*session);
        // The revision grows even when the same log is replayed, so it alone does not show that a
        // touch changed.
        EXPECT_GT(session->touchesRevision(), revision) << step.name;
        const qsizetype kept = session->touchesKeptSince(revision);
        EXPECT_LE(kept, sameAtHead(before, session->state().touches)) << step.name;
        EXPECT_EQ(kept, step.kept) << step.name;
        EXPECT_EQ(session->touchesKeptSince(session->touchesRevision()), session->state().touches.size()) << step.name;
    }

    // Over several changes the head is what every one of them kept.
    session->rebuild({startSet(), touch(1, H, "S#"), touch(2, H, "S#")});
    const quint64 start = session->touchesRevision();
    session->append(touch(3, H, "S#"));
    session->append(touch(4, H, "S+"));
    // The first append kept 2 touches and the second 3. Only what both kept is certain, so the
    // answer is the smaller number, 2.
    EXPECT_EQ(session->touchesKeptSince(start), 2);
    session->setSide(A, touchId(1));
    EXPECT_EQ(session->touchesKeptSince(start), 0);
    // A revision from long ago, one of another session, or one never made tells nothing.
    const quint64 old = session->touchesRevision();
    quint64 recent = 0;
    for (int i = 0; i < 100; ++i) {
        if (i == 90)
            recent = session->touchesRevision();
        // The two substitutions take turns, 9 for 2 and then 2 for 9, so each is allowed. None of
        // them changes a touch: the 0 for the old revision means that the session can no longer
        // tell, not that the touches differ. The recent one lies 10 changes back and is still
        // known.
        session->append(i % 2 ? Act::substitute(H, 9, {2, {}}) : Act::substitute(H, 2, {9, {}}));
    }
    EXPECT_EQ(session->touchesKeptSince(old), 0);
    EXPECT_EQ(session->touchesKeptSince(recent), 3); // the serve's rally is still open
    const auto other = make(fresh());
    // The other session starts with the same touches, but its revision still counts for nothing
    // here. Revisions have meaning only within the session that gave them.
    other->rebuild({startSet(), touch(1, H, "S#"), touch(2, H, "S#")});
    EXPECT_EQ(session->touchesKeptSince(other->touchesRevision()), 0);
    EXPECT_EQ(session->touchesKeptSince(session->touchesRevision() + 1000), 0);
}
