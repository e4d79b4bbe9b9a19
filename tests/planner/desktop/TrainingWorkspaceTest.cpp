// The planner screen, the training workspace with its toolbar and actions, and the drill
// library reached from it, against the development backend on a loopback port.
#include "events/desktop/DesktopEventModels.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramStatusLine.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/desktop/PlannerCourtView.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/FitBadge.h"
#include "design/BCBadge.h"
#include "planner/store/DrillLibraryStore.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "planner/desktop/DesktopPlannerPhases.h"
#include "planner/desktop/DesktopPlannerView.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/TrainingPlannerFactory.h"
#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QDir>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kWorkspaceNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class TrainingWorkspaceTest : public devbackendtest::DevBackendViewTest {
protected:
    TrainingWorkspaceTest() : DevBackendViewTest(kWorkspaceNow) {}

    // The soonest upcoming training of the active team, its planner store made.
    void openTraining() {
        testsupport::await(store->loadEvents());
        const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
        ASSERT_FALSE(trainings.isEmpty());
        training = trainings.first();
        planner = makeTrainingPlanner(*store, training);
        ASSERT_TRUE(planner);
    }

    // The planner of the training shown at `size` with its run view open.
    void showRunView(DesktopPlannerView& view, QSize size) {
        view.resize(size);
        view.show();
        ASSERT_TRUE(waitFor([&] { settle(); return view.state() == "workspace"; }, std::chrono::seconds(10)));
        find<BCButton>(view.workspace(), "plannerRun")->click();
        settle();
        ASSERT_TRUE(view.workspace()->showsRunView());
    }

    QStringList menuEntries(DesktopTrainingWorkspace& workspace) {
        QMenu menu;
        workspace.fillActionsMenu(menu);
        QStringList entries;
        for (QAction* action : menu.actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }

    Event training;
    std::shared_ptr<TrainingPlannerStore> planner;
};

// A drill added from the library, by the inline library's "+" or by Return in the library sheet,
// takes the keyboard to its block in the run sheet, never to the window's sidebar.
TEST_F(TrainingWorkspaceTest, AnAddedDrillTakesTheKeyboardToItsBlock) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    for (const bool fromSheet : {false, true}) {
        SCOPED_TRACE(fromSheet ? "Return in the library sheet" : "+ in the inline library");
        QWidget window;
        auto* split = new QSplitter(Qt::Horizontal, &window);
        (new QHBoxLayout(&window))->addWidget(split);
        auto* sidebar = new QPushButton(QStringLiteral("Team"));
        sidebar->setObjectName(QStringLiteral("team-switcher"));
        split->addWidget(sidebar);
        auto* view = new DesktopPlannerView(*store, planner, training, [] {});
        split->addWidget(view);
        window.resize(1400, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(waitFor([&] { settle(); return view->state() == "workspace"; }, std::chrono::seconds(10)));
        DesktopTrainingWorkspace& workspace = *view->workspace();
        const qsizetype before = planner->blocks().size();
        if (fromSheet) {
            workspace.openLibrary();
            DesktopLibraryPalette* palette = workspace.libraryPalette();
            ASSERT_TRUE(palette);
            ASSERT_TRUE(waitFor([&] { settle(); return palette->loaded() && palette->previewDrill().has_value(); },
                                std::chrono::seconds(10)));
            ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
            QTest::keyClick(palette->searchField(), Qt::Key_Return);
        } else {
            workspace.showPage(TrainingSidebar::drills);
            QToolButton* add = nullptr;
            ASSERT_TRUE(waitFor([&] {
                settle();
                for (auto* button : workspace.findChildren<QToolButton*>())
                    if (button->objectName().startsWith("macDrillsSidebarAdd-") && button->isVisible())
                        return (add = button) != nullptr;
                return false;
            }, std::chrono::seconds(10)));
            add->setFocus();
            QTest::keyClick(add, Qt::Key_Space);
        }
        ASSERT_TRUE(waitFor([&] { settle(); return planner->blocks().size() == before + 1; }, std::chrono::seconds(10)));
        const QString added = planner->blocks().last().id;
        EXPECT_EQ(planner->selectedBlockID(), added);
        auto* sheet = workspace.findChild<DesktopRunSheetView*>();
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(waitFor([&] { settle(); return window.focusWidget() == sheet; }))
            << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "nothing");
        settle();
        EXPECT_EQ(window.focusWidget(), sheet) << "and it stays there";
        EXPECT_EQ(planner->selectedBlockID(), added);
    }
}


