/*
 * Checks how a scout's touches and Rally Calls become rows of the touch log, and what the log's
 * buttons, keys and menus do to the workspace. The first two tests hand lists straight to
 * ScoutTouchLogTexts::entries() and compare ids. The others fill the workspace with open(), build
 * the log over it with show(), then click or change the workspace, mostly calling settle() before
 * they read the model and the widgets. Touches go in oldest first and the normal list reads newest
 * first, so the last touch of the input is row 0 unless a call stands above it.
 */
#include "RallyWorkspaceFixture.h"

#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSpring.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/rally/ScoutTouchLogRows.h"

#include <QAccessible>
#include <QListView>
#include <QScrollBar>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

using namespace testsupport::ui;
using namespace rallytest;
using Kind = ScoutTouchLogModel::Kind;

namespace {

// Leaves everything but the id as constructed, since the tests of the order compare ids and
// nothing else.
ScoutTouch touchLogTouch(QUuid id) {
    ScoutTouch t;
    t.id = id;
    return t;
}

TEST(ScoutTouchLogEntries, OpenCallsFirstAndEachAppliedCallAboveItsNewestTouch) {
    const QUuid t1 = QUuid::createUuid(), t2 = QUuid::createUuid(), t3 = QUuid::createUuid(), t4 = QUuid::createUuid();
    // Names two touches, so its row must stand above t2, the newer one, and not between the two.
    const RallyCall applied = rallyCallOf("a b", RallyCall::State::applied, {t1, t2});
    const RallyCall later = rallyCallOf("c", RallyCall::State::applied, {t3});
    const RallyCall overwrite = rallyCallOf("d", RallyCall::State::applied, {t3});
    const RallyCall gone = rallyCallOf("e", RallyCall::State::applied, {QUuid::createUuid()});
    const RallyCall waiting = rallyCallOf("w1", RallyCall::State::waiting);
    const RallyCall failed = rallyCallOf("f1", RallyCall::State::failed);
    const RallyCall sending = rallyCallOf("s1", RallyCall::State::sending);
    const QList<ScoutTouch> touches{touchLogTouch(t1), touchLogTouch(t2), touchLogTouch(t3), touchLogTouch(t4)};

    // The open calls are scattered among the applied ones here, yet must come out together at the
    // top and reversed: sending, failed, waiting.
    const QList<RallyCall> calls{applied, waiting, later, failed, overwrite, gone, sending};
    const QList<ScoutTouchLogTexts::Entry> entries = ScoutTouchLogTexts::entries(calls, touches);
    QList<QUuid> ids;
    for (const auto& e : entries)
        ids << e.id();
    // Open calls newest first; t3 is claimed by the later of two calls. Every call has its row:
    // "gone", whose touch is out of the scout, and "later", whose touch the later call claims,
    // stand on their own where they were said.
    EXPECT_EQ(ids, (QList<QUuid>{sending.id, failed.id, waiting.id, gone.id, t4, overwrite.id, t3, later.id,
                                 applied.id, t2, t1}));
    const QList<RallyCall> noCalls;
    const QList<ScoutTouch> noTouches;
    EXPECT_TRUE(ScoutTouchLogTexts::entries(noCalls, noTouches).isEmpty());
}

// A call that made no touch stands where it was said: above the calls said before it, the
// newest above the touches after the last call that made touches. One whose touches were all
// taken out since stands the same way.
TEST(ScoutTouchLogEntries, ACallThatMadeNoTouchStandsWhereItWasSaid) {
    const QUuid t1 = QUuid::createUuid(), t2 = QUuid::createUuid(), t3 = QUuid::createUuid();
    const RallyCall oldest = rallyCallOf("hello world", RallyCall::State::applied);
    const RallyCall first = rallyCallOf("a", RallyCall::State::applied, {t1});
    const RallyCall point = rallyCallOf("point us", RallyCall::State::applied);
    const RallyCall second = rallyCallOf("b", RallyCall::State::applied, {t2});
    const RallyCall newest = rallyCallOf("point them", RallyCall::State::applied);
    // No call names t3, so it stands for a touch added after the last call that made one, and
    // "newest" must come out above it. "point" was said between "first" and "second", so it lands
    // between t2 and "first".
    const QList<ScoutTouch> touches{touchLogTouch(t1), touchLogTouch(t2), touchLogTouch(t3)};
    const QList<RallyCall> calls{oldest, first, point, second, newest};
    QList<QUuid> ids;
    for (const auto& e : ScoutTouchLogTexts::entries(calls, touches))
        ids << e.id();
    EXPECT_EQ(ids, (QList<QUuid>{newest.id, t3, second.id, t2, point.id, first.id, t1, oldest.id}));
}

// The log is made by show() and not during set-up, so a test can first fill the workspace and
// change settings that the log should start with.
class ScoutTouchLogTest : public RallyWorkspaceTest {
protected:
    // Refers to the workspace it was built on and follows its changes, so it must not outlive it.
    std::unique_ptr<ScoutTouchLog> log;
    // Dereferences the workspace, so open() has to come first. The fixed size gives wrapping,
    // scrolling and row rectangles the same frame in each test.
    void show() {
        log = std::make_unique<ScoutTouchLog>(*workspace);
        log->resize(420, 700);
        log->show();
        settle();
    }
    void TearDown() override {
        // Goes before the base class tears down, while the workspace that the log refers to still
        // exists.
        log.reset();
        RallyWorkspaceTest::TearDown();
    }
    QList<Kind> kinds() const {
        QList<Kind> out;
        for (const auto& row : log->model()->rows())
            out << row.kind;
        return out;
    }
    // Gives an empty string for a hidden note, so one comparison covers both its text and whether
    // it shows. isVisibleTo() asks whether the note would show along with the log, whatever the
    // state of the window itself.
    QString empty() { 
        auto* note = find<BCTextLabel>(log.get(), "scoutTouchLogEmpty");
        return note->isVisibleTo(log.get()) ? note->text() : QString();
    }
    // Several rows can hold a widget of the same name; one that would show is enough. Without a
    // hit any_of() gives false, so a button that was not made at all counts as not shown.
    bool shown(const QString& id) {
        const QList<QWidget*> hits = findAll(log.get(), id);
        return std::any_of(hits.begin(), hits.end(), [&](QWidget* w) {
            return w->objectName() == id && w->isVisibleTo(log.get());
        });
    }
};

TEST_F(ScoutTouchLogTest, ANewScoutShowsTheHintUntilARallyCallExists) {
    open({});
    show();
    EXPECT_EQ(empty(), "Touches appear here. Click one to play it again.");
    EXPECT_EQ(find<BCTextLabel>(log.get(), "scoutTouchLogTitle")->text(), "Touches");
    EXPECT_FALSE(shown("scoutReviewUncertain"));
    // A call without touches is enough to replace the hint with a row. It carries no note, so its
    // status is the general text for a waiting call.
    workspace->changeRallyCalls([](QList<RallyCall>& calls) { calls.append(rallyCallOf("ace", RallyCall::State::waiting)); });
    settle();
    EXPECT_EQ(empty(), "");
    ASSERT_EQ(kinds(), QList<Kind>{Kind::rallyCall});
    EXPECT_EQ(find<BCTextLabel>(log.get(), "scoutRallyCallStatus")->text(), "Waiting to be sent");
}

TEST_F(ScoutTouchLogTest, TouchRowsSayCodePlayerDetailAndWhatIsUncertain) {
    ScoutRecord record = rallyRecord(ScoutSide::home, "Lions", "Bears");
    record.readFromVideo = true;
    // 3723000 ms is 3600 s + 120 s + 3 s, which the detail line below ends with as 1:02:03. The
    // touch has no player, and its Quality is among the guesses.
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, std::nullopt, 3723000,
                                      QList<GuessedField>{GuessedField::quality, GuessedField::pointWinner});
    serve.as<ScoutingAction::Touch>()->input.startZone = 1;
    serve.as<ScoutingAction::Touch>()->input.endZone = 5;
    ScoutingAction reception = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::poor, 12, std::nullopt,
                                          QList<GuessedField>{GuessedField::player, GuessedField::pointWinner});
    // Has no player either, but its list of guesses is empty, which must read as certain.
    ScoutingAction attack = rallyTouch(ScoutSide::away, ScoutSkill::attack, ScoutQuality::positive, std::nullopt,
                                       std::nullopt, QList<GuessedField>{});
    attack.as<ScoutingAction::Touch>()->input.endZone = 4;
    open({serve, reception, attack}, record);
    show();
    ASSERT_EQ(log->model()->rowCount(), 3);
    const auto& newest = log->model()->row(0).texts(); // attack, empty guesses
    EXPECT_EQ(newest.code, "A+");
    // The missing player reads as plain "Bears" here and as "no player" for the serve. Both
    // touches are in the same record; the serve has a guessed Quality, while this one has no
    // guesses.
    EXPECT_EQ(newest.playerLine, "Bears");
    EXPECT_EQ(newest.detailLine, "Set 1 · 0:0 · Zone → 4");
    EXPECT_FALSE(newest.uncertainty);
    EXPECT_EQ(newest.accessibleLabel, "Attack, Positive, Bears. Set 1 · 0:0 · Zone → 4");
    const auto& middle = log->model()->row(1).texts();
    EXPECT_EQ(middle.code, "R/");
    EXPECT_EQ(middle.playerLine, "Bears #12");
    // The record is marked as read from the video for this touch too, but its Quality is not
    // guessed. It gets the list of guessed fields, not the instructions that the serve gets.
    EXPECT_EQ(middle.uncertainty, std::optional<QString>("Uncertain: player and point winner guessed"));
    const auto& oldest = log->model()->row(2).texts();
    EXPECT_EQ(oldest.code, "S\u00B7");
    EXPECT_EQ(oldest.playerLine, "Lions, no player");
    EXPECT_EQ(oldest.detailLine, "Set 1 · 0:0 · Zone 1 → 5 · 1:02:03");
    EXPECT_EQ(oldest.uncertainty,
              std::optional<QString>("Read from the video: check team and skill, then choose its player and its "
                                     "Quality. Its Rally’s winner is a guess."));
    // The label spells out what the code shortens and then appends the detail line and the
    // uncertainty, so the whole row can be heard as one text.
    EXPECT_EQ(oldest.accessibleLabel,
              "Serve, no Quality yet, Lions, no player. Set 1 · 0:0 · Zone 1 → 5 · 1:02:03. " + *oldest.uncertainty);
}

