/*
 * Tests the lanes that lay a rally's touches out as cards on either side of the net, first the
 * static geometry and then live widgets over a workspace. A click, key press, drag, menu entry or
 * accessibility action on a card goes to the workspace, and the tests check both the log and the
 * card afterwards. The lanes follow a selection by themselves, but a touch that changed teams
 * reaches them through setRally(), which followRallyOf() calls here. Two tests switch motion on
 * and step the springs by hand, so they need not wait for real time to pass.
 */
#include "RallyWorkspaceFixture.h"

#include "design/BCAccessible.h"
#include "design/BCSpring.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyLanes.h"
#include "scouting/rally/RallyTouchCell.h"

#include <QAccessible>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testsupport::ui;
using namespace rallytest;

namespace {

class RallyLanesTest : public RallyWorkspaceTest {
protected:
    std::unique_ptr<RallyLanes> lanes;
    // Needs open() first. Cards start 100 px apart, so the default width has room for six of them
    // (5 * 100 + 78 = 578). The scrolling tests pass 400 and log twelve touches to overflow it.
    void show(const ScoutingWorkspace::RallyCheck& rally, int width = 600) {
        lanes = std::make_unique<RallyLanes>(*workspace, rally, nullptr);
        lanes->resize(width, RallyLanes::lanesHeight);
        lanes->show();
        settle();
    }
    // The lanes were built on *workspace, so they go before the base class destroys it.
    void TearDown() override {
        lanes.reset();
        RallyWorkspaceTest::TearDown();
    }
    // What the check strip does after a change: hands the lanes the rally holding `touch` anew.
    void followRallyOf(const QUuid& touch) {
        // Searches all rallies by touch id, since the id survives a move to the other team. If no
        // rally holds the touch, the lanes keep what they have.
        for (const ScoutingWorkspace::RallyCheck& rally : workspace->rallyChecks())
            for (const ScoutTouch& t : rally.touches)
                if (t.id == touch)
                    lanes->setRally(rally);
    }
};

// A plain TEST: both functions are static and work on values alone, so no workspace has to be set
// up.
TEST(RallyLanesGeometry, CellsAndConnectorsAsATable) {
    // A column is 100 px wide, a 78 px card and a 22 px gap. The lower lane starts at y 60, which
    // leaves 16 px for the net below the 44 px upper lane. Index 2 in the lower lane is therefore
    // at (200, 60).
    EXPECT_EQ(RallyLanes::cellFrame(0, false), QRect(0, 0, 78, 44));
    EXPECT_EQ(RallyLanes::cellFrame(2, true), QRect(200, 60, 78, 44));

    auto touch = [](ScoutSide side, bool toCheck) {
        ScoutTouch t;
        t.side = side;
        // Unset means checked. A list with a field in it makes the touch one to check.
        if (toCheck)
            t.guessed = QList<GuessedField>{GuessedField::player};
        return t;
    };
    struct Case {
        const char* name;
        QList<ScoutTouch> touches;
        ScoutSide own;
        QList<RallyLanes::Connector> expected;
    };
    // A connector runs from the middle of one card's right edge to the middle of the next card's
    // left edge. The middles lie at y 22 in the upper lane and 82 in the lower one, so a touch
    // below followed by one above gives (78, 82) to (100, 22). The own side is the lower lane
    // whether it is home or away, and n touches give n - 1 connectors. The flag says dashed and
    // depends on the touch the line leads to.
    const QList<Case> cases = {
        {"one touch draws the net only", {touch(ScoutSide::home, false)}, ScoutSide::home, {}},
        {"alternating sides cross the net",
         {touch(ScoutSide::home, false), touch(ScoutSide::away, false), touch(ScoutSide::home, false)},
         ScoutSide::home,
         {{{78, 82}, {100, 22}, false}, {{178, 22}, {200, 82}, false}}},
        {"one side stays in its lane", {touch(ScoutSide::away, false), touch(ScoutSide::away, false)}, ScoutSide::home,
         {{{78, 22}, {100, 22}, false}}},
        {"into a touch to check is dashed, out of it solid",
         {touch(ScoutSide::home, false), touch(ScoutSide::home, true), touch(ScoutSide::home, false)},
         ScoutSide::home,
         {{{78, 82}, {100, 82}, true}, {{178, 82}, {200, 82}, false}}},
        {"own side away: away touches lie below",
         {touch(ScoutSide::away, false), touch(ScoutSide::home, false)}, ScoutSide::away,
         {{{78, 82}, {100, 22}, false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RallyLanes::connectors(c.touches, c.own), c.expected) << c.name;
}

TEST_F(RallyLanesTest, TouchesSitInTheirTeamsLaneInOrderOfPlay) {
    // The own side is away here, so that a layout which put home below by mistake would fail.
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 61000),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::positive, 12),
          rallyTouch(ScoutSide::away, ScoutSkill::attack, ScoutQuality::error)},
         rallyRecord(ScoutSide::away, "Lions", "Bears"));
    const auto rally = workspace->rallyChecks().first();
    show(rally);
    const QList<RallyTouchCell*> cells = lanes->cells();
    ASSERT_EQ(cells.size(), 3);
    // Own side away: home touches above (y 0), away touches below (y 60).
    EXPECT_EQ(cells[0]->geometry(), QRect(0, 0, 78, 44));
    // The column comes from the order of play and the lane from the side, so the two away touches
    // sit next to each other below and the space under the serve stays empty.
    EXPECT_EQ(cells[1]->geometry(), QRect(100, 60, 78, 44));
    EXPECT_EQ(cells[2]->geometry(), QRect(200, 60, 78, 44));
    // The lower lane's top at 60 plus one card height of 44.
    EXPECT_EQ(lanes->height(), 104);
    // The upper name is the opponent's, which is the home team in this record.
    EXPECT_EQ(find<BCTextLabel>(lanes.get(), "scoutRallyOpponentName")->text(), "Lions");
    EXPECT_EQ(find<BCTextLabel>(lanes.get(), "scoutRallyOwnName")->text(), "Bears");
    EXPECT_EQ(find<BCTextLabel>(lanes.get(), "scoutRallyNetTag")->text(), "Net");
    EXPECT_EQ(findAll(lanes.get(), "scoutRallyTouch").size(), 3);
}

