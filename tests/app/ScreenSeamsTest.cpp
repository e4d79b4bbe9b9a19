// The seams the application fills at start-up open the real screens: the match plan
// start sheet from an event's entry, the rating sheet of the desktop calendar, and the
// rating sheet of a training's rating gate. The match section's scouts link opens the
// scout list, while the match destination waits for its own screen.
#include "app/ui/AppStack.h"
#include "app/ui/DestinationScreens.h"
#include "app/ui/ScreenSeams.h"
#include "design/views/DisclosureRow.h"
#include "events/desktop/MatchRatingSeam.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/ResponseControls.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/MatchRatingSheet.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "reports/ui/ReportTouchesSheet.h"
#include "scouting/lists/ui/MatchScoutListView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"
#include "video/review/ui/PlayerMatchView.h"
#include "video/review/ui/ReviewResultRow.h"
#include "video/review/ui/ReviewVideo.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens each seam's target through the action or call that leads to it, then tells the real widget
// by qobject_cast and checks the id it carries. The tests share a fixture with one AppStore in a
// temporary folder, filled by hand with just the state a seam reads. Sheets are top-level windows,
// so a test reaches them by a returned pointer or by scanning the application's windows. TearDown
// closes the sheets still open while the store is alive.
class ScreenSeamsTest : public testsupport::ui::ViewTest {
protected:
    // Declared before the store, which is built from its path; members go in reverse order, so the
    // store is destroyed before the folder is removed.
    QTemporaryDir folder;
    AppStore store{folder.path()};
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<BCSheet*>(w)) {
                // Lifted before close(), so that a sheet set to refuse dismissal goes away too.
                sheet->setDismissRefused(false);
                sheet->close();
            }
        // Lets the work that closing leaves behind run before the base class tears down and the
        // store goes.
        testsupport::ui::settle();
        ViewTest::TearDown();
    }
};

TEST_F(ScreenSeamsTest, TheInstalledBuildersOpenTheStartSheetAndTheRatingSheet) {
    installScreenSeams();
    QWidget window;
    window.show();

    // The QPointer turns null if the dialog is deleted, and the cast of null is null, so a missing
    // sheet and a sheet of another type both stop at the assertion.
    QPointer<QDialog> rating = desktopevents::openRatingSheet(store, "m1", &window);
    auto* ratingSheet = qobject_cast<MatchRatingSheet*>(rating.data());
    ASSERT_TRUE(ratingSheet);
    EXPECT_EQ(ratingSheet->eventID(), "m1");
    rating->close();

    // Stored before the entry is built: a read without a plan (nullopt) and with its flag true is
    // what makes form() come out as start.
    store.editMatchPlans([](auto& map) { map.insert("m1", MatchPlanContracts::Read{std::nullopt, true}); });
    MatchPlanEntry entry(store, "m1");
    entry.show();
    ASSERT_EQ(entry.form(), MatchPlanEntry::Form::start) << "a coach of a match without a plan sees the start row";
    entry.row()->click();
    auto* start = qobject_cast<StartMatchPlanSheet*>(entry.startSheet());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->eventID(), "m1");
}

TEST_F(ScreenSeamsTest, ATrainingsRatingGateOpensTheRatingSheet) {
    PendingMatchRating pending;
    // The pending match is m9 and the training below is e1, both of team t1, so the id checked at
    // the end shows which of the two the sheet was opened for.
    pending.event = {"m9", "U18 vs. Falcons", QDateTime::currentDateTime().addDays(-1), std::nullopt, "t1"};
    pending.blocking = true;
    store.setPendingMatchRatings({pending});
    Event training;
    training.id = "e1";
    training.type = "TRAINING";
    training.teamId = "t1";
    training.date = QDateTime::currentDateTime().addDays(1);
    ResponseControls controls(store, training, true);
    controls.show();
    testsupport::ui::settle();
    QTest::mouseClick(testsupport::ui::find<QAbstractButton>(&controls, "match-rating-gate"), Qt::LeftButton);
    // The click hands back no pointer, so the sheet is looked for among the visible top-level
    // windows.
    const auto ratingSheet = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<MatchRatingSheet*>(w); sheet && sheet->isVisible())
                return sheet;
        // The cast gives both returns the same type; a bare nullptr would break the lambda's
        // return type deduction.
        return static_cast<MatchRatingSheet*>(nullptr);
    };
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return ratingSheet() != nullptr; }));
    EXPECT_EQ(ratingSheet()->eventID(), "m9");
}

TEST_F(ScreenSeamsTest, TheScoutsLinkOpensTheScoutListAndTheMatchDestinationThePlayerMatchPage) {
    AppStack stack(store, [] { return new QLabel(QStringLiteral("root")); });
    stack.show();
    stack.push(Destination::event("e1"));
    auto* detail = qobject_cast<EventDetailView*>(stack.topScreen());
    ASSERT_TRUE(detail);
    // Emitted by hand in place of a click on the link; the stack has to answer by pushing the
    // list, which is then its top screen.
    emit detail->screenRequested("matchScouts", "e1");
    auto* list = qobject_cast<MatchScoutListView*>(stack.topScreen());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->eventID(), "e1");

    stack.push(Destination::withID(Destination::Case::match, "e1"));
    // Both screens carry the id e1, so only the type shows that the push went to a new page and
    // did not stay on the scout list.
    EXPECT_FALSE(qobject_cast<MatchScoutListView*>(stack.topScreen()));
    auto* page = qobject_cast<PlayerMatchView*>(stack.topScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("destinationID").toString(), "e1");
}

} // namespace

namespace {

// The report touches sheet plays and lists its rallies with the review video and row.
TEST_F(ScreenSeamsTest, TheTouchesSheetGetsTheReviewVideoAndRows) {
    installReviewVideoSeam(&store);
    std::unique_ptr<TouchesVideo> video = TouchesVideo::make();
    QWidget host;
    EXPECT_TRUE(qobject_cast<ReviewVideoSurface*>(video->surface(&host)));
    ReviewResult result;
    result.key = QStringLiteral("s1:1:0");
    result.setNumber = 1;
    result.rallyNumber = 1;
    result.touches = {ReviewTouch{true, 7, ScoutSkill::serve, ScoutQuality::error, std::nullopt}};
    result.matched = {0};
    auto* row = qobject_cast<ReviewResultRow*>(video->row(result, false, &host));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->objectName(), "reportTouchesRow-s1:1:0");
    // Null takes the seam out again, so a later test gets no video made with this fixture's store.
    // make() still returns an object afterwards, but its row() gives null.
    installReviewVideoSeam(nullptr);
    std::unique_ptr<TouchesVideo> plain = TouchesVideo::make();
    EXPECT_EQ(plain->row(result, false, &host), nullptr);
}

} // namespace