TEST_F(ScoutTouchLogTest, ReviewModeListsRalliesWithoutTouchesThenUncertainTouchesOldestFirst) {
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, std::nullopt,
                                  QList<GuessedField>{GuessedField::player});
    ScoutingAction b = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12);
    ScoutingAction c = rallyTouch(ScoutSide::away, ScoutSkill::attack, ScoutQuality::error, 13, std::nullopt,
                                  QList<GuessedField>{GuessedField::quality});
    // This id belongs to the point alone. The failed call below gets another one, so the two are
    // listed and counted apart; a point and a call with the same id would share one row.
    const QUuid callID = QUuid::createUuid();
    ScoutingAction point = ScoutingAction::awardPoint(ScoutSide::away, callID);
    open({a, b, c, point}, rallyRecord(), QList<RallyCall>{rallyCallOf("nix", RallyCall::State::failed, {}, {}, QUuid::createUuid())});
    show();
    BCButton* review = find<BCButton>(log.get(), "scoutReviewUncertain");
    ASSERT_TRUE(review->isVisibleTo(log.get()));
    const qsizetype expected = workspace->uncertainTouches().size() + workspace->ralliesWithoutTouches().size();
    EXPECT_EQ(expected, 4); // 2 uncertain, one point without touches, one failed call
    EXPECT_EQ(review->text(), "4");
    EXPECT_EQ(review->accessibleName(), "Review Uncertain Touches and points without Touches, 4 to check");

    review->click();
    settle();
    EXPECT_EQ(find<BCTextLabel>(log.get(), "scoutTouchLogTitle")->text(), "To check");
    // b has no guesses and is left out. The touches also turn round: a stands above c, where the
    // normal list would put c first.
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::point, Kind::rallyCall, Kind::touch, Kind::touch}));
    EXPECT_EQ(log->model()->row(2).touch().id, rallyTouchID(a));
    EXPECT_EQ(log->model()->row(3).touch().id, rallyTouchID(c));
    // The three touches before the point make up rally 1, so the point that came without touches
    // counts as rally 2.
    EXPECT_EQ(find<BCTextLabel>(log.get(), "scoutPointText")->text(), "Rally 2 of set 1 went to Bears without Touches.");

    EXPECT_TRUE(shown("scoutKeepPoint"));
    EXPECT_TRUE(shown("scoutPointRallyCall"));
    // Looked for inside the point's row, so the click can't land on a button of the same name in
    // another row.
    find<BCButton>(find(log.get(), "scoutPointWithoutTouchesRow"), "scoutPointRallyCall")->click();
    ASSERT_TRUE(log->editor());
    // The editor opens for the rally under the point's own id. No call in the draft has that id,
    // so the rally comes without a rallyCall.
    EXPECT_EQ(log->editor()->rally().id, callID);
    EXPECT_FALSE(log->editor()->rally().rallyCall);
    log->editor()->reject();
    settle();
}

