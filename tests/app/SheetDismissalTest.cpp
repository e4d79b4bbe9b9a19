// The editor sheets of the club, card-setup, planner and report screens, against the development
// backend as the club's coach, closed every way a person closes a sheet: Escape, its Cancel and
// the window's close button.
// - Nothing typed or chosen: each way closes the sheet at once, with no question.
// - Something typed or chosen: each way asks first; answering "Keep editing" keeps the sheet
//   open with everything it held.
// - A save that succeeds closes the sheet without a question.
// - While a save runs, no way closes the sheet, nor asks; it closes once the save is through.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/desktop/DesktopHallEditors.h"
#include "club/desktop/DesktopRefereeSheets.h"
#include "members/DesktopClubTeamsView.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/store/DrillLibraryStore.h"
#include "playercards/desktop/DesktopAddClubBenchmarkSheet.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopClubBenchmarksView.h"
#include "playercards/desktop/DesktopTestDayCorrectionSheet.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "reports/ReportStore.h"
#include "reports/desktop/MyReportViews.h"
#include "scouting/library/MyReportsStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoro/QCoroSignal>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// A Wednesday; the week shown in the hall time cases starts on Monday 2026-11-09, two days
// earlier, and the closure date 2026-11-20 lies nine days ahead. Moving this moment shifts it
// against those fixed dates.
const QDateTime kDismissalNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class SheetDismissalTest : public devbackendtest::DevBackendViewTest {
protected:
    SheetDismissalTest() : DevBackendViewTest(kDismissalNow) {}
    // Signed in as the coach, with the team's Test Day results loaded and a player who has some.
    void SetUp() override {
        // The base comes first because the sign-in, the backend's world and the store used below
        // are its own. The sign-in precedes the load, which goes out through the same store's API.
        DevBackendViewTest::SetUp();
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        team = backend->world().teams.first();
        testDays = std::make_unique<TestDayResultsStore>(&store->api(), team.id, nullptr);
        testsupport::await(testDays->load());
        // A fatal failure here ends SetUp and keeps the test body from running, so first() below
        // is not called on an empty list.
        ASSERT_TRUE(testDays->results() && !testDays->results()->rows.isEmpty());
        tested = testDays->results()->rows.first().member;
        // Built in memory, not fetched. The target of 50 matters: the benchmark cases type 55,
        // which has to differ from it to count as a change.
        jump.id = QStringLiteral("b1");
        jump.name = QStringLiteral("Jump reach");
        jump.unit = QStringLiteral("cm");
        jump.floor = 30;
        jump.teamTarget = 50;
    }
    devbackend::DemoTeam team;
    std::unique_ptr<TestDayResultsStore> testDays;
    PlayerCards::Member tested;
    PlayerCards::Benchmark jump;
};

// The screen a sheet opens from, made and shown once.
template <typename View, typename Make>
View& shownOnce(std::unique_ptr<View>& view, Make make) {
    // The caller owns the pointer, so a later call finds the view and reuses it. A case opens its
    // sheet seven times in the first test, all from this one screen.
    if (!view) {
        view = make();
        view->resize(900, 600);
        view->show();
    }
    return *view;
}

// The open question, if any.
QMessageBox* openQuestion() {
    // A message box is a window of its own, so it is looked for among the top-level widgets and
    // not inside the sheet. Hidden boxes are passed over, since an answered one may live on until
    // the event loop deletes it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// What the sheet shows in its fields and choices, to tell whether anything was lost.
QStringList held(QDialog* sheet) {
    // Makes one "objectName=value" entry per field, such as "licence-name=Mia Lund", in the order
    // of the child widgets. Two lists are equal only if the fields, their order and their values
    // all match, so a field that appears or vanishes shows up as well as a changed text.
    QStringList out;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        const QString name = w->objectName() + u'=';
        // Widgets of other types add nothing. A spin box also has a line edit inside, so its text
        // can appear twice, which does no harm to a comparison.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            out << name + line->text();
        else if (auto* box = qobject_cast<QComboBox*>(w))
            out << name + QString::number(box->currentIndex());
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            out << name + spin->text();
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            out << name + (check->isChecked() ? u'1' : u'0');
    }
    return out;
}

