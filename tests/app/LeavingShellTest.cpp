// Typed text that leaving would drop: in the real window, every way of leaving (the window's
// Refresh, another section, another item, Back, switching team, Quit, signing out, the window's
// close) asks "Discard your changes?" before it drops what is typed in a page's editor; "Keep
// editing" keeps the text, the place and the keyboard in the editor, "Discard" drops it and goes.
// A claim taken by its link closes its sheet without asking.
#include "ShellFixture.h"

#include "account/ClaimLinkView.h"
#include "account/PlayerConfirmationCard.h"
#include "account/SignInView.h"
#include "app/ui/AppStack.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/DesktopSettingsView.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCHeroField.h"
#include "design/BCSheet.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopEventSummary.h"
#include "matches/ui/DesktopMatchPlanSectionEditor.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/desktop/TrainingAttendanceInspector.h"
#include "planner/desktop/TrainingGuestEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace shelltest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Types into three editors, leaves in eight ways and checks the question that comes up, using the
// real window and the development backend. openAndType() brings the person to an editor and fills
// it, place() writes down where she is as one string, leave() goes one way, and went() tells
// whether that way was completed. The table test compares place() and the field's text before and
// after each answer. All rows share one running app, so signedIn() and showWindow() first repair
// what an earlier row left behind. The last test restarts the app for each round and follows a
// claim link to its end. This limit bounds the slower waits.
constexpr auto kLeavingWait = std::chrono::seconds(15);

// The question shown over any window, as the screen draws it.
QMessageBox* leavingQuestion() {
    // The box is looked for among the top-level widgets because the question may stand over the
    // main window or over Settings. Only a visible box with exactly this text counts, so a closed
    // one that is not yet deleted is passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() && box->text() == "Discard your changes?")
            return box;
    return nullptr;
}

// What a line shows as its text, a text edit as its plain text.
QString leavingText(const QWidget* field) {
    // QTextEdit and QPlainTextEdit both offer a "plainText" property, which spares a cast for
    // each. The field must not be null.
    return field->property(qobject_cast<const QLineEdit*>(field) ? "text" : "plainText").toString();
}