TEST_F(ScoutTouchLogTest, ReviewWithNothingLeftSaysSoAndSwitchingOffHidesTheToggle) {
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, std::nullopt,
                                  QList<GuessedField>{GuessedField::player});
    open({a});
    show();
    BCButton* review = find<BCButton>(log.get(), "scoutReviewUncertain");
    review->click();
    settle();
    EXPECT_EQ(log->model()->rowCount(), 1);
    // Accepts the touch as it stands: it is no longer uncertain and leaves this list, but is not
    // deleted from the scout.
    workspace->keepTouch(rallyTouchID(a));
    settle();
    EXPECT_EQ(log->model()->rowCount(), 0);
    EXPECT_EQ(empty(), "Every Touch is checked.");
    // The toggle stays although nothing is left to check, because it is the way out of review
    // mode; it hides once the mode is off.
    EXPECT_TRUE(review->isVisibleTo(log.get()));
    review->click();
    settle();
    EXPECT_FALSE(review->isVisibleTo(log.get()));
    EXPECT_EQ(find<BCTextLabel>(log.get(), "scoutTouchLogTitle")->text(), "Touches");
}

TEST_F(ScoutTouchLogTest, HeaderOffersConfirmDeleteAndDoneOnlyForASelectedTouchOfADraft) {
    // This touch has a guess to confirm and b has none, so selecting them in turn shows that
    // Confirm depends on the touch and not just on there being a selection.
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, std::nullopt,
                                  QList<GuessedField>{GuessedField::player});
    ScoutingAction b = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12);
    open({a, b});
    show();
    EXPECT_FALSE(shown("scoutTouchConfirm"));
    EXPECT_FALSE(shown("scoutTouchDelete"));
    workspace->selectTouch(rallyTouchID(b));
    settle();
    EXPECT_FALSE(shown("scoutTouchConfirm"));
    EXPECT_TRUE(shown("scoutTouchDelete"));
    EXPECT_TRUE(shown("scoutTouchDone"));
    workspace->selectTouch(rallyTouchID(a));
    settle();
    EXPECT_TRUE(shown("scoutTouchConfirm"));
    // Icons only, read by their titles; "Done" is text.
    for (const auto& [id, title] : {std::pair{"scoutTouchConfirm", "Confirm"}, std::pair{"scoutTouchDelete", "Delete"}}) {
        EXPECT_TRUE(find<BCButton>(log.get(), id)->isIconOnly()) << id;
        EXPECT_EQ(find<BCButton>(log.get(), id)->accessibleName(), title);
    }
    EXPECT_EQ(find<BCButton>(log.get(), "scoutTouchDone")->title(), "Done");
    find<BCButton>(log.get(), "scoutTouchConfirm")->click();
    settle();
    EXPECT_FALSE(workspace->uncertainTouches().size());
    find<BCButton>(log.get(), "scoutTouchDone")->click();
    settle();
    // Done clears the selection in the workspace itself, not just its marking in the log, and its
    // own button goes with it.
    EXPECT_FALSE(workspace->selectedTouchID());
    EXPECT_FALSE(shown("scoutTouchDone"));
}

