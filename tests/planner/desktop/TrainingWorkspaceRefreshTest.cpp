// The training workspace on the window's Refresh, against the development backend: its run
// sheet shows the plan another coach saved meanwhile, and what this computer has not saved
// yet stays.
#include "design/BCRefresh.h"
#include "events/desktop/DesktopEventModels.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/TrainingPlannerFactory.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

using devbackend::DemoWorld;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Runs one workspace and its planner store through two refreshes, while serverSaves writes to the
// backend through the API, past that store. workspaceRefreshTexts reads back what the widgets
// show, and the test polls it until the expected objective appears. The order matters: the
// training is chosen first because the save path needs its id, and the first plan is saved before
// the planner loads.
const QDateTime kWorkspaceRefreshNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class TrainingWorkspaceRefreshTest : public devbackendtest::DevBackendViewTest {
protected:
    TrainingWorkspaceRefreshTest() : DevBackendViewTest(kWorkspaceRefreshNow) {}

    // What another coach saves: the plan's two blocks with these objectives.
    void serverSaves(const QString& first, const QString& second) {
        QList<TrainingBlock> blocks;
        for (const auto& [id, objective] : {std::pair{QStringLiteral("refresh-a"), first},
                                            std::pair{QStringLiteral("refresh-b"), second}}) {
            TrainingBlock block = TrainingBlock::make(QStringLiteral("Block ") + id);
            // Fixed ids make every save a change to the same two blocks, so the test can edit
            // refresh-a by id while the server changes refresh-b.
            block.id = id;
            block.durationMin = 10;
            block.objective = objective;
            blocks.append(block);
        }
        const QString path = QStringLiteral("events/") + training.id + QStringLiteral("/training-plan");
        testsupport::await(store->api().requestWith<PlannerContracts::Plan>(path, QStringLiteral("PUT"),
                                                                           PlannerContracts::Snapshot{blocks}));
    }

    // Holds no event until the test assigns one; serverSaves builds its path from this id.
    Event training;
};

// Joins the shown texts into one string, such as "Serve in pairs | Pass to target", which serves
// both the contains checks and the failure messages.
QString workspaceRefreshTexts(const QWidget* workspace) {
    QStringList texts;
    for (QWidget* shown : workspace->findChildren<QWidget*>()) {
        // Text left in a hidden page must not satisfy a check. Visibility is judged relative to
        // the workspace, whatever the state of its own parents.
        if (!shown->isVisibleTo(workspace))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(shown)) {
            texts << label->text();
            continue;
        }
        // A surface that draws its texts itself (the run sheet's rows).
        QVariantList cells;
        // Looking the method up first avoids Qt's warning for widgets without it. The direct
        // connection makes the call run at once, so cells is filled before the loop.
        if (shown->metaObject()->indexOfMethod("drawnTextCells()") >= 0 &&
            QMetaObject::invokeMethod(shown, "drawnTextCells", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, cells)))
            for (const QVariant& cell : std::as_const(cells))
                texts << cell.toMap().value(QStringLiteral("text")).toString();
    }
    return texts.join(QStringLiteral(" | "));
}

} // namespace

TEST_F(TrainingWorkspaceRefreshTest, TheRunSheetShowsThePlanTheServerHoldsNowAndKeepsWhatIsNotSaved) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    ASSERT_FALSE(trainings.isEmpty());
    training = trainings.first();
    serverSaves(QStringLiteral("Serve in pairs"), QStringLiteral("Pass to target"));
    const std::shared_ptr<TrainingPlannerStore> planner = makeTrainingPlanner(*store, training);
    ASSERT_TRUE(planner);
    // With an hour's delay the edit made below is not autosaved during the test, so it is still
    // unsent at the second refresh.
    planner->autosaveDelay = std::chrono::hours(1);
    testsupport::await(planner->load());
    ASSERT_TRUE(planner->canManage());

    QWidget window;
    window.resize(1300, 900);
    auto* row = new QHBoxLayout(&window);
    auto* workspace = new DesktopTrainingWorkspace(*store, planner, training, {}, &window);
    row->addWidget(workspace);
    window.show();
    // Seeing the first plan on screen shows that the later text arrived after this point.
    ASSERT_TRUE(waitFor([&] { settle(); return workspaceRefreshTexts(workspace).contains("Serve in pairs"); }))
        << workspaceRefreshTexts(workspace).toStdString();

    QAction* refresh = BCRefresh::command(&window);
    ASSERT_TRUE(refresh);
    serverSaves(QStringLiteral("Serve to zones"), QStringLiteral("Pass to target"));
    refresh->trigger();
    EXPECT_TRUE(waitFor([&] { settle(); return workspaceRefreshTexts(workspace).contains("Serve to zones"); }))
        << workspaceRefreshTexts(workspace).toStdString();

    // An objective typed here and not yet sent stays; the other block follows the server.
    planner->setText(QStringLiteral("Serve short"), TrainingPlannerStore::TextField::objective,
                     QStringLiteral("refresh-a"));
    // The server's refresh-a is unchanged since the last refresh and only refresh-b differs, so
    // each block has changed on one side only and no merge question is due.
    serverSaves(QStringLiteral("Serve to zones"), QStringLiteral("Pass high"));
    refresh->trigger();
    // Waiting for the server's new text first means the next check reads the screen after the
    // refresh, not before it.
    EXPECT_TRUE(waitFor([&] { settle(); return workspaceRefreshTexts(workspace).contains("Pass high"); }))
        << workspaceRefreshTexts(workspace).toStdString();
    EXPECT_TRUE(workspaceRefreshTexts(workspace).contains("Serve short")) << workspaceRefreshTexts(workspace).toStdString();
    EXPECT_TRUE(planner->draft().dirty);
    EXPECT_TRUE(planner->mergeQuestions().isEmpty());
    planner->suspend();
}