// Trainings → a training → Open planner → Run session, block by block: every cast player's
// disc is drawn on his place, as the window shows it (its side's colour over the disc's
// recorded centre in a grab of the court).
TEST_F(TrainingWorkspaceTest, TheRunSessionCourtDrawsEachPlayerOnHisPlace) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    DesktopPlannerView view(*store, planner, training, [] {});
    showRunView(view, QSize(1366, 768));
    auto* court = find<PlannerCourtView>(view.workspace(), "macTrainingCourtWorkspace");
    qsizetype players = 0;
    for (const TrainingBlock& block : planner->blocks()) {
        SCOPED_TRACE(block.title.value_or(QString()).toStdString());
        planner->selectBlock(block.id);
        settle();
        QVariant told;
        ASSERT_TRUE(QMetaObject::invokeMethod(court, "drillPictureMarks", Qt::DirectConnection, Q_RETURN_ARG(QVariant, told)));
        const auto marks = told.value<DrillPictureMarks>();
        const QImage shown = court->grab().toImage();
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(court);
        for (const DrillPaintedMark& mark : marks.painted) {
            if (mark.kind != u"participant" || mark.look != u"player")
                continue;
            ++players;
            if (!mark.held) {
                EXPECT_LE(QLineF(placeOnCourt(marks.court, mark.point, marks.landscape), mark.centre).length(), 2.0)
                    << mark.point.x << ", " << mark.point.y;
            }
            const QColor side = (!block.drillContent.isHalfCourt() && mark.point.y < 0.5 ? DiagramPalette::playerFar
                                                                                          : DiagramPalette::playerNear)
                                    .resolve(scheme);
            const QPointF above = (mark.centre + QPointF(0, -0.6 * mark.radius)) * shown.devicePixelRatio();
            const QColor seen = shown.pixelColor(int(above.x()), int(above.y()));
            EXPECT_LE(std::abs(seen.red() - side.red()) + std::abs(seen.green() - side.green()) +
                          std::abs(seen.blue() - side.blue()),
                      60)
                << "over the disc at " << mark.point.x << ", " << mark.point.y << ": " << seen.name().toStdString();
        }
    }
    EXPECT_GT(players, 0) << "the training's blocks cast players";
}

} // namespace

TEST(TrainingWorkspaceRules, CompactHeightsAndSidebarTitles) {
    struct Case {
        int height;
        int minimum;
    };
    for (const Case& c : {Case{250, 100}, Case{700, 450}, Case{400, 220}})
        EXPECT_EQ(DesktopTrainingWorkspace::compactCourtMinimumHeight(c.height), c.minimum) << c.height;
    struct Readout {
        double seconds;
        QString text;
    };
    for (const Readout& r : {Readout{59.2, "1:00"}, Readout{0.4, "0:01"}, Readout{0, "0:00"}, Readout{600, "10:00"},
                             Readout{3725, "62:05"}, Readout{-3, "0:00"}})
        EXPECT_EQ(DesktopTrainingWorkspace::readoutText(r.seconds), r.text) << r.seconds;
    QStringList titles;
    for (TrainingSidebar page : trainingsidebar::allCases())
        titles << trainingsidebar::title(page);
    EXPECT_EQ(titles, (QStringList{"Drills", "Attendance", "Guests", "Team Generator", "Training details"}));
}