TEST_F(ScoutTouchLogTest, DeleteActsOnTheTouchSelectedWhenTheDialogOpened) {
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1);
    ScoutingAction b = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12);
    open({a, b});
    show();
    bool modal = false;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(log.get(), &ScoutTouchLog::modalOpenChanged, &context, [&](bool open) { modal = open; });
    workspace->selectTouch(rallyTouchID(b));
    settle();
    // click() returns with the dialog still open, so the test can move the selection underneath it
    // before pressing the dialog's button.
    find<BCButton>(log.get(), "scoutTouchDelete")->click();
    ASSERT_TRUE(log->deleteDialog());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(log->isModalOpen());
    EXPECT_EQ(log->deleteDialog()->text(), "Delete this Touch?");
    workspace->selectTouch(rallyTouchID(a)); // the selection moves while the dialog is open
    BCAlert::button(log->deleteDialog(), "Delete Touch")->click();
    settle();
    // The touch left over is a, the one selected when the dialog was confirmed. The dialog
    // therefore deletes by the id that was selected on opening and does not ask for the selection
    // again.
    ASSERT_EQ(touches().size(), 1);
    EXPECT_EQ(touches().first().id, rallyTouchID(a));
    // Written by the signal's handler alone, so this shows that closing is announced as well as
    // opening.
    EXPECT_FALSE(modal);
}

TEST_F(ScoutTouchLogTest, TheKeyboardOpensTheCurrentRowAndAssistiveTechnologiesReadTheSelection) {
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 9000);
    ScoutingAction b = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 12000);
    open({a, b});
    show();
    QListView* list = log->list();
    // Newest first puts b in row 0 and a in row 1, so the row to open is not the one at the top.
    const int rowOfA = log->model()->rowOf(rallyTouchID(a));
    list->setFocus();
    list->setCurrentIndex(log->model()->index(rowOfA));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    // The touch is at 9000 ms and playing starts 3 s before it, at 6000. A single entry also shows
    // that Return played it once.
    EXPECT_EQ(played, QList<qint64>{6000});
    EXPECT_EQ(workspace->selectedTouchID(), std::optional<QUuid>(rallyTouchID(a)));
    EXPECT_TRUE(workspace->touchEdit().has_value());

    // A listening assistive technology is told of every model reset; here nothing listens, so
    // the list's interface (with its cached cells) is asked for afresh.
    const auto cell = [&](QUuid id) -> QAccessibleInterface* {
        // Deleting the table's interface takes its cached cells with it, so a pointer from one
        // call must not be used after the next. The checks below ask for the cell again each time.
        if (QAccessibleInterface* stale = QAccessible::queryAccessibleInterface(list))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(stale));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        // Looks the row up by id, so callers need not know the order. The result can be null,
        // which is why an ASSERT_TRUE comes before the states are first read.
        return table && table->tableInterface() ? table->tableInterface()->cellAt(log->model()->rowOf(id), 0)
                                                : nullptr;
    };
    ASSERT_TRUE(cell(rallyTouchID(a)));
    EXPECT_TRUE(cell(rallyTouchID(a))->state().selected);
    EXPECT_FALSE(cell(rallyTouchID(b))->state().selected);
    EXPECT_EQ(cell(rallyTouchID(b))->text(QAccessible::Description),
              "Plays this Touch in the video and loads it into the entry bar to correct it");

    // The selection follows the workspace, also when it changes elsewhere.
    workspace->selectTouch(rallyTouchID(b));
    settle();
    ASSERT_TRUE(cell(rallyTouchID(b)));
    EXPECT_FALSE(cell(rallyTouchID(a))->state().selected);
    EXPECT_TRUE(cell(rallyTouchID(b))->state().selected);
    find<BCButton>(log.get(), "scoutTouchDone")->click();
    settle();
    EXPECT_FALSE(cell(rallyTouchID(b))->state().selected);
}

// The current row is where Return acts, so it is marked while the list has the keyboard:
// it follows the arrows and goes with the keyboard.
TEST_F(ScoutTouchLogTest, TheCurrentRowIsMarkedWhileTheListHasTheKeyboard) {
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 9000);
    ScoutingAction b = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::ok, 12, 12000);
    open({a, b});
    show();
    // Keyboard focus needs an active window: in an inactive one a widget's hasFocus() stays false
    // even after setFocus().
    log->activateWindow();
    QListView* list = log->list();
    QWidget* mark = find<QWidget>(log.get(), "scoutTouchLogCurrentRow");
    // A null rectangle stands for "no mark", so one comparison covers both whether the mark shows
    // and where.
    const auto marked = [&] { return mark->isVisibleTo(log.get()) ? mark->geometry() : QRect(); };
    // Starts from a known state, since showing the log may already have given the list the focus.
    list->clearFocus();
    settle();
    EXPECT_EQ(marked(), QRect());
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(log->model()->index(0));
    settle();
    // geometry() counts from the mark's parent and visualRect() from the viewport, so for these to
    // be equal both must also share an origin.
    EXPECT_EQ(marked(), list->visualRect(log->model()->index(0)));
    QTest::keyClick(list, Qt::Key_Down);
    settle();
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(marked(), list->visualRect(log->model()->index(1)));
    list->clearFocus();
    settle();
    // clearFocus() leaves the current index on row 1; the mark goes because the keyboard does, not
    // because the row changed.
    EXPECT_EQ(marked(), QRect());
}

TEST_F(ScoutTouchLogTest, ClicksPlayAndEditAndTheMenuContinuesTheRally) {
    ScoutingAction a = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 9000);
    open({a});
    show();
    QListView* list = log->list();
    const QRect rect = list->visualRect(log->model()->index(0));
    // An item view gets its mouse events through the viewport, and rect is in the viewport's
    // coordinates, so the click goes there and not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(played, QList<qint64>{6000});
    EXPECT_TRUE(workspace->touchEdit().has_value());
    settle();
    EXPECT_TRUE(log->model()->row(0).selected);
    // Hands the menu over without running it, so its action can be triggered directly and no popup
    // has to be opened and closed.
    QMenu* menu = log->contextMenuFor(rallyTouchID(a));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Continue Rally from Here");
    menu->actions()[0]->trigger();
    ASSERT_TRUE(workspace->rallyInsert().has_value());
    settle();
    // The row takes its insert mark from the workspace's rallyInsert(), so the menu action shows
    // in the log without the log being told separately.
    EXPECT_TRUE(log->model()->row(0).insertsAfter);
}

