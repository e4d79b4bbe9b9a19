// The scouting screen with the application's own embedded views: where they sit,
// how a modal of theirs takes the scouting keys away and gives them back, and
// theater mode with its stage and the touch log beside it.
#include "ScoutingScreenFixture.h"

#include "design/BCButton.h"
#include "design/BCSpring.h"
#include "scouting/rally/RallyCallField.h"
#include "scouting/rally/RallyCheckStrip.h"
#include "scouting/rally/ScoutTheaterStage.h"
#include "scouting/rally/ScoutTheaterView.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/ui/ScoutDraftLineupSheet.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

// Builds a touch whose player is named and also listed in `guessed`, which is what makes it count
// as uncertain in the rally check. The id is new on each call, so tests reach these touches
// through the workspace and not by a known id.
ScoutingAction partsGuessedTouch(ScoutSide side, ScoutSkill skill, qint64 player, qint64 timeMs) {
    ScoutTouchInput input;
    input.id = QUuid::createUuid();
    input.side = side;
    input.skill = skill;
    input.quality = ScoutQuality::ok;
    input.player = ScoutPlayer{player, std::nullopt};
    input.videoTimeMs = timeMs;
    input.guessed = QList<GuessedField>{GuessedField::player};
    return ScoutingAction::touch(input);
}

// Drops the views the screen has taken off (deleted later).
void partsFlushDeletes() {
    // A null receiver delivers the pending deferred deletions of every object at once, without
    // waiting for control to return to an event loop. The settle afterwards handles whatever those
    // destructions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

// Runs the fixture's screen with the standard embedded views in place of the placeholders. Tests
// choose a workspace, pass it to show(), and then compare three things: the workspace, the widgets
// and the menu items.
class ScoutingScreenPartsTest : public ScoutingScreenTest {
protected:
    void SetUp() override {
        ScoutingScreenTest::SetUp();
        // Must be set before show(), which copies `parts` into the screen's environment; a later
        // change would not reach a screen already built. show() still puts the scripted video in
        // afterwards.
        parts = ScoutingScreenParts::standard();
    }

    // A scout read from the video: one rally of two touches whose players are guessed.
    std::unique_ptr<ScoutingWorkspace> readFromVideo() {
        ScoutRecord record = workspaceRecord();
        record.readFromVideo = true;
        // The set start comes first, then a home serve at 61 s and an away reception at 62 s. Both
        // are guessed, so the rally starts with two uncertain touches.
        record.actions = {ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home),
                          partsGuessedTouch(ScoutSide::home, ScoutSkill::serve, 1, 61000),
                          partsGuessedTouch(ScoutSide::away, ScoutSkill::reception, 12, 62000)};
        return open(newDraft(record));
    }

    // True only when the screen publishes its controls and a sample menu item is enabled. It
    // refreshes the commands first, so a direct look at another item right after this call reads
    // an up-to-date menu.
    bool keysPublished() {
        commands->refresh();
        return screen->controls().has_value() && commands->item("charactert")->isEnabled();
    }
};

TEST_F(ScoutingScreenPartsTest, TheScreenShowsTheRealViewsAndTheStripFollowsTheRally) {
    show(readFromVideo());
    auto* log = find<ScoutTouchLog>(screen, "scoutTouchLog");
    auto* field = find<RallyCallField>(screen, "scoutRallyCallField");
    auto* strip = find<RallyCheckStrip>(screen, "scoutRallyCheck");
    for (QWidget* part : {static_cast<QWidget*>(log), static_cast<QWidget*>(field), static_cast<QWidget*>(strip)})
        EXPECT_TRUE(part->isVisibleTo(window.get())) << part->objectName().toStdString();
    // Only the video is still a stand-in.
    QStringList standIns;
    for (auto* p : screen->findChildren<ScoutingPartPlaceholder*>())
        standIns.append(p->objectName());
    // Compares the whole list, so a second placeholder fails the test just as a missing one does.
    EXPECT_EQ(standIns, QStringList{"scoutVideoPart"});
    // The field starts without the focus, so the scouting keys work from the start.
    EXPECT_FALSE(field->textField()->hasFocus());
    EXPECT_FALSE(screen->partModalOpen());
    EXPECT_TRUE(keysPublished());

    ASSERT_TRUE(workspace->currentRallyCheck());
    // Compares rally values, here and after each change, so a strip still showing the earlier
    // state of the same rally is caught.
    EXPECT_EQ(strip->rally(), *workspace->currentRallyCheck());
    // Checking one touch changes the rally, not which one it is: the same strip shows it.
    QPointer<RallyCheckStrip> same(strip);
    workspace->keepTouch(workspace->currentRallyCheck()->touches.first().id);
    settle();
    // The QPointer turns null if the strip is destroyed. Asserting it here stops the test before
    // the raw `strip` pointer is used again below.
    ASSERT_TRUE(same);
    EXPECT_EQ(find<RallyCheckStrip>(screen, "scoutRallyCheck"), strip);
    EXPECT_EQ(strip->rally(), *workspace->currentRallyCheck());
    // Two guessed touches less the one just kept leaves one.
    EXPECT_EQ(strip->rally().uncertainTouchCount(), 1);

    // Once every touch is checked there is no rally to check and the strip goes.
    workspace->keepTouch(strip->rally().touches.last().id);
    settle();
    EXPECT_FALSE(workspace->currentRallyCheck());
    // The strip is hidden now and deleted later; the deletion may already have run.
    EXPECT_TRUE(!same || !same->isVisibleTo(window.get()));
    // Forces the pending deletion, so the null pointer checked next proves that the strip was
    // destroyed and not just hidden.
    partsFlushDeletes();
    EXPECT_FALSE(same);
}