TEST_F(TrainingWorkspaceTest, TheScreenLoadsTheWorkspaceAndItsToolbarFollowsThePlan) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    int dismissed = 0;
    DesktopPlannerView view(*store, planner, training, [&] { ++dismissed; });
    view.resize(1200, 800);
    view.show();
    EXPECT_EQ(find<QLabel>(&view, "plannerTitle")->text(), training.title);
    ASSERT_TRUE(waitFor([&] { settle(); return view.state() == "workspace"; }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.findChild<BCButton*>("plannerBack")->isVisible() &&
                 view.findChild<BCButton*>("plannerBack")->parent() == &view);
    // The workspace names the training once in view (its run sheet), not in a header over it too.
    {
        QStringList naming;
        for (QWidget* w : view.findChildren<QWidget*>())
            if (w->isVisible() && w->property("text").toString() == training.title)
                naming << w->objectName();
        EXPECT_EQ(naming.size(), 1) << naming.join(u' ').toStdString();
    }
    DesktopTrainingWorkspace& workspace = *view.workspace();
    EXPECT_EQ(workspace.objectName(), "inlineTrainingPlanner");
    EXPECT_EQ(workspace.sidebar(), TrainingSidebar::drills); // a manager starts on the library
    auto* status = find<QLabel>(&workspace, "plannerSaveStatus");
    EXPECT_EQ(status->text(), "Saved");
    EXPECT_EQ(status->property("symbol").toString(), "checkmark");
    EXPECT_FALSE(find<BCButton>(&workspace, "plannerUndo")->isEnabled());
    auto* run = find<BCButton>(&workspace, "plannerRun");
    EXPECT_EQ(run->title(), "Run session");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(menuEntries(workspace),
              (QStringList{"Drills", "Attendance", "Guests", "Team Generator", "Event Details and Your Response", "-",
                           "Search Library\u2026", "Record and Review Attempts"}));

    // Layout thresholds and the inspector toggle.
    view.resize(600, 800);
    settle();
    EXPECT_EQ(workspace.findChild<QSplitter*>()->orientation(), workspace.width() < 760 ? Qt::Vertical : Qt::Horizontal);
    view.resize(1200, 800);
    settle();
    EXPECT_EQ(workspace.findChild<QSplitter*>()->orientation(), Qt::Horizontal);
    auto* toggle = find<BCButton>(&workspace, "plannerToggleInspector");
    EXPECT_EQ(toggle->title(), "Drills");
    EXPECT_EQ(toggle->toolTip(), "Hide the Drills sidebar");
    toggle->click();
    EXPECT_FALSE(workspace.sidebarVisible());
    EXPECT_EQ(toggle->toolTip(), "Show the Drills sidebar");
    workspace.showPage(TrainingSidebar::teams);
    EXPECT_TRUE(workspace.sidebarVisible());
    EXPECT_EQ(find<QLabel>(&workspace, "plannerInspectorTitle")->text(), "Team Generator");

    // Running: read-only, the run view, and the first back only ends the run.
    run->click();
    settle();
    EXPECT_TRUE(planner->isRunning());
    EXPECT_EQ(status->text(), "Read-only run");
    EXPECT_EQ(status->property("symbol").toString(), "lock");
    EXPECT_EQ(run->title(), "Exit run");
    EXPECT_TRUE(workspace.showsRunView());
    EXPECT_TRUE(workspace.findChild<QWidget*>("plannerRunView")->isVisible());
    QMenu menu;
    workspace.fillActionsMenu(menu);
    EXPECT_FALSE(menu.findChild<QAction*>("plannerSearchLibrary")->isEnabled());
    // Block by block with a countdown: each block keeps what was left.
    QDateTime now(QDate(2026, 3, 11), QTime(19, 0), Qt::UTC);
    workspace.now = [&] { return now; };
    planner->selectBlock(planner->blocks().first().id);
    settle();
    const qsizetype blockCount = planner->blocks().size();
    ASSERT_GE(blockCount, 2);
    EXPECT_EQ(find<QLabel>(&workspace, "plannerBlockPosition")->text(), "Block 1 of " + QString::number(blockCount));
    EXPECT_FALSE(find<BCButton>(&workspace, "plannerPreviousBlock")->isEnabled());
    const qint64 minutes = planner->blocks().first().durationMin.value_or(0);
    auto* timer = find<BCButton>(&workspace, "plannerTimer");
    if (minutes > 0) {
        EXPECT_EQ(workspace.timerReadout(now), QString::number(minutes) + ":00");
        timer->click();
        EXPECT_EQ(timer->title(), "Pause timer");
        now = now.addSecs(30);
        EXPECT_EQ(workspace.timerReadout(now), DesktopTrainingWorkspace::readoutText(minutes * 60 - 30));
    }
    find<BCButton>(&workspace, "plannerNextBlock")->click();
    settle();
    EXPECT_EQ(find<QLabel>(&workspace, "plannerBlockPosition")->text(), "Block 2 of " + QString::number(blockCount));
    EXPECT_EQ(timer->title(), "Start timer");
    now = now.addSecs(60);
    find<BCButton>(&workspace, "plannerPreviousBlock")->click();
    settle();
    if (minutes > 0) {
        EXPECT_EQ(workspace.timerReadout(now), DesktopTrainingWorkspace::readoutText(minutes * 60 - 30));
    }
    find<BCButton>(&workspace, "plannerBack")->click();
    settle();
    EXPECT_FALSE(planner->isRunning());
    EXPECT_EQ(dismissed, 0);

    // Playback steps through the phases on the clock and stops on the last.
    testsupport::ManualClock clock;
    workspace.setSleeper([&](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); });
    const TrainingBlock first = planner->blocks().first();
    planner->selectBlock(first.id);
    settle();
    ASSERT_GE(first.drillContent.phases.size(), 2);
    planner->setSelectedPhaseID(first.drillContent.phases.first().id);
    workspace.setPlaying(true);
    for (int i = 1; i < first.drillContent.phases.size(); ++i) {
        clock.advance(std::chrono::milliseconds(std::max<qint64>(first.drillContent.playback.transitionMs, 100)));
        settle();
        EXPECT_EQ(planner->selectedPhaseID(), first.drillContent.phases[i].id);
    }
    clock.advance(std::chrono::seconds(10));
    settle();
    EXPECT_FALSE(workspace.playing());
    EXPECT_EQ(planner->selectedPhaseID(), first.drillContent.phases.last().id);

    // A pending edit: leaving sends it once and suspends the store.
    planner->setTitle("Renamed warm-up", first.id);
    find<BCButton>(&workspace, "plannerBack")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return dismissed == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(planner->suspended());
    EXPECT_FALSE(planner->draft().dirty);
    auto reloaded = makeTrainingPlanner(*store, training);
    testsupport::await(reloaded->load());
    EXPECT_EQ(reloaded->blocks().first().title, QString("Renamed warm-up"));
    reloaded->suspend();
}

TEST_F(TrainingWorkspaceTest, TheLibraryAddsADrillAndOpensItsCourt) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    DesktopPlannerView view(*store, planner, training, [] {});
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.state() == "workspace"; }, std::chrono::seconds(10)));
    DesktopTrainingWorkspace& workspace = *view.workspace();
    const qsizetype before = planner->blocks().size();
    workspace.openLibrary();
    DesktopLibraryPalette* palette = workspace.libraryPalette();
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->addButton()->text(), "Add at " + DesktopLibraryPalette::timeText(workspace.addingAt()));
    ASSERT_TRUE(waitFor([&] { settle(); return palette->loaded() && palette->previewDrill().has_value(); },
                        std::chrono::seconds(10)));
    const QString drillName = palette->previewDrill()->name;
    QTest::keyClick(palette->searchField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { settle(); return workspace.editingDiagram() && workspace.findChild<DesktopCourtEditor*>(); },
                        std::chrono::seconds(10)));
    EXPECT_EQ(planner->blocks().size(), before + 1);
    EXPECT_EQ(planner->selectedBlockID(), planner->blocks().last().id);
    EXPECT_EQ(planner->blocks().last().title, drillName);
    workspace.closeDiagramEditor();
    EXPECT_FALSE(workspace.findChild<DesktopCourtEditor*>() && workspace.findChild<DesktopCourtEditor*>()->isVisible());
}

