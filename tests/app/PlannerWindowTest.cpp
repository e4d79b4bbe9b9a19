// The court editor in the main window at its smallest widths, against the development
// backend: no control behind a scroll bar, no tool's title cut, a court one can work on (the
// navigator gives way and comes back once the window grows again).
#include "design/BCButton.h"
#include "PlannerOpened.h"
#include "ShellFixture.h"

#include "app/ui/DesktopSection.h"
#include "events/desktop/DesktopTrainingsView.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

using namespace shelltest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {
class PlannerWindowTest : public ShellTest {
protected:
    // Signs in as the coach and opens the court editor of the first block of the first
    // training; null where it did not open.
    DesktopCourtEditor* openCourtEditor() {
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        if (!waitForPhase(AppStore::Phase::ready))
            return nullptr;
        QMainWindow* window = app->mainWindow();
        DesktopTrainingWorkspace* workspace = openedPlanner(window, mainView());
        if (!workspace)
            return nullptr;
        workspace->editDiagram(workspace->planner()->blocks().first().id);
        DesktopCourtEditor* editor = nullptr;
        waitFor([&] {
            settle();
            editor = workspace->findChild<DesktopCourtEditor*>();
            return editor && editor->isVisible();
        }, std::chrono::seconds(10));
        return editor && editor->isVisible() ? editor : nullptr;
    }
};
}