// Covers two ways an embedded view takes the keys: a text field with the focus, and an open
// dialog. In both, the action log must stay unchanged until the keys come back.
TEST_F(ScoutingScreenPartsTest, AModalOfAnEmbeddedViewWithdrawsTheScoutingKeys) {
    show(started());
    ASSERT_TRUE(keysPublished());

    // The Rally Call field holding the focus: neither the menu nor the keys reach the scout.
    auto* field = find<RallyCallField>(screen, "scoutRallyCallField");
    field->textField()->setFocus();
    settle();
    EXPECT_TRUE(screen->partModalOpen());
    EXPECT_FALSE(keysPublished());
    EXPECT_FALSE(commands->item("character#")->isEnabled());
    // Triggers the items directly, without a key press, so the menu route is tested apart from the
    // keyboard. A touch entered this way would show up in the log after "set".
    commands->item("character#")->trigger();
    commands->item("return")->trigger();
    EXPECT_EQ(log(), "set");
    // key() sends to whichever widget has the focus, so the character lands in the text field and
    // the log stays at "set".
    key('#');
    EXPECT_EQ(field->textField()->text(), "#");
    EXPECT_EQ(log(), "set");
    field->textField()->clear();
    screen->setFocus();
    settle();
    EXPECT_FALSE(screen->partModalOpen());
    ASSERT_TRUE(keysPublished());
    key('#');
    key(Qt::Key_Return);
    // Exactly one touch is logged. Had an earlier trigger or the typed # been kept as pending
    // input, it could show here.
    EXPECT_EQ(log(), "set Sh1#");

    // The touch log's delete confirmation.
    const QUuid serve = workspace->session().state().touches.first().id;
    // Selects the touch first, so that the log's delete button has one to act on.
    workspace->selectTouch(serve);
    settle();
    auto* touchLog = find<ScoutTouchLog>(screen, "scoutTouchLog");
    find<BCButton>(touchLog, "scoutTouchDelete")->click();
    settle();
    ASSERT_TRUE(touchLog->deleteDialog());
    EXPECT_TRUE(screen->partModalOpen());
    EXPECT_FALSE(keysPublished());
    const QString before = log();
    commands->item("character#")->trigger();
    // Sent to the window itself, because key() would follow the focus, which the dialog may hold.
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(log(), before);
    // Finds the button by its text and cancels, so the touch survives and the log can be compared
    // with `before`. If no button matched, the dialog would stay open and the modal check below
    // would fail.
    for (QAbstractButton* b : touchLog->deleteDialog()->buttons())
        if (b->text() == "Cancel")
            b->click();
    settle();
    // The dialog may have taken activation, so the main window has to be active again before the
    // keys are checked.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(screen->partModalOpen());
    EXPECT_TRUE(keysPublished());
    EXPECT_EQ(log(), before);
}

