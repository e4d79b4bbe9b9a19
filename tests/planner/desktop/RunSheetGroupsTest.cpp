// The run sheet's row detail making groups for a block of a demo training, against the
// development backend on a loopback port: the training's players, the generation and the
// groups kept on the block.
#include "events/desktop/DesktopEventModels.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/TrainingPlannerFactory.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QPushButton>
#include <QToolButton>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// A fixed moment in UTC, so the fixture is given the same time on every run and in every time
// zone.
const QDateTime kGroupsNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class RunSheetGroupsTest : public devbackendtest::DevBackendViewTest {
protected:
    RunSheetGroupsTest() : DevBackendViewTest(kGroupsNow) {}
};

TEST_F(RunSheetGroupsTest, MakeGroupsGeneratesForTheGoingPlayersAndKeepsThemOnTheBlock) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    // first() needs a non-empty list, so this ASSERT has to end the test before the next line; the
    // check on blocks() below does the same for its first().
    ASSERT_FALSE(trainings.isEmpty());
    const Event training = trainings.first();
    const std::shared_ptr<TrainingPlannerStore> planner = makeTrainingPlanner(*store, training);
    ASSERT_TRUE(planner);
    testsupport::await(planner->load());
    testsupport::await(planner->loadParticipants());
    // Two is the group size picked further down, so fewer players could not fill even one group.
    ASSERT_GE(planner->participants().size(), 2);
    ASSERT_FALSE(planner->blocks().isEmpty());

    DesktopRunSheetView sheet(*store, planner, training, [] { return QString(); }, [](const QString&) {}, [] {});
    sheet.resize(1100, 900);
    sheet.show();
    settle();
    const QString blockID = planner->blocks().first().id;
    sheet.open(blockID);
    settle();
    ASSERT_TRUE(sheet.detail());
    find<QAbstractButton>(sheet.detail(), "plannerRunSheetGroupSize-2")->click();
    EXPECT_EQ(sheet.detail()->groupSize(), 2);
    auto* make = find<QPushButton>(sheet.detail(), "plannerRunSheetReshuffle");
    ASSERT_TRUE(make->isEnabled());
    make->click();
    // Checked before any events are processed: the click itself must raise the flag, or the wait
    // below could pass before the generation has begun.
    EXPECT_TRUE(sheet.detail()->reshuffling());
    // Each poll asks the sheet for its detail again and checks it for null, so no detail pointer
    // is held while events run.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet.detail() && !sheet.detail()->reshuffling(); },
                        std::chrono::seconds(10)));
    EXPECT_EQ(sheet.detail()->groupsError(), std::nullopt);
    // Read after the wait, since a block copied earlier would not show the new groups.
    const TrainingBlock block = planner->blocks().first();
    ASSERT_TRUE(block.groups);
    EXPECT_EQ(block.groups->groupSize, 2);
    ASSERT_FALSE(block.groups->groups.isEmpty());
    EXPECT_EQ(block.groups->groups.first().label, "Group 1");
    // Looked up afresh instead of through make, which was found before events ran.
    EXPECT_EQ(find<QPushButton>(sheet.detail(), "plannerRunSheetReshuffle")->text(), "Reshuffle");
    EXPECT_FALSE(testsupport::ui::findAll(sheet.detail(), "plannerRunSheetGroup").isEmpty());
    planner->suspend();
}

} // namespace