TEST_F(ScoutTouchLogTest, RallyCallRowsShowStatusAndOfferFixesOnlyWhileRecognitionIsAvailable) {
    // Shared by the point and the failed call below, which ties them together: the call's status
    // tells of the point, and the point gets no row of its own.
    const QUuid pointCall = QUuid::createUuid();
    open({ScoutingAction::awardPoint(ScoutSide::away, pointCall)}, rallyRecord(),
         QList<RallyCall>{rallyCallOf("ace left", RallyCall::State::failed, {}, QString("Too short."), pointCall),
                          rallyCallOf("net touch", RallyCall::State::answered),
                          rallyCallOf("later", RallyCall::State::waiting, {}, QString("Waits for the score."))});
    show();
    ASSERT_EQ(kinds(), (QList<Kind>{Kind::rallyCall, Kind::rallyCall, Kind::rallyCall}));
    QStringList statuses;
    for (QWidget* w : findAll(log.get(), "scoutRallyCallStatus"))
        statuses << static_cast<BCTextLabel*>(w)->text();
    // Newest first, so the calls come out reversed. A waiting call shows its note in place of
    // "Waiting to be sent"; the failed one puts its note between the fixed sentence and the one
    // about its point.
    EXPECT_EQ(statuses, (QStringList{"Waits for the score.", "Waits for earlier Rally Calls",
                                     "Couldn’t turn into Touches. Too short. Rally 1 of set 1 went to Bears without "
                                     "Touches."}));
    EXPECT_TRUE(shown("scoutRallyCallRetry"));
    EXPECT_TRUE(shown("scoutRallyCallEdit"));
    EXPECT_TRUE(shown("scoutRallyCallDelete"));
    EXPECT_FALSE(shown("scoutKeepPoint")); // the normal list gives no point

    // Retry and Edit go when recognition does, while Delete stays, so a failed call can still be
    // cleared away.
    library->setRallyCallsAvailable(false);
    settle();
    EXPECT_FALSE(shown("scoutRallyCallRetry"));
    EXPECT_FALSE(shown("scoutRallyCallEdit"));
    EXPECT_TRUE(shown("scoutRallyCallDelete"));

    library->setRallyCallsAvailable(true);
    settle();
    // Looked up again after settling, as a call's row widget can be made anew when recognition
    // comes or goes and an older pointer would then dangle.
    find<BCButton>(log.get(), "scoutRallyCallEdit")->click();
    ASSERT_TRUE(log->editor());
    EXPECT_TRUE(log->isModalOpen());
    EXPECT_EQ(log->editor()->rally().id, pointCall);
    EXPECT_EQ(log->editor()->wordsField()->toPlainText(), "ace left");
    log->editor()->reject();
    settle();
    EXPECT_FALSE(log->isModalOpen());
}

// A Rally Call that made no touch says what it did (a point, or nothing understood) and can be
// deleted, its point with it: "point us" moved the score unseen, "hello world" left no trace.
TEST_F(ScoutTouchLogTest, ACallThatMadeNoTouchSaysWhatItDidAndCanBeDeleted) {
    // Given to both the point and the call "point them", so that deleting the call by this id can
    // find the point as well.
    const QUuid pointCall = QUuid::createUuid();
    open({ScoutingAction::awardPoint(ScoutSide::away, pointCall)}, rallyRecord(),
         QList<RallyCall>{rallyCallOf("hello world", RallyCall::State::applied),
                          rallyCallOf("point them", RallyCall::State::applied, {}, std::nullopt, pointCall)});
    show();
    ASSERT_EQ(kinds(), (QList<Kind>{Kind::rallyCall, Kind::rallyCall}));
    QStringList statuses;
    for (QWidget* w : findAll(log.get(), "scoutRallyCallStatus"))
        statuses << static_cast<BCTextLabel*>(w)->text();
    // Both calls are applied and neither names a touch. The one tied to a point tells where the
    // point went; the other has no point either and says that nothing was understood.
    EXPECT_EQ(statuses, (QStringList{"Rally 1 of set 1 went to Bears without Touches.",
                                     "Nothing in it was understood: it made no Touches."}));
    EXPECT_EQ(findAll(log.get(), "scoutRallyCallDelete").size(), 2);
    EXPECT_FALSE(shown("scoutRallyCallRetry")) << "entered: nothing to send again";
    // Makes sure that there is a point to lose; without it the check after the deletion would pass
    // for nothing.
    ASSERT_EQ(workspace->session().state().pointsWithoutTouches.size(), 1);
    workspace->deleteRallyCall(pointCall);
    settle();
    EXPECT_TRUE(workspace->session().state().pointsWithoutTouches.isEmpty()) << "its point went with it";
    // "hello world" has another id and stays, so the deletion takes one call and not all those
    // without touches.
    EXPECT_EQ(workspace->draft().rallyCalls->size(), 1);
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::rallyCall}));
}

