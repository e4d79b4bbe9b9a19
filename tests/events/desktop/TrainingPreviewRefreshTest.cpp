// The trainings screen's preview of a plan on the window's Refresh, against the development
// backend: its block cards show the plan another coach saved meanwhile.
#include "design/BCRefresh.h"
#include "events/desktop/DesktopEventModels.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/desktop/TrainingPlanner.h"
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