// Leaving the court editor gives the keyboard back to the control that opened it, not to the
// window's first control (the team switcher of the application's window).
TEST_F(TrainingWorkspaceTest, LeavingTheCourtEditorGivesTheKeyboardBack) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    first->setObjectName(QStringLiteral("first"));
    layout->addWidget(first);
    auto* view = new DesktopPlannerView(*store, planner, training, [] {}, &window);
    layout->addWidget(view, 1);
    window.resize(1400, 800);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { settle(); return view->state() == "workspace"; }, std::chrono::seconds(10)));
    DesktopTrainingWorkspace& workspace = *view->workspace();
    auto* back = find<BCButton>(&workspace, "plannerBack");
    back->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), back);
    workspace.editDiagram(planner->blocks().first().id);
    ASSERT_TRUE(waitFor([&] { settle(); return workspace.findChild<DesktopCourtEditor*>() != nullptr; }));
    auto* editor = workspace.findChild<DesktopCourtEditor*>();
    QWidget* inEditor = nullptr;
    for (QWidget* w = editor->nextInFocusChain(); w && w != editor && !inEditor; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && editor->isAncestorOf(w))
            inEditor = w;
    ASSERT_TRUE(inEditor);
    inEditor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), inEditor);
    workspace.closeDiagramEditor();
    EXPECT_TRUE(waitFor([&] { settle(); return QApplication::focusWidget() == back; }, std::chrono::seconds(3)))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

// Every block of the plan that brings players shows them on the editor's court, where its
// phase thumbnail shows them: a disc in the player colour at each slot's spot, counted in the
// status line. The demo's blocks and one added from the library alike.
TEST_F(TrainingWorkspaceTest, TheCourtEditorDrawsTheBlocksPlayersWhereTheDiagramHasThem) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    DesktopPlannerView view(*store, planner, training, [] {});
    view.resize(1400, 900);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.state() == "workspace"; }, std::chrono::seconds(10)));
    DesktopTrainingWorkspace& workspace = *view.workspace();
    ASSERT_TRUE(testsupport::await(planner->addBlockFromLibrary(
        QString(store->activeTeam()->id + QStringLiteral("-serve-receive")))));

    const QColor near = DiagramPalette::playerNear.resolve(BCColorScheme::light);
    const QColor far = DiagramPalette::playerFar.resolve(BCColorScheme::light);
    const auto close = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    };
    // A pale disc of the side's colour over the court's floor: nearer to that colour than the floor is.
    const QColor floor = DiagramPalette::courtFloor.resolve(BCColorScheme::light);
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const auto towards = [&](QColor centre, QColor side) { return distance(centre, side) + 20 < distance(floor, side); };
    testsupport::await(planner->loadParticipants());
    const qsizetype going = planner->participants().size();
    ASSERT_GE(going, 5);
    int checked = 0;
    int openSeen = 0;
    for (const TrainingBlock& block : planner->blocks()) {
        if (block.drillContent.phases.isEmpty())
            continue;
        if (block.drillContent.participantSlots.isEmpty())
            continue;
        const QString title = block.title.value_or(QString());
        // The going players are cast onto the slots as far as they reach.
        QList<DrillContent::Marker> players;
        for (const auto& marker : block.drillContent.phases.first().markers) {
            const auto assignment = block.assignment(marker.participantSlotId);
            if (marker.kind == u"participant" && assignment && assignment->playerId)
                players.append(marker);
        }
        EXPECT_EQ(players.size(), std::min(block.drillContent.participantSlots.size(), going))
            << title.toStdString();
        workspace.editDiagram(block.id);
        DesktopCourtEditor* editor = nullptr;
        ASSERT_TRUE(waitFor([&] {
            settle();
            editor = workspace.findChild<DesktopCourtEditor*>();
            return editor && editor->isVisible() && editor->canvas()->projection().size.width() > 0 &&
                   !planner->participants().isEmpty();
        }, std::chrono::seconds(10))) << title.toStdString();
        settle();
        QWidget* court = editor->canvas()->courtView();
        const QImage painted = court->grab().toImage();
        const DiagramProjection projection = editor->canvas()->projection();
        const double radius = 0.42 * projection.scale();
        const bool half = block.drillContent.isHalfCourt();
        for (const auto& marker : players) {
            // Below the initials, inside the white ring.
            const QPoint at = (projection.viewPoint({marker.x, marker.y}) + QPointF(0, 0.7 * radius)).toPoint();
            const QColor expected = !half && marker.y < 0.5 ? far : near;
            EXPECT_TRUE(close(painted.pixelColor(at), expected))
                << title.toStdString() << " " << marker.id.toStdString() << " shows "
                << painted.pixelColor(at).name().toStdString() << " at " << at.x() << "," << at.y();
        }
        auto* status = editor->findChild<DiagramStatusLine*>("diagramStatusContent");
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->countsLabel()->text().startsWith(QString::number(players.size()) + " on court"))
            << title.toStdString() << ": " << status->countsLabel()->text().toStdString();
        ++checked;
        // A slot nobody is cast on shows as an open slot: a pale disc of its side's colour.
        for (const auto& marker : block.drillContent.phases.first().markers) {
            if (marker.kind != u"participant" ||
                std::any_of(players.begin(), players.end(), [&](const auto& p) { return p.id == marker.id; }))
                continue;
            const double metres = half ? 9 : 18;
            if (std::any_of(players.begin(), players.end(), [&](const auto& p) {
                    return std::hypot(9 * (p.x - marker.x), metres * (p.y - marker.y)) < 1.2;
                }))
                continue; // under a player's disc
            ++openSeen;
            // Below its position tag, inside the dashed ring.
            const QPoint at = (projection.viewPoint({marker.x, marker.y}) + QPointF(0, 0.7 * radius)).toPoint();
            const QColor centre = painted.pixelColor(at);
            const QColor side = !half && marker.y < 0.5 ? far : near;
            EXPECT_FALSE(close(centre, side)) << title.toStdString() << " " << marker.id.toStdString();
            EXPECT_TRUE(towards(centre, side)) << title.toStdString() << " open " << marker.id.toStdString()
                                               << " shows " << centre.name().toStdString();
        }
        // The phase's drawing agrees: a dot for each player shown, an open slot's pale disc
        // for the others.
        auto* thumbnail = find<QWidget>(editor, "planner-phase-1")->findChild<DiagramThumbnail*>();
        ASSERT_TRUE(thumbnail);
        const QImage small = thumbnail->grab().toImage();
        const double s = thumbnail->height() / 15.0;
        const double length = half ? 9 : 18;
        for (const auto& marker : block.drillContent.phases.first().markers) {
            if (marker.kind != u"participant")
                continue;
            const QPointF dot((3 + length * marker.y) * s, (12 - 9 * marker.x) * s);
            const bool shown = std::any_of(players.begin(), players.end(),
                                           [&](const DrillContent::Marker& p) { return p.id == marker.id; });
            // Around its centre, where a ball lying on the same spot leaves the dot's rim.
            const QColor side = !half && marker.y < 0.5 ? far : near;
            bool drawn = false;
            for (const QPointF step : {QPointF(0, 0), QPointF(3, 0), QPointF(-3, 0), QPointF(0, 3), QPointF(0, -3)})
                drawn = drawn || close(small.pixelColor((dot + step).toPoint()), side);
            const bool underAnother = std::any_of(players.begin(), players.end(), [&](const DrillContent::Marker& p) {
                return p.id != marker.id && std::hypot(9 * (p.x - marker.x), length * (p.y - marker.y)) * s < 8;
            });
            if (shown) {
                EXPECT_TRUE(drawn) << title.toStdString() << " " << marker.id.toStdString();
            } else if (!underAnother) {
                const QColor centre = small.pixelColor(dot.toPoint());
                EXPECT_FALSE(close(centre, side)) << title.toStdString() << " " << marker.id.toStdString();
                EXPECT_TRUE(towards(centre, side)) << title.toStdString() << " open " << marker.id.toStdString();
            }
        }
        // The phase list scrolls up and down only, its drawings whole beside the bar.
        auto* phases = find<QWidget>(editor, "planner-phase-1")->parentWidget();
        while (phases && !qobject_cast<QScrollArea*>(phases))
            phases = phases->parentWidget();
        ASSERT_TRUE(phases);
        EXPECT_FALSE(static_cast<QScrollArea*>(phases)->horizontalScrollBar()->isVisible()) << title.toStdString();
        workspace.closeDiagramEditor();
        settle();
    }
    EXPECT_GE(checked, 4) << "the demo's blocks with players and the one from the library";
    EXPECT_GE(openSeen, 3) << "slots nobody is cast on, drawn open";
}