TEST_F(ScoutTouchLogTest, ALongFailedCallKeepsItsWordsToTwoLinesItsStatusToThreeAndIsNotClipped) {
    // The phrase has 45 characters, so four of them less the space trimmed from the end make 179,
    // too many for two lines of the narrow row below.
    const QString spoken = QStringLiteral("ace left then a long reception by the libero ").repeated(4).trimmed();
    const QString note = QStringLiteral("The server could not find any touch in these words.");
    open({}, rallyRecord(), QList<RallyCall>{rallyCallOf(spoken, RallyCall::State::failed, {}, note)});
    show();
    // Narrowed after the first layout, so the texts have to be cut and measured again for the new
    // width instead of keeping what fitted at 420.
    log->resize(360, 700);
    settle();
    auto* words = find<BCTextLabel>(log.get(), "scoutRallyCallWordsText");
    auto* status = find<BCTextLabel>(log.get(), "scoutRallyCallStatus");
    const int line = QFontMetrics(words->font()).lineSpacing();
    // The fixes show their icons only, so the texts keep most of the row.
    for (const char* id : {"scoutRallyCallRetry", "scoutRallyCallEdit", "scoutRallyCallDelete"})
        EXPECT_TRUE(find<BCButton>(log.get(), id)->isIconOnly()) << id;
    EXPECT_EQ(find<BCButton>(log.get(), "scoutRallyCallRetry")->accessibleName(), "Retry");
    EXPECT_GT(words->width(), 150);
    // Two lines of words at most, cut at the tail; the status whole in its three lines.
    EXPECT_TRUE(words->text().endsWith(QStringLiteral("\u2026"))) << words->text().toStdString();
    // heightForWidth() at the label's real width gives the height of the wrapped text; two line
    // spacings are allowed, plus one pixel of tolerance.
    EXPECT_LE(words->heightForWidth(words->width()), 2 * line + 1);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Couldn’t turn into Touches. ") + note));
    // Each text has the height its lines need: nothing is clipped.
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    // The status must wrap to two lines or more, or the height check above would also pass for a
    // label sized for a single line.
    EXPECT_GE(status->heightForWidth(status->width()), 2 * QFontMetrics(status->font()).lineSpacing());
    QWidget* row = find(log.get(), "scoutRallyCallRow");
    // A label can be tall enough for its text and still run out of its row, so the status's bottom
    // edge is mapped into the row and compared with the row's height.
    EXPECT_LE(status->mapTo(row, QPoint(0, status->height())).y(), row->height());
    // The texts are read as one element that still has every word; the fixes stay reachable.
    EXPECT_TRUE(BCAccessible::label(words->parentWidget()).contains(spoken));
    // The words and the status are already read as part of their parent; reachable by themselves,
    // they would be read twice.
    EXPECT_FALSE(rallyReachable(row, words));
    EXPECT_FALSE(rallyReachable(row, status));
    EXPECT_TRUE(rallyReachable(row, find(log.get(), "scoutRallyCallRetry")));
}

TEST_F(ScoutTouchLogTest, ADoneScoutListsFailedCallsWithoutFixes) {
    // With the status synced the scout is done: the failed call still explains itself, but nothing
    // about it can be changed from here.
    open({}, rallyRecord(), QList<RallyCall>{rallyCallOf("x", RallyCall::State::failed)},
         MatchScoutDraft::Status::synced);
    show();
    EXPECT_EQ(find<BCTextLabel>(log.get(), "scoutRallyCallStatus")->text(),
              "Couldn’t turn into Touches. Its point goes to the team that serves next.");
    for (const char* id : {"scoutRallyCallRetry", "scoutRallyCallEdit", "scoutRallyCallDelete", "scoutKeepPoint"})
        EXPECT_FALSE(shown(id)) << id;
    // The context menu must be empty too, or it would still offer what the hidden buttons no
    // longer do.
    EXPECT_TRUE(find<ScoutRallyCallRow>(log.get(), "scoutRallyCallRow")->contextMenu()->isEmpty());
}

TEST_F(ScoutTouchLogTest, AThousandTouchesAreModelRowsNotWidgets) {
    QList<ScoutingAction> actions;
    for (int i = 0; i < 1000; ++i)
        actions << rallyTouch(i % 2 ? ScoutSide::away : ScoutSide::home, ScoutSkill::dig, ScoutQuality::ok);
    open(actions);
    show();
    EXPECT_EQ(log->model()->rowCount(), 1000);
    // Counts every widget below the log, header and scroll bars included. With 1000 touches, a
    // limit of 60 rules out a widget for each row.
    EXPECT_LT(log->findChildren<QWidget*>().size(), 60);
    workspace->selectTouch(touches().first().id); // the oldest: at the bottom of the list
    settle();
    // The oldest of 1000 touches is row 999, far below the viewport at first, so its rectangle
    // meets the viewport only if selecting it scrolled the list.
    const QRect rect = log->list()->visualRect(log->model()->index(999));
    EXPECT_TRUE(log->list()->viewport()->rect().intersects(rect));
}