TEST_F(RallyLanesTest, CellsShowShorthandAndSpeakTheTouch) {
    // Names made of white space count as missing, so the spoken texts below fall back to "Our
    // team" and "Opponent".
    ScoutRecord record = rallyRecord(ScoutSide::home, "  ", "\n");
    record.readFromVideo = true;
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, std::nullopt, 61000,
                     QList<GuessedField>{GuessedField::quality, GuessedField::player}),
          rallyTouch(ScoutSide::away, ScoutSkill::attack, ScoutQuality::perfect)},
         record);
    show(workspace->rallyChecks().first());
    const QList<RallyTouchCell*> cells = lanes->cells();
    const RallyTouchCell::Model own = cells[0]->model();
    EXPECT_EQ(own.code, "S");
    EXPECT_EQ(own.mark, "\u00B7");
    EXPECT_EQ(own.markColor.light, BC::Assets::secondaryText.light);
    // No player is set on this touch. The line is still there, with a question mark in place of
    // the number.
    EXPECT_EQ(own.playerLine, std::optional<QString>("#?"));
    EXPECT_EQ(own.timeLine, std::optional<QString>("1:01"));
    EXPECT_EQ(own.look, RallyTouchCell::Look::toCheck);
    EXPECT_EQ(own.spoken, "Serve, no Quality yet, Our team, no player yet, to check");
    const RallyTouchCell::Model other = cells[1]->model();
    EXPECT_EQ(other.code + other.mark, "A#");
    EXPECT_EQ(other.markColor.light, BC::Colors::success.light);
    // This touch has neither a player nor a video time. Both lines are unset rather than empty,
    // and the spoken text leaves them out.
    EXPECT_FALSE(other.playerLine);
    EXPECT_FALSE(other.timeLine);
    EXPECT_EQ(other.spoken, "Attack, Kill, Opponent, checked");
    EXPECT_EQ(cells[0]->toolTip(), "Click to check it. Drag it across the net line to move it to the other team");
    // The hint for assistive technologies describes the effect, while the tooltip describes the
    // mouse gesture.
    EXPECT_EQ(BCAccessible::hint(cells[0]), "Plays this Touch in the video and loads it into the entry bar to check it");
}

TEST_F(RallyLanesTest, AClickPlaysAndOpensATouchEditSelectedLooksWinOverGuesses) {
    // The serve carries a guess, so its card would look "to check" if the selection did not win.
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 10000, QList<GuessedField>{GuessedField::player}),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 2000)});
    show(workspace->rallyChecks().first());
    RallyTouchCell* first = lanes->cells()[0];
    // The point lies well inside the 78 by 44 card, and press and release fall on the same spot,
    // so this is a click and not a drag.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_EQ(workspace->selectedTouchID(), std::optional<QUuid>(first->touch().id));
    EXPECT_TRUE(workspace->touchEdit().has_value());
    // Playback starts 3 s before the touch: 10000 - 3000 = 7000.
    EXPECT_EQ(played, QList<qint64>{7000});
    EXPECT_EQ(lanes->cells()[0]->model().look, RallyTouchCell::Look::selected);
    EXPECT_TRUE(BCAccessible::isSelected(lanes->cells()[0]));

    QTest::mouseClick(lanes->cells()[1], Qt::LeftButton, {}, QPoint(20, 20));
    // 2000 - 3000 would be negative, so the position stops at 0.
    EXPECT_EQ(played.last(), 0); // 2 s in: from the start
}