// The sheet's visible button of this title or object name.
QAbstractButton* sheetButton(QDialog* sheet, const QString& text) {
    // The mnemonic mark is removed first, so "&Cancel" matches "Cancel". Matching the object name
    // too lets a case name its button either way, "Save" or "licence-save". A disabled button is
    // still returned; callers that need it enabled check that themselves.
    for (auto* button : sheet->findChildren<QAbstractButton*>())
        if (button->isVisible() && (QString(button->text()).remove(u'&') == text || button->objectName() == text))
            return button;
    return nullptr;
}

// Types `text` into the line field of this name as a person would, after what it holds.
void typeInto(QDialog* sheet, const char* objectName, const QString& text, bool replacing = false) {
    auto* line = sheet->findChild<QLineEdit*>(QString::fromLatin1(objectName));
    // A fatal assertion returns only from this helper. The test records the failure and carries on
    // with the sheet unedited.
    ASSERT_TRUE(line) << objectName;
    line->setFocus();
    // Selecting everything makes the first typed character replace the old text: a field holding
    // 50 becomes 55. Without it the same keys would go to the end and give 5055.
    if (replacing)
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, text);
}

// The next entry of the choice box of this name, by keyboard.
void chooseNext(QDialog* sheet, const char* objectName) {
    // Uses a real key press because QComboBox emits activated only for a user's choice, not for
    // setCurrentIndex(). On the last entry the Down key changes nothing, so the box has to start
    // above it.
    auto* box = sheet->findChild<QComboBox*>(QString::fromLatin1(objectName));
    ASSERT_TRUE(box) << objectName;
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down);
}

// One way of closing, with the name used in the fault messages. The sheet may be deleted as a
// result, so callers keep a QPointer to it and test that afterwards.
struct Way {
    const char* name;
    std::function<void(QDialog*)> close;
};

// Shared by both tests: the first opens a fresh sheet for each way, the second tries them one
// after another on the same sheet.
const Way kWays[] = {
    {"Escape",
     [](QDialog* sheet) {
         // The key goes to the focused field, as from a keyboard, and travels up to the dialog if
         // the field leaves it unhandled. When the focus is outside the sheet, the sheet gets it
         // directly.
         QWidget* focused = QApplication::focusWidget();
         QTest::keyClick(focused && sheet->isAncestorOf(focused) ? focused : sheet, Qt::Key_Escape);
     }},
    {"Cancel",
     [](QDialog* sheet) {
         QAbstractButton* cancel = sheetButton(sheet, QStringLiteral("Cancel"));
         ASSERT_TRUE(cancel) << "no Cancel";
         QTest::mouseClick(cancel, Qt::LeftButton);
     }},
    {"the window's close", [](QDialog* sheet) { sheet->close(); }},
};

} // namespace