// A draft on this computer that cannot be read is set aside beside the drafts, the notice
// names the training and the folder, and a button opens that folder; the server's plan shows, the notice asks for nothing retrying could mend, and the next edit
// is kept on this computer again.
TEST_F(TrainingWorkspaceTest, ADamagedLocalDraftIsSetAsideAndTheServersPlanShows) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    const FilePlannerDraftStorage where(store->matchScoutRoot(), store->api().baseURL().toString(),
                                        store->bootstrap()->user.id, store->activeTeam()->id, training.id);
    const QByteArray damaged("{\"current\": {\"blocks\": [");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(where.path()).absolutePath()));
    {
        QFile file(where.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    DesktopPlannerView view(*store, planner, training, [] {});
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.state() == "workspace"; }, std::chrono::seconds(10)));
    DesktopTrainingWorkspace& workspace = *view.workspace();

    const QDir folder = QFileInfo(where.path()).dir();
    const QStringList aside = folder.entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << folder.entryList(QDir::Files).join(' ').toStdString();
    const QString kept = folder.filePath(aside.first());
    EXPECT_TRUE(aside.first().startsWith(QFileInfo(where.path()).completeBaseName() + ".damaged-"));
    EXPECT_TRUE(aside.first().endsWith(".json"));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged);
    EXPECT_EQ(keptFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther),
              QFileDevice::Permissions());

    EXPECT_TRUE(find<QWidget>(&workspace, "plannerSyncBanner")->isVisible());
    EXPECT_EQ(find<QLabel>(&workspace, "plannerSyncTitle")->text(), QString::fromUtf8("⚠ Local draft set aside"));
    EXPECT_EQ(workspace.findChild<QLabel*>("plannerSyncTitle")->parentWidget()->findChildren<QLabel*>().value(1)->text(),
              QString::fromUtf8("The local draft of “") + training.title +
                  QString::fromUtf8("” couldn’t be read. It was set aside in the folder “") +
                  QDir::toNativeSeparators(folder.absolutePath()) +
                  QString::fromUtf8("”, in the file whose name ends in “") +
                  aside.first().mid(aside.first().indexOf(".damaged-")) +
                  QString::fromUtf8("”. The plan from the server is shown, and your next change is saved on this "
                                    "device again."));
    // The folder opens in the file manager.
    QList<QUrl> opened;
    workspace.openURL = [&opened](const QUrl& url) { opened << url; };
    auto* show = find<BCButton>(&workspace, "plannerShowNoticeFolder");
    ASSERT_TRUE(show->isVisible());
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder.absolutePath())});
    EXPECT_FALSE(find<BCButton>(&workspace, "plannerRetrySync")->isVisible()) << "retrying cannot mend it";
    EXPECT_EQ(find<QLabel>(&workspace, "plannerSaveStatus")->text(), "Saved");
    EXPECT_FALSE(planner->localError());

    // The next edit is kept in a new draft, and the notice goes once acknowledged.
    const QString first = planner->blocks().isEmpty() ? QString() : planner->blocks().first().id;
    if (first.isEmpty())
        planner->addBlock(QStringLiteral("Warm-up"));
    else
        planner->setDuration(17, first);
    FilePlannerDraftStorage reader(store->matchScoutRoot(), store->api().baseURL().toString(),
                                   store->bootstrap()->user.id, store->activeTeam()->id, training.id);
    const auto stored = reader.load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->current, planner->draft().current);
    auto* ok = find<BCButton>(&workspace, "plannerDismissNotice");
    ASSERT_TRUE(ok->isVisible());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !find<QWidget>(&workspace, "plannerSyncBanner")->isVisible(); }));
    EXPECT_FALSE(planner->draftNoticeFolder());
}