TEST_F(RallyLanesTest, TheKeyboardAndTheAccessibilityPressActLikeAClick) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 10000),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 11000)});
    show(workspace->rallyChecks().first());
    RallyTouchCell* serve = lanes->cells()[0];
    // keyClick() sends the key straight to the card, so the test need not give it the focus first.
    QTest::keyClick(serve, Qt::Key_Space);
    settle();
    EXPECT_EQ(workspace->selectedTouchID(), std::optional<QUuid>(serve->touch().id));
    EXPECT_TRUE(workspace->touchEdit().has_value());
    EXPECT_EQ(played, QList<qint64>{7000});

    RallyTouchCell* reception = lanes->cells()[1];
    // Qt owns the interface it returns here, so the test must not delete it.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(reception);
    ASSERT_TRUE(a11y && a11y->actionInterface());
    a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(workspace->selectedTouchID(), std::optional<QUuid>(reception->touch().id));
    ASSERT_TRUE(workspace->touchEdit().has_value());
    // The edit has to move on from the serve, which the key press opened, to the reception.
    EXPECT_EQ(workspace->touchEdit()->touchID, reception->touch().id);
    // The same 3 s lead as for a click: 11000 - 3000.
    EXPECT_EQ(played.last(), 8000);
}

TEST_F(RallyLanesTest, DraggingMoreThanHalfWayMovesTheTouchToTheOtherTeam) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12),
          rallyTouch(ScoutSide::away, ScoutSkill::set, ScoutQuality::ok, 13)});
    show(workspace->rallyChecks().first());
    RallyTouchCell* reception = lanes->cells()[1]; // opponent: other lane is +60
    const QUuid id = reception->touch().id;
    // From the upper lane a drag may run from 0 to +60. An offset outside that range is cut to the
    // nearer end.
    reception->updateDrag(-40); // away from the other lane: stays
    EXPECT_EQ(reception->drag(), 0);
    reception->updateDrag(200); // beyond: stops at the lane
    EXPECT_EQ(reception->drag(), 60);
    // The limit is strict: 30 of 60 is not more than half, so the card goes back.
    reception->endDrag(30); // exactly half-way: stays with its team
    EXPECT_EQ(reception->drag(), 0);
    EXPECT_EQ(touches()[1].side, ScoutSide::away);
    // endDrag() gets the raw offset and limits it itself. It does not rely on an earlier
    // updateDrag(), as the drag is 0 at this point.
    reception->endDrag(130); // beyond the lane: moves
    settle();
    // The move changes the touch in place, with the same id and position in the log.
    EXPECT_EQ(touches()[1].id, id);
    EXPECT_EQ(touches()[1].side, ScoutSide::home);
    // Player 12 belongs to the team the touch has left, so the player is cleared and has to be
    // entered anew.
    EXPECT_FALSE(touches()[1].player.has_value());
}

TEST_F(RallyLanesTest, ADoneScoutNeitherDragsNorEditsAndItsMenuIsDisabled) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 5000),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12)},
         rallyRecord(), std::nullopt, MatchScoutDraft::Status::queued);
    show(workspace->rallyChecks().first());
    RallyTouchCell* serve = lanes->cells()[0];
    // The serve is the own team's and lies below, so its other lane is at -60. On an open scout
    // this offset would move it, so it is the status that holds it here.
    serve->updateDrag(-60);
    EXPECT_EQ(serve->drag(), 0);
    serve->endDrag(-60);
    EXPECT_EQ(touches()[0].side, ScoutSide::home);
    QMenu* menu = serve->contextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    // iconText() gives the label without mnemonic markers, which text() would still contain.
    EXPECT_EQ(menu->actions()[0]->iconText(), "Move to Bears");
    EXPECT_EQ(menu->actions()[1]->text(), "Continue Rally from Here");
    // The entries stay in the menu and are disabled, so the menu has the same shape on a done
    // scout.
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    QTest::mouseClick(serve, Qt::LeftButton, {}, QPoint(20, 20));
    // Selecting and playing still work on a done scout, with the usual lead (5000 - 3000 = 2000).
    // Opening the edit is what the click leaves out.
    EXPECT_EQ(workspace->selectedTouchID(), std::optional<QUuid>(serve->touch().id));
    EXPECT_FALSE(workspace->touchEdit().has_value());
    EXPECT_EQ(played, QList<qint64>{2000});
}