// Follows the same menu items through three states. The "return" item, for example, goes from
// "Confirm Touch" to "Save Corrected Touch" to "Add Touch to Rally". Each step refreshes the
// commands before reading them.
TEST_F(ScoutingScreenPartsTest, TheMenuOfAScoutReadFromVideoFollowsTheCheckByKeys) {
    show(readFromVideo());
    commands->refresh();
    const auto title = [this](const char* id) { return commands->item(id)->text(); };
    const auto enabled = [this](const char* id) { return commands->item(id)->isEnabled(); };
    const struct {
        const char* id;
        const char* title;
    } check[] = {{"upArrow", "Previous Touch"},
                 {"downArrow", "Next Touch"},
                 {"characterr-command", "Play Touch Again"},
                 {"delete-command", "Delete Touch"},
                 {"return-command", "Save and Add Touch After"},
                 {"upArrow-command", "Previous Rally"},
                 {"downArrow-command", "Next Rally to Check"},
                 {"characterk-command", "Keep Guessed Point"},
                 {"character1-command", "Point to Lions"},
                 {"character2-command", "Point to Bears"}};
    for (const auto& c : check) {
        EXPECT_TRUE(commands->item(c.id)->isVisible()) << c.id;
        EXPECT_EQ(title(c.id), c.title) << c.id;
    }
    EXPECT_EQ(title("return"), "Confirm Touch");
    EXPECT_TRUE(enabled("downArrow-command")); // a rally waits to be checked
    EXPECT_FALSE(enabled("delete-command"));   // no touch is being corrected
    EXPECT_FALSE(enabled("characterr-command"));

    // ↓ opens the rally to check at its first guessed touch.
    key(Qt::Key_Down);
    settle();
    commands->refresh();
    ASSERT_TRUE(workspace->touchEdit());
    // The serve is the earlier of the two guessed touches, so the check starts there and not at
    // the reception.
    EXPECT_EQ(workspace->editedTouch()->skill, ScoutSkill::serve);
    EXPECT_EQ(title("return"), "Save Corrected Touch");
    EXPECT_TRUE(enabled("delete-command"));
    EXPECT_TRUE(enabled("characterr-command")); // the touch has a video time
    EXPECT_TRUE(enabled("characterx"));         // "Other Team" works inside a correction

    // ⌘↩ saves the correction and opens a rally insert after it.
    ASSERT_TRUE(enabled("return-command"));
    // Qt maps ControlModifier to the Command key on macOS and to Ctrl elsewhere.
    key(Qt::Key_Return, Qt::ControlModifier);
    settle();
    commands->refresh();
    EXPECT_FALSE(workspace->touchEdit());
    ASSERT_TRUE(workspace->rallyInsert());
    EXPECT_EQ(title("return"), "Add Touch to Rally");
    EXPECT_FALSE(enabled("delete-command"));
}

TEST_F(ScoutingScreenPartsTest, TheRallyCheckLineupButtonOpensTheDraftLineupSheetAsAModal) {
    show(readFromVideo());
    auto* strip = find<RallyCheckStrip>(screen, "scoutRallyCheck");
    // Counts only visible sheets, since a closed one can remain a child of the screen until its
    // deferred deletion runs.
    const auto sheets = [this] {
        QList<ScoutDraftLineupSheet*> open;
        for (auto* s : screen->findChildren<ScoutDraftLineupSheet*>())
            if (s->isVisible())
                open.append(s);
        return open;
    };
    // The second round shows that closing the sheet leaves nothing behind: the same strip's button
    // opens exactly one sheet again, and the controls return again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        find<BCButton>(strip, "scoutRallyLineup")->click();
        settle();
        ASSERT_EQ(sheets().size(), 1);
        EXPECT_TRUE(screen->partModalOpen());
        EXPECT_FALSE(screen->controls().has_value());
        sheets().first()->reject();
        settle();
        partsFlushDeletes();
        EXPECT_TRUE(sheets().isEmpty());
        EXPECT_FALSE(screen->partModalOpen());
        EXPECT_TRUE(screen->controls().has_value());
    }
}

