// The main window's Edit and Diagram menus over the training workspace and its court
// editor, against the development backend on a loopback port.
#include "events/desktop/DesktopEventModels.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DesktopPhaseNavigator.h"
#include "planner/desktop/DesktopPlannerView.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/EditCommands.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/TrainingPlannerFactory.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QAction>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kMenusNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class PlannerMenusTest : public devbackendtest::DevBackendViewTest {
protected:
    PlannerMenusTest() : DevBackendViewTest(kMenusNow) {}

    // The soonest training's planner in a main window with the menus.
    void openWorkspace() {
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        testsupport::await(store->loadEvents());
        const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
        ASSERT_FALSE(trainings.isEmpty());
        training = trainings.first();
        planner = makeTrainingPlanner(*store, training);
        ASSERT_TRUE(planner);
        window = std::make_unique<QMainWindow>();
        edit = new EditCommands(window.get());
        window->menuBar()->addMenu(edit->menu());
        diagramMenu = new DiagramCommands(window.get());
        window->menuBar()->addMenu(diagramMenu->menu());
        view = new DesktopPlannerView(*store, planner, training, [] {});
        window->setCentralWidget(view);
        window->resize(1440, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(waitFor([&] { settle(); return view->state() == "workspace"; }, std::chrono::seconds(10)));
        ASSERT_FALSE(planner->blocks().isEmpty());
    }

    // The same with the run sheet's detail of the first block open.
    DesktopRunSheetView* openFirstBlockDetail() {
        openWorkspace();
        auto* sheet = view->workspace()->findChild<DesktopRunSheetView*>();
        EXPECT_TRUE(sheet);
        if (!sheet)
            return nullptr;
        sheet->open(planner->blocks().first().id);
        settle();
        EXPECT_TRUE(sheet->detail());
        return sheet->detail() ? sheet : nullptr;
    }

    // The same with its first block's court open and its attending players loaded.
    void openCourt() {
        openWorkspace();
        if (HasFatalFailure())
            return;
        view->workspace()->editDiagram(planner->blocks().first().id);
        ASSERT_TRUE(waitFor([&] {
            settle();
            editor = view->workspace()->findChild<DesktopCourtEditor*>();
            return editor && editor->isVisible() && !planner->participants().isEmpty();
        }, std::chrono::seconds(10)));
    }

    Event training;
    std::shared_ptr<TrainingPlannerStore> planner;
    std::unique_ptr<QMainWindow> window;
    EditCommands* edit = nullptr;
    DiagramCommands* diagramMenu = nullptr;
    DesktopPlannerView* view = nullptr;
    DesktopCourtEditor* editor = nullptr;
};

} // namespace