TEST_F(RallyLanesTest, MenuContinuesTheRallyAndClicksDuringAnInsertOnlySelect) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12)});
    show(workspace->rallyChecks().first());
    // trigger() runs the entry without opening the menu. Entry 1 is the one that continues the
    // rally, as the test above checks.
    lanes->cells()[0]->contextMenu()->actions()[1]->trigger();
    ASSERT_TRUE(workspace->rallyInsert().has_value());
    EXPECT_EQ(workspace->rallyInsert()->afterTouchID, lanes->cells()[0]->touch().id);
    settle();
    QTest::mouseClick(lanes->cells()[1], Qt::LeftButton, {}, QPoint(20, 20));
    // The click must not end the insert or open an edit over it. It just moves the selection.
    EXPECT_TRUE(workspace->rallyInsert().has_value());
    EXPECT_FALSE(workspace->touchEdit().has_value());
    EXPECT_EQ(workspace->selectedTouchID(), std::optional<QUuid>(lanes->cells()[1]->touch().id));
}

TEST_F(RallyLanesTest, SelectingATouchOfThisRallyScrollsItIntoView) {
    QList<ScoutingAction> actions{rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1)};
    // Twelve touches in all, alternating between the teams. They need 11 * 100 + 78 = 1178 px, far
    // more than the 400 px shown.
    for (int i = 0; i < 11; ++i)
        actions << rallyTouch(i % 2 ? ScoutSide::home : ScoutSide::away, ScoutSkill::dig, ScoutQuality::ok);
    open(actions);
    show(workspace->rallyChecks().first(), 400);
    QScrollBar* bar = lanes->scrollArea()->horizontalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // The selection is set on the workspace and not by a click, so the lanes have to notice it
    // themselves.
    workspace->selectTouch(touches().last().id);
    settle();
    // Asks just for some movement. The exact end position is checked in the test with motion.
    EXPECT_GT(bar->value(), 0);
}

TEST_F(RallyLanesTest, WithMotionTheLanesSpringToTheSelectedTouch) {
    QList<ScoutingAction> actions{rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1)};
    for (int i = 0; i < 11; ++i)
        actions << rallyTouch(i % 2 ? ScoutSide::home : ScoutSide::away, ScoutSkill::dig, ScoutQuality::ok);
    open(actions);
    // Has to come before the selection, which would otherwise move the bar without a spring to
    // step through.
    BCEnvironment::instance().setReduceMotion(false);
    show(workspace->rallyChecks().first(), 400);
    QScrollBar* bar = lanes->scrollArea()->horizontalScrollBar();
    workspace->selectTouch(touches().last().id);
    // There is no settle() between the selection and this line, so the event loop gets no chance
    // to advance the spring before the start value is checked.
    BCSpringAnimation* spring = lanes->scrollMotion()->animation();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(bar->value(), 0); // on its way, not there at once
    // setCurrentTime() moves the animation at once and without a timer, so a fifth of the way is
    // the same on a slow machine.
    spring->setCurrentTime(spring->duration() / 5);
    const int partWay = bar->value();
    EXPECT_GT(partWay, 0);
    EXPECT_LT(partWay, bar->maximum());
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(bar->value(), bar->maximum()); // the last card sits at the trailing edge
    // Reaching the full duration stops the animation, so nothing is left running.
    EXPECT_FALSE(lanes->scrollMotion()->isRunning());

    // Back to the first touch: it ends at the start, where Qt would put it.
    workspace->selectTouch(touches()[0].id);
    // Asked for again, because the new selection may have made a new animation.
    ASSERT_TRUE(lanes->scrollMotion()->animation());
    lanes->scrollMotion()->animation()->setCurrentTime(lanes->scrollMotion()->animation()->duration());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(RallyLanesTest, ADraggedCardSpringsBackAndATouchGivenAwayGoesOnFromWhereItWasDropped) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12)});
    BCEnvironment::instance().setReduceMotion(false);
    show(workspace->rallyChecks().first());
    RallyTouchCell* reception = lanes->cells()[1]; // opponent: upper lane, other lane +60
    const QUuid id = reception->touch().id;
    reception->updateDrag(20);
    // The card's y is its lane's top plus the drag, here 0 + 20.
    EXPECT_EQ(reception->y(), 20);
    reception->endDrag(20); // a third of the way: stays with its team, springs back
    BCSpringAnimation* spring = reception->dragMotion()->animation();
    ASSERT_NE(spring, nullptr);
    spring->setCurrentTime(spring->duration() / 10);
    // Strictly between 0 and 20: the card is on its way back and has not jumped home.
    EXPECT_GT(reception->drag(), 0);
    EXPECT_LT(reception->drag(), 20);
    spring->setCurrentTime(spring->duration());
    EXPECT_EQ(reception->drag(), 0);
    EXPECT_EQ(reception->geometry(), QRect(100, 0, 78, 44));
    EXPECT_EQ(touches()[1].side, ScoutSide::away);

    // Two thirds of the way: the touch changes teams and the card goes on from y 40 to its new lane.
    reception->updateDrag(40);
    // 40 is more than half of 60, so the touch changes teams and a spring starts from the drop.
    reception->endDrag(40);
    ASSERT_TRUE(reception->dragMotion()->animation());
    reception->dragMotion()->animation()->pause(); // holds the card where it was dropped
    settle();
    const int dropped = reception->y();
    EXPECT_EQ(dropped, 40);
    // The new lane's top is y 60, so for the card to stay at y 40 its offset has to change from
    // +40 to -20 when the lanes take over the rally. Keeping +40 would make it jump to 100.
    followRallyOf(id);
    EXPECT_EQ(touches()[1].side, ScoutSide::home);
    ASSERT_EQ(lanes->cells()[1], reception); // the same card, kept by the touch's id
    EXPECT_EQ(reception->touch().id, id);
    EXPECT_EQ(reception->y(), dropped); // no jump to the new lane
    ASSERT_TRUE(reception->dragMotion()->animation());
    // Runs the rest of the spring, which takes the offset to 0 and leaves the card exactly in its
    // new lane.
    reception->dragMotion()->animation()->setCurrentTime(reception->dragMotion()->animation()->duration());
    EXPECT_EQ(reception->drag(), 0);
    EXPECT_EQ(reception->geometry(), QRect(100, 60, 78, 44));
}