TEST_F(ScoutingScreenPartsTest, TheaterShowsTheStageAndTheTouchLogBesideIt) {
    show(started());
    auto* touchLog = find<ScoutTouchLog>(screen, "scoutTouchLog");
    screen->setTheater(true);
    settle();
    auto* view = find<ScoutTheaterView>(screen, "scoutTheaterView");
    auto* stage = find<ScoutTheaterStage>(screen, "scoutTheaterStage");
    EXPECT_EQ(view->stage(), stage);
    EXPECT_TRUE(stage->isVisibleTo(window.get()));
    EXPECT_FALSE(touchLog->isVisibleTo(window.get()));
    EXPECT_FALSE(find<QWidget>(screen, "scoutRallyCallField")->isVisibleTo(window.get()));

    // The stage's button shows the one touch log beside the theater.
    auto* button = find<BCButton>(stage, "scoutTheaterTouchLog");
    ASSERT_TRUE(button->isVisibleTo(window.get()));
    button->click();
    settle();
    EXPECT_TRUE(screen->theaterTouchLog());
    EXPECT_TRUE(stage->isTouchLogShown());
    EXPECT_FALSE(button->isVisibleTo(window.get()));
    // The same pointer shows that theater reuses the existing touch log instead of making a second
    // one, so it must also outlive the stage.
    EXPECT_EQ(find<ScoutTouchLog>(screen, "scoutTouchLog"), touchLog);
    EXPECT_TRUE(touchLog->isVisibleTo(window.get()));
    EXPECT_GE(touchLog->width(), 380);

    // Escape hides the touch log first, then leaves theater.
    key(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(screen->theater());
    EXPECT_FALSE(stage->isTouchLogShown());
    EXPECT_TRUE(button->isVisibleTo(window.get()));
    EXPECT_FALSE(touchLog->isVisibleTo(window.get()));
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(screen->theater());
    // The stage is destroyed here, so `stage`, `view` and `button` must not be used past this
    // point. `touchLog` is still valid.
    partsFlushDeletes();
    EXPECT_TRUE(screen->findChildren<ScoutTheaterStage*>().isEmpty());
    EXPECT_TRUE(touchLog->isVisibleTo(window.get()));
    EXPECT_TRUE(find<QWidget>(screen, "scoutRallyCallField")->isVisibleTo(window.get()));
    EXPECT_TRUE(keysPublished());
}

TEST_F(ScoutingScreenPartsTest, ADoneScoutOffersNoRallyCallField) {
    show(started());
    // Confirms that the field is visible beforehand; otherwise the final check could pass without
    // the status change having done anything.
    ASSERT_TRUE(find<QWidget>(screen, "scoutRallyCallField")->isVisibleTo(window.get()));
    MatchScoutDraft done = workspace->draft();
    done.status = MatchScoutDraft::Status::synced;
    workspace->replaceDraft(done);
    settle();
    partsFlushDeletes();
    // Searches for all matches because the field may be either deleted or only hidden. An empty
    // list passes too.
    const auto fields = screen->findChildren<QWidget*>("scoutRallyCallField");
    EXPECT_TRUE(std::none_of(fields.cbegin(), fields.cend(), [&](QWidget* f) { return f->isVisibleTo(window.get()); }));
}

// Steps the opening animation by hand instead of waiting for it, so the widths do not depend on
// timing. Motion is switched on before the log opens because the test needs a spring to step.
TEST_F(ScoutingScreenPartsTest, TheTouchLogOpensBesideTheaterOnTheSpring) {
    BCEnvironment::instance().setReduceMotion(false);
    show(started());
    auto* touchLog = find<ScoutTouchLog>(screen, "scoutTouchLog");
    screen->setTheater(true);
    settle();
    auto* stage = find<ScoutTheaterStage>(screen, "scoutTheaterStage");
    find<BCButton>(stage, "scoutTheaterTouchLog")->click();
    // Read straight after the click with no settle between, as processing events could let the
    // spring advance on its own.
    BCSpringAnimation* spring = screen->theaterLogReveal()->animation();
    ASSERT_NE(spring, nullptr);
    QWidget* pane = touchLog->parentWidget();
    spring->setCurrentTime(spring->duration() / 10);
    // A tenth of the way in, the pane's maximum width must lie strictly between 0 and 390, which
    // shows that it grows instead of jumping open.
    const int opening = pane->maximumWidth();
    EXPECT_GT(opening, 0);
    EXPECT_LT(opening, 390);
    // Reaching the full duration ends the animation, and the pane then gets its resting range of
    // 390 to 520.
    spring->setCurrentTime(spring->duration());
    EXPECT_FALSE(screen->theaterLogReveal()->isRunning());
    EXPECT_EQ(pane->minimumWidth(), 390);
    EXPECT_EQ(pane->maximumWidth(), 520);
    settle();
    EXPECT_TRUE(touchLog->isVisibleTo(window.get()));
    EXPECT_GE(touchLog->width(), 380);

    // Hidden while it opens: it closes at once and opens from nothing again next time.
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(touchLog->isVisibleTo(window.get()));
    find<BCButton>(stage, "scoutTheaterTouchLog")->click();
    ASSERT_TRUE(screen->theaterLogReveal()->animation());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->theaterLogReveal()->isRunning());
    // Closing midway must restore the resting limits as well; a partial width left on the pane
    // would squeeze the log the next time it is shown.
    EXPECT_EQ(pane->minimumWidth(), 390);
    EXPECT_EQ(pane->maximumWidth(), 520);
}

} // namespace