TEST_F(TrainingWorkspaceTest, ThePreviewHasNoWayBackAndTheAttendanceLineFollowsAnswers) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    DesktopTrainingWorkspace workspace(*store, planner, training, {});
    EXPECT_EQ(workspace.findChild<BCButton*>("plannerBack"), nullptr); // the preview has no way back
    // Answers change the participants' key; the summary counts the going answers.
    QList<Attendee> attendees;
    Attendee a;
    a.user.id = "u2";
    a.status = ResponseStatus::going;
    Attendee b;
    b.user.id = "u1";
    b.status = ResponseStatus::maybe;
    attendees << a << b;
    auto all = store->attendees();
    all[training.id] = attendees;
    store->setAttendees(all);
    EXPECT_EQ(DesktopTrainingWorkspace::attendanceKey(*store, training.id), "u1:MAYBE|u2:YES");
    auto details = store->details();
    details.remove(training.id);
    store->setDetails(details);
    EXPECT_EQ(DesktopTrainingWorkspace::goingSummary(*store, training.id), "1 going");
    EXPECT_EQ(DesktopTrainingWorkspace::goingSummary(*store, "nothing"), "Loading attendance\u2026");
}

TEST_F(TrainingWorkspaceTest, TheDrillsSectionSearchesFiltersAndAddsADrillToTheNextTraining) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    view.resize(1300, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.catalog() && view.catalog()->state() == "grid"; },
                        std::chrono::seconds(10)));
    DesktopDrillCatalog& catalog = *view.catalog();
    const auto library = view.library();
    ASSERT_TRUE(library->upcoming());
    const QList<PlannerContracts::LibraryDrill> all = library->visibleDrills();
    ASSERT_GE(all.size(), 2);
    EXPECT_TRUE(catalog.fitsToggle()->text().startsWith("Fits "));
    EXPECT_TRUE(catalog.fitsToggle()->text().endsWith(" going"));

    // Search narrows the grid at once; nothing matching says so; Clear brings all back.
    const QString name = all.last().name;
    QTest::keyClicks(catalog.searchField(), name);
    ASSERT_TRUE(waitFor([&] { settle(); return library->visibleDrills().size() < all.size() || all.size() == 1; }));
    EXPECT_FALSE(catalog.grid()->cardRect(all.last().id).isEmpty());
    catalog.searchField()->clear();
    QTest::keyClicks(catalog.searchField(), "zzzz no such drill");
    ASSERT_TRUE(waitFor([&] { settle(); return catalog.state() == "noMatch"; }));
    find<QAbstractButton>(&catalog, "macDrillsClear")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return catalog.state() == "grid"; }));
    EXPECT_EQ(library->visibleDrills().size(), all.size());

    // A category filter names its count in the menu's title.
    if (!library->categories().isEmpty()) {
        const auto category = library->categories().first();
        catalog.toggleCategory(category.id, true);
        settle();
        const auto group = drillcategorygroup::fromRawValue(category.group);
        ASSERT_TRUE(group);
        auto* menu = find<QAbstractButton>(&catalog, "macDrillsFilter-" + category.group);
        EXPECT_TRUE(menu->text().endsWith(" \u00B7 1"));
        catalog.clearFilters();
        settle();
    }

    // Choosing a drill shows its detail; a coach adds it to the next training.
    DesktopDrillGrid* grid = catalog.grid();
    grid->showDrill(all.first().id);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(all.first().id).center());
    ASSERT_TRUE(waitFor([&] { settle(); return catalog.detail() && library->selectedDrillID() == all.first().id; }));
    auto* add = find<QAbstractButton>(catalog.detail(), "macDrillAddToTraining");
    const Event training = library->event().value();
    EXPECT_EQ(add->text(), "Add to " + training.title);
    add->click();
    ASSERT_TRUE(waitFor([&] {
        settle();
        auto* button = catalog.detail() ? catalog.detail()->findChild<QAbstractButton*>("macDrillAddToTraining") : nullptr;
        return button && button->text() == "Added to " + training.title;
    }, std::chrono::seconds(10)));
    auto planner = makeTrainingPlanner(*store, training);
    testsupport::await(planner->load());
    EXPECT_EQ(planner->blocks().last().title, QString(all.first().name));
    planner->suspend();
}