TEST_F(ScoutTouchLogTest, WithMotionTheLogSpringsToCentreTheSelectedTouch) {
    QList<ScoutingAction> actions;
    for (int i = 0; i < 200; ++i)
        actions << rallyTouch(i % 2 ? ScoutSide::away : ScoutSide::home, ScoutSkill::dig, ScoutQuality::ok);
    open(actions);
    // Motion is allowed before the log is built and the touch selected, so the scroll runs as an
    // animation that can be stepped through.
    BCEnvironment::instance().setReduceMotion(false);
    show();
    QScrollBar* bar = log->list()->verticalScrollBar();
    const int start = bar->value();
    // No settle() follows until the end value is read, so the event loop gives the animation no
    // time of its own and the steps below decide where it stands.
    workspace->selectTouch(touches()[100].id); // half-way down the newest-first list
    BCSpringAnimation* spring = log->scrollMotion()->animation();
    ASSERT_NE(spring, nullptr);
    // Selecting starts the motion but must not move the bar yet; a jump to the target would show
    // here.
    EXPECT_EQ(bar->value(), start);
    // Sets the animation's time by hand, a fifth of the way, so the test neither waits nor depends
    // on the speed of the machine.
    spring->setCurrentTime(spring->duration() / 5);
    const int partWay = bar->value();
    spring->setCurrentTime(spring->duration());
    const int end = bar->value();
    EXPECT_GT(partWay, start);
    EXPECT_LT(partWay, end);
    // An animation brought to its full duration stops by itself, so the motion must no longer
    // count as running.
    EXPECT_FALSE(log->scrollMotion()->isRunning());
    // The row ends in the vertical centre of the list.
    const int row = log->model()->rowOf(touches()[100].id);
    const QRect rect = log->list()->visualRect(log->model()->index(row));
    // Touch 100 of 200 is row 199 - 100 = 99, with plenty of rows on both sides, so it can be
    // centred. The tolerance is one row's height.
    EXPECT_NEAR(rect.center().y(), log->list()->viewport()->rect().center().y(), rect.height());

    // Clearing the selection does not scroll.
    workspace->bindableSelectedTouchID().setValue(std::nullopt);
    // The row has just been centred and no touch is selected now, so there is no target to scroll
    // to and the bar keeps its place.
    EXPECT_FALSE(log->scrollMotion()->isRunning());
    EXPECT_EQ(bar->value(), end);
}

TEST_F(ScoutTouchLogTest, ARallyCallRowOffersPlayingItAsANamedAction) {
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 1, 42000);
    // The call names the serve, which gives its row a time to play from: 42000 - 3000 = 39000.
    open({serve}, rallyRecord(),
         QList<RallyCall>{rallyCallOf("serve one", RallyCall::State::applied, {rallyTouchID(serve)})});
    show();
    auto* row = find<ScoutRallyCallRow>(log.get(), "scoutRallyCallRow");
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(row);
    // Both the interface and its actions are needed below, so the test stops here if either is
    // missing and does not dereference null.
    ASSERT_TRUE(a11y && a11y->actionInterface());
    EXPECT_TRUE(a11y->actionInterface()->actionNames().contains("Play in the video"));
    a11y->actionInterface()->doAction("Play in the video");
    EXPECT_EQ(played, QList<qint64>{39000}); // like a click: from 3 s before the touch
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, 4));
    // The click adds a second 39000 to the one from the named action, so both ways start at the
    // same place and each plays once.
    EXPECT_EQ(played, (QList<qint64>{39000, 39000}));
}

