// Sheets and dialogs of the program with a confirming button, against the development backend
// as its coach: once what the sheet needs is filled in, Return typed in a field presses the
// confirming button, as a click would; with the button disabled, Return leaves the sheet open.
// Sheets whose only text is a multi-line one keep Return for the new line:
// - the guests' invitation: its message;
// - an answer's reason and an edited fine's note: their text boxes;
// - the match rating: its notes;
// - a typed rally call: its words;
// - a match plan section: its note.
// The form watch walks every one of these sheets as it opens empty, as it is filled and while it
// works: a confirming button greyed without a shown reason, or a free text without a limit,
// fails the test.
#include "ScoutFirstSet.h"
#include "support/devbackend/DevBackendViewTest.h"

#include "api/contracts/TrainingPlayer.h"
#include "club/desktop/DesktopHallEditors.h"
#include "club/desktop/DesktopRefereeSheets.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/store/DrillLibraryStore.h"
#include "playercards/desktop/DesktopAddClubBenchmarkSheet.h"
#include "playercards/desktop/DesktopClubBenchmarksView.h"
#include "playercards/desktop/DesktopTestDayCorrectionSheet.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "support/Await.h"
#include "club/ui/FineCatalogView.h"
#include "club/ui/FineSheets.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "events/ui/AddGuestView.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/PointAwardSheet.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "members/AddPlayerSheet.h"
#include "members/DeletionPage.h"
#include "members/DesktopClubTeamsView.h"
#include "members/DeletionViews.h"
#include "reports/ReportStore.h"
#include "reports/desktop/MyReportViews.h"
#include "reports/ui/ReportSeasonSheet.h"
#include "scouting/library/MyReportsStore.h"
#include "squad/ui/DutyRewardSheet.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "scouting/lists/ui/NewMatchScoutView.h"
#include "scouting/ui/ScoutCorrectionSheet.h"
#include "scouting/ui/ScoutSetupSheet.h"
#include "scouting/ui/ScoutSubstitutionSheet.h"
#include "scouting/ui/ScoutVideoUpload.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "club/leagues/ui/LeagueLinkSheet.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The literal dates further down lie around this Wednesday: the hall slot's week of 2026-11-09
// begins on the Monday two days earlier, and the closure of 2026-11-20 falls nine days later.
// Moving this moment means moving those dates with it.
const QDateTime kEveryDialogNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class EveryDialogTest : public devbackendtest::DevBackendViewTest {
protected:
    EveryDialogTest() : DevBackendViewTest(kEveryDialogNow) {}

    // The first event of the first team of this type from today on.
    const Event* nextEvent(const QString& type) const {
        // The match is by list order, without sorting, so the event found is the earliest one only
        // if the list runs by date. The comparison is against the full moment, not the day: an
        // event at 09:00 on the same day is passed over, one at exactly 10:00 counts. Null means
        // there is none, which the caller has to check.
        const auto& world = backend->world();
        for (const Event& event : world.events)
            if (event.type == type && event.teamId == world.teams.first().id && event.date >= kEveryDialogNow)
                return &event;
        return nullptr;
    }
};

// The field Return is typed in: the focused one, else the sheet's first line field, else its
// first choice box.
QWidget* everyDialogField(QDialog* dialog) {
    // The focus counts only when it lies inside this dialog and on a widget of the three listed
    // kinds. Focus on a button or in a multi-line text falls through to the searches below, so
    // Return is not typed where it would mean something else.
    QWidget* focused = QApplication::focusWidget();
    if (focused && dialog->isAncestorOf(focused) &&
        (qobject_cast<QLineEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused) ||
         qobject_cast<QComboBox*>(focused)))
        return focused;
    for (auto* line : dialog->findChildren<QLineEdit*>())
        if (line->isVisible() && line->isEnabled())
            return line;
    // Reached only when no line field is both visible and enabled, as in a sheet made of choices
    // alone.
    for (auto* box : dialog->findChildren<QComboBox*>())
        if (box->isVisible() && box->isEnabled())
            return box;
    // Null makes the check of the disabled button skip its Return, while the later check on the
    // filled sheet fails the case.
    return nullptr;
}

// The text a person typed into `field`, when it is a text field.
std::optional<QString> everyDialogText(QWidget* field) {
    // An empty field still gives a value, an empty string. Callers that test the optional
    // therefore learn whether the widget can be typed into, not whether it holds anything; a
    // read-only field gives no value.
    if (auto* line = qobject_cast<QLineEdit*>(field); line && !line->isReadOnly())
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field); plain && !plain->isReadOnly())
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(field); rich && !rich->isReadOnly())
        return rich->toPlainText();
    return std::nullopt;
}