// A player dragged from the bench onto the court is hers to work on with the court's keys;
// the toolbar's buttons, the keys and the Edit menu step through one history, and a text
// field with the keyboard keeps its own.
TEST_F(PlannerMenusTest, AfterABenchDragTheMenusActOnTheCourtAndShareOneHistoryWithTheToolbar) {
    openCourt();
    EXPECT_EQ(edit->menu()->title(), "Edit");
    EXPECT_EQ(edit->undoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(edit->redoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_TRUE(window->menuBar()->actions().contains(edit->menu()->menuAction()));

    const auto chip = [&](int index) {
        QList<QWidget*> chips;
        for (QWidget* w : editor->navigatorSlot()->findChildren<QWidget*>())
            if (w->objectName().startsWith("planner-bench-") && w->isVisible())
                chips << w;
        return index < chips.size() ? chips[index] : nullptr;
    };
    const auto dropOnCourt = [&](QWidget* from, QPointF courtPoint) {
        QWidget* court = editor->courtArea();
        const QPointF to = from->mapFromGlobal(court->mapToGlobal(courtPoint));
        testsupport::ui::dragOnScreen(from, from->rect().center(), to);
        settle();
    };
    DiagramEditor& diagram = editor->state().editor();
    // The bench fills once the players have come, on a later turn of the event loop.
    ASSERT_TRUE(waitFor([&] { settle(); return chip(1) != nullptr; }, std::chrono::seconds(10)));
    const QRectF court = editor->courtArea()->rect();
    dropOnCourt(chip(0), court.center() - QPointF(court.width() / 5, 0));
    ASSERT_EQ(diagram.selection().size(), 1);
    const QString first = *diagram.selection().begin();
    dropOnCourt(chip(0), court.center() + QPointF(court.width() / 5, 0));
    ASSERT_EQ(diagram.selection().size(), 1);
    const QString second = *diagram.selection().begin();
    ASSERT_NE(first, second);
    EXPECT_TRUE(editor->state().courtFocused());
    for (const QString& entry : {QStringLiteral("Delete"), QStringLiteral("Run arrow"), QStringLiteral("Move Left"),
                                 QStringLiteral("Select All Players"), QStringLiteral("Show Navigator")})
        EXPECT_TRUE(diagramMenu->item(entry)->isEnabled()) << entry.toStdString();

    BCButton* toolbarUndo = nullptr;
    BCButton* toolbarRedo = nullptr;
    for (auto* button : editor->toolbarSlot()->findChildren<BCButton*>()) {
        if (button->accessibleName() == "Undo")
            toolbarUndo = button;
        if (button->accessibleName() == "Redo")
            toolbarRedo = button;
    }
    ASSERT_TRUE(toolbarUndo && toolbarRedo);
    const auto onCourt = [&] {
        QStringList ids;
        for (const QString& id : {first, second})
            if (diagram.marker(id))
                ids << id;
        return ids;
    };
    const auto keys = [&](Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Z, modifiers);
    };
    // A panel rebuilt by an undo can take the keyboard focus with it: the keys still reach
    // the editor in front.
    const auto dropFocus = [&] {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        ASSERT_FALSE(QApplication::focusWidget());
    };
    enum class Step { toolbarUndo, toolbarRedo, undoKeys, redoKeys, menuUndo, menuRedo, noFocus };
    const struct {
        Step step;
        QStringList after;
    } steps[] = {
        {Step::toolbarUndo, {first}},       {Step::undoKeys, {}},         {Step::toolbarRedo, {first}},
        {Step::redoKeys, {first, second}},  {Step::menuUndo, {first}},    {Step::undoKeys, {}},
        {Step::menuRedo, {first}},          {Step::toolbarRedo, {first, second}}, {Step::noFocus, {first, second}},
        {Step::undoKeys, {first}},          {Step::redoKeys, {first, second}},
    };
    for (const auto& [step, after] : steps) {
        switch (step) {
        case Step::toolbarUndo: QTest::mouseClick(toolbarUndo, Qt::LeftButton); break;
        case Step::toolbarRedo: QTest::mouseClick(toolbarRedo, Qt::LeftButton); break;
        case Step::undoKeys: keys(Qt::ControlModifier); break;
        case Step::redoKeys: keys(Qt::ControlModifier | Qt::ShiftModifier); break;
        case Step::menuUndo: edit->undoAction()->trigger(); break;
        case Step::menuRedo: edit->redoAction()->trigger(); break;
        case Step::noFocus: dropFocus(); break;
        }
        settle();
        EXPECT_EQ(onCourt(), after) << int(step);
    }
    EXPECT_FALSE(edit->redoAction()->isEnabled()) << "nothing left to redo";
    EXPECT_TRUE(edit->undoAction()->isEnabled());

    // Typing a phase's name: Ctrl+Z takes back the typing, not the players.
    auto* navigator = editor->findChild<DesktopPhaseNavigator*>();
    ASSERT_TRUE(navigator);
    navigator->startRenaming(planner->selectedPhaseID().value());
    settle();
    QLineEdit* name = navigator->nameField();
    ASSERT_TRUE(name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Serve");
    name->selectAll();
    QTest::keyClicks(name, "Block");
    ASSERT_EQ(name->text(), "Block");
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "Serve");
    EXPECT_EQ(onCourt(), (QStringList{first, second}));
    edit->refresh();
    EXPECT_TRUE(edit->redoAction()->isEnabled()) << "the field's own redo";
    edit->redoAction()->trigger();
    EXPECT_EQ(name->text(), "Block");
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    EXPECT_EQ(onCourt(), (QStringList{first, second}));
}

// Typing a block's length is one edit, made when the field is left or confirmed (the "4" of
// "45" is never the plan's length, nor sent to the server): one undo step brings the old
// length back, and the next number typed after leaving the field is a step of its own.
TEST_F(PlannerMenusTest, ALengthTypedInTheRunSheetIsOneUndoStep) {
    DesktopRunSheetView* sheet = openFirstBlockDetail();
    ASSERT_TRUE(sheet);
    DesktopTrainingWorkspace& workspace = *view->workspace();
    const TrainingBlock block = planner->blocks().first();
    auto* length = find<QLineEdit>(sheet->detail(), "plannerRunSheetLength");
    auto* undo = find<BCButton>(&workspace, "plannerUndo");
    const auto minutes = [&] { return planner->blocks().first().durationMin; };
    const qsizetype steps = planner->draft().undo.size();

    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "45");
    settle();
    EXPECT_EQ(minutes(), block.durationMin) << "not yet left nor confirmed";
    EXPECT_EQ(planner->draft().undo.size(), steps);
    EXPECT_FALSE(planner->draft().dirty) << "nothing to send while typing";
    QTest::keyClick(length, Qt::Key_Backspace);
    QTest::keyClicks(length, "0");
    EXPECT_EQ(minutes(), block.durationMin);
    QTest::keyClick(length, Qt::Key_Tab);
    settle();
    EXPECT_EQ(minutes(), 40);
    EXPECT_EQ(planner->draft().undo.size(), steps + 1) << "one edit";

    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "30");
    QTest::keyClick(length, Qt::Key_Return);
    settle();
    EXPECT_EQ(minutes(), 30);
    EXPECT_EQ(planner->draft().undo.size(), steps + 2);

    undo->click();
    settle();
    EXPECT_EQ(minutes(), 40);
    undo->click();
    settle();
    EXPECT_EQ(minutes(), block.durationMin);
    EXPECT_EQ(planner->draft().undo.size(), steps);

    // After an undo the same field starts a new step rather than rewriting an old one.
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "12");
    QTest::keyClick(length, Qt::Key_Return);
    settle();
    EXPECT_EQ(minutes(), 12);
    EXPECT_EQ(planner->draft().undo.size(), steps + 1);
    EXPECT_TRUE(planner->draft().redo.isEmpty());
    undo->click();
    settle();
    EXPECT_EQ(minutes(), block.durationMin);
}