// Each case runs three ways of closing, each on an untouched and on an edited sheet, then one
// save: seven openings. Deviations are gathered in a list and reported together at the end, so one
// misbehaving sheet does not hide the others.
TEST_F(SheetDismissalTest, EveryWayOfClosingAsksOnlyWhenSomethingWouldBeLost) {
    // Loaded before the cases are built, because the hall sheets dereference the hall times each
    // time they open.
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    auto clubBenchmarks = std::make_shared<ClubBenchmarkStore>(&store->api(), nullptr);
    testsupport::await(clubBenchmarks->load());

    // These screens outlive the single openings: the case functions capture them by reference,
    // fill them on first use and open their sheets from them again later.
    std::unique_ptr<DesktopClubBenchmarksView> benchmarksView;
    std::unique_ptr<DesktopDrillCatalog> drills;
    std::unique_ptr<DesktopClubTeamsView> clubTeams;
    std::unique_ptr<SaveMyReportMenu> saveReport;
    bool saved = false;

    // The edit alone has to make the sheet ask, so it stays as small as possible. Whatever else a
    // valid save needs goes into fill, which runs only before the save.
    struct Case {
        const char* name;
        // Gives either a new sheet not yet shown or one that its screen has already presented. A
        // null result stops the test.
        std::function<QDialog*()> open;
        std::function<void(QDialog*)> edit; // types or chooses something
        // Handed to sheetButton(), so it may be the button's title or its object name.
        QString confirm;                     // the button that saves
        // Empty by default and tested before the call, since calling an empty std::function
        // throws.
        std::function<void(QDialog*)> fill = {}; // what the save needs, past the edit
        int presses = 1;                         // a closure is checked against its trainings first
    };
    const QList<Case> cases{
        {"New hall time",
         [&] {
             return new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                              HallGrid::Period::week(QStringLiteral("2026-11-09")));
         },
         [](QDialog* d) { typeInto(d, "hallSlot-bookedWith", QStringLiteral("City office")); }, "hallSheet-primary"},
        {"New hall time, a weekday chosen",
         [&] {
             return new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                              HallGrid::Period::week(QStringLiteral("2026-11-09")));
         },
         [](QDialog* d) { chooseNext(d, "hallSlot-weekday"); }, "hallSheet-primary",
         [](QDialog* d) {
             // A time nobody holds, so the save goes through.
             auto* sheet = static_cast<DesktopHallSlotEditor*>(d);
             // Starts from the sheet's present draft and changes only the two times, so the
             // weekday chosen by the edit is still there when the save runs.
             HallSlotDraft draft = sheet->draft();
             draft.startTime = QStringLiteral("06:00");
             draft.endTime = QStringLiteral("07:00");
             sheet->setDraft(draft);
         }},
        {"New hall", [&] { return new DesktopHallEditor(*store, std::nullopt); },
         [](QDialog* d) { typeInto(d, "hall-name", QStringLiteral("North Hall")); }, "hallSheet-primary"},
        {"New hall, a section added", [&] { return new DesktopHallEditor(*store, std::nullopt); },
         [](QDialog* d) {
             // Pressing the button is the whole edit: a sheet with an added section has to ask
             // even though no text was typed. The name follows in fill.
             QAbstractButton* add = sheetButton(d, QStringLiteral("hall-add-section"));
             ASSERT_TRUE(add);
             QTest::mouseClick(add, Qt::LeftButton);
         },
         "hallSheet-primary", [](QDialog* d) { typeInto(d, "hall-name", QStringLiteral("West Hall")); }},
        {"Close hall",
         [&] { return new DesktopHallClosureEditor(*store, *store->hallTimes(), std::nullopt, QStringLiteral("2026-11-20")); },
         [](QDialog* d) { typeInto(d, "closure-reason", QStringLiteral("Floor works")); }, "hallSheet-primary", {}, 2},
        {"Refereed match", [&] { return new DesktopRefereedMatchSheet(*store, std::nullopt, {}, {}); },
         [](QDialog* d) { typeInto(d, "match-title", QStringLiteral("Cup final")); }, "match-save"},
        {"Licence",
         [&] {
             // The save callback finishes without suspending or calling the backend, so this case
             // tests how the sheet handles success.
             return new DesktopLicenceSheet(std::nullopt, {}, [&](RefereeLicenceInput) -> QCoro::Task<void> {
                 saved = true;
                 co_return;
             });
         },
         [](QDialog* d) { typeInto(d, "licence-name", QStringLiteral("Mia Lund")); }, "licence-save",
         [](QDialog* d) { static_cast<DesktopLicenceSheet*>(d)->setLevel(RefereeLicenceLevel::c); }},
        {"Licence, a level chosen",
         [&] {
             // The reverse of the case before: here the level is the edit and the name is added
             // only for the save, so a choice on its own has to raise the question.
             return new DesktopLicenceSheet(std::nullopt, {}, [&](RefereeLicenceInput) -> QCoro::Task<void> {
                 saved = true;
                 co_return;
             });
         },
         [](QDialog* d) { chooseNext(d, "licence-level"); }, "licence-save",
         [](QDialog* d) { typeInto(d, "licence-name", QStringLiteral("Mia Lund")); }},
        {"Add Benchmark", [&] { return new DesktopAddClubBenchmarkSheet(clubBenchmarks, std::nullopt); },
         [](QDialog* d) { typeInto(d, "club-add-benchmark-name", QStringLiteral("Wall passes")); },
         "club-add-benchmark-add"},
        {"Add Benchmark, the direction chosen",
         [&] { return new DesktopAddClubBenchmarkSheet(clubBenchmarks, std::nullopt); },
         [](QDialog* d) { chooseNext(d, "club-add-benchmark-direction"); }, "club-add-benchmark-add",
         [](QDialog* d) {
             // The values run downwards, from a floor of 20 to a target of 10, the opposite of the
             // jump benchmark's 30 and 50. Both are typed over what the fields hold.
             typeInto(d, "club-add-benchmark-name", QStringLiteral("Sprint"));
             typeInto(d, "club-add-benchmark-floor", QStringLiteral("20"), true);
             typeInto(d, "club-add-benchmark-target", QStringLiteral("10"), true);
         }},
        {"Team benchmark values",
         [&] {
             return new DesktopBenchmarkOverrideSheet(jump, std::nullopt, [&](PlayerCards::OverrideChange) -> QCoro::Task<void> {
                 saved = true;
                 co_return;
             });
         },
         [](QDialog* d) { typeInto(d, "team-benchmark-target", QStringLiteral("55"), true); }, "Save"},
        {"Custom benchmark",
         [&] {
             return new DesktopBenchmarkEditor(QStringLiteral("New benchmark"), benchmarksheets::startDefinition(std::nullopt),
                                               [&](PlayerCards::Definition) -> QCoro::Task<void> {
                                                   saved = true;
                                                   co_return;
                                               });
         },
         [](QDialog* d) { typeInto(d, "benchmark-editor-name", QStringLiteral("Wall passes")); }, "Save"},
        {"Test Day correction",
         [&] {
             // The sheet gets a plain pointer to the results store, which the fixture owns and
             // keeps while the sheet is open.
             return new DesktopTestDayCorrectionSheet(testDays.get(), tested, [&]() -> QCoro::Task<void> {
                 saved = true;
                 co_return;
             });
         },
         [](QDialog* d) {
             // Taken by position, as the first line edit among the children. value(0) gives null
             // on an empty list, where first() would be invalid, so the assertion can report it.
             QLineEdit* field = d->findChildren<QLineEdit*>().value(0);
             ASSERT_TRUE(field);
             field->setFocus();
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("42"));
         },
         "Save"},
        {"New club group",
         [&]() -> QDialog* {
             // The screen presents the dialog itself, so the dialog is fetched afterwards by
             // object name; null comes back if none was opened.
             shownOnce(benchmarksView, [&] { return std::make_unique<DesktopClubBenchmarksView>(*store); }).showNewGroup();
             return benchmarksView->findChild<QDialog*>(QStringLiteral("club-benchmarks-new-group"));
         },
         [](QDialog* d) { typeInto(d, "club-benchmarks-new-group-name", QStringLiteral("Juniors")); },
         "club-benchmarks-new-group-add"},
        {"New drill category",
         [&]() -> QDialog* {
             shownOnce(drills, [&] {
                 return std::make_unique<DesktopDrillCatalog>(*store, DrillLibraryStore::make(&store->api(), team.id, [] {}));
             }).beginNewCategory();
             return drills->nameDialog();
         },
         [](QDialog* d) { typeInto(d, "macDrillsCategoryNameField", QStringLiteral("Footwork")); },
         "macDrillsCategoryConfirm"},
        {"New team",
         [&]() -> QDialog* {
             shownOnce(clubTeams, [&] { return std::make_unique<DesktopClubTeamsView>(*store); });
             // The new team sheet is asked for only once the club has arrived in the store. A
             // timeout is recorded, but the case goes on.
             EXPECT_TRUE(waitFor([&] { settle(); return store->club().has_value(); }));
             clubTeams->newTeam();
             // qobject_cast turns both a missing widget and one that is no dialog into null, which
             // the caller's assertion catches.
             return qobject_cast<QDialog*>(clubTeams->presented().data());
         },
         [](QDialog* d) { typeInto(d, "macClubTeams-newTeamName", QStringLiteral("U15 Boys")); }, "macClubTeams-create"},
        {"Save as My Report",
         [&]() -> QDialog* {
             // The menu and its two report stores are made on the first opening and kept, so later
             // openings only ask for the name again.
             if (!saveReport) {
                 auto reports = std::make_shared<ReportStore>(team.id, &store->api(), Report::Kind::serve, nullptr);
                 auto mine = std::make_shared<MyReportsStore>(team.id, &store->api());
                 saveReport = std::make_unique<SaveMyReportMenu>(*store, reports, mine, std::nullopt,
                                                                 [&](const MyReport&) { saved = true; });
                 saveReport->show();
             }
             return saveReport->askName();
         },
         [](QDialog* d) { typeInto(d, "myReportName", QStringLiteral("Serve check"), true); }, "myReportNameConfirm"},
    };

    QStringList faults;
    for (const Case& c : cases) {
        // Adds the case's name to every assertion failure inside this round of the loop, including
        // those raised in the helpers.
        SCOPED_TRACE(c.name);
        const QString prefix = QString::fromLatin1(c.name) + QStringLiteral(" · ");
        // Returns a QPointer, which turns null when the sheet is deleted. With WA_DeleteOnClose
        // set, a null pointer later on means that the sheet has closed.
        const auto openSheet = [&]() -> QPointer<QDialog> {
            QPointer<QDialog> sheet = c.open();
            if (!sheet)
                return sheet;
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            // Sheets presented by their screen are already visible and are not opened a second
            // time. open() returns at once, unlike exec(), so the test can go on to drive the
            // sheet.
            if (!sheet->isVisible())
                sheet->open();
            // Keyboard focus needs an active window; without one focusWidget() is null and typed
            // keys would not follow the focus.
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
            settle();
            return sheet;
        };
        // Clears up between steps whatever state the sheet is in, so an edited one raises no
        // question here. A null pointer fails both tests and only the event loop is run.
        const auto shutSheet = [](QPointer<QDialog> sheet) {
            if (auto* kit = qobject_cast<BCSheet*>(sheet.data()))
                kit->closeWithoutAsking();
            else if (sheet)
                sheet->done(QDialog::Rejected);
            settle();
        };
        for (const Way& way : kWays) {
            const QString where = prefix + QString::fromLatin1(way.name);
            // Untouched: it closes at once.
            QPointer<QDialog> sheet = openSheet();
            ASSERT_TRUE(sheet);
            way.close(sheet);
            settle();
            if (openQuestion())
                faults << where + QStringLiteral(": asked with nothing typed");
            if (sheet && sheet->isVisible())
                faults << where + QStringLiteral(": stayed open with nothing typed");
            // Answered only after both faults have been noted; a box left open would block the
            // next opening and be mistaken for its question.
            if (QMessageBox* question = openQuestion())
                question->escapeButton()->click();
            shutSheet(sheet);

            // Typed or chosen: it asks, and "Keep editing" keeps it all.
            sheet = openSheet();
            ASSERT_TRUE(sheet);
            c.edit(sheet);
            settle();
            // Taken after settling, so changes that follow from the edit are part of the snapshot
            // and do not count as losses later.
            const QStringList before = held(sheet);
            way.close(sheet);
            settle();
            QMessageBox* question = openQuestion();
            // A closed sheet is tested for first, since its fields can no longer be compared. Only
            // a sheet that is still open and has a question goes on to the "Keep editing" check.
            if (!sheet || !sheet->isVisible()) {
                faults << where + QStringLiteral(": closed without a question");
            } else if (!question) {
                faults << where + QStringLiteral(": asked nothing");
            } else {
                // The escape button is the one that the Escape key presses in a message box.
                // Expecting "Keep editing" there means that Escape at the question keeps the work.
                QAbstractButton* keep = question->escapeButton();
                EXPECT_EQ(QString(keep->text()).remove(u'&'), QStringLiteral("Keep editing")) << where.toStdString();
                keep->click();
                settle();
                if (!sheet || !sheet->isVisible())
                    faults << where + QStringLiteral(": keeping it closed the sheet");
                else if (held(sheet) != before)
                    faults << where + QStringLiteral(": keeping it lost what was typed");
            }
            shutSheet(sheet);
        }

        // A save that succeeds closes the sheet without a question.
        saved = false;
        QPointer<QDialog> sheet = openSheet();
        ASSERT_TRUE(sheet);
        // The edit runs before fill because a fill may build on it, as the hall time case does by
        // reading the draft back.
        c.edit(sheet);
        if (c.fill)
            c.fill(sheet);
        settle();
        bool asked = false;
        // With presses at 2, as for closing a hall, round 0 clicks and waits for the button to be
        // enabled again, and round 1 clicks to save. The other cases go round once. The loop also
        // ends if the sheet closes early.
        for (int press = 0; press < c.presses && sheet && sheet->isVisible(); ++press) {
            QAbstractButton* confirm = nullptr;
            // The button is looked up anew at every poll, because the sheet may change or vanish
            // while the event loop runs.
            EXPECT_TRUE(waitFor([&] {
                settle();
                confirm = sheet ? sheetButton(sheet, c.confirm) : nullptr;
                return !sheet || (confirm && confirm->isEnabled());
            })) << c.confirm.toStdString() << " stays disabled";
            // Without a button that can be pressed there is nothing to click. The wait below then
            // ends with the sheet still open and adds the fault.
            if (!sheet || !confirm || !confirm->isEnabled())
                break;
            QTest::mouseClick(confirm, Qt::LeftButton);
            if (press + 1 < c.presses)
                waitFor([&] {
                    settle();
                    return !sheet || (sheetButton(sheet, c.confirm) && sheetButton(sheet, c.confirm)->isEnabled());
                });
        }
        // The question is looked for at every poll and remembered, so one that shows only briefly
        // during the save still counts.
        const bool closed = waitFor([&] {
            settle();
            asked = asked || openQuestion() != nullptr;
            return !sheet || !sheet->isVisible();
        });
        // Reached only when the last poll saw an open sheet. The visible labels with "error" in
        // their object name are added to the fault, to show why the save failed.
        if (!closed) {
            QStringList shown;
            for (auto* label : sheet->findChildren<QLabel*>())
                if (label->isVisible() && label->objectName().contains(QStringLiteral("error")))
                    shown << label->text();
            faults << prefix + QStringLiteral("a save left the sheet open: ") + shown.join(u' ');
        }
        if (asked)
            faults << prefix + QStringLiteral("a save asked a question");
        if (QMessageBox* question = openQuestion())
            question->escapeButton()->click();
        shutSheet(sheet);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Covers the sheets that take their save as a callback, since there the test can decide when the
// save ends.
TEST_F(SheetDismissalTest, ASaveUnderWayHoldsTheSheetUntilItIsThrough) {
    // The save each sheet hands its work to: it waits until the test lets it through.
    QAction release;
    // True from the moment a sheet's save reaches held() until release is triggered.
    bool waiting = false;
    // Inside this test the name hides the function held() above. The closure is a local of the
    // test and outlives each case, so its captured references stay valid while the coroutine is
    // suspended.
    const auto held = [&release, &waiting]() -> QCoro::Task<void> {
        waiting = true;
        // A signal is not stored for later, so release may be triggered only once this line is
        // waiting. The test therefore watches the flag first.
        co_await qCoro(&release, &QAction::triggered);
        waiting = false;
    };

    struct Case {
        const char* name;
        std::function<QDialog*()> open;
        std::function<void(QDialog*)> fill;
        QString confirm;
    };
    const QList<Case> cases{
        {"Licence",
         [&] {
             // Awaiting held() keeps the sheet's own save unfinished for as long as held() is
             // suspended.
             return new DesktopLicenceSheet(std::nullopt, {}, [&](RefereeLicenceInput) -> QCoro::Task<void> { co_await held(); });
         },
         [](QDialog* d) {
             typeInto(d, "licence-name", QStringLiteral("Mia Lund"));
             static_cast<DesktopLicenceSheet*>(d)->setLevel(RefereeLicenceLevel::c);
         },
         "licence-save"},
        {"Team benchmark values",
         [&] {
             return new DesktopBenchmarkOverrideSheet(jump, std::nullopt,
                                                      [&](PlayerCards::OverrideChange) -> QCoro::Task<void> { co_await held(); });
         },
         [](QDialog* d) { typeInto(d, "team-benchmark-target", QStringLiteral("55"), true); }, "Save"},
        {"Custom benchmark",
         [&] {
             return new DesktopBenchmarkEditor(QStringLiteral("New benchmark"), benchmarksheets::startDefinition(std::nullopt),
                                               [&](PlayerCards::Definition) -> QCoro::Task<void> { co_await held(); });
         },
         [](QDialog* d) { typeInto(d, "benchmark-editor-name", QStringLiteral("Wall passes")); }, "Save"},
        {"Test Day correction",
         [&] { return new DesktopTestDayCorrectionSheet(testDays.get(), tested, [&]() -> QCoro::Task<void> { co_await held(); }); },
         [](QDialog* d) {
             QLineEdit* field = d->findChildren<QLineEdit*>().value(0);
             ASSERT_TRUE(field);
             field->setFocus();
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("43"));
         },
         "Save"},
    };
    QStringList faults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString prefix = QString::fromLatin1(c.name) + QStringLiteral(" · ");
        // All of these sheets are newly made and not yet shown, so they are opened without a check
        // for visibility.
        QPointer<QDialog> sheet = c.open();
        ASSERT_TRUE(sheet);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        c.fill(sheet);
        settle();
        QAbstractButton* confirm = sheetButton(sheet, c.confirm);
        // No wait here: the filled-in sheet has to offer its save as soon as the events have
        // settled. A disabled button would start no save to hold.
        ASSERT_TRUE(confirm && confirm->isEnabled()) << c.confirm.toStdString();
        QTest::mouseClick(confirm, Qt::LeftButton);
        // What the sheet sends before it (a correction's requests) has gone: the save waits.
        ASSERT_TRUE(waitFor([&] { settle(); return waiting; }));
        // The three ways follow each other on one sheet, so each has to leave it open for the
        // next.
        for (const Way& way : kWays) {
            way.close(sheet);
            settle();
            // Answering the question lets the next way act on the sheet itself and not on a box in
            // front of it.
            if (QMessageBox* question = openQuestion()) {
                faults << prefix + QString::fromLatin1(way.name) + QStringLiteral(" asked while saving");
                question->escapeButton()->click();
            }
            if (!sheet || !sheet->isVisible()) {
                faults << prefix + QString::fromLatin1(way.name) + QStringLiteral(" closed it while saving");
                // The remaining ways would be handed a closed sheet or a null pointer.
                break;
            }
        }
        // Resumes held(), which sets the flag back to false before the sheet's save goes on. The
        // next case needs it false to notice its own save starting.
        release.trigger();
        bool asked = false;
        // The sheet now has to close by itself; nothing presses a button or closes it here.
        if (!waitFor([&] {
                settle();
                asked = asked || openQuestion() != nullptr;
                return !sheet || !sheet->isVisible();
            }))
            faults << prefix + QStringLiteral("the save went through and the sheet stayed");
        if (asked)
            faults << prefix + QStringLiteral("the save went through with a question");
        if (QMessageBox* question = openQuestion())
            question->escapeButton()->click();
        // Removes a sheet that stayed open after all, so it cannot take the focus from the next
        // case.
        if (auto* kit = qobject_cast<BCSheet*>(sheet.data()))
            kit->closeWithoutAsking();
        else if (sheet)
            sheet->done(QDialog::Rejected);
        settle();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