// The detail's line about the planned training says "Tonight" only for an evening one; beside
// a morning training the badge says "Fits", not "Fits tonight".
TEST(DrillDetailTrainingLine, NamesTheEveningOnlyForAnEveningTraining) {
    struct Case {
        QTime at;
        const char* starts;
        bool shortFit;
    };
    const Case cases[] = {
        {QTime(8, 34), "Next training \u00B7 ", true},
        {QTime(16, 59), "Next training \u00B7 ", true},
        {QTime(17, 0), "Tonight \u00B7 ", false},
        {QTime(19, 30), "Tonight \u00B7 ", false},
    };
    for (const Case& c : cases) {
        const QDateTime start(QDate(2026, 3, 3), c.at);
        const DesktopDrillDetail::TrainingLine line = DesktopDrillDetail::trainingLine(start, 12);
        EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(c.starts))) << line.text.toStdString();
        EXPECT_TRUE(line.text.endsWith(QStringLiteral(" \u00B7 12 going"))) << line.text.toStdString();
        EXPECT_EQ(line.shortFit, c.shortFit) << c.at.toString().toStdString();
        PlannerContracts::DrillFit fits;
        fits.status = QStringLiteral("ok");
        const std::unique_ptr<BCBadge> badge(FitBadge::make(fits, line.shortFit, true, nullptr));
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), c.shortFit ? "Fits" : "Fits tonight");
    }
}

// At the largest text size a team drill's Archive and Add to the training do not fit side by
// side in the detail: they stand one above the other, each whole.
TEST_F(TrainingWorkspaceTest, TheDrillDetailsButtonsStayWholeAtTheLargestText) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopDrillsView view(*store);
    view.resize(1800, 1000);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.catalog() && view.catalog()->state() == "grid"; },
                        std::chrono::seconds(10)));
    const auto library = view.library();
    std::optional<QString> team;
    for (const auto& drill : library->visibleDrills())
        if (!team && drill.scope == "TEAM")
            team = drill.id;
    ASSERT_TRUE(team);
    library->setSelectedDrillID(*team);
    ASSERT_TRUE(waitFor([&] {
        settle();
        DesktopDrillDetail* detail = view.catalog()->detail();
        return detail && detail->canEdit() && detail->findChild<QAbstractButton*>("macDrillArchive") &&
               detail->findChild<QAbstractButton*>("macDrillAddToTraining");
    }));
    auto* bar = view.catalog()->detail()->findChild<QWidget*>("macDrillBottomBar");
    ASSERT_TRUE(bar);
    for (const char* name : {"macDrillArchive", "macDrillAddToTraining"}) {
        auto* button = bar->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        // A designed button too narrow for its title on one line wraps it: every line shows whole.
        EXPECT_EQ(testsupport::ui::cutTexts(button).join(", ").toStdString(), "") << name;
        EXPECT_GE(button->height(), button->heightForWidth(button->width())) << name;
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << name;
        // A title the pane has no room for ends in an ellipsis and is whole in the tooltip.
        if (!button->toolTip().isEmpty()) {
            EXPECT_TRUE(button->text().endsWith(QChar(0x2026)) &&
                        button->toolTip().startsWith(button->text().chopped(1)))
                << name << ": " << button->text().toStdString();
        }
    }
}

// At the largest text size the run view's block title takes a second line in a narrow pane
// rather than asking the width of the title and the block's place on one line.
TEST_F(TrainingWorkspaceTest, TheRunViewsBlockTitleWrapsInANarrowPane) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    DesktopPlannerView view(*store, planner, training, [] {});
    ASSERT_NO_FATAL_FAILURE(showRunView(view, QSize(1200, 800)));
    const auto* runView = find<QWidget>(view.workspace(), "plannerRunView");
    const auto* title = find<QLabel>(view.workspace(), "plannerRunBlockTitle");
    const auto* position = find<QLabel>(view.workspace(), "plannerBlockPosition");
    const int oneLine = QFontMetrics(title->font()).horizontalAdvance(title->text()) +
                        QFontMetrics(position->font()).horizontalAdvance(position->text());
    EXPECT_LT(runView->minimumSizeHint().width(), oneLine);
}