// The log follows the scout row by row: after each change its rows and row widgets are
// those of a log opened afresh, the model is never reset, and a row nobody changed keeps
// its widget (a touch typed into a long scout costs one row, not the whole log).
TEST_F(ScoutTouchLogTest, EachChangeReplacesOnlyItsRowsAndTheLogReadsAsIfOpenedAfresh) {
    QList<ScoutingAction> actions;
    for (int i = 0; i < 30; ++i)
        actions << rallyTouch(i % 2 ? ScoutSide::away : ScoutSide::home, ScoutSkill::dig, ScoutQuality::ok);
    const ScoutingAction uncertain = rallyTouch(ScoutSide::home, ScoutSkill::dig, ScoutQuality::poor, 3, std::nullopt,
                                                QList<GuessedField>{GuessedField::player});
    // Comes before the call is built, so that at(19) and at(20) below are taken from the final
    // list of 31 touches and name neighbours in it.
    actions.insert(10, uncertain);
    // A call that made two touches in the middle of the log.
    const RallyCall call = rallyCallOf("net touch", RallyCall::State::applied,
                                         {rallyTouchID(actions.at(19)), rallyTouchID(actions.at(20))});
    // 31 touches and one call make 32 rows. Counting touches from 0, numbers 30 to 21 take rows 0
    // to 9, the call takes row 10, number 20 takes row 11, and the uncertain one, number 10, takes
    // row 21.
    open(actions, rallyRecord(), QList<RallyCall>{call});
    show();
    int resets = 0;
    QList<QPair<int, int>> inserted, removed;
    ScoutTouchLogModel* model = log->model();
    // Connected after show(), so the first filling is not counted. The counter is not cleared
    // between steps, so the check at the end covers the whole run.
    QObject::connect(model, &QAbstractItemModel::modelReset, log.get(), [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, log.get(),
            [&](const QModelIndex&, int first, int last) { inserted.append({first, last}); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, log.get(),
            [&](const QModelIndex&, int first, int last) { removed.append({first, last}); });
    // Goes by id and not by row, since the rows move while the test asks whether the widget stayed
    // the same.
    const auto widgetOf = [&](const QUuid& id) { return log->list()->indexWidget(model->index(model->rowOf(id))); };
    // Builds a second log on the same workspace and takes its rows as the truth: whatever the
    // step-by-step updates missed shows up as a difference. The widgets are checked apart, since
    // equal rows say nothing about which widget sits on which row.
    const auto expectAsOpenedAfresh = [&](const char* step) {
        settle();
        const ScoutTouchLog fresh(*workspace);
        EXPECT_EQ(model->rows(), fresh.model()->rows()) << step;
        for (int i = 0; i < model->rowCount(); ++i) {
            const ScoutTouchLogModel::Row& row = model->row(i);
            QWidget* widget = log->list()->indexWidget(model->index(i));
            if (row.kind == Kind::touch) {
                // A touch row must have no widget of its own; one left here would belong to a call
                // that used to be in this row.
                EXPECT_EQ(widget, nullptr) << step << ", row " << i;
                continue;
            }
            ASSERT_NE(widget, nullptr) << step << ", row " << i;
            auto* words = find<BCTextLabel>(widget, "scoutRallyCallWordsText");
            // Treats every row that is not a touch as a call. That holds in the normal list, where
            // a point gets no row of its own, but would not in review mode.
            EXPECT_EQ(words->text(), "“" + row.callRow().rallyCall.text() + "”") << step;
            // A widget left in its old place after rows came or went above it would have its
            // centre outside its row's rectangle.
            EXPECT_TRUE(log->list()->visualRect(model->index(i)).contains(widget->geometry().center())) << step;
        }
    };
    expectAsOpenedAfresh("opened");
    // A QPointer turns null when its widget is deleted. The comparisons below therefore fail for a
    // replaced widget, even if the new one happened to get the same address.
    QPointer<QWidget> callWidget = widgetOf(call.id);
    ASSERT_TRUE(callWidget);

    // A touch typed: one row at the top, the call's widget moves down with its row.
    const qsizetype before = touches().size();
    // Side, skill, quality and confirm together make one touch, which the count below checks
    // before the rows are looked at.
    workspace->input(ScoutingInput::side(ScoutSide::away));
    workspace->input(ScoutingInput::skill(ScoutSkill::dig));
    workspace->input(ScoutingInput::quality(ScoutQuality::ok));
    workspace->input(ScoutingInput::confirm());
    ASSERT_EQ(touches().size(), before + 1);
    expectAsOpenedAfresh("typed");
    EXPECT_EQ(inserted, (QList<QPair<int, int>>{{0, 0}})); // newest first
    EXPECT_EQ(widgetOf(call.id), callWidget.data());

    // Taken back: that row goes.
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->undo()));
    expectAsOpenedAfresh("undone");
    EXPECT_EQ(removed, (QList<QPair<int, int>>{{0, 0}}));
    EXPECT_EQ(widgetOf(call.id), callWidget.data());

    // A touch in the middle kept as it is: its row is replaced in place.
    inserted.clear();
    removed.clear();
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->keepTouch(rallyTouchID(uncertain))));
    expectAsOpenedAfresh("kept");
    // The uncertain touch sits in row 21, below the call. Its text changes without a row being
    // taken out and put back, so the list keeps its other rows and their widgets.
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(widgetOf(call.id), callWidget.data());

    // Recognition goes away: the call's row is made again for it.
    library->setRallyCallsAvailable(false);
    expectAsOpenedAfresh("unavailable");
    // The step before has already made sure that the call's row has a widget, so being unequal
    // means a new widget here and not a missing one.
    EXPECT_NE(widgetOf(call.id), callWidget.data());

    // A touch deleted in the middle, then the call gone: rows go, the rest stays right.
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->deleteTouch(touches().at(5).id)));
    expectAsOpenedAfresh("touch deleted");
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->changeRallyCalls([](QList<RallyCall>& calls) { calls.clear(); })));
    expectAsOpenedAfresh("call gone");
    // rowOf() gives -1 for an id without a row, so the call's row is gone and not merely emptied.
    EXPECT_EQ(model->rowOf(call.id), -1);

    const auto type = [&] {
        workspace->input(ScoutingInput::side(ScoutSide::away));
        workspace->input(ScoutingInput::skill(ScoutSkill::dig));
        workspace->input(ScoutingInput::quality(ScoutQuality::ok));
        workspace->input(ScoutingInput::confirm());
    };
    // A call waits (typing waits for it), then goes.
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->changeRallyCalls(
        [](QList<RallyCall>& calls) { calls.append(rallyCallOf("later", RallyCall::State::waiting)); })));
    expectAsOpenedAfresh("call waiting");
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->changeRallyCalls([](QList<RallyCall>& calls) { calls.clear(); })));
    expectAsOpenedAfresh("waiting call gone");

    // The rally's point, the set's end and the next set.
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->appendPoint(ScoutSide::home)));
    expectAsOpenedAfresh("point");
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->endSet(ScoutSide::home)));
    expectAsOpenedAfresh("set ended");
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::away)));
    expectAsOpenedAfresh("next set");
    // Detail lines carry the set and the score, so this touch must read for the new set while the
    // rows below keep what they said.
    type();
    expectAsOpenedAfresh("typed in the next set");
    // Two steps back in a row, with no look at the log in between, so it has to come out right for
    // both changes together.
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->undo()));
    ASSERT_TRUE(ScoutingWorkspace::isApplied(workspace->undo()));
    expectAsOpenedAfresh("two taken back");

    // The selection and the insert mark move between old touches.
    workspace->selectTouch(touches().at(3).id);
    expectAsOpenedAfresh("selected");
    // The selected flag is part of a row, so moving the selection changes two of them: touch 3
    // must lose it and touch 7 gain it.
    workspace->selectTouch(touches().at(7).id);
    expectAsOpenedAfresh("another selected");
    workspace->bindableSelectedTouchID().setValue(std::nullopt);
    expectAsOpenedAfresh("selection cleared");
    // insertsAfter is part of a row too, so the comparison with a fresh log also finds a mark that
    // is missing or on the wrong touch.
    workspace->startRallyInsert(touches().at(4).id);
    expectAsOpenedAfresh("insert mark");

    // The draft read again: another session, the same log.
    workspace->reloadDraft();
    expectAsOpenedAfresh("reloaded");
    // Holds for all steps above, the reload included. A reset would make the view drop its index
    // widgets, so the calls' rows would lose theirs.
    EXPECT_EQ(resets, 0);
}

} // namespace
