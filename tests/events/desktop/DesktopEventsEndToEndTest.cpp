// The desktop event screens against the development backend on a loopback port: the
// coach's calendar for a month with both periods and an answer from the summary pane,
// and the attendance history, loaded again for the other team after a switch.
#include "support/devbackend/DevBackendViewTest.h"

#include "events/desktop/DesktopAttendanceView.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopEventSummary.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/desktop/DesktopTrainingsView.h"
#include "planner/desktop/DesktopBenchChip.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/desktop/DesktopMovesTimeline.h"
#include "planner/desktop/DesktopSessionTimeline.h"
#include "design/BCButton.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCPopover.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/EditCommands.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QTest>

using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kDesktopE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class DesktopEventsEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    DesktopEventsEndToEndTest() : DevBackendViewTest(kDesktopE2ENow) {}

    Team otherTeam() const {
        const auto boot = store->bootstrap();
        for (const Team& team : boot->teams)
            if (team.id != store->activeTeam()->id)
                return team;
        return {};
    }
};

TEST_F(DesktopEventsEndToEndTest, TheCalendarOfAMonthSwitchesPeriodsAndAnswersFromTheSummary) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopCalendarView calendar(*store);
    calendar.resize(1200, 900);
    calendar.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->eventsLoaded(); }, std::chrono::seconds(10)));
    settle();
    // Six weeks of trainings and matches ahead, soonest first.
    const int upcoming = calendar.table()->model()->rowCount();
    ASSERT_GT(upcoming, 10);
    EXPECT_EQ(calendar.rows().constFirst().id, calendar.selection());
    EXPECT_LE(calendar.rows().constFirst().date, calendar.rows().constLast().date);

    // The past: newest first, for this team only.
    calendar.setShowingPast(true);
    ASSERT_TRUE(waitFor([&] { settle(); return store->pastEventsLoaded(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(calendar.subtitle(), "Past events");
    const QList<Event> past = calendar.rows();
    ASSERT_FALSE(past.isEmpty());
    EXPECT_GE(past.constFirst().date, past.constLast().date);
    for (const Event& event : past) {
        EXPECT_LT(event.date, kDesktopE2ENow);
        EXPECT_EQ(event.teamId, store->activeTeam()->id);
    }
    ASSERT_TRUE(calendar.summary());
    EXPECT_FALSE(calendar.summary()->editable());

    // Back to the coming trainings; the coach answers the first one from the pane.
    calendar.setShowingPast(false);
    calendar.setFilter("TRAINING");
    settle();
    const Event training = calendar.rows().constFirst();
    ASSERT_EQ(training.type, "TRAINING");
    ASSERT_EQ(calendar.selection(), training.id);
    DesktopEventSummary* pane = calendar.summary();
    ASSERT_TRUE(pane);
    // Back on the coming events the calendar loads them again, and that load ends by
    // loading the first event's detail again: here the training's. Its detail held from
    // before must not count, or the answer below meets that reload.
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return !store->eventsLoading() && store->details().contains(training.id) &&
                   !store->loadingDetails().contains(training.id);
        },
        std::chrono::seconds(10)));
    const std::optional<ResponseStatus> wanted =
        store->responseStatus(training) == ResponseStatus::maybe ? ResponseStatus::notGoing : ResponseStatus::maybe;
    QAbstractButton* choice = find<QAbstractButton>(pane, QStringLiteral("macEventSummary-") + ResponseStatuses::rawValue(*wanted));
    BCButton* save = find<BCButton>(pane, "macEventSummary-save");
    QTest::mouseClick(choice, Qt::LeftButton);
    QLineEdit* reason = find<QLineEdit>(pane, "macEventSummary-reason");
    reason->clear();
    QTest::keyClicks(reason, "Video call until 7");
    // The answer can be saved once no detail load of the event runs. What the user sees
    // decides, not the pane's model: the button is enabled by the render that follows.
    ASSERT_TRUE(waitFor([&] { settle(); return save->isEnabled() && choice->isChecked(); }, std::chrono::seconds(10)));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(save->text(), QString::fromUtf8("Saving…"));
    ASSERT_TRUE(waitFor([&] { settle(); return save->text() == "Save response"; }, std::chrono::seconds(10)));
    EXPECT_FALSE(pane->error()) << pane->error().value_or("").toStdString();
    const devbackend::DemoResponse* saved = backend->world().response(training.id, store->bootstrap()->user.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, *wanted);
    EXPECT_EQ(saved->reason, "Video call until 7");
    const auto shownAnswer = [&] {
        return calendar.table()->model()->index(0, DesktopCalendarTableModel::response).data().toString();
    };
    EXPECT_TRUE(waitFor([&] { settle(); return shownAnswer() == ResponseStatuses::label(*wanted); },
                        std::chrono::seconds(10)));
    EXPECT_TRUE(waitFor([&] { settle(); return !save->isEnabled(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(choice->isChecked());
    EXPECT_EQ(reason->text(), "Video call until 7");
}

// What the table's count cells of the rows in view read at a paint of the viewport.
struct CountsAtPaint : QObject {
    DesktopCalendarTable* table;
    std::optional<QStringList> firstWithRows; // the count cells of the first paint with rows
    int rowsInView = 0;
    bool armed = true; // false: waits for a paint without rows first

    explicit CountsAtPaint(DesktopCalendarTable* watched) : table(watched) { table->viewport()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        QAbstractItemModel* model = table->model();
        if (event->type() != QEvent::Paint || watched != table->viewport())
            return QObject::eventFilter(watched, event);
        if (model->rowCount() == 0)
            armed = true;
        if (armed && !firstWithRows && model->rowCount() > 0) {
            QStringList cells;
            const int top = std::max(0, table->rowAt(0));
            int bottom = table->rowAt(table->viewport()->height() - 1);
            if (bottom < 0)
                bottom = model->rowCount() - 1;
            for (int row = top; row <= bottom; ++row)
                for (int column : {DesktopCalendarTableModel::going, DesktopCalendarTableModel::maybe,
                                   DesktopCalendarTableModel::notGoing})
                    cells << model->index(row, column).data().toString();
            rowsInView = bottom - top + 1;
            firstWithRows = cells;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The first frame that shows the calendar's rows shows their answer counts too: after the
// sign-in, and after a team switch while the calendar is on screen.
TEST_F(DesktopEventsEndToEndTest, TheFirstFrameWithRowsShowsTheirCounts) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "after a team switch" : "after the sign-in");
        DesktopCalendarView calendar(*store);
        calendar.resize(1200, 900);
        CountsAtPaint counts(calendar.table());
        calendar.show();
        if (switched) {
            ASSERT_TRUE(waitFor([&] { settle(); return counts.firstWithRows.has_value(); }, std::chrono::seconds(10)));
            counts.firstWithRows.reset();
            counts.armed = false; // the other team's rows come after an empty table
            await(store->selectTeam(otherTeam()));
        }
        ASSERT_TRUE(waitFor([&] { settle(); return counts.firstWithRows.has_value(); }, std::chrono::seconds(10)));
        ASSERT_GT(counts.rowsInView, 5);
        EXPECT_FALSE(counts.firstWithRows->contains(QString(QChar(0x2013)))) << counts.firstWithRows->join(' ').toStdString();
    }
}

TEST_F(DesktopEventsEndToEndTest, TheAttendanceHistoryLoadsAgainForTheOtherTeam) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    auto settings = std::make_shared<QSettings>(support.filePath("history.ini"), QSettings::IniFormat);
    settings->setValue(QLatin1String(DesktopAttendanceView::countKey), 5);
    DesktopAttendanceView history(*store, settings);
    history.resize(1200, 800);
    history.show();
    const auto ready = [&] {
        settle();
        if (history.isLoading() || history.trainings().size() != 5)
            return false;
        for (const Event& training : history.trainings())
            if (!store->attendees().contains(training.id))
                return false;
        return !history.people().isEmpty();
    };
    ASSERT_TRUE(waitFor(ready, std::chrono::seconds(15)));
    const QString firstTeam = store->activeTeam()->id;
    EXPECT_EQ(history.subtitle(), "Last 5 trainings");
    for (const Event& training : history.trainings())
        EXPECT_EQ(training.teamId, firstTeam);

    await(store->selectTeam(otherTeam()));
    ASSERT_NE(store->activeTeam()->id, firstTeam);
    ASSERT_TRUE(waitFor(ready, std::chrono::seconds(15)));
    for (const Event& training : history.trainings())
        EXPECT_EQ(training.teamId, store->activeTeam()->id);
    EXPECT_EQ(history.subtitle(), "Last 5 trainings");
}

} // namespace

TEST_F(DesktopEventsEndToEndTest, TheTrainingsScreenPreviewsTheDemoPlanOfTheSoonestTraining) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopTrainingsView view(*store, PlannerSeam::planned([](QWidget* parent) { return new QWidget(parent); }));
    view.resize(1100, 800);
    view.show();
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return view.preview() && view.planner() && view.planner()->loaded() &&
                   !view.preview()->findChildren<QLabel*>("macTrainingPreview-blockTitle").isEmpty();
        },
        std::chrono::seconds(10)));
    const auto training = view.selectedTraining();
    ASSERT_TRUE(training);
    EXPECT_EQ(training->type, "TRAINING");
    EXPECT_GT(training->date, kDesktopE2ENow);
    // The development backend's demo plan: four blocks copied from the team's library.
    QStringList titles;
    for (QLabel* label : view.preview()->findChildren<QLabel*>("macTrainingPreview-blockTitle"))
        titles << label->text();
    EXPECT_EQ(titles, (QStringList{"1. Transition attack", "2. Pepper warm-up", "3. Serve receive to target",
                                   "4. Wash drill six on six"}));
    EXPECT_TRUE(view.planner()->canManage());
    EXPECT_EQ(find<QAbstractButton>(view.preview(), "openTrainingPlanner")->text(), "Open planner");
    // The plan's time line is the planner's: a block clicked there is selected.
    auto* timeline = view.preview()->findChild<DesktopSessionTimeline*>("macSessionTimeline");
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->blockButtons().size(), 4);
    EXPECT_EQ(timeline->blockButtons()[1]->text(), "Pepper warm-up");

    // The planner opens the training's workspace; its way back saves and suspends the plan.
    QTest::mouseClick(find<QAbstractButton>(view.preview(), "openTrainingPlanner"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return view.isPlanning() && view.findChild<QWidget*>("inlineTrainingPlanner"); }));
    auto planner = view.planner();
    QTest::mouseClick(find<BCButton>(view.findChild<QWidget*>("inlineTrainingPlanner"), "plannerBack"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !view.isPlanning(); }));
    EXPECT_TRUE(waitFor([&] { settle(); return planner->suspended(); }));
}