TEST_F(RallyLanesTest, TheMenuShowsATeamNameWithAnAmpersandAsTyped) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1)},
         rallyRecord(ScoutSide::home, "Lions", "Smith & Sons"));
    show(workspace->rallyChecks().first());
    RallyTouchCell* serve = lanes->cells()[0];
    // In a QAction's text a single ampersand marks a mnemonic and is not shown. The name must come
    // out of iconText() with its ampersand still there.
    EXPECT_EQ(serve->contextMenu()->actions()[0]->iconText(), "Move to Smith & Sons"); // not a mnemonic
    // Accessibility names know no mnemonics, so the ampersand must not be doubled here.
    EXPECT_TRUE(BCAccessible::actionNames(serve).contains("Move to Smith & Sons"));
}

TEST_F(RallyLanesTest, TheMoveIsANamedAccessibilityActionEvenOnADoneScout) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1),
          rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12)});
    show(workspace->rallyChecks().first());
    RallyTouchCell* reception = lanes->cells()[1];
    const QUuid id = reception->touch().id;
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(reception);
    ASSERT_TRUE(a11y && a11y->actionInterface());
    // The reception is the opponent's, so the action names the own team as its target.
    EXPECT_TRUE(a11y->actionInterface()->actionNames().contains("Move to Lions"));
    // The action is found by its name, so this has to be the very text that actionNames() lists.
    a11y->actionInterface()->doAction("Move to Lions");
    settle();
    followRallyOf(id);
    EXPECT_EQ(touches()[1].side, ScoutSide::home);
    // Now the own team's: the action names the other side again.
    reception = lanes->cells()[1];
    EXPECT_TRUE(BCAccessible::actionNames(reception).contains("Move to Bears"));
    // The old name has to go as well, or the card would offer a move to the team it already
    // belongs to.
    EXPECT_FALSE(BCAccessible::actionNames(reception).contains("Move to Lions"));

    MatchScoutDraft done = workspace->draft();
    // Set on a copy that replaceDraft() then hands to the workspace, which makes the scout done
    // while the lanes are showing it.
    done.status = MatchScoutDraft::Status::queued;
    workspace->replaceDraft(done);
    settle();
    // Never disabled: the workspace refuses it and says why.
    ASSERT_TRUE(BCAccessible::performAction(lanes->cells()[1], "Move to Bears"));
    settle();
    // performAction() returned true because the action exists and ran. That the touch did not move
    // shows here, and the reason is in failure().
    EXPECT_EQ(touches()[1].side, ScoutSide::home);
    EXPECT_EQ(workspace->failure(), std::optional<QString>("This scout is done. Reopen it to make changes."));
}

} // namespace