TEST_F(PlannerWindowTest, TheCourtEditorKeepsEveryControlInSightDownToTheSmallestWindow) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    QMainWindow* window = app->mainWindow();
    EXPECT_EQ(window->minimumSize(), QSize(1000, 640));
    mainView()->select(DesktopSection::trainings);
    DesktopTrainingsView* trainings = nullptr;
    QAbstractButton* open = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        trainings = window->findChild<DesktopTrainingsView*>();
        open = window->findChild<QAbstractButton*>("openTrainingPlanner");
        return trainings && open && open->isEnabled() && open->isVisible();
    }, std::chrono::seconds(10)));
    open->click();
    DesktopTrainingWorkspace* workspace = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        workspace = window->findChild<DesktopTrainingWorkspace*>();
        return workspace && workspace->isVisible() && !workspace->planner()->blocks().isEmpty();
    }, std::chrono::seconds(10)));
    workspace->editDiagram(workspace->planner()->blocks().first().id);
    DesktopCourtEditor* editor = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        editor = workspace->findChild<DesktopCourtEditor*>();
        return editor && editor->isVisible();
    }, std::chrono::seconds(10)));
    QScrollArea* page = nullptr;
    for (QWidget* up = editor; up && !page; up = up->parentWidget())
        page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page);
    auto* split = mainView()->findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(split);
    // The inspector's keys as they first read, at the window's opening size.
    editor->state().setInspectorTab(DesktopDiagramState::InspectorTab::object);
    auto* keys = editor->inspectorSlot()->findChild<QWidget*>("diagramInspectorShortcuts");
    ASSERT_TRUE(keys && waitFor([&] { settle(); return keys->isVisible(); }));
    const QSize opened = window->size();
    const auto rows = [&] {
        QStringList read;
        for (auto* label : keys->findChildren<QLabel*>())
            if (label->isVisible())
                read << label->text() + QStringLiteral(" %1×%2").arg(label->width()).arg(label->height());
        return read;
    };
    settle();
    const QStringList firstRead = rows();

    // 1000 px with the sidebar as it opens, then the smallest window with the widest sidebar.
    for (const bool widestSidebar : {false, true}) {
        window->resize(widestSidebar ? QSize(0, 0) : QSize(1000, 800));
        if (widestSidebar)
            split->setSizes({split->widget(0)->maximumWidth(), 10000});
        // Layouts hand their sizes down one level a turn.
        for (int turn = 0; turn < 4; ++turn)
            settle();
        SCOPED_TRACE(QStringLiteral("window %1, sidebar %2, editor %3")
                         .arg(window->width())
                         .arg(split->sizes().value(0))
                         .arg(page->viewport()->width())
                         .toStdString());
        EXPECT_EQ(window->width(), 1000);
        EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << "the editor is wider than its page";
        const QRect seen = page->viewport()->rect();
        // Across the page, whole; down it, at least begun (a tall column scrolls).
        const auto inSight = [&](QWidget* widget) {
            if (!widget || !widget->isVisible())
                return false;
            const QPoint at = widget->mapTo(page->viewport(), QPoint(0, 0));
            return at.x() >= seen.left() && at.x() + widget->width() <= seen.right() + 1 && seen.contains(at);
        };
        for (const QString& name : {QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Play"),
                                    QStringLiteral("Inspector"), QStringLiteral("Navigator")}) {
            BCButton* button = nullptr;
            for (auto* candidate : editor->toolbarSlot()->findChildren<BCButton*>())
                if (candidate->accessibleName() == name)
                    button = candidate;
            EXPECT_TRUE(inSight(button)) << name.toStdString();
        }
        EXPECT_TRUE(inSight(editor->inspectorSlot()));
        // The navigator gave way: the court keeps a size to work on, its tools over it.
        EXPECT_FALSE(editor->navigatorSlot()->isVisible());
        const QSizeF court = editor->canvas()->projection().size;
        EXPECT_GE(court.width(), 360) << "court " << court.width() << "×" << court.height() << ", inspector "
                                      << editor->inspectorSlot()->width();
        EXPECT_GE(court.height(), 200) << "court " << court.width() << "×" << court.height();
        // Each tool shows its whole title.
        auto* tools = editor->canvas()->findChild<QWidget*>("diagramToolPalette");
        ASSERT_TRUE(tools);
        EXPECT_TRUE(inSight(tools));
        const auto whole = [&] {
            for (auto* segment : tools->findChildren<QAbstractButton*>())
                if (segment->isVisible() && segment->width() < segment->fontMetrics().horizontalAdvance(segment->text()))
                    return false;
            return true;
        };
        waitFor([&] { settle(); return whole(); }, std::chrono::seconds(2));
        int segments = 0;
        for (auto* segment : tools->findChildren<QAbstractButton*>()) {
            if (!segment->isVisible())
                continue;
            ++segments;
            EXPECT_GE(segment->width(), segment->fontMetrics().horizontalAdvance(segment->text()))
                << segment->text().toStdString();
        }
        EXPECT_GE(segments, 6);
    }

    // Grown back, the navigator returns with its tools, and the inspector's keys read as
    // they did.
    split->setSizes({240, 10000});
    window->resize(opened);
    for (int turn = 0; turn < 4; ++turn)
        settle();
    EXPECT_TRUE(waitFor([&] { settle(); return editor->navigatorSlot()->isVisible(); }));
    auto* tools = editor->toolbarSlot()->findChild<QWidget*>("diagramTools");
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(waitFor([&] { settle(); return rows() == firstRead; })) << "first:\n"
        << firstRead.join(u'\n').toStdString() << "\nnow:\n" << rows().join(u'\n').toStdString();
}