namespace {

// A drag on `widget` to the window point `to`.
void dragInWindow(QWidget* widget, QPointF from, QPointF windowTo, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF to = widget->mapFromGlobal(widget->window()->mapToGlobal(windowTo));
    testsupport::ui::dragOnScreen(widget, from, to, modifiers, 5);
}

} // namespace

TEST_F(DesktopEventsEndToEndTest, ACoachDrawsADrillOnTheCourtAndTheBackendKeepsIt) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopTrainingsView view(*store, PlannerSeam::planned([](QWidget* parent) { return new QWidget(parent); }));
    view.resize(1700, 1000);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.preview() && view.planner() && view.planner()->loaded(); },
                        std::chrono::seconds(10)));
    const QString trainingID = view.selectedTraining()->id;

    // 1. The court editor of the demo training's first block, from the planner's workspace,
    // opened once the preview lets it (it does once it shows the loaded plan).
    auto* open = find<QAbstractButton>(view.preview(), "openTrainingPlanner");
    ASSERT_TRUE(waitFor([&] { settle(); return open->isEnabled(); }));
    QTest::mouseClick(open, Qt::LeftButton);
    DesktopTrainingWorkspace* workspace = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        workspace = view.findChild<DesktopTrainingWorkspace*>("inlineTrainingPlanner");
        return workspace && !workspace->planner()->blocks().isEmpty();
    }));
    workspace->editDiagram(workspace->planner()->blocks().first().id);
    DesktopCourtEditor* editor = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        editor = view.findChild<DesktopCourtEditor*>("macCourtEditor");
        return editor && editor->state().editor().planner().participants().size() >= 3;
    }));
    DiagramEditor& diagram = editor->state().editor();
    TrainingPlannerStore& planner = diagram.planner();
    DiagramCourtCanvas* canvas = editor->canvas();
    const auto courtWindowPoint = [&](DrillContent::Point p) {
        return canvas->courtFrame().topLeft() + canvas->projection().viewPoint(p);
    };
    const auto element = [&](const QString& id) {
        return canvas->courtView()->findChild<QWidget*>("planner-marker-" + id);
    };
    const auto centreOf = [&](const QString& id) -> QPointF {
        const auto marker = *diagram.marker(id);
        return element(id)->mapFrom(canvas->courtView(),
                                    canvas->projection().viewPoint({marker.x, marker.y}).toPoint());
    };
    // The demo's block comes with the players its placement cast onto its slots.
    QSet<QString> cast;
    for (const auto& marker : diagram.participantMarkers())
        cast.insert(marker.id);
    EXPECT_FALSE(cast.isEmpty()) << "the demo's slots are cast";
    const qsizetype phasesBefore = planner.selectedBlock()->drillContent.phases.size();
    EXPECT_EQ(phasesBefore, 4);
    const qsizetype pathsBefore = diagram.displayedPhase()->movementPaths.size();
    const qsizetype inkBefore = diagram.displayedPhase()->inkStrokes.size();

    // 2. Two players from the bench: one by a click, one dragged onto the court; one then
    // moved next to rotation spot 3, where it snaps.
    auto chips = editor->navigatorSlot()->findChildren<DesktopBenchChip*>();
    ASSERT_GE(chips.size(), 2);
    QTest::mouseClick(chips[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(diagram.participantMarkers().size(), cast.size() + 1);
    QString passer;
    for (const auto& marker : diagram.participantMarkers())
        if (!cast.contains(marker.id))
            passer = marker.id;
    dragInWindow(chips[1], QPointF(5, 5), courtWindowPoint({0.3, 0.75}));
    settle();
    ASSERT_EQ(diagram.participantMarkers().size(), cast.size() + 2);
    QString target;
    for (const auto& marker : diagram.participantMarkers())
        if (marker.id != passer && !cast.contains(marker.id))
            target = marker.id;
    EXPECT_NEAR(diagram.marker(target)->y, 0.75, 0.01);
    dragInWindow(element(passer), centreOf(passer), courtWindowPoint({0.5 + 0.2 / 9, 10.8 / 18}));
    EXPECT_NEAR(diagram.marker(passer)->x, 0.5, 1e-9);
    EXPECT_NEAR(diagram.marker(passer)->y, 0.6, 1e-9);

    // 3. A pass from the handle to the other player, then bent by its middle.
    QTest::mouseClick(element(passer), Qt::LeftButton, Qt::NoModifier, centreOf(passer).toPoint());
    auto* handle = canvas->courtView()->findChild<QWidget*>("plannerArrowHandle");
    ASSERT_TRUE(handle && handle->isVisible());
    const auto targetMarker = *diagram.marker(target);
    dragInWindow(handle, QPointF(14, 14), courtWindowPoint({targetMarker.x, targetMarker.y}));
    ASSERT_EQ(diagram.displayedPhase()->movementPaths.size(), pathsBefore + 1);
    const auto pass = diagram.displayedPhase()->movementPaths.last();
    EXPECT_EQ(pass.fromMarkerId, passer);
    EXPECT_EQ(pass.kind, "ball");
    EXPECT_EQ(pass.toMarkerId, target);
    auto* middle = canvas->courtView()->findChild<QWidget*>("planner-path-" + pass.id);
    ASSERT_TRUE(middle);
    QTest::mouseClick(middle, Qt::LeftButton, Qt::NoModifier, QPoint(13, 13));
    dragInWindow(middle, QPointF(13, 13), middle->mapTo(middle->window(), QPoint(13, 60)));
    EXPECT_EQ(diagram.displayedPhase()->movementPaths.last().points.size(), 3);

    // Ink, a cone and a note typed into its popover.
    diagram.setTool(DiagramEditor::Tool::draw);
    dragInWindow(canvas->courtView(), canvas->projection().viewPoint({0.2, 0.2}), courtWindowPoint({0.4, 0.3}));
    EXPECT_EQ(diagram.displayedPhase()->inkStrokes.size(), inkBefore + 1);
    diagram.setTool(DiagramEditor::Tool::cone);
    QTest::mouseClick(canvas->courtView(), Qt::LeftButton, Qt::NoModifier,
                      canvas->projection().viewPoint({0.8, 0.3}).toPoint());
    diagram.setTool(DiagramEditor::Tool::text);
    QTest::mouseClick(canvas->courtView(), Qt::LeftButton, Qt::NoModifier,
                      canvas->projection().viewPoint({0.9, 0.35}).toPoint());
    ASSERT_TRUE(editor->editingNoteID());
    const QString note = *editor->editingNoteID();
    ASSERT_TRUE(editor->notePopover() && editor->notePopover()->isVisible());
    auto* noteField = editor->notePopover()->findChild<QLineEdit*>("diagramNoteField");
    noteField->selectAll();
    QTest::keyClicks(noteField, "Pass high");
    QTest::keyClick(noteField, Qt::Key_Return);
    EXPECT_FALSE(editor->editingNoteID());
    EXPECT_EQ(diagram.marker(note)->label, "Pass high");
    diagram.setTool(DiagramEditor::Tool::select);

    // 4. A new phase; a player moves in it; its transition set on the timeline; played.
    QTest::mouseClick(editor->navigatorSlot()->findChild<BCButton*>("diagramDuplicatePhase"), Qt::LeftButton);
    const auto block = *planner.selectedBlock();
    ASSERT_EQ(block.drillContent.phases.size(), phasesBefore + 1);
    dragInWindow(element(target), centreOf(target), courtWindowPoint({0.2, 0.7}), Qt::ControlModifier);
    EXPECT_NEAR(diagram.marker(target)->x, 0.2, 0.01);
    editor->state().setShowsMoves(true);
    settle();
    const auto phases = planner.selectedBlock()->drillContent.phases;
    qsizetype newIndex = 0;
    for (qsizetype i = 0; i < phases.size(); ++i)
        if (phases[i].id == planner.selectedPhaseID())
            newIndex = i;
    auto* timeline = editor->movesSlot()->findChild<DesktopMovesTimeline*>("diagramMovesTimeline");
    ASSERT_TRUE(timeline);
    auto* chip = timeline->findChild<QWidget*>("diagramKeyframe-" + QString::number(newIndex + 1));
    ASSERT_TRUE(chip);
    const qint64 before = diagram.transitionMs(*planner.selectedPhaseID());
    dragInWindow(chip, QPointF(chip->width() / 2.0, chip->height() / 2.0),
                 chip->mapTo(chip->window(), QPoint(chip->width() / 2, chip->height() / 2)) +
                     QPointF(0.5 * timeline->scale(), 0));
    EXPECT_EQ(diagram.transitionMs(*planner.selectedPhaseID()), std::min<qint64>(before + 500, 10000));
    auto* play = editor->toolbarSlot()->findChild<BCButton*>("plannerPlay");
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(diagram.isPlaying());
    EXPECT_TRUE(canvas->isShowingPlayback());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(diagram.isPlaying());

    // 5. Undo and redo through the window's Edit menu; then back to the list.
    const auto drawn = *planner.selectedBlock();
    EditCommands edit(&view);
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &view; }));
    edit.refresh();
    QAction* undo = edit.undoAction();
    QAction* redo = edit.redoAction();
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_NE(*planner.selectedBlock(), drawn);
    redo->trigger();
    EXPECT_EQ(*planner.selectedBlock(), drawn);
    auto* back = editor->toolbarSlot()->findChild<BCButton*>("plannerBackToRunSheet");
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !workspace->editingDiagram(); }));
    QTest::mouseClick(find<BCButton>(workspace, "plannerBack"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !view.isPlanning() && view.planner() && view.planner()->loaded(); },
                        std::chrono::seconds(10)));

    // The backend's plan holds the drawn diagram.
    const QString planPath = QStringLiteral("events/") + MobileAPI::pathSegment(trainingID) +
                             QStringLiteral("/training-plan");
    const QString get = QStringLiteral("GET");
    const auto reply = await(api->send(planPath, get));
    const auto stored = coding::decode<PlannerContracts::Plan>(reply.data, coding::wire());
    ASSERT_TRUE(stored.plan);
    const TrainingBlock saved = stored.plan->blocks.first();
    EXPECT_EQ(saved.drillContent, drawn.drillContent);
    EXPECT_EQ(saved.drillContent.phases.size(), phasesBefore + 1);
    const auto& first = saved.drillContent.phases.first();
    EXPECT_EQ(first.movementPaths.size(), pathsBefore + 1);
    EXPECT_EQ(first.movementPaths.last().points.size(), 3);
    EXPECT_EQ(first.inkStrokes.size(), inkBefore + 1);
    EXPECT_TRUE(std::any_of(first.markers.begin(), first.markers.end(),
                            [&](const DrillContent::Marker& m) { return m.id == note && m.label == "Pass high"; }));
}