// Typed into its first text field, the sheet asks before Escape, its Cancel, the window's close
// and signing out drop the text; cancelling the question keeps the sheet and the text. The text
// typed is taken out again afterwards. Faults are returned.
QStringList everyDialogAsksBeforeLosing(BCSheet* sheet) {
    // The field the sheet opened on, else its first text field.
    QPointer<QWidget> field = QApplication::focusWidget();
    // The focused widget is dropped if it lies outside the sheet or is not an editable text, for
    // example a button. The loop below then searches for a field, and it leaves this one alone
    // when it is kept.
    if (!field || !sheet->isAncestorOf(field) || !everyDialogText(field))
        field = nullptr;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (field)
            break;
        // Line fields directly inside a choice box or a number box are passed over: they belong to
        // that control, which may correct or refuse what is typed.
        if (w->isVisible() && w->isEnabled() && everyDialogText(w) &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            field = w;
    }
    // A sheet without a text field has no typed text to lose, so it returns no faults and counts
    // as passed.
    if (!field)
        return {};
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    const std::optional<QString> before = everyDialogText(field);
    // Its last character taken out, or in a field of one character or none a digit added (a
    // name and a number field both take it); put back afterwards.
    QString last = before->size() >= 2 ? before->right(1) : QString();
    // Two worked cases: “Mia Lund” remembers “d” and becomes “Mia Lun”; the single “7” of the
    // match plan number remembers nothing and becomes “77”. Either way the field now differs from
    // what it held.
    if (last.isEmpty())
        QTest::keyClicks(field, QStringLiteral("7"));
    else
        QTest::keyClick(field, Qt::Key_Backspace);
    // Taken back to what it opened with: another last character instead, put back in its turn.
    if (!last.isEmpty() && !sheet->hasUnsavedInput())
        QTest::keyClicks(field, last == u"7" ? QStringLiteral("8") : QStringLiteral("7"));
    // Tells the two edits apart for putting the text back. A field that opened as “12” and was
    // filled to “123” goes back to “12” with Backspace, then becomes “127”: as long as before, so
    // replaced. A plain Backspace leaves it one character shorter, so not replaced.
    const bool replaced = !last.isEmpty() && everyDialogText(field)->size() == before->size();
    const std::optional<QString> typed = everyDialogText(field);
    // The field took none of the keys, so there is no changed text to ask about and nothing to put
    // back.
    if (typed == before)
        return {};
    // One way of leaving the sheet, with the words that name it in a fault.
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    // The lambdas hold the sheet as a plain pointer, so none of them may run once the sheet is
    // gone; the loop returns as soon as that happens. The last one goes through the static BCSheet
    // call, starting from the sheet's parent and with an empty follow-up.
    const Way ways[] = {
        {"Escape", [field] { QTest::keyClick(field, Qt::Key_Escape); }},
        {"its Cancel", [sheet] { sheet->cancelButton()->click(); }},
        {"the window's close", [sheet] { sheet->close(); }},
        {"signing out", [sheet] { BCSheet::askBeforeLosingChanges(sheet->parentWidget(), [] {}); }},
    };
    QStringList faults;
    // The test sets its dialogs to delete themselves on close, so a way that does close the sheet
    // can destroy it during settle(). From then on only this guard may be asked about it.
    QPointer<BCSheet> guard(sheet);
    for (const Way& way : ways) {
        way.close();
        settle();
        // The question is looked for among all widgets after the closing call has returned, so it
        // has to be shown without blocking; one run by exec() would hold the test inside
        // way.close().
        QMessageBox* question = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                question = box;
        // Checked before the question itself: with the sheet gone the remaining ways have nothing
        // to act on, so the faults so far are returned with this one.
        if (!guard || !guard->isVisible())
            return faults << QString::fromLatin1(way.name) + QStringLiteral(" closed it without a question");
        // The sheet is still open but nothing was asked. That is a fault of this way alone, so the
        // next one is still tried.
        if (!question) {
            faults << QString::fromLatin1(way.name) + QStringLiteral(" asked nothing");
            continue;
        }
        // escapeButton() is the button the message box ties to Escape, which here stands for
        // cancelling the question and must keep the sheet.
        question->escapeButton()->click();
        settle();
        // A sheet whose load landed meanwhile may have built its rows again: nothing closed.
        if (guard && guard->isVisible() && !field)
            return faults;
        // The comparison is with the edited text, not with what the field held at first: “Mia Lun”
        // has to still be there, since the missing letter is put back only after the last way.
        if (!guard || !guard->isVisible() || everyDialogText(field) != typed)
            return faults << QString::fromLatin1(way.name) + QStringLiteral(": cancelling the question lost the text (") + field->objectName() + QStringLiteral(" holds “") + everyDialogText(field).value_or(QString()) + QStringLiteral("”, typed “") + typed.value_or(QString()) + QStringLiteral("”)");
    }
    // Three cases lead back to the first text: an added “7” is deleted; a removed character is
    // typed again; a replaced one is deleted and then the old one typed. The caller presses Return
    // next and may compare what arrives, so “Mia Lun” left in the licence sheet would fail its
    // check for “Mia Lund”.
    if (field) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        if (last.isEmpty() || replaced)
            QTest::keyClick(field, Qt::Key_Backspace);
        if (!last.isEmpty())
            QTest::keyClicks(field, last);
    }
    settle();
    return faults;
}

// One string may match the visible text, the accessible name or the object name, so a case can
// name its button as “Save” or as “licence-save”. If several visible buttons match, the last one
// found wins. Disabled buttons are returned too; callers test isEnabled() themselves.
QAbstractButton* everyDialogButton(QDialog* dialog, const QString& text) {
    QAbstractButton* found = nullptr;
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() &&
            (button->text() == text || button->accessibleName() == text || button->objectName() == text))
            found = button;
    return found;
}

// The first member row of the New coach sheet (a button named by the member alone).
QAbstractButton* newCoachRow(QDialog* dialog) {
    // Null until a row is shown, which lets waitFor() use it as its condition. Callers look the
    // row up afresh each time instead of keeping the pointer, so a list that is built again does
    // no harm.
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().isEmpty() && !button->accessibleName().isEmpty() &&
            button->objectName() != u"make-coach")
            return button;
    return nullptr;
}

} // namespace