// In the smallest window everything of the editor is in view at once: the page does not
// scroll, and its toolbar, court, bench, Snap and the inspector's first field all lie within
// the window (a court sized by the width alone pushed the bench and Snap below it, and the
// page scrolled the toolbar away to reach them).
TEST_F(PlannerWindowTest, TheCourtEditorShowsAllOfItselfInTheSmallestWindow) {
    DesktopCourtEditor* editor = openCourtEditor();
    ASSERT_TRUE(editor);
    QMainWindow* window = app->mainWindow();
    window->resize(1000, 640);
    editor->state().setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    for (int turn = 0; turn < 4; ++turn)
        settle();
    ASSERT_EQ(window->size(), QSize(1000, 640));
    QScrollArea* page = nullptr;
    for (QWidget* up = editor; up && !page; up = up->parentWidget())
        page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0)
        << "the editor asks " << editor->minimumSizeHint().height() << " px, its page shows "
        << page->viewport()->height();
    const QRect seen(page->viewport()->mapTo(window, QPoint(0, 0)), page->viewport()->size());
    const auto inView = [&](QWidget* widget, const char* what) {
        ASSERT_TRUE(widget) << what;
        EXPECT_TRUE(widget->isVisible()) << what;
        const QRect at(widget->mapTo(window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(seen.contains(at)) << what << " at " << at.x() << "," << at.y() << " " << at.width() << "×"
                                       << at.height() << ", the page shows " << seen.x() << "," << seen.y() << " "
                                       << seen.width() << "×" << seen.height();
    };
    for (const QString& name : {QStringLiteral("Undo"), QStringLiteral("Play"), QStringLiteral("Navigator")}) {
        BCButton* button = nullptr;
        for (auto* candidate : editor->toolbarSlot()->findChildren<BCButton*>())
            if (candidate->accessibleName() == name && candidate->isVisible())
                button = candidate;
        inView(button, name.toUtf8().constData());
    }
    inView(editor->courtArea(), "court");
    inView(editor->canvas()->benchDock(), "bench");
    inView(editor->canvas()->snapBox(), "Snap");
    inView(editor->inspectorSlot()->findChild<QWidget*>("diagramPhaseName"), "the inspector's first field");
    // The court keeps its shape and takes the room: no band above it as tall as the bench.
    const QRect court(editor->courtArea()->mapTo(editor->canvas(), QPoint(0, 0)), editor->courtArea()->size());
    EXPECT_LE(court.top(), 40) << "court " << court.width() << "×" << court.height() << " in a canvas "
                               << editor->canvas()->width() << "×" << editor->canvas()->height();
}

// The Drills catalogue as a coach meets it in the window: the keyboard alone Tabs to its cards
// (one stop), walks them with the arrows and the detail follows; then the pointer chooses
// another card, which the detail shows and the keyboard goes on from.
TEST_F(PlannerWindowTest, TheDrillsCardsAreWalkedByTheKeysAndChosenByThePointer) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    QMainWindow* window = app->mainWindow();
    mainView()->select(DesktopSection::drills);
    DesktopDrillCatalog* catalog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        catalog = window->findChild<DesktopDrillCatalog*>();
        return catalog && catalog->isVisible() && catalog->grid()->isVisible() && catalog->grid()->drills().size() >= 3;
    }, std::chrono::seconds(10)));
    DesktopDrillGrid* grid = catalog->grid();
    // A copy: choosing a drill hands the grid its list again.
    const QList<PlannerContracts::LibraryDrill> drills = grid->drills();
    const auto detailShows = [&](const QString id) {
        return waitFor([&] {
            settle();
            return catalog->detail() && catalog->detail()->isVisible() && catalog->detail()->drillID() == id;
        }, std::chrono::seconds(5));
    };

    // By the keyboard: Tab until the grid has it, once, and no other stop inside it.
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { settle(); return QApplication::focusWidget() != nullptr; }));
    int tabs = 0;
    while (QApplication::focusWidget() != grid && tabs++ < 80)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid) << "Tab never reached the drill cards";
    const QString first = grid->stopDrill();
    ASSERT_EQ(grid->keyboardDrill(), std::optional<QString>(first));
    const int at = int(std::find_if(drills.begin(), drills.end(), [&](const auto& d) { return d.id == first; }) -
                       drills.begin());
    const int next = at + 1 < drills.size() ? at + 1 : at - 1;
    QTest::keyClick(grid, grid->layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_EQ(grid->keyboardDrill(), std::optional<QString>(drills.at(next).id));
    EXPECT_TRUE(detailShows(drills.at(next).id)) << "the arrow chose a card the detail does not show";
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget())) << "Tab stopped again inside the grid";
    EXPECT_NE(QApplication::focusWidget(), grid);

    // By the pointer: a card that is neither, clicked where the grid draws it.
    int other = 0;
    while (other == at || other == next)
        ++other;
    const QString picked = drills.at(other).id;
    grid->showDrill(picked);
    settle();
    const QRect card = grid->cardRect(picked);
    ASSERT_FALSE(card.isEmpty());
    QTest::mouseClick(grid, Qt::LeftButton, {}, card.center());
    EXPECT_TRUE(detailShows(picked)) << "a click on a card did not show it";
    EXPECT_EQ(grid->stopDrill(), picked);
    // The keyboard comes back to the clicked card.
    grid->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(grid->keyboardDrill(), std::optional<QString>(picked));
}
