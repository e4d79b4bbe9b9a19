// The trainings screen's preview of a plan, against the development backend: on the window's
// Refresh its block cards show the plan another coach saved meanwhile, and while this computer's
// edits wait to be sent it shows the server's plan, marked not yet synced.
#include "design/BCRefresh.h"
#include "events/desktop/DesktopEventModels.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/desktop/TrainingPlanner.h"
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

const QDateTime kPreviewRefreshNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class TrainingPreviewRefreshTest : public devbackendtest::DevBackendViewTest {
protected:
    TrainingPreviewRefreshTest() : DevBackendViewTest(kPreviewRefreshNow) {}

    // Signed in as the coach: the team's next training.
    Event nextTraining() {
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        testsupport::await(store->loadEvents());
        const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
        EXPECT_FALSE(trainings.isEmpty());
        return trainings.value(0);
    }
    // Another coach saves a plan of this one block.
    void serverSaves(const Event& training, const TrainingBlock& block) {
        const QString path = QStringLiteral("events/") + training.id + QStringLiteral("/training-plan");
        testsupport::await(store->api().requestWith<PlannerContracts::Plan>(path, QStringLiteral("PUT"),
                                                                           PlannerContracts::Snapshot{{block}}));
    }
    // The preview of `training` over a plan store of the seam's, shown in `window`, loaded.
    DesktopTrainingPreview* showPreview(QWidget& window, const Event& training, const std::shared_ptr<TrainingPlanner>& planner) {
        window.resize(900, 1200);
        auto* layout = window.layout() ? window.layout() : new QHBoxLayout(&window);
        auto* preview = new DesktopTrainingPreview(*store, training, planner, [] {}, &window);
        preview->setTimelineBuilder(seam.sessionTimeline);
        layout->addWidget(preview);
        window.show();
        testsupport::await(planner->load());
        return preview;
    }
    const PlannerSeam seam = PlannerSeam::planned([](QWidget* parent) { return new QWidget(parent); });
};

QStringList previewRefreshObjectives(const QWidget* preview) {
    QStringList texts;
    for (const QLabel* label : preview->findChildren<QLabel*>("macTrainingPreview-objective"))
        texts << label->text();
    return texts;
}

} // namespace

TEST_F(TrainingPreviewRefreshTest, TheBlockCardsShowThePlanTheServerHoldsNow) {
    const Event training = nextTraining();
    const auto serverSavesObjective = [&](const QString& objective) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Serve receive"));
        block.id = QStringLiteral("refresh-block");
        block.durationMin = 20;
        block.objective = objective;
        serverSaves(training, block);
    };
    serverSavesObjective(QStringLiteral("Serve in pairs"));
    const std::shared_ptr<TrainingPlanner> planner = seam.makeTrainingPlanner(*store, training);
    ASSERT_TRUE(planner);
    QWidget window;
    auto* preview = showPreview(window, training, planner);
    ASSERT_TRUE(waitFor([&] { settle(); return previewRefreshObjectives(preview) == QStringList{"Serve in pairs"}; }))
        << previewRefreshObjectives(preview).join(" | ").toStdString();

    serverSavesObjective(QStringLiteral("Serve to zones"));
    QAction* refresh = BCRefresh::command(&window);
    ASSERT_TRUE(refresh);
    refresh->trigger();
    EXPECT_TRUE(waitFor([&] { settle(); return previewRefreshObjectives(preview) == QStringList{"Serve to zones"}; }))
        << previewRefreshObjectives(preview).join(" | ").toStdString();
    planner->suspend();
}

// The coach put off the planner's question ("Decide later": they typed 40 min where another
// coach saved 35) and went back to the trainings: the preview shows the 35 the server holds, on
// the block's card and on the time line, marked as not yet synced; once the 40 is saved the
// mark goes and the 40 shows.
TEST_F(TrainingPreviewRefreshTest, AnUnsyncedPlanShowsWhatTheServerHoldsMarkedNotYetSynced) {
    const Event training = nextTraining();
    const auto serverSavesMinutes = [&](qint64 minutes) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Serve receive"));
        block.id = QStringLiteral("sync-block");
        block.durationMin = minutes;
        serverSaves(training, block);
    };
    serverSavesMinutes(30);
    {
        // The planner: 40 typed, 35 saved by the other coach meanwhile, the question put off.
        const std::shared_ptr<TrainingPlannerStore> planning = makeTrainingPlanner(*store, training);
        ASSERT_TRUE(planning);
        testsupport::await(planning->load());
        planning->setDuration(40, QStringLiteral("sync-block"));
        serverSavesMinutes(35);
        testsupport::await(planning->flushPendingSave());
        ASSERT_EQ(planning->mergeQuestions().size(), 1);
        planning->suspend();
    }
    const std::shared_ptr<TrainingPlanner> planner = seam.makeTrainingPlanner(*store, training);
    ASSERT_TRUE(planner);
    QWidget window;
    DesktopTrainingPreview* preview = showPreview(window, training, planner);
    const auto shown = [&] {
        settle();
        QStringList texts;
        for (const char* name : {"macTrainingPreview-blockMinutes", "macSessionTimeline-total"})
            for (const QLabel* label : preview->findChildren<QLabel*>(QString::fromLatin1(name)))
                texts << label->text().section(QStringLiteral(" \u00B7 "), 0, 0);
        const QWidget* mark = preview->findChild<QWidget*>(QStringLiteral("macTrainingPreview-notSynced"));
        if (mark && mark->isVisible())
            for (const QLabel* label : mark->findChildren<QLabel*>())
                if (!label->text().isEmpty() && label->text().front().isLetter())
                    texts << label->text();
        return texts;
    };
    const QString mark =
        QString::fromUtf8("Not yet synced: changes made in the planner on this computer aren’t on the server yet. "
                          "This is the plan the server holds.");
    EXPECT_TRUE(waitFor([&] { return shown() == QStringList{"35 min", "35 min", mark}; }))
        << shown().join(" | ").toStdString();

    // The coach keeps their 40 after all: saved, it is the server's plan.
    planner->suspend();
    {
        const std::shared_ptr<TrainingPlannerStore> planning = makeTrainingPlanner(*store, training);
        testsupport::await(planning->load());
        testsupport::await(planning->flushPendingSave());
        if (!planning->mergeQuestions().isEmpty())
            planning->answerMergeQuestion(PlannerMerge::Keep::here);
        ASSERT_TRUE(waitFor([&] { return planning->saveState() == TrainingPlannerStore::SaveState::saved; }));
        planning->suspend();
    }
    const std::shared_ptr<TrainingPlanner> after = seam.makeTrainingPlanner(*store, training);
    delete preview;
    preview = showPreview(window, training, after);
    EXPECT_TRUE(waitFor([&] { return shown() == QStringList{"40 min", "40 min"}; })) << shown().join(" | ").toStdString();
    after->suspend();
}