namespace {

// At 1000×640 (the section 780 px wide) and at the common 1280×800 with the normal text, the
// calendar's answer, counts and place stay in view without a sideways scroll: the event's title
// and the place give way (elided) first. At the largest text, where they cannot all fit, the
// title gives up its room before the counts and the dates stay as the rest scrolls.
TEST_F(DesktopEventsEndToEndTest, TheCalendarsCountsAndPlaceStayInViewBeforeTheTitleTakesRoom) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    DesktopCalendarView view(*store);
    view.resize(780, 588);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->eventsLoaded(); }, std::chrono::seconds(10)));
    const struct {
        BC::DynamicTypeSize size;
        QSize room; // the section in a window of ...
        bool whole; // every column fits
    } cases[] = {
        {BC::DynamicTypeSize::large, QSize(780, 588), true},            // 1000×640
        {BC::DynamicTypeSize::large, QSize(1060, 748), true},           // 1280×800
        {BC::DynamicTypeSize::accessibility5, QSize(600, 567), false},  // 1000×640
    };
    DesktopCalendarTable* table = view.table();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(int(c.size)).arg(c.room.width()).arg(c.room.height()).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        view.resize(c.room);
        settle();
        settle();
        ASSERT_GT(table->model()->rowCount(), 0);
        const int room = table->viewport()->width();
        if (c.whole) {
            QStringList out;
            for (int column = 0; column < table->model()->columnCount(); ++column)
                if (table->columnLeft(column) + table->columnWidth(column) > room + 1)
                    out.append(table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            EXPECT_TRUE(out.isEmpty()) << out.join(", ").toStdString() << " past a view of " << room << " px";
            EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        } else {
            // Too narrow for the columns even with the title narrowed: compact, the answer, the
            // counts and the place under the date and the title, nothing scrolled out of view.
            EXPECT_TRUE(waitFor([&] {
                settle();
                return table->isCompact();
            }));
            EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
            EXPECT_LE(table->columnLeft(DesktopCalendarTableModel::event) + table->columnWidth(DesktopCalendarTableModel::event),
                      room + 1);
        }
    }
}

} // namespace