// All sheets run in one signed-in session, from a table of cases. For each case the loop opens the
// sheet, tries Return while the button is disabled, fills the sheet, tries to lose the text, then
// presses Return and waits for the effect. Backend and store are shared, so what one case creates
// or changes is still there for the next.
TEST_F(EveryDialogTest, ReturnInAFieldPressesTheConfirmingButton) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const Event* training = nextEvent(QStringLiteral("TRAINING"));
    const Event* match = nextEvent(QStringLiteral("GAME"));
    ASSERT_TRUE(training && match);
    // A copy: a case adds a team, and the list may move its teams as it grows.
    const devbackend::DemoTeam team = backend->world().teams.first();
    // The loop does not stop at the first hit, so this ends as the last active member who is no
    // coach. It points into the local copy of the team and stays good when the backend's list of
    // teams grows.
    const TeamMember* player = nullptr;
    for (const TeamMember& member : team.members)
        if (member.role != u"COACH" && member.status == u"ACTIVE")
            player = &member;
    ASSERT_TRUE(player);

    // A case left without `done` is judged by the one click on its button alone; one without
    // `keyTarget` gets its Return in the field that everyDialogField() picks.
    struct Case {
        const char* name;
        std::function<QDialog*()> open;
        QString confirm;                   // the button Return presses
        std::function<void(QDialog*)> fill; // what makes the button enabled, typed as a person would
        std::function<bool()> done = {};    // what the pressed button did, where the sheet reports it
        std::function<QWidget*(QDialog*)> keyTarget = {}; // where Return is typed, if not in a field
    };
    // Written by the callbacks some sheets are given and read by their `done`. The loop clears
    // both before each case, and they also show that a Return on a disabled button ran no such
    // callback.
    bool sheetDone = false;
    QString sheetResult;
    // Takes the address of the guarded pointer, not its value: the table is built before any sheet
    // exists, and the loop sets `current` later. A deleted sheet and a hidden one both count as
    // closed.
    const auto sheetClosed = [](QPointer<QDialog>* dialog) { return [dialog] { return !*dialog || !(*dialog)->isVisible(); }; };
    QPointer<QDialog> current;
    // The line field of this name, typed into as a person would.
    const auto typeIn = [](const char* objectName, const char* text) {
        return [objectName, text](QDialog* dialog) {
            auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(objectName));
            // An ASSERT inside a lambda leaves only that lambda. The case goes on after a failed
            // fill, and normally fails again where the confirming button must be enabled.
            ASSERT_TRUE(line) << objectName;
            line->setFocus();
            QTest::keyClicks(line, QString::fromUtf8(text));
        };
    };
    // These views own or present the dialogs some cases open. They are held here, outside the
    // lambdas, because a view destroyed at the end of `open` could take its dialog with it before
    // Return is pressed.
    std::unique_ptr<DesktopClubTeamsView> clubTeams;
    std::unique_ptr<DesktopClubBenchmarksView> clubBenchmarksView;
    std::unique_ptr<DesktopDrillCatalog> drills;
    std::unique_ptr<SaveMyReportMenu> saveReport;
    std::shared_ptr<MyReportsStore> myReports;
    // Set by the callback of “Save as My Report” and needed by the cases that rename and share.
    // While it is empty those two return a null dialog, so they fail at the first assertion
    // instead of reading an empty value.
    std::optional<MyReport> savedReport;
    // Made by the rename case and used again as the host by the share case, which therefore has to
    // come after it.
    std::unique_ptr<QWidget> reportHost;
    // The scout the New match scout sheet creates, opened with its first set started, for
    // the workspace's sheets.
    std::optional<MatchScoutDraft> newScout;
    std::shared_ptr<ScoutingWorkspace> scout;
    // Built on first use and then shared by the substitution and the lineup fix, so both work on
    // the same set. Failures use ADD_FAILURE with a null return because gtest's ASSERT macros
    // cannot be used in a function that returns a value; the callers turn null into a null dialog.
    const auto scoutWorkspace = [&]() -> ScoutingWorkspace* {
        if (!scout) {
            if (!waitFor([&] { settle(); return newScout.has_value(); })) {
                ADD_FAILURE() << "no scout was created";
                return nullptr;
            }
            scout = std::make_shared<ScoutingWorkspace>(*newScout, *store->matchScouts());
            startScoutFirstSet(*scout);
            if (!scout->session().state().current) {
                ADD_FAILURE() << "the set did not start: " << scout->failure().value_or(QString()).toStdString();
                return nullptr;
            }
        }
        return scout.get();
    };
    // Reads the shared scout, so it may be called only after scoutWorkspace() has returned one.
    const auto opponent = [&] { return otherSide(scout->draft().record.ownSide); };
    // A choice box's next entry, by keyboard.
    const auto chooseNext = [](QComboBox* box) {
        ASSERT_TRUE(box);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
    };
    // The hall slot and hall closure cases dereference the loaded plan when they open, so it has
    // to be there before the table runs.
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    auto clubBenchmarks = std::make_shared<ClubBenchmarkStore>(&store->api(), nullptr);
    testsupport::await(clubBenchmarks->load());
    // Lives on the stack and is handed to the correction sheet by address, so that sheet has to be
    // gone before the test function ends; the loop closes whatever its case leaves open.
    TestDayResultsStore testDays(&store->api(), team.id, nullptr);
    testsupport::await(testDays.load());
    ASSERT_TRUE(testDays.results() && !testDays.results()->rows.isEmpty()) << "the demo team has no Test Day results";
    const PlayerCards::Member tested = testDays.results()->rows.first().member;
    // Sets no focus of its own: the text goes into the field the sheet opens on, or into its first
    // usable one. It suits sheets where that is the field that matters; typeIn() is for those
    // where the field has to be named.
    const auto typeInto = [](const char* text) {
        return [text](QDialog* dialog) {
            QWidget* field = everyDialogField(dialog);
            ASSERT_TRUE(field);
            QTest::keyClicks(field, QString::fromUtf8(text));
        };
    };
    // The order of the cases matters. “New match scout” supplies the scout for the substitution
    // and the lineup fix; “Save as My Report” comes before renaming, and renaming before sharing.
    // Each sheet is built inside a lambda, so it sees the state its predecessors left and not the
    // state at the start.
    const QList<Case> cases{
        {"Add player", [&] { return new AddPlayerSheet(*store); }, "Add", typeInto("Mia Lund")},
        {"New event", [&] { return EventEditorView::openNewEvent(*store, nullptr); }, "Save", typeInto("Extra session")},
        {"Add guest", [&] { return new AddGuestView(*store, *training); }, "Add", typeInto("Ada")},
        {"Issue fine", [&] { return new IssueFineSheet(*store); }, "Issue",
         [&](QDialog* dialog) {
             auto* sheet = static_cast<IssueFineSheet*>(dialog);
             // The fine items and the members arrive after the sheet has opened; calling first()
             // on either list while it is empty would be invalid, so both are waited for.
             ASSERT_TRUE(waitFor([&] { settle(); return !sheet->activeItems().isEmpty() && !sheet->members().isEmpty(); }));
             sheet->setItemID(sheet->activeItems().first().id);
             sheet->toggle(sheet->members().first().user.id);
         }},
        {"Add fine to the catalogue", [&] { return new FineCatalogItemEditor(*store, std::nullopt); }, "Save",
         [&](QDialog* dialog) {
             auto* sheet = static_cast<FineCatalogItemEditor*>(dialog);
             QTest::keyClicks(sheet->titleField(), QStringLiteral("Late"));
             QTest::keyClicks(sheet->amountField(), QStringLiteral("5"));
         }},
        {"Match plan number",
         [&] { return new MatchPlanNumberSheet(*store, match->id, std::nullopt); }, "Save", typeInto("7")},
        {"Award Team Points",
         [&] {
             // Team Points are for a training that has begun: this one began half an hour ago.
             for (Event& event : backend->world().events)
                 if (event.id == training->id)
                     event.date = backend->now().addSecs(-1800);
             // The start time was changed directly in the backend's data, behind the store's back.
             // Loading the detail again brings the new start into the store before the sheet reads
             // it. The change stays for the cases that follow.
             testsupport::await(store->loadEventDetail(training->id));
             return new PointAwardSheet(*store, training->id, TrainingPlayer{player->userId, QStringLiteral("Ana"), 0});
         },
         "Award 6 Team Points",
         [&](QDialog* dialog) {
             // The number field is looked for only after this choice and a settle(). The case's
             // button name contains the amount, “Award 6 Team Points”, so it is found under that
             // name only while the sheet stands at 6.
             QAbstractButton* more = everyDialogButton(dialog, QStringLiteral("More than 4 points"));
             ASSERT_TRUE(more);
             more->click();
             settle();
             QWidget* field = everyDialogField(dialog);
             ASSERT_TRUE(field);
             field->setFocus();
             QTest::keyClicks(field, QStringLiteral("6"));
         }},
        {"New hall", [&] { return new DesktopHallEditor(*store, std::nullopt); }, "Add Hall", typeInto("North Hall")},
        {"Team benchmark values",
         [&] {
             PlayerCards::Benchmark benchmark;
             benchmark.id = QStringLiteral("b1");
             benchmark.name = QStringLiteral("Jump reach");
             benchmark.unit = QStringLiteral("cm");
             benchmark.floor = 30;
             benchmark.teamTarget = 50;
             // The save callback does nothing, and the case has no `done`: it proves only that
             // Return pressed Save once.
             return new DesktopBenchmarkOverrideSheet(benchmark, std::nullopt,
                                                      [](PlayerCards::OverrideChange) -> QCoro::Task<void> { co_return; });
         },
         "Save",
         [&](QDialog* dialog) {
             auto* sheet = static_cast<DesktopBenchmarkOverrideSheet*>(dialog);
             // Selecting first makes 55 replace whatever the field shows; otherwise the digits
             // would be added to it. 55 lies above the floor of 30 and differs from the team
             // target of 50.
             sheet->targetField()->selectAll();
             QTest::keyClicks(sheet->targetField(), QStringLiteral("55"));
         }},
        {"New match scout",
         [&] {
             // The callback keeps the created draft for this case's own check and for
             // scoutWorkspace() later on.
             return new NewMatchScoutView(*store, match->id, std::nullopt,
                                          [&](const MatchScoutDraft& created) { newScout = created; });
         },
         "Create",
         [&](QDialog* dialog) {
             // Both conditions are needed: the number fields have to exist before they can be
             // filled, and the button has to be enabled before the sheet is taken as loaded.
             ASSERT_TRUE(waitFor([&] {
                 settle();
                 QAbstractButton* create = everyDialogButton(dialog, QStringLiteral("Create"));
                 return create && create->isEnabled() &&
                        dialog->findChild<QLineEdit*>(QStringLiteral("scoutCandidateNumber")) != nullptr;
             }));
             // A scout needs six jersey numbers: the players without one get theirs typed.
             int number = 30;
             for (auto* field : dialog->findChildren<QLineEdit*>(QStringLiteral("scoutCandidateNumber")))
                 if (field->text().isEmpty()) {
                     // The count is raised before use, so three empty fields would get 31, 32 and
                     // 33. Fields that already hold a number are left as they are.
                     field->setFocus();
                     QTest::keyClicks(field, QString::number(++number));
                 }
         },
         [&] { return newScout.has_value(); }},
        {"Refereed match", [&] { return new DesktopRefereedMatchSheet(*store, std::nullopt, {}, {}); }, "Add",
         [&](QDialog* dialog) { static_cast<DesktopRefereedMatchSheet*>(dialog)->setTitle(QStringLiteral("Cup final")); }},
        {"Edit event",
         [&] { return new EventEditorView(*store, EventDraft(*store->activeTeam(), *training, kEveryDialogNow)); }, "Save",
         [&](QDialog* dialog) {
             QWidget* field = everyDialogField(dialog);
             ASSERT_TRUE(field);
             // Selects the loaded text so that the new title replaces it; without this “Long
             // session” would be added to the old one.
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("Long session"));
         },
         [&] { return sheetClosed(&current)(); }},
        {"Deletion code",
         [&] {
             return new ConfirmDeletionSheet(*store, QStringLiteral("Delete account"), QStringLiteral("delete your account"),
                                             [&](QString code) -> QCoro::Task<void> {
                                                 // Keeping the code that reached the action lets
                                                 // `done` check the digits themselves, not just that
                                                 // something was pressed.
                                                 sheetResult = code;
                                                 co_return;
                                             });
         },
         "Delete account",
         [&](QDialog* dialog) {
             auto* sheet = static_cast<ConfirmDeletionSheet*>(dialog);
             ASSERT_TRUE(waitFor([&] { settle(); return sheet->email().has_value(); }));
             QTest::keyClicks(everyDialogField(dialog), QStringLiteral("123456"));
         },
         [&] { return sheetResult == u"123456"; }},
        {"Report season",
         [&] {
             auto reports = std::make_shared<ReportStore>(team.id, &store->api(), Report::Kind::serve, nullptr);
             return new ReportSeasonSheet(reports, kEveryDialogNow.date());
         },
         "Save",
         [&](QDialog* dialog) {
             // Nothing is typed here: the sheet is ready as soon as Save is enabled, so the fill
             // only waits for that.
             ASSERT_TRUE(waitFor([&] {
                 settle();
                 QAbstractButton* save = everyDialogButton(dialog, QStringLiteral("Save"));
                 return save && save->isEnabled();
             }));
         },
         [&] { return sheetClosed(&current)(); }},
        {"Duty reward",
         [&] {
             DutyRewards::Duty duty;
             duty.id = QStringLiteral("d1");
             duty.title = QStringLiteral("Scoreboard");
             duty.at = kEveryDialogNow;
             duty.member = {player->userId, QStringLiteral("Ana")};
             return new DutyRewardSheet(duty, [&](PlayerCards::RewardKind, qint64 amount, QString note) -> QCoro::Task<void> {
                 sheetDone = true;
                 // Amount and note are joined into one string so that a single comparison covers
                 // both: the +5 button and the typed note give “5 Well done”.
                 sheetResult = QString::number(amount) + u' ' + note;
                 co_return;
             });
         },
         "duty-reward-give",
         [&](QDialog* dialog) {
             QAbstractButton* five = everyDialogButton(dialog, QStringLiteral("+5"));
             ASSERT_TRUE(five);
             QTest::mouseClick(five, Qt::LeftButton);
             // The object name belongs to a widget around the line field, so the field is searched
             // for inside it.
             auto* note = dialog->findChild<QWidget*>(QStringLiteral("duty-reward-note"));
             QLineEdit* field = note ? note->findChild<QLineEdit*>() : nullptr;
             ASSERT_TRUE(field);
             field->setFocus();
             QTest::keyClicks(field, QStringLiteral("Well done"));
         },
         [&] { return sheetDone && sheetResult == u"5 Well done"; }},
        {"Licence",
         [&] {
             return new DesktopLicenceSheet(std::nullopt, {}, [&](RefereeLicenceInput input) -> QCoro::Task<void> {
                 sheetDone = true;
                 sheetResult = input.holderName.value_or(QString());
                 co_return;
             });
         },
         "licence-save",
         [&](QDialog* dialog) {
             auto* sheet = static_cast<DesktopLicenceSheet*>(dialog);
             // The check compares the holder's name the callback receives, so the sheet is
             // switched to a holder given by name before typeIn() looks for that field.
             sheet->setByName(true);
             sheet->setLevel(RefereeLicenceLevel::c);
             settle();
             typeIn("licence-name", "Mia Lund")(dialog);
         },
         [&] { return sheetDone && sheetResult == u"Mia Lund"; }},
        {"Hall slot",
         [&] {
             const HallTimes plan = *store->hallTimes();
             return new DesktopHallSlotEditor(*store, plan, std::nullopt,
                                              HallGrid::Period::week(QStringLiteral("2026-11-09")));
         },
         "hallSheet-primary", typeIn("hallSlot-bookedWith", "City office"), [&] { return sheetClosed(&current)(); }},
        {"Hall closure",
         [&] {
             const HallTimes plan = *store->hallTimes();
             return new DesktopHallClosureEditor(*store, plan, std::nullopt, QStringLiteral("2026-11-20"));
         },
         // The first press asks the backend which trainings the closure meets.
         "hallSheet-primary", typeIn("closure-reason", "Floor works"),
         [&] { return current && static_cast<DesktopHallClosureEditor*>(current.data())->preview().has_value(); }},
        {"Club benchmark",
         [&] { return new DesktopAddClubBenchmarkSheet(clubBenchmarks, std::nullopt); },
         "club-add-benchmark-add", typeIn("club-add-benchmark-name", "Wall passes"),
         [&] { return sheetClosed(&current)(); }},
        {"New team",
         [&] {
             clubTeams = std::make_unique<DesktopClubTeamsView>(*store);
             clubTeams->resize(900, 600);
             clubTeams->show();
             // The list shows before a person reaches for New team.
             EXPECT_TRUE(waitFor([&] { settle(); return store->club().has_value(); }));
             clubTeams->newTeam();
             // newTeam() returns no dialog, so it is taken from what the view presents; if that is
             // not a QDialog, the cast gives null and the case fails at its first assertion.
             return qobject_cast<QDialog*>(clubTeams->presented().data());
         },
         "macClubTeams-create", typeIn("macClubTeams-newTeamName", "U14 Girls"),
         [&] {
             // Looks in the backend's own data, which shows that the team was really created
             // there; a sheet that merely closed would not be enough.
             for (const auto& t : backend->world().teams)
                 if (t.name == u"U14 Girls")
                     return true;
             return false;
         }},
        {"New club group",
         [&] {
             clubBenchmarksView = std::make_unique<DesktopClubBenchmarksView>(*store);
             clubBenchmarksView->resize(900, 600);
             clubBenchmarksView->show();
             clubBenchmarksView->showNewGroup();
             return clubBenchmarksView->findChild<QDialog*>(QStringLiteral("club-benchmarks-new-group"));
         },
         "club-benchmarks-new-group-add", typeIn("club-benchmarks-new-group-name", "Juniors"),
         [&] { return sheetClosed(&current)(); }},
        {"New drill category",
         [&] {
             drills = std::make_unique<DesktopDrillCatalog>(
                 *store, DrillLibraryStore::make(&store->api(), team.id, [] {}));
             drills->resize(900, 600);
             drills->show();
             drills->beginNewCategory();
             return drills->nameDialog();
         },
         "macDrillsCategoryConfirm", typeIn("macDrillsCategoryNameField", "Footwork"),
         [&] { return sheetClosed(&current)(); }},
        {"Test Day correction",
         [&] {
             return new DesktopTestDayCorrectionSheet(&testDays, tested, [&]() -> QCoro::Task<void> {
                 // The sheet calls this after the correction, so waiting for the flag covers the
                 // whole save and not only the click.
                 sheetDone = true;
                 co_return;
             });
         },
         "Save",
         [&](QDialog* dialog) {
             QWidget* field = everyDialogField(dialog);
             ASSERT_TRUE(field);
             field->setFocus();
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("42"));
         },
         [&] { return sheetDone; }},
        {"Start match plan", [&] { return new StartMatchPlanSheet(*store, match->id); }, "Start",
         typeIn("matchPlanNewOpponent", "Rivals")},
        {"Save as My Report",
         [&] {
             auto reports = std::make_shared<ReportStore>(team.id, &store->api(), Report::Kind::serve, nullptr);
             myReports = std::make_shared<MyReportsStore>(team.id, &store->api());
             saveReport = std::make_unique<SaveMyReportMenu>(*store, reports, myReports, std::nullopt,
                                                             [&](const MyReport& saved) {
                                                                 sheetDone = true;
                                                                 sheetResult = saved.name;
                                                                 // A copy is kept because the cases that rename and
                                                                 // share need the report's id after this sheet is
                                                                 // gone.
                                                                 savedReport = saved;
                                                             });
             saveReport->show();
             return saveReport->askName();
         },
         "myReportNameConfirm",
         [&](QDialog* dialog) {
             auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("myReportName"));
             ASSERT_TRUE(line);
             line->setFocus();
             QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(line, QStringLiteral("Serve check"));
         },
         [&] { return sheetDone && sheetResult == u"Serve check"; }},
        {"Custom benchmark",
         [&] {
             // As the setup page opens it: a Floor of 0 and a Target of 10.
             return new DesktopBenchmarkEditor(QStringLiteral("New benchmark"),
                                               benchmarksheets::startDefinition(std::nullopt),
                                               [](PlayerCards::Definition) -> QCoro::Task<void> { co_return; });
         },
         "Save", typeInto("Wall passes")},
        {"Rename My Report",
         [&]() -> QDialog* {
             if (!savedReport)
                 return nullptr;
             reportHost = std::make_unique<QWidget>();
             return MyReportActions::rename(*store, myReports, *savedReport, reportHost.get());
         },
         "myReportRenameConfirm",
         [&](QDialog* dialog) {
             auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("myReportRename"));
             ASSERT_TRUE(line);
             line->setFocus();
             QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(line, QStringLiteral("Serve check again"));
         },
         [&] {
             settle();
             // The report is found by its id because its name is what changes. A report not in the
             // list gives false, so the wait goes on until it appears or the time runs out.
             for (const MyReport& report : myReports->mine())
                 if (report.id == savedReport->id)
                     return report.name == u"Serve check again";
             return false;
         }},
        {"Share My Report",
         [&]() -> QDialog* {
             if (!savedReport)
                 return nullptr;
             return MyReportActions::share(*store, myReports, *savedReport, reportHost.get());
         },
         "myReportNoteConfirm", typeIn("myReportNote", "Look at the float serves"),
         [&] {
             settle();
             for (const MyReport& report : myReports->mine())
                 if (report.id == savedReport->id)
                     return report.sharedNote == u"Look at the float serves";
             return false;
         }},
        {"Substitution of the opponent",
         [&]() -> QDialog* {
             ScoutingWorkspace* ws = scoutWorkspace();
             return ws ? new ScoutSubstitutionSheet(*ws) : nullptr;
         },
         "scoutApplySubstitution",
         [&](QDialog* dialog) {
             // Their side: who leaves is chosen, who comes in is typed.
             auto* team = dialog->findChildren<ScoutSegmented*>().value(0);
             ASSERT_TRUE(team);
             // Options count from zero, so 1 is the second side, the opponent's.
             QTest::mouseClick(team->option(1), Qt::LeftButton);
             settle();
             chooseNext(dialog->findChildren<QComboBox*>().value(0));
             QLineEdit* incoming = nullptr;
             // Without a break the last visible line field is the one kept, and it takes the
             // incoming number.
             for (auto* line : dialog->findChildren<QLineEdit*>())
                 if (line->isVisible())
                     incoming = line;
             ASSERT_TRUE(incoming);
             incoming->setFocus();
             QTest::keyClicks(incoming, QStringLiteral("12"));
         },
         [&] {
             const auto state = scout->session().state();
             // slotOf() is at least 0 when the number stands on that court, so this is true once
             // number 12 has come on for the opponent, in whichever slot.
             return state.current && state.current->court(opponent()).slotOf(12) >= 0;
         }},
        {"Opponent lineup fix",
         [&]() -> QDialog* {
             ScoutingWorkspace* ws = scoutWorkspace();
             return ws ? new ScoutLineupFix(*ws, opponent()) : nullptr;
         },
         "Save",
         [&](QDialog* dialog) {
             QLineEdit* p2 = static_cast<ScoutLineupFix*>(dialog)->fields()->field(2);
             ASSERT_TRUE(p2);
             p2->setFocus();
             QTest::keyClick(p2, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(p2, QStringLiteral("21"));
         },
         [&] {
             const auto state = scout->session().state();
             // Fields are numbered by position from 1 and slots from 0: the 21 typed at position 2
             // must be found in slot 1.
             return state.current && state.current->court(opponent()).slotOf(21) == 1;
         }},
        {"Video upload",
         [&]() -> QDialog* {
             MatchVideoJob job;
             job.id = QUuid::createUuid();
             job.accountID = store->bootstrap() ? store->bootstrap()->user.id : QString();
             job.teamID = team.id;
             job.eventID = match->id;
             job.createdAt = kEveryDialogNow;
             return new ScoutVideoUploadSheet(*store, job);
         },
         // The sheet closes once the store has taken the job.
         "scoutVideoStartUpload", typeIn("scoutVideoCameraName", "Baseline"), [&] { return sheetClosed(&current)(); }},
        {"League link, the places",
         [&]() -> QDialog* {
             auto* sheet = new LeagueLinkSheet(*store);
             // Opened here and not by the loop, because the rows can be clicked only while they
             // are visible. The loop therefore opens a dialog only if it is not on screen yet.
             sheet->open();
             // The league, then the team, each a click on its row.
             for (const QString& prefix : {QStringLiteral("league-link-league-"), QStringLiteral("league-link-team-")}) {
                 const auto row = [&]() -> QAbstractButton* {
                     for (auto* button : sheet->findChildren<QAbstractButton*>())
                         if (button->isVisible() && button->objectName().startsWith(prefix))
                             return button;
                     return nullptr;
                 };
                 // A row that never shows still returns the sheet. The fill then reports the wrong
                 // step, which says more than a null dialog would.
                 if (!waitFor([&] { settle(); return row() != nullptr; }))
                     return sheet;
                 QTest::mouseClick(row(), Qt::LeftButton);
             }
             waitFor([&] { settle(); return sheet->step() == 2; });
             return sheet;
         },
         "Link",
         [&](QDialog* dialog) {
             ASSERT_EQ(static_cast<LeagueLinkSheet*>(dialog)->step(), 2);
             auto* promotion = dialog->findChild<QAbstractSpinBox*>(QStringLiteral("league-link-promotion"));
             ASSERT_TRUE(promotion);
             // One step up changes the number by keyboard and leaves the focus on the number box,
             // which everyDialogField() accepts as the place for Return.
             promotion->setFocus();
             QTest::keyClick(promotion, Qt::Key_Up);
         },
         [&] { return sheetClosed(&current)(); }},
        // Last: it hands the team over to another coach.
        {"New coach",
         [&] { return new NewCoachSheet(*store, {team.id, store->activeTeam()->name}); }, "make-coach",
         [&](QDialog* dialog) {
             // The members load after the sheet opens, and the confirming button needs one of them
             // chosen, so the fill waits for a row and clicks it.
             ASSERT_TRUE(waitFor([&] { settle(); return newCoachRow(dialog) != nullptr; }));
             QTest::mouseClick(newCoachRow(dialog), Qt::LeftButton);
         },
         [&] { return sheetClosed(&current)(); },
         // No field: Return on the chosen member's row.
         [&](QDialog* dialog) -> QWidget* { return newCoachRow(dialog); }},
    };
    // Collects the faults of all cases, each with its case's name, and is judged once at the end,
    // so that one sheet's fault does not hide another's.
    QStringList watched;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheetDone = false;
        sheetResult.clear();
        // Walks the sheet as it opens, at each greyed button, and once filled below.
        testsupport::ui::FormWatch watch;
        // Each number, date and time field is typed into with the table of texts, and a Save
        // left on for a refused one is pressed: the backend is this test's own.
        watch.setTypesNumbers(true);
        watch.setPressesConfirm(true);
        // The case runs in its own lambda so that a failed ASSERT leaves only this case. The
        // faults are still gathered, the open dialogs closed and the next case run.
        [&] {
        QPointer<QDialog> dialog = c.open();
        current = dialog;
        ASSERT_TRUE(dialog);
        // Closing now deletes the dialog, which is why it is held in guarded pointers here and in
        // `current`: after Return it may be gone at any settle().
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (!dialog->isVisible())
            dialog->open();
        // Qt reports a focus widget only for the active window, and everyDialogField() starts from
        // the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        settle();
        // Evaluated afresh at each use, since filling the sheet can move the focus or build its
        // rows again.
        const auto target = [&]() -> QWidget* { return c.keyTarget ? c.keyTarget(dialog) : everyDialogField(dialog); };
        // Before anything is filled in, a disabled confirming button ignores Return.
        if (QAbstractButton* early = everyDialogButton(dialog, c.confirm); early && !early->isEnabled()) {
            // This part is skipped when the button is already enabled, or is not yet found under
            // the case's name as with “Award 6 Team Points”.
            if (QWidget* field = target()) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Return);
                settle();
                ASSERT_TRUE(dialog && dialog->isVisible()) << "Return closed the sheet with its button disabled";
                EXPECT_FALSE(sheetDone);
                EXPECT_TRUE(sheetResult.isEmpty());
            }
        }
        if (c.fill)
            c.fill(dialog);
        settle();
        // Filled (what it loads is in): Escape, Cancel, the window's close and signing out ask
        // before the text goes. "Later" keeps the set's lineup with the scout: nothing is lost.
        if (auto* sheet = qobject_cast<BCSheet*>(dialog.data()); sheet && !qobject_cast<ScoutSetupSheet*>(sheet))
            for (const QString& fault : everyDialogAsksBeforeLosing(sheet))
                watched << QString::fromLatin1(c.name) + QStringLiteral(" · ") + fault;
        // Checked again because trying to lose the text may have closed or deleted the sheet;
        // everything below uses the pointer.
        ASSERT_TRUE(dialog && dialog->isVisible());
        watch.walkNow();
        // Looked up again after the fill instead of reusing the early one: its label can depend on
        // the input, and the sheet may have replaced the button.
        QAbstractButton* confirm = everyDialogButton(dialog, c.confirm);
        // Only for the failure messages: a disabled Save without an accessible name reads
        // “Save/(off)”.
        QStringList shownButtons;
        for (auto* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible())
                shownButtons << button->text() + u'/' + button->accessibleName() + (button->isEnabled() ? "" : "(off)");
        ASSERT_TRUE(confirm) << "no button " << c.confirm.toStdString() << " among " << shownButtons.join(", ").toStdString();
        ASSERT_TRUE(confirm->isEnabled()) << c.confirm.toStdString() << " stays disabled; " << shownButtons.join(", ").toStdString();
        QWidget* field = target();
        ASSERT_TRUE(field) << "no field; the focus is on "
                           << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        field->setFocus();
        int pressed = 0;
        // Counts the clicked signal, whatever caused it. Exactly one is wanted: 0 means Return was
        // swallowed or went to another button, 2 that it was answered twice.
        QObject::connect(confirm, &QAbstractButton::clicked, dialog, [&] { ++pressed; });
        // Nothing else than the confirming button may answer.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(pressed, 1);
        if (c.done) {
            // The press only starts the work; its effect may arrive later from the backend, so it
            // is waited for while events are processed.
            EXPECT_TRUE(waitFor([&] { settle(); return c.done(); })) << "the confirming action did not happen; " << sheetResult.toStdString();
        }
        settle();
        }();
        for (const QString& fault : watch.faults())
            watched << QString::fromLatin1(c.name) + QStringLiteral(" · ") + fault;
        // Some sheets are still open here, such as the closure after its first press or one whose
        // case failed. Left on screen they could take the focus from the next case. A BCSheet that
        // refuses to be dismissed is released first.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                if (auto* sheet = qobject_cast<BCSheet*>(d))
                    sheet->setDismissRefused(false);
                d->done(QDialog::Rejected);
            }
        // Lets pending deletions and answers run before the next case opens its sheet and the
        // flags are cleared again.
        settle();
    }
    EXPECT_TRUE(watched.isEmpty()) << watched.join(u'\n').toStdString();
}
