// A coach's way through the training workspace's inspector against the development
// backend on a loopback port: answers with a reason and its undo, a guest added, the
// guests page's reminder, groups of three, and the training's details.
#include "design/BCButton.h"
#include "design/BCAnnouncer.h"
#include "events/desktop/DesktopEventModels.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/desktop/TrainingAttendanceInspector.h"
#include "planner/desktop/TrainingGroupsInspector.h"
#include "planner/desktop/TrainingGuestEditor.h"
#include "planner/desktop/TrainingGuestsInspector.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/TrainingPlannerFactory.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {
// The instant is given in UTC, so it means the same moment whatever time zone the machine runs in.
const QDateTime kInspectorJourneyNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
}

// Both tests start from this one fixed moment. The sign-in helper and the store they use are
// inherited from the base fixture.
class TrainingInspectorJourneyTest : public devbackendtest::DevBackendViewTest {
protected:
    TrainingInspectorJourneyTest() : DevBackendViewTest(kInspectorJourneyNow) {}
};

// One workspace is carried through every stage, so the order matters: each page is opened, polled
// until its data has arrived, and only then clicked. An ASSERT ends the journey where a later
// stage would have nothing to work on, while an EXPECT lets it go on.
TEST_F(TrainingInspectorJourneyTest, ACoachAnswersAddsAGuestRemindsAndMakesGroups) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    ASSERT_FALSE(trainings.isEmpty());
    // Taking the first element of an empty list is undefined, which is why the emptiness check
    // above has to stop the test.
    const Event training = trainings.first();
    auto planner = makeTrainingPlanner(*store, training);
    testsupport::await(planner->load());
    DesktopTrainingWorkspace workspace(*store, planner, training, [] {});
    workspace.resize(1200, 900);
    workspace.show();
    // The announcer is a shared instance that outlives a single test, so it is emptied before the
    // journey starts.
    BCAnnouncer::instance().clear();

    // Attendance: Maybe with a reason for a member who is going, then the undo from the toast.
    workspace.showPage(TrainingSidebar::attendance);
    settle();
    // The cast yields null if the page is of another type, and the assertion after it stops the
    // test before the pointer is used.
    auto* attendance = qobject_cast<TrainingAttendanceInspector*>(workspace.page(TrainingSidebar::attendance));
    ASSERT_TRUE(attendance);
    // Each poll settles the UI first and then looks. Entries alone are not enough, since the list
    // could be filled while a load is still running.
    ASSERT_TRUE(waitFor([&] { settle(); return !attendance->entries().isEmpty() && !attendance->isLoading(); },
                        std::chrono::seconds(10)));
    // The loop has no break, so the last matching member is taken. The entry is copied, which
    // keeps the id and name usable after the page's entries change with the save.
    std::optional<AttendanceEntry> member;
    for (const AttendanceEntry& e : attendance->entries())
        if (e.response && e.response->status == ResponseStatus::going && !e.user.isGuest)
            member = e;
    ASSERT_TRUE(member);
    // The button is found by a name built from the member's id and the answer. Clicking it makes
    // the page ask for that member's reason, which the next assertion confirms.
    find<QToolButton>(attendance, "training-attendance-" + member->user.id + "-MAYBE")->click();
    settle();
    ASSERT_EQ(attendance->reasonFor(), member->user.id);
    attendance->reasonField()->setText("Late from work");
    // Setting the text submits nothing by itself. Emitting the signal stands for pressing Return
    // and needs no keyboard focus.
    emit attendance->reasonField()->returnPressed();
    ASSERT_TRUE(waitFor([&] { settle(); return attendance->pending().isEmpty() && !attendance->saveRunning(); },
                        std::chrono::seconds(10)));
    // Reads the store afresh at each call, so the same lambda serves after the save and again
    // after the undo. It is empty if the member has no attendee record for this training.
    const auto saved = [&] {
        for (const Attendee& a : store->attendees().value(training.id))
            if (a.user.id == member->user.id)
                return std::optional(a);
        return std::optional<Attendee>();
    };
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->status, ResponseStatus::maybe);
    EXPECT_EQ(saved()->reason, QString("Late from work"));
    EXPECT_EQ(find<QLabel>(attendance, "training-attendance-toast-text")->text(),
              member->user.displayName() + QString::fromUtf8(" · Reason saved"));
    find<QPushButton>(attendance, "training-attendance-undo")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return attendance->pending().isEmpty() && !attendance->saveRunning(); },
                        std::chrono::seconds(10)));
    // The undo takes back the latest step, the reason, and not the answer before it: the member
    // stays at maybe and does not return to going.
    EXPECT_EQ(saved()->status, ResponseStatus::maybe);
    // A missing reason and an empty one count as equal here.
    EXPECT_EQ(saved()->reason.value_or(QString()), QString()); // the reason as it was before

    // A guest added by name.
    find<QAbstractButton>(attendance, "training-attendance-add-guest")->click();
    settle();
    ASSERT_TRUE(attendance->guestEditor());
    attendance->guestEditor()->setName("Pia Quist");
    find<BCButton>(attendance->guestEditor(), "training-guest-save")->click();
    // The new guest is looked for only once the page has left its adding state.
    ASSERT_TRUE(waitFor([&] { settle(); return !attendance->addingGuest(); }, std::chrono::seconds(10)));
    bool listed = false;
    for (const AttendanceEntry& e : attendance->entries())
        listed = listed || (e.user.isGuest && e.user.name == QString("Pia Quist"));
    EXPECT_TRUE(listed);

    // Guests: the demo invitation's open guest is reminded.
    workspace.showPage(TrainingSidebar::guests);
    settle();
    auto* guests = qobject_cast<TrainingGuestsInspector*>(workspace.page(TrainingSidebar::guests));
    ASSERT_TRUE(guests);
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(guests, "training-guest-").isEmpty(); }, std::chrono::seconds(10)));
    find<QPushButton>(guests, "training-remind-guests")->click();
    // The notice is optional, so it must hold a value before the next line reads its text.
    ASSERT_TRUE(waitFor([&] { settle(); return guests->notice().has_value(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(guests->notice()->startsWith("Reminded "));

    // Team generator: groups of three from the members who are going.
    workspace.showPage(TrainingSidebar::teams);
    settle();
    auto* groups = qobject_cast<TrainingGroupsInspector*>(workspace.page(TrainingSidebar::teams));
    ASSERT_TRUE(groups);
    // The group size is set and groups are requested only after the lineup is ready.
    ASSERT_TRUE(waitFor([&] { settle(); return groups->lineupIsReady(); }, std::chrono::seconds(10)));
    groups->setGroupSize(3);
    settle();
    ASSERT_TRUE(groups->canGenerate());
    groups->requestGroups();
    ASSERT_TRUE(waitFor([&] { settle(); return !groups->draft().groups.isEmpty(); }, std::chrono::seconds(10)));
    // Three is an upper limit, not an exact size, because the number of players need not divide by
    // three: seven could split as 3, 3 and 1.
    for (const TrainingGroup& group : groups->draft().groups)
        EXPECT_LE(group.players.size(), 3);

    // Leaving for another page and back keeps the groups; the details page names the training.
    workspace.showPage(TrainingSidebar::event);
    settle();
    EXPECT_EQ(find<QLabel>(workspace.page(TrainingSidebar::event), "trainingEventTitle")->text(), training.title);
    workspace.showPage(TrainingSidebar::teams);
    settle();
    // This is the pointer obtained before leaving the page, so the check also relies on the
    // workspace keeping that page object alive.
    EXPECT_FALSE(groups->draft().groups.isEmpty());
    EXPECT_TRUE(find<BCButton>(&workspace, "plannerSidebarBack")->isVisible());
    planner->suspend();
}

// A guest who becomes a team member is no longer one of the training's invited guests: not
// on the open guests page, and not after the page asks the backend again.
TEST_F(TrainingInspectorJourneyTest, AGuestMadeATeamMemberLeavesTheGuestsPage) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    testsupport::await(store->loadEvents());
    const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
    ASSERT_FALSE(trainings.isEmpty());
    const Event training = trainings.first();
    auto planner = makeTrainingPlanner(*store, training);
    testsupport::await(planner->load());
    DesktopTrainingWorkspace workspace(*store, planner, training, [] {});
    workspace.resize(1200, 900);
    workspace.show();
    workspace.showPage(TrainingSidebar::guests);
    settle();
    auto* guests = qobject_cast<TrainingGuestsInspector*>(workspace.page(TrainingSidebar::guests));
    ASSERT_TRUE(guests);
    // The name is the row prefix "training-guest-" followed by the user id "guest-noor", hence the
    // doubled "guest".
    const QString noor = QStringLiteral("training-guest-guest-noor");
    // She must be listed first, or the later checks for her absence would pass without proving
    // anything.
    ASSERT_TRUE(waitFor([&] { settle(); return findAll(guests, noor).size() == 1; }, std::chrono::seconds(10)));

    // The conversion goes through the store and not through the page, so the open page has to pick
    // up the change without a click.
    const TeamMember member = testsupport::await(store->convertGuest("guest-noor", std::nullopt, std::nullopt, QString()));
    EXPECT_EQ(member.userId, "guest-noor");
    ASSERT_TRUE(waitFor([&] { settle(); return findAll(guests, noor).isEmpty(); }, std::chrono::seconds(10)))
        << "the open page still lists her";
    // The second check starts with an explicit refresh, so that her absence no longer rests on
    // what the page had already removed.
    QTest::mouseClick(find<BCButton>(guests, "training-guests-refresh"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !guests->isLoading(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(findAll(guests, noor).isEmpty()) << "the backend still lists her";
    planner->suspend();
}