// The first field a person types into within `in`.
QWidget* leavingField(const QWidget* in) {
    // findChildren() searches the whole tree below `in`, so the field may be nested. Hidden and
    // disabled fields are skipped because typed keys would not reach them.
    for (QWidget* w : in->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) &&
            w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

enum class Editor { calendarReason, matchPlanSection, plannerGuest };
// The order the ways are tried in is set by the array in the test, not by this list.
enum class LeavingWay { refresh, otherSection, otherItem, back, switchTeam, windowClose, signOut, quit };

const char* editorName(Editor editor) {
    switch (editor) {
    case Editor::calendarReason: return "the calendar's answer reason";
    case Editor::matchPlanSection: return "a match plan section";
    case Editor::plannerGuest: return "the planner's Add guest name";
    }
    return "";
}

const char* wayName(LeavingWay way) {
    switch (way) {
    case LeavingWay::refresh: return "F5";
    case LeavingWay::otherSection: return "another section";
    case LeavingWay::otherItem: return "another item";
    case LeavingWay::back: return "Back";
    case LeavingWay::switchTeam: return "another team";
    case LeavingWay::windowClose: return "the window's close";
    case LeavingWay::signOut: return "Sign out";
    case LeavingWay::quit: return "Quit";
    }
    return "";
}

class LeavingShellTest : public ShellTest {
protected:
    // Returns at once while the session of an earlier row still stands. After a row that signed
    // out it goes through the sign-in again.
    void signedIn() {
        if (store().phase() == AppStore::Phase::ready && root().macRootView())
            return;
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
        ASSERT_TRUE(mainView());
    }

    void showWindow() {
        // The row that closes the window leaves it hidden, so it is shown again here. It must also
        // be active, or the focus checks and key presses of the next row would find no focus
        // widget.
        if (!app->mainWindow()->isVisible()) {
            app->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
        }
        app->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    }

    QToolButton* sectionRow(DesktopSection section) {
        return mainView()->findChild<QToolButton*>(QStringLiteral("macSidebar-") + DesktopSections::rawValue(section));
    }

    // Waits until the section is really shown. It suits only moves that nothing holds up: with
    // typed text in an editor, the question would come first and the wait would run out.
    void goTo(DesktopSection section) {
        QToolButton* row = sectionRow(section);
        ASSERT_TRUE(row);
        row->click();
        ASSERT_TRUE(waitFor([&] { return mainView()->shown() == section; }));
    }

    DesktopCalendarView* calendar() {
        DesktopCalendarView* view = nullptr;
        // The view is looked up anew at each poll, since the section may still be building it.
        // Loaded events alone are not enough; the table must have rows to choose from.
        waitFor([&] {
            settle();
            view = mainView()->detailStack() ? mainView()->detailStack()->findChild<DesktopCalendarView*>() : nullptr;
            return view && view->isVisible() && store().eventsLoaded() && !view->rows().isEmpty();
        }, kLeavingWait);
        if (!view || view->rows().isEmpty())
            ADD_FAILURE() << "no calendar: " << (view ? "no rows" : "no view") << ", shown "
                          << DesktopSections::rawValue(mainView()->shown().value_or(DesktopSection::trainings)).toStdString()
                          << ", loaded " << store().eventsLoaded();
        // Null only when no view was found. A view without rows is returned too, after the failure
        // is recorded.
        return view;
    }

    // The calendar's pane of the first upcoming event of `type` (any with none), chosen.
    DesktopEventSummary* calendarPane(const QString& type = {}) {
        goTo(DesktopSection::calendar);
        DesktopCalendarView* view = calendar();
        if (!view)
            return nullptr;
        // Takes the first row in table order that matches and is still to come. If none does,
        // nothing is chosen here and the pane stays on whatever the view had selected.
        for (const Event& event : view->rows())
            if ((type.isEmpty() || event.type == type) && event.date > QDateTime::currentDateTimeUtc()) {
                view->select(event.id);
                break;
            }
        DesktopEventSummary* pane = nullptr;
        // Choosing an event changes the pane, so the pane and its reason field are read again at
        // each poll until the field can be typed in.
        waitFor([&] {
            settle();
            pane = view->summary();
            return pane && pane->isVisible() && pane->editable() &&
                   pane->findChild<QLineEdit*>("macEventSummary-reason") &&
                   pane->findChild<QLineEdit*>("macEventSummary-reason")->isVisible();
        }, kLeavingWait);
        if (!pane || !pane->findChild<QLineEdit*>("macEventSummary-reason") ||
            !pane->findChild<QLineEdit*>("macEventSummary-reason")->isVisible())
            ADD_FAILURE() << "no pane to answer in: " << view->rows().size() << " rows, pane "
                          << (pane ? (pane->editable() ? "editable" : "read-only") : "none") << ", chosen "
                          << view->selection().value_or("none").toStdString();
        return pane;
    }

    // Opens the editor and types into it; the field typed into.
    QWidget* openAndType(Editor editor) {
        switch (editor) {
        case Editor::calendarReason: {
            DesktopEventSummary* pane = calendarPane();
            if (!pane)
                return nullptr;
            auto* field = pane->findChild<QLineEdit*>("macEventSummary-reason");
            // The focus is set before the keys are sent, as a click into the field would do. The
            // test later expects the keyboard to come back to this very widget.
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(field, "Running late");
            return field;
        }
        case Editor::matchPlanSection: {
            // The Match plans section opens on the next match, whose plan the coach has started.
            goTo(DesktopSection::matchPlans);
            QWidget* field = nullptr;
            // Goes down from section to plan to section editor at each poll and takes null at any
            // step as not there yet. The field is reset in the same way, so a stale pointer from
            // an earlier poll is not kept.
            waitFor([&] {
                settle();
                auto* plans = mainView()->detailStack()->findChild<DesktopMatchPlansView*>();
                DesktopMatchPlanView* plan = plans ? plans->editor() : nullptr;
                field = plan && plan->isVisible() && plan->sectionEditor() ? leavingField(plan->sectionEditor()) : nullptr;
                return field != nullptr;
            }, kLeavingWait);
            if (!field) {
                auto* plans = mainView()->detailStack()->findChild<DesktopMatchPlansView*>();
                ADD_FAILURE() << "no section to type in: plans " << (plans ? "shown" : "none") << ", editor "
                              << (plans && plans->editor() ? "there" : "none");
                return nullptr;
            }
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(field, "Serve at their libero");
            return field;
        }
        // Four steps lead to the field: the trainings section, the planner, its attendance page
        // and the Add guest button. Each button is waited for until it is visible and enabled,
        // because click() does nothing on a disabled one. A step that fails returns null, and the
        // test's check of the field reports it.
        case Editor::plannerGuest: {
            goTo(DesktopSection::trainings);
            QAbstractButton* open = nullptr;
            if (!waitFor([&] {
                    settle();
                    open = app->mainWindow()->findChild<QAbstractButton*>("openTrainingPlanner");
                    return open && open->isEnabled() && open->isVisible();
                }, kLeavingWait))
                return nullptr;
            open->click();
            DesktopTrainingWorkspace* workspace = nullptr;
            if (!waitFor([&] {
                    settle();
                    workspace = app->mainWindow()->findChild<DesktopTrainingWorkspace*>();
                    return workspace && workspace->isVisible();
                }, kLeavingWait))
                return nullptr;
            // The page is chosen by a direct call, as the way to it is not what is tested here.
            workspace->showPage(TrainingSidebar::attendance);
            QAbstractButton* add = nullptr;
            if (!waitFor([&] {
                    settle();
                    add = workspace->findChild<QAbstractButton*>("training-attendance-add-guest");
                    return add && add->isVisible() && add->isEnabled();
                }, kLeavingWait))
                return nullptr;
            add->click();
            QLineEdit* field = nullptr;
            waitFor([&] {
                settle();
                field = workspace->findChild<QLineEdit*>("training-guest-name");
                return field && field->isVisible();
            }, kLeavingWait);
            if (!field)
                return nullptr;
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(field, "Pia Quist");
            return field;
        }
        }
        return nullptr;
    }

    // Where the person is: the section, the stack's depth, the calendar's chosen event, the team.
    QString place() {
        DesktopRootView* main = root().macRootView();
        // Signed out, without a main view or with the window hidden there is no place to describe.
        // The fixed word differs from every described place, which holds at least a depth.
        if (store().phase() != AppStore::Phase::ready || !main || !app->mainWindow()->isVisible())
            return QStringLiteral("gone");
        // Builds a string to compare as a whole. With the calendar at its first screen, event e1
        // chosen and team t1 active, the section's name is followed by " depth 0 event e1 team
        // t1". A part is left out when its view or team is missing, so that shows as a change as
        // well.
        QString where = DesktopSections::rawValue(main->shown().value_or(DesktopSection::calendar));
        where += QStringLiteral(" depth ") + QString::number(main->detailStack()->path().size());
        if (auto* view = main->detailStack()->findChild<DesktopCalendarView*>())
            where += QStringLiteral(" event ") + view->selection().value_or(QString());
        if (auto* workspace = main->detailStack()->findChild<DesktopTrainingWorkspace*>(); workspace && workspace->isVisible())
            where += QStringLiteral(" planner");
        if (auto* plans = main->detailStack()->findChild<DesktopMatchPlansView*>())
            where += QStringLiteral(" match ") + plans->selection().value_or(QString());
        // The team stays last: after a switch of team the test cuts the first team's id out of
        // this string by taking all that follows " team ".
        if (const auto team = store().activeTeam())
            where += QStringLiteral(" team ") + team->id;
        return where;
    }

    // Leaves the way named; false when the way does not apply here.
    void leave(LeavingWay way, Editor editor) {
        DesktopRootView* main = mainView();
        switch (way) {
        case LeavingWay::refresh:
            // Sent to the focused editor and not straight to the window, so the key takes the path
            // a person's F5 would take. The window gets it when nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : app->mainWindow(), Qt::Key_F5);
            return;
        case LeavingWay::otherSection:
            // The target has to differ from the section shown, so it is the roster, or the
            // calendar when the roster is already open. The click does not wait for the change as
            // goTo() does, because the question holds it up.
            sectionRow(main->shown() == DesktopSection::roster ? DesktopSection::calendar : DesktopSection::roster)->click();
            return;
        case LeavingWay::otherItem:
            if (editor == Editor::calendarReason) {
                DesktopCalendarView* view = main->detailStack()->findChild<DesktopCalendarView*>();
                const QList<Event> rows = view->rows();
                // Picks a row other than the chosen one: with row 0 chosen of five it gives 1,
                // with row 3 chosen it gives 0.
                const int other = rows.size() > 1 && rows.at(0).id == view->selection() ? 1 : 0;
                // What a click on the row sends.
                emit view->table()->rowChosen(other);
            } else {
                // Another match in the list, as a click on its row chooses it.
                auto* plans = main->detailStack()->findChild<DesktopMatchPlansView*>();
                for (const QString& id : plans->list()->rowIDs())
                    if (id != plans->selection()) {
                        // One signal is enough. Without the break, each further match in the list
                        // would be another attempt to leave.
                        emit plans->list()->selectionChanged(id);
                        break;
                    }
            }
            return;
        case LeavingWay::back:
            // The planner's own way back to the trainings.
            main->detailStack()->findChild<DesktopTrainingWorkspace*>()->findChild<BCButton*>("plannerBack")->click();
            return;
        case LeavingWay::switchTeam:
            // The checkable entries stand for teams and the checked one is the active team, so the
            // first unchecked one is a real switch. Other entries of the menu are not checkable
            // and are skipped.
            for (QAction* team : main->sidebar()->teamMenu()->actions())
                if (team->isCheckable() && !team->isChecked()) {
                    team->trigger();
                    return;
                }
            ADD_FAILURE() << "the coach has one team only";
            return;
        case LeavingWay::windowClose:
            // close() reports whether the window closed, but the result is not used: the test
            // looks for the question and at the window's visibility instead.
            app->mainWindow()->close();
            return;
        case LeavingWay::signOut: {
            main->sidebar()->accountRow()->click();
            QWidget* settings = app->settingsWindow();
            // The sign-out button is looked up only once Settings shows its tabs.
            ASSERT_TRUE(waitFor([&] { settle(); return settings->isVisible() && app->settingsView()->showsTabs(); }));
            find<BCButton>(settings, "settings-sign-out")->click();
            return;
        }
        case LeavingWay::quit:
            // Goes through the menus as the menu bar offers them and triggers the item itself, so
            // the whole path behind the menu's Quit runs. The text is compared as it stands,
            // without removing a mnemonic's ampersand.
            for (QAction* menu : app->mainWindow()->menuBar()->actions())
                if (menu->menu())
                    for (QAction* item : menu->menu()->actions())
                        if (item->text() == "Quit") {
                            item->trigger();
                            return;
                        }
            ADD_FAILURE() << "no Quit";
            return;
        }
    }

    // Of the 24 pairs of way and editor, 21 are run: Back leaves out two editors and another item
    // leaves out one.
    bool applies(LeavingWay way, Editor editor) const {
        if (way == LeavingWay::back)
            return editor == Editor::plannerGuest; // the calendar and the plans are a section's first screen
        if (way == LeavingWay::otherItem)
            return editor != Editor::plannerGuest; // the guest editor stands in no list
        return true;
    }

    // After "Discard": the way went.
    bool went(LeavingWay way, const QString& before, const QString& typed, QWidget* field) {
        // Each way has its own sign of success, since not all of them change the place. `field`
        // may be null, which means the editor was deleted and its text with it.
        switch (way) {
        case LeavingWay::refresh:
            // A refresh has to keep the person where she was, so an equal place is required here
            // and only the text may be gone.
            return place() == before && (!field || leavingText(field) != typed);
        case LeavingWay::windowClose:
            return !app->mainWindow()->isVisible();
        case LeavingWay::signOut:
            return store().phase() == AppStore::Phase::signedOut;
        case LeavingWay::quit:
            // No event loop of the program's own runs here to end: the text is what went.
            return !field || leavingText(field) != typed;
        default:
            // Another section, another item, Back and another team all change some part of the
            // string, so any difference will do.
            return place() != before;
        }
    }
};

// Every pair leaves twice. The first time "Keep editing" must change nothing; the second time
// "Discard" must let the same way go through.
TEST_F(LeavingShellTest, EveryWayOfLeavingAsksBeforeTypedTextGoes) {
    const Editor editors[] = {Editor::calendarReason, Editor::matchPlanSection, Editor::plannerGuest};
    // Quit last: its answer ends the program's leaving.
    const LeavingWay ways[] = {LeavingWay::refresh,    LeavingWay::otherSection, LeavingWay::otherItem, LeavingWay::back,
                        LeavingWay::switchTeam, LeavingWay::windowClose,  LeavingWay::signOut,   LeavingWay::quit};
    for (const LeavingWay way : ways) {
        for (const Editor editor : editors) {
            if (!applies(way, editor))
                continue;
            SCOPED_TRACE(std::string(editorName(editor)) + " × " + wayName(way));
            signedIn();
            showWindow();
            // Leaving can delete the editor. A QPointer turns null then, so later polls can ask
            // about the field without touching a freed widget.
            QPointer<QWidget> field = openAndType(editor);
            ASSERT_TRUE(field);
            const QString typed = leavingText(field);
            // Taken after openAndType(), which itself changes section and selection.
            const QString before = place();

            leave(way, editor);
            QMessageBox* question = nullptr;
            if (!waitFor([&] { settle(); return (question = leavingQuestion()) != nullptr; }, kLeavingWait)) {
                ADD_FAILURE() << "left without asking: the field shows “" << (field ? leavingText(field) : "(gone)").toStdString()
                              << "”, now " << place().toStdString();
                // The sign-out way opens Settings, and if it stayed open it would lie over the
                // main window in the next row.
                if (app->settingsWindow()->isVisible())
                    app->settingsWindow()->hide();
                continue; // the next row starts over
            }
            // A modal box keeps the person from going on in the window while the text's fate is
            // still open.
            EXPECT_TRUE(question->isModal());
            BCAlert::button(question, "Keep editing")->click();
            // The keyboard must return to the same widget and not to a rebuilt copy of it. Waiting
            // for this also lets the box finish closing before the text and the place are
            // compared.
            ASSERT_TRUE(waitFor([&] { settle(); return QApplication::focusWidget() == field.data(); }, kLeavingWait))
                << "the keyboard is on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
            EXPECT_EQ(leavingText(field), typed);
            EXPECT_EQ(place(), before);
            EXPECT_EQ(store().phase(), AppStore::Phase::ready);

            // The same way once more, with the text still there: having answered "Keep editing"
            // must not stop the question from coming again.
            leave(way, editor);
            ASSERT_TRUE(waitFor([&] { settle(); return (question = leavingQuestion()) != nullptr; }, kLeavingWait));
            BCAlert::button(question, "Discard")->click();
            // `field` is converted from the QPointer at each poll, so went() receives null as soon
            // as the editor is gone.
            EXPECT_TRUE(waitFor([&] { settle(); return went(way, before, typed, field); }, kLeavingWait))
                << "now " << place().toStdString();
            settle();
            // A way that passes through two guards could ask a second time after the answer.
            // Events are settled first so that such a box would have appeared.
            EXPECT_EQ(leavingQuestion(), nullptr) << "asked once";
            if (app->settingsWindow()->isVisible())
                app->settingsWindow()->hide();
            // Back where every row starts: the team it began with.
            if (way == LeavingWay::switchTeam) {
                // With " depth 0 event e1 team t1" at the end of the string, section 1 after "
                // team " is "t1".
                const QString first = before.section(QStringLiteral(" team "), 1);
                // The text was discarded before, so going back to the first team should raise no
                // question. The wait below makes sure the next row starts in that team.
                for (QAction* team : mainView()->sidebar()->teamMenu()->actions())
                    if (team->objectName() == QStringLiteral("macTeamSwitcher-") + first)
                        team->trigger();
                ASSERT_TRUE(waitFor([&] { settle(); return store().activeTeam() && store().activeTeam()->id == first; },
                                    kLeavingWait));
            }
        }
    }
}

// A claim taken by its link (confirmed by Return or by a click) closes its sheet itself: no
// sheet is left over the window and nothing asks whether to discard the address typed in it.
TEST_F(LeavingShellTest, AClaimTakenByItsLinkLeavesNoSheetAndNoQuestion) {
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "by Return" : "by a click");
        // A fresh club each time: each has one place waiting for its player.
        app.reset();
        // The app has been destroyed just above, before this assignment deletes the old backend,
        // so no running app is left holding a backend that is gone.
        backend = std::make_unique<devbackend::DevBackend>(backendOptions());
        QString token;
        for (const auto& team : backend->world().teams)
            for (const TeamMember& member : team.members)
                if (member.claimLink)
                    token = member.claimLink->token;
        // An empty token would still make a valid-looking link, and the test would then fail much
        // later for an unclear reason.
        ASSERT_FALSE(token.isEmpty());
        // The hook has to be set before launch() and is cleared after it, so a later launch does
        // not open the link again. The token is captured by value, so the hook does not depend on
        // the local variable.
        beforeShow = [token](BrindlecotApp& started) { started.openURL(QUrl("brindlefield://claim/" + token)); };
        launch();
        beforeShow = nullptr;
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        ClaimLinkView* view = nullptr;
        // The sheet, the view in it and its card may each appear later than the one before, so all
        // three are looked up until the card is there.
        ASSERT_TRUE(waitFor([&] {
            settle();
            view = root().claimSheet() ? root().claimSheet()->findChild<ClaimLinkView*>() : nullptr;
            return view && view->card();
        }, kLeavingWait));
        view->card()->confirmButton()->click();
        // The address step is read only once it is visible, because it takes the place of the card
        // after the confirmation.
        ASSERT_TRUE(waitFor([&] { settle(); return view->emailStep() && view->emailStep()->isVisible(); }, kLeavingWait));
        QLineEdit* email = view->emailStep()->field()->input();
        email->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(email, "newplayer@brindlecot.test");
        settle(); // the button as the typed address left it
        if (byReturn)
            QTest::keyClick(email, Qt::Key_Return);
        else
            QTest::mouseClick(view->emailStep()->sendButton(), Qt::LeftButton);
        // The view outlives its steps, so a failure here can still ask the address step for the
        // error it shows.
        ASSERT_TRUE(waitFor([&] { settle(); return view->codeStep() && view->codeStep()->isVisible(); }, kLeavingWait))
            << "the address step says " << view->emailStep()->error().value_or("nothing").toStdString();
        QLineEdit* code = view->codeStep()->field()->input();
        code->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(code, "424242");
        // As with the address, the form gets time to take in the typed code before its button or
        // Return is used.
        settle();
        if (byReturn)
            QTest::keyClick(code, Qt::Key_Return);
        else
            QTest::mouseClick(view->codeStep()->signInButton(), Qt::LeftButton);
        // Being signed in is not enough: the link must be used up as well, or it would still be
        // waiting to be claimed.
        ASSERT_TRUE(waitFor([&] { settle(); return store().phase() == AppStore::Phase::ready && !store().claimLink(); },
                            kLeavingWait));
        // The test has closed nothing itself, so an empty claimSheet() shows that the claim ended
        // the sheet.
        ASSERT_TRUE(waitFor([&] { settle(); return root().claimSheet() == nullptr; }, kLeavingWait));
        settle();
        EXPECT_EQ(leavingQuestion(), nullptr);
        // claimSheet() tells only what the root view still holds. Going through all top-level
        // widgets also finds a sheet that was let go of but is still on the screen.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<BCSheet*>(top)) {
                EXPECT_FALSE(sheet->isVisible()) << "a sheet stays: " << sheet->objectName().toStdString();
            }
        }
    }
}

} // namespace
