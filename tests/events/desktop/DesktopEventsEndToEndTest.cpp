// The desktop event screens against the development backend on a loopback port: the
// coach's calendar for a month with both periods and an answer from the summary pane,
// and the attendance history, loaded again for the other team after a switch.
#include "support/devbackend/DevBackendViewTest.h"

#include "events/desktop/DesktopAttendanceView.h"
#include "events/desktop/DesktopCalendarView.h"
#include "events/desktop/DesktopEventSummary.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/desktop/DesktopTrainingsView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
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
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains(training.id); }, std::chrono::seconds(10)));
    const std::optional<ResponseStatus> wanted =
        store->responseStatus(training) == ResponseStatus::maybe ? ResponseStatus::notGoing : ResponseStatus::maybe;
    QPushButton* choice = find<QPushButton>(pane, QStringLiteral("macEventSummary-") + ResponseStatuses::rawValue(*wanted));
    QPushButton* save = find<QPushButton>(pane, "macEventSummary-save");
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
    // The development backend's demo plan: three blocks copied from the team's library.
    QStringList titles;
    for (QLabel* label : view.preview()->findChildren<QLabel*>("macTrainingPreview-blockTitle"))
        titles << label->text();
    EXPECT_EQ(titles, (QStringList{"1. Pepper warm-up", "2. Serve receive to target", "3. Wash drill six on six"}));
    EXPECT_TRUE(view.planner()->canManage());
    EXPECT_EQ(find<QPushButton>(view.preview(), "openTrainingPlanner")->text(), "Open planner");

    // The planner opens the court editor of the first block; the way back suspends the plan.
    QTest::mouseClick(find<QPushButton>(view.preview(), "openTrainingPlanner"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return view.isPlanning() && view.findChild<QWidget*>("macCourtEditor"); }));
    auto planner = view.planner();
    QTest::mouseClick(find<QPushButton>(&view, "backToTrainings"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !view.isPlanning(); }));
    EXPECT_TRUE(planner->suspended());
}
