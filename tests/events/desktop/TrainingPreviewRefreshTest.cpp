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
};

QStringList previewRefreshObjectives(const QWidget* preview) {
    QStringList texts;
    for (const QLabel* label : preview->findChildren<QLabel*>("macTrainingPreview-objective"))
        texts << label->text();
    return texts;
}

} // namespace

TEST_F(TrainingPreviewRefreshTest, TheBlockCardsShowThePlanTheServerHoldsNow) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    ASSERT_FALSE(trainings.isEmpty());
    const Event training = trainings.first();
    const auto serverSaves = [&](const QString& objective) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Serve receive"));
        block.id = QStringLiteral("refresh-block");
        block.durationMin = 20;
        block.objective = objective;
        const QString path = QStringLiteral("events/") + training.id + QStringLiteral("/training-plan");
        testsupport::await(store->api().requestWith<PlannerContracts::Plan>(path, QStringLiteral("PUT"),
                                                                           PlannerContracts::Snapshot{{block}}));
    };
    serverSaves(QStringLiteral("Serve in pairs"));
    const PlannerSeam seam = PlannerSeam::planned([](QWidget* parent) { return new QWidget(parent); });
    const std::shared_ptr<TrainingPlanner> planner = seam.makeTrainingPlanner(*store, training);
    ASSERT_TRUE(planner);
    QWidget window;
    window.resize(900, 1200);
    auto* row = new QHBoxLayout(&window);
    auto* preview = new DesktopTrainingPreview(*store, training, planner, [] {}, &window);
    row->addWidget(preview);
    window.show();
    testsupport::await(planner->load());
    ASSERT_TRUE(waitFor([&] { settle(); return previewRefreshObjectives(preview) == QStringList{"Serve in pairs"}; }))
        << previewRefreshObjectives(preview).join(" | ").toStdString();

    serverSaves(QStringLiteral("Serve to zones"));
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
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    ASSERT_FALSE(trainings.isEmpty());
    const Event training = trainings.first();
    const QString path = QStringLiteral("events/") + training.id + QStringLiteral("/training-plan");
    const auto serverSaves = [&](qint64 minutes) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Serve receive"));
        block.id = QStringLiteral("sync-block");
        block.durationMin = minutes;
        testsupport::await(store->api().requestWith<PlannerContracts::Plan>(path, QStringLiteral("PUT"),
                                                                           PlannerContracts::Snapshot{{block}}));
    };
    serverSaves(30);
    {
        // The planner: 40 typed, 35 saved by the other coach meanwhile, the question put off.
        const std::shared_ptr<TrainingPlannerStore> planning = makeTrainingPlanner(*store, training);
        ASSERT_TRUE(planning);
        testsupport::await(planning->load());
        planning->setDuration(40, QStringLiteral("sync-block"));
        serverSaves(35);
        testsupport::await(planning->flushPendingSave());
        ASSERT_EQ(planning->mergeQuestions().size(), 1);
        planning->suspend();
    }
    const PlannerSeam seam = PlannerSeam::planned([](QWidget* parent) { return new QWidget(parent); });
    const std::shared_ptr<TrainingPlanner> planner = seam.makeTrainingPlanner(*store, training);
    ASSERT_TRUE(planner);
    QWidget window;
    window.resize(900, 1200);
    auto* row = new QHBoxLayout(&window);
    auto* preview = new DesktopTrainingPreview(*store, training, planner, [] {}, &window);
    preview->setTimelineBuilder(seam.sessionTimeline);
    row->addWidget(preview);
    window.show();
    testsupport::await(planner->load());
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
    auto* again = new DesktopTrainingPreview(*store, training, after, [] {}, &window);
    again->setTimelineBuilder(seam.sessionTimeline);
    delete preview;
    preview = again;
    row->addWidget(preview);
    testsupport::await(after->load());
    EXPECT_TRUE(waitFor([&] { return shown() == QStringList{"40 min", "40 min"}; })) << shown().join(" | ").toStdString();
    after->suspend();
}