// At the largest text size in a pane narrow enough for the stacked (compact) layout, the run
// view is as tall as its lines need at its width: the block title on two lines and the block
// and timer controls on several, each control whole inside it (Next stood half below its
// bottom edge, which the least height of one title line had put there). Also where the text
// size grows while the run view shows, the window keeping its size.
TEST_F(TrainingWorkspaceTest, TheCompactRunViewHoldsItsWrappedTitleAndControls) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    DesktopPlannerView view(*store, planner, training, [] {});
    ASSERT_NO_FATAL_FAILURE(showRunView(view, QSize(1200, 640)));
    const auto* runView = find<QWidget>(view.workspace(), "plannerRunView");
    const auto* title = find<QLabel>(view.workspace(), "plannerRunBlockTitle");
    bool wrapped = false;
    const auto outside = [&] {
        EXPECT_LT(view.workspace()->width(), DesktopTrainingWorkspace::compactBelow);
        EXPECT_TRUE(runView->isVisible());
        wrapped = wrapped || title->height() >= 2 * QFontMetrics(title->font()).height();
        QStringList out;
        for (const QWidget* child : runView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && !runView->rect().contains(child->geometry()))
                out << child->objectName() + QStringLiteral(" %1,%2 %3×%4 in %5×%6")
                                                 .arg(child->x()).arg(child->y()).arg(child->width())
                                                 .arg(child->height()).arg(runView->width()).arg(runView->height());
        return out.join(QStringLiteral("; ")).toStdString();
    };
    // The text made the largest while the stacked run view shows.
    view.resize(560, 640);
    settle();
    ASSERT_EQ(outside(), "");
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    EXPECT_EQ(outside(), "") << "after the text size grew";
    // Widths of the stacked layout, from the narrowest the window gives it up.
    for (const int width : {470, 560, 640, 740}) {
        SCOPED_TRACE(width);
        view.resize(width, 640);
        settle();
        EXPECT_EQ(outside(), "");
    }
    // Each block of the plan in turn, with its own title.
    view.resize(560, 640);
    settle();
    auto* next = find<BCButton>(view.workspace(), "plannerNextBlock");
    for (int block = 2; next->isEnabled() && block <= 10; ++block) {
        next->click();
        settle();
        EXPECT_EQ(outside(), "") << "block " << block << ": " << title->text().toStdString();
    }
    EXPECT_TRUE(wrapped) << "the block title never took a second line";
}

// A workspace left open while the text size changes (as the app's setting changes it) shows
// its titles, save status and timer in the fonts of the new size, as one opened then does; and
// the run view's phase chips and their strip take the sizes one opened then gives them (the
// chips kept the usual size's font, width limit and strip height, and were cut in the strip).
TEST_F(TrainingWorkspaceTest, AnOpenWorkspacesTextsFollowTheTextSize) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    openTraining();
    const auto open = [&] {
        auto view = std::make_unique<DesktopPlannerView>(*store, planner, training, [] {});
        view->resize(1200, 800);
        view->show();
        EXPECT_TRUE(waitFor([&] { settle(); return view->state() == "workspace"; }, std::chrono::seconds(10)));
        return view;
    };
    const auto texts = [](QWidget* view) {
        QStringList shown; // one line per text, read as a whole in a failure
        for (const char* id : {"plannerInspectorTitle", "plannerSyncTitle", "plannerSaveStatus", "plannerRunBlockTitle",
                               "plannerBlockPosition", "plannerTimerReadout"}) {
            const auto* label = find<QLabel>(view, id);
            shown << QString::fromLatin1(id) + ": " + label->font().toString() + " " +
                         QString::number(label->sizeHint().height());
        }
        const auto* strip = find<QWidget>(view, "plannerPhases");
        shown << QStringLiteral("plannerPhases: %1 high, up to %2 wide").arg(strip->height()).arg(strip->maximumWidth());
        for (const auto* chip : strip->findChildren<PlannerPhaseChip*>()) {
            shown << chip->objectName() + ": " + chip->font().toString() +
                         QStringLiteral(" %1×%2, up to %3 wide").arg(chip->width()).arg(chip->height()).arg(chip->maximumWidth());
            // Its title whole inside the strip's row.
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
            EXPECT_LE(chip->mapTo(strip, QPoint(0, chip->height())).y(), strip->height()) << chip->text().toStdString();
        }
        return shown.join(QLatin1Char('\n')).toStdString();
    };
    const auto view = open();
    ASSERT_TRUE(view->workspace());
    find<BCButton>(view->workspace(), "plannerRun")->click(); // the run view's texts show too
    settle();
    ASSERT_TRUE(view->workspace()->showsRunView());
    ASSERT_FALSE(find<QWidget>(view->workspace(), "plannerPhases")->findChildren<PlannerPhaseChip*>().isEmpty());
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::xSmall,
                                           BC::DynamicTypeSize::large}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        settle();
        const auto fresh = open();
        ASSERT_TRUE(fresh->workspace() && fresh->workspace()->showsRunView());
        EXPECT_EQ(texts(view.get()), texts(fresh.get()));
    }

    // At the largest size the chips are wider than the strip: one the focus reaches from
    // outside it is scrolled into it, ring and all (it stood scrolled away, its ring unseen).
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    auto* strip = find<QScrollArea>(view->workspace(), "plannerPhases");
    const QList<PlannerPhaseChip*> chips = strip->findChildren<PlannerPhaseChip*>();
    ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0) << "the chips fit the strip";
    strip->horizontalScrollBar()->setValue(strip->horizontalScrollBar()->maximum());
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    find<BCButton>(view->workspace(), "plannerRun")->setFocus(Qt::TabFocusReason);
    settle();
    chips.first()->setFocus(Qt::TabFocusReason);
    settle();
    const QRect ringed = QRect(chips.first()->mapTo(strip->viewport(), QPoint()), chips.first()->size())
                             .adjusted(-BC::focusRingReach, 0, BC::focusRingReach, 0);
    EXPECT_TRUE(strip->viewport()->rect().contains(ringed));
}