// The length's arrows step the block's length, a step of the plan's history: with the focus
// on them the Edit menu's Undo and Redo stay live, as the toolbar's are, and act on the plan.
TEST_F(PlannerMenusTest, TheEditMenuUndoesWhatTheLengthsArrowsDidWhileTheirFieldHasTheFocus) {
    DesktopRunSheetView* sheet = openFirstBlockDetail();
    ASSERT_TRUE(sheet);
    DesktopTrainingWorkspace& workspace = *view->workspace();
    auto* stepper = find<QSpinBox>(sheet->detail(), "plannerRunSheetDuration");
    ASSERT_TRUE(stepper);
    const auto minutes = [&] { return planner->blocks().first().durationMin.value_or(0); };
    const qint64 before = minutes();
    // The arrows keep the keyboard in the field beside them; its Up steps as they do.
    stepper->setFocus(Qt::MouseFocusReason);
    settle();
    auto* field = find<QLineEdit>(sheet->detail(), "plannerRunSheetLength");
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Up);
    settle();
    ASSERT_EQ(minutes(), before + 5);
    edit->refresh();
    EXPECT_TRUE(find<BCButton>(&workspace, "plannerUndo")->isEnabled());
    EXPECT_TRUE(edit->undoAction()->isEnabled()) << "the menu's undo is live like the toolbar's";
    edit->undoAction()->trigger();
    settle();
    EXPECT_EQ(minutes(), before);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(edit->redoAction()->isEnabled());
    edit->redoAction()->trigger();
    settle();
    EXPECT_EQ(minutes(), before + 5);
}

// At the largest text the Diagram menu is taller than the screen: it scrolls in one column
// within the screen instead of standing in two columns twice as wide.
TEST_F(PlannerMenusTest, ATallMenuScrollsInOneColumnWithinTheScreen) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    openCourt();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    QMenu* menu = diagramMenu->menu();
    menu->popup(QPoint(0, 20));
    settle();
    const QRect screen = menu->screen()->availableGeometry();
    EXPECT_LE(menu->height(), screen.height());
    int widest = 0;
    for (QAction* action : menu->actions()) {
        const QRect item = menu->actionGeometry(action);
        EXPECT_EQ(item.left(), menu->actionGeometry(menu->actions().constFirst()).left()) << action->text().toStdString();
        widest = std::max(widest, item.width());
    }
    EXPECT_LE(menu->sizeHint().width(), widest + 2 * menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu) +
                                            2 * menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu));
    menu->hide();
}
