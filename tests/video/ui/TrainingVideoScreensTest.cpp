// Training attempts offscreen: the list of one event's attempts, the review screen with
// its circle, edits, copy and deletion, and the review tools.
#include "video/ui/TrainingVideoEventView.h"
#include "video/ui/TrainingVideoReviewView.h"
#include "video/ui/TrainingVideoToolsPopover.h"

#include "../../store/StoreFixture.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"
#include "base/async/Sleep.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/player/TrainingVideoPlayback.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

using namespace storetest;
using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::spinUntil;
using testsupport::ui::find;
using testsupport::ui::settle;
using S = PlaybackEngine::Status;

namespace {

// Builds real files in a temporary event folder and drives the list and review screens against
// them, with the clock and the access state under the test's control. A test saves attempts
// through the library, opens a view on the same store, then checks both the widgets and what ended
// up on disk. Work inside the views is asynchronous, so tests either await a task or spin until a
// visible result appears. The grant counts from 2 March 06:00 UTC, and `now` decides whether it
// still holds.
class TrainingVideoScreensTest : public StoreTest {
protected:
    LocalVideoGrant grant{"u1", "t1", "ev1", "Tuesday practice", QDateTime(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC)};

    // The base set-up runs before access is filled in. The session account must match the grant's
    // "u1", or the screens lock instead of listing anything.
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        StoreTest::SetUp();
        access->state.sessionAccountID = "u1";
        access->state.grants = {grant};
    }
    QString folder() const { return library->eventFolder(grant); }
    // An attempt saved with its notes and, unless told otherwise, its movie.
    LocalVideoDraft attempt(QTime at, const QString& title = {}, const QString& note = {},
                            std::optional<LocalVideoDraft::Circle> circle = std::nullopt, bool movie = true) {
        // Attempts share one date and differ only in time of day, so `at` alone decides their
        // order in the list.
        LocalVideoDraft draft{QUuid::createUuid(), "u1", "t1", "ev1", QDateTime(QDate(2026, 3, 1), at, Qt::UTC),
                              title, note, circle};
        // The movie is on disk before the notes are saved. An attempt without a movie is saved in
        // the same way and loses its file afterwards, which leaves notes that point to nothing.
        writeMovie(draft.id);
        await(library->save(draft, grant));
        if (!movie)
            QFile::remove(folder() + "/" + uuidText(draft.id) + ".mov");
        return draft;
    }
    // Must return void, because ASSERT_TRUE leaves by a plain return. A failure here ends only
    // this helper, and the caller carries on.
    void writeMovie(const QUuid& id) {
        QDir().mkpath(folder());
        QFile file(folder() + "/" + uuidText(id) + ".mov");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("movie");
    }
    // Moves the clock on by the full 86,400 seconds a grant lasts. Open views are not told, so a
    // test must call checkAccess or open a new screen to see the effect.
    void staleGrant() { now = now.addSecs(86400); }
};

// ---- Attempts list ----------------------------------------------------------------------------

TEST_F(TrainingVideoScreensTest, AttemptsAreListedNewestFirstWithTheirMarks) {
    // Saved in the order 9, 11, 10, so neither the order of saving nor its reverse gives the
    // expected list.
    attempt(QTime(9, 0), "Nine");
    const auto eleven = attempt(QTime(11, 0), "", "", LocalVideoDraft::Circle{1, 0.5, 0.5, 0.1});
    attempt(QTime(10, 0), "Ten", "Knees");
    TrainingVideoEventView view(*store, grant);
    view.show();
    // Nothing calls reload here: showing the view has to start the load by itself.
    ASSERT_TRUE(spinUntil([&] { return view.drafts().size() == 3; }));
    settle();
    EXPECT_EQ(find<QLabel>(&view, "trainingVideoEvent-title")->text(), "Tuesday practice");
    QStringList titles;
    for (const auto& draft : view.drafts())
        titles << draft.title;
    EXPECT_EQ(titles, (QStringList{"", "Ten", "Nine"}));
    // Rows reuse the same child names, so the title and the notes mark are looked up inside the
    // row that carries this attempt's id.
    auto* row = find<QWidget>(&view, "trainingAttempt-" + uuidText(eleven.id));
    // The stored title stays empty, as the list above shows; the fallback text exists only in the
    // row.
    EXPECT_EQ(find<QLabel>(row, "trainingAttempt-title")->text(), "Training attempt");
    EXPECT_TRUE(row->findChild<QWidget*>("trainingAttempt-notes")); // a circle without a note
    EXPECT_TRUE(find<QWidget>(&view, "trainingVideoEvent-empty")->isHidden());
    EXPECT_TRUE(find<QWidget>(&view, "trainingVideoEvent-failure")->isHidden());
    EXPECT_FALSE(view.failure());
}

TEST_F(TrainingVideoScreensTest, NoticesForBrokenAttemptsAndTheLock) {
    TrainingVideoEventView view(*store, grant);
    await(view.reload());
    // isHidden reads the widget's own flag, so it works although this view is never shown.
    // isVisible would be false for all its children.
    EXPECT_FALSE(find<QWidget>(&view, "trainingVideoEvent-empty")->isHidden()); // no folder yet
    EXPECT_FALSE(view.failure());

    const QUuid orphan = QUuid::createUuid();
    writeMovie(orphan); // a movie without notes
    await(view.reload());
    // The movie alone is enough for an entry: the attempt is rebuilt under the id in the file
    // name, and the notice says so.
    ASSERT_EQ(view.drafts().size(), 1);
    EXPECT_EQ(view.failure(), QString(TrainingVideoEventView::rebuiltNotesText));
    EXPECT_FALSE(find<QWidget>(view.findChild<QWidget*>("trainingAttempt-" + uuidText(orphan)), "trainingAttempt-title")
                     ->findChild<QWidget*>("trainingAttempt-notes"));
    attempt(QTime(9, 0), "Gone", {}, std::nullopt, false); // notes without a movie: this notice wins
    await(view.reload());
    // The attempt without a movie still counts as an entry, so its notes stay reachable.
    EXPECT_EQ(view.drafts().size(), 2);
    EXPECT_EQ(view.failure(), QString(TrainingVideoEventView::missingVideoText));

    // Verified 86,399 s ago lists; 86,400 s locks.
    now = QDateTime(QDate(2026, 3, 3), QTime(5, 59, 59), Qt::UTC);
    await(view.reload());
    EXPECT_FALSE(view.locked());
    now = now.addSecs(1);
    await(view.reload());
    EXPECT_TRUE(view.locked());
    // Locking also empties the list, so attempts loaded a moment ago do not stay behind the
    // notice.
    EXPECT_TRUE(view.drafts().isEmpty());
    EXPECT_FALSE(find<QWidget>(&view, "trainingVideoEvent-locked")->isHidden());
    // The access message replaces the missing-video notice of the previous load.
    EXPECT_EQ(view.failure(), LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::accessDenied).errorDescription());
    // Another account signed in locks it too.
    now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600));
    // The clock is back at 08:00 in UTC+1, which is 07:00 UTC and one hour after verification.
    // Only the changed account can cause the lock now.
    access->state.sessionAccountID = "u2";
    await(view.reload());
    EXPECT_TRUE(view.locked());
}

TEST_F(TrainingVideoScreensTest, DeletingAnAttemptAsksFirst) {
    const auto only = attempt(QTime(9, 0), "Only");
    TrainingVideoEventView view(*store, grant);
    await(view.reload());
    view.askToDelete(only);
    // askToDelete returns with the question still open, so the test can read it and press its
    // buttons.
    ASSERT_TRUE(view.deleteConfirmation());
    EXPECT_EQ(view.deleteConfirmation()->text(), "Delete this local attempt?");
    EXPECT_EQ(view.deleteConfirmation()->informativeText(),
              "The recording and its corrections will be removed from this computer. A copy in the Videos "
              "folder, if "
              "you saved one, is unaffected.");
    BCAlert::button(view.deleteConfirmation(), "Cancel")->click();
    EXPECT_FALSE(view.deleting());
    EXPECT_EQ(view.drafts().size(), 1);
    view.askToDelete(only);
    BCAlert::button(view.deleteConfirmation(), "Delete")->click();
    // Deletion goes on after the click returns. The list becomes empty only once it has finished,
    // so the checks on disk wait for that.
    ASSERT_TRUE(spinUntil([&] { return view.drafts().isEmpty(); }));
    EXPECT_FALSE(view.deleting());
    EXPECT_FALSE(QFile::exists(folder() + "/" + uuidText(only.id) + ".mov"));
    EXPECT_FALSE(find<QWidget>(&view, "trainingVideoEvent-empty")->isHidden());
}

// ---- Review screen ------------------------------------------------------------------------------

TEST(TrainingVideoReviewMathTest, PictureCircleAndItsThreeSeconds) {
    // The ratio is width over height. At full height the width is 600 * 0.5625 = 337.5, and half
    // of the remaining 662.5 gives the left edge, 331.25.
    EXPECT_EQ(TrainingVideoReviewView::pictureRect({1000, 600}, 0.5625), QRectF(331.25, 0, 337.5, 600));
    // A wide picture is limited by the width instead: 1000 / 2.0 = 500 high, with (600 - 500) / 2
    // = 50 above and below.
    EXPECT_EQ(TrainingVideoReviewView::pictureRect({1000, 600}, 2.0), QRectF(0, 50, 1000, 500));
    // An area without width, or a ratio of zero, gives an empty rectangle rather than a division
    // by zero.
    EXPECT_EQ(TrainingVideoReviewView::pictureRect({0, 600}, 1.0), QRectF());
    EXPECT_EQ(TrainingVideoReviewView::pictureRect({100, 100}, 0), QRectF());
    const QRectF picture(100, 50, 400, 200);
    // Centres are fractions of the picture: (200 - 100) / 400 and (100 - 50) / 200 are both 0.25.
    // A click without a drag has no length, so the radius rises to the minimum of 0.035.
    const auto click = TrainingVideoReviewView::circleFor({200, 100}, {200, 100}, picture, 2.5);
    ASSERT_TRUE(click);
    EXPECT_EQ(*click, (LocalVideoDraft::Circle{2.5, 0.25, 0.25, 0.035}));
    // A drag of 4,700 pixels is held to the largest radius, 0.45, and a time that is not a number
    // becomes 0.
    const auto far = TrainingVideoReviewView::circleFor({300, 150}, {5000, 150}, picture, std::nan(""));
    EXPECT_EQ(*far, (LocalVideoDraft::Circle{0, 0.5, 0.5, 0.45}));
    // The start lies left of and below the picture, so the centre is held to its corner (0, 1).
    // The 10 pixels of drag are divided by the height: 10 / 200 = 0.05, where the width would give
    // 0.025. The negative time becomes 0.
    const auto edge = TrainingVideoReviewView::circleFor({90, 260}, {100, 260}, picture, -1);
    EXPECT_EQ(*edge, (LocalVideoDraft::Circle{0, 0, 1, 0.05}));
    // Without a picture there is nothing to measure against, so no circle comes back.
    EXPECT_FALSE(TrainingVideoReviewView::circleFor({1, 1}, {2, 2}, QRectF(), 0));
    const LocalVideoDraft::Circle at5{5.0, 0.5, 0.5, 0.1};
    // The start is included and the end is not: a circle at 5.0 shows from 5.0 up to, but not at,
    // 8.0.
    for (const auto& [t, shown] : std::vector<std::pair<double, bool>>{{4.99, false}, {5.0, true}, {7.99, true}, {8.0, false}})
        EXPECT_EQ(TrainingVideoReviewView::showsCircle(at5, t), shown) << t;
}

// Runs the review screen on a scripted engine, so loading and readiness happen only when a test
// says so. `open` builds the screen and can be called again within a test to replace it. `updates`
// tells when a save has gone through, and `stored` then reads the result back from the library.
class TrainingVideoReviewTest : public TrainingVideoScreensTest {
protected:
    // Handed to the view and never deleted here. It points to the engine of the latest `open`.
    ScriptedPlaybackEngine* engine = nullptr;
    std::unique_ptr<TrainingVideoReviewView> view;
    LocalVideoDraft draft;
    // Counts calls of the view's update callback. A failed save does not raise it, while deleting
    // the recording does.
    int updates = 0;

    // Pass load = false when the screen is expected to lock or fail, since the engine then never
    // reaches the loading state awaited below.
    void open(const LocalVideoDraft& d, bool load = true) {
        draft = d;
        engine = new ScriptedPlaybackEngine;
        // The new view is built before the old one is destroyed, so two exist for a moment when a
        // test opens a second screen.
        view = std::make_unique<TrainingVideoReviewView>(*store, grant, draft, [this] { ++updates; }, nullptr, engine);
        // An hour-long sleep keeps timed work from firing in the middle of a test, and the token
        // still lets it be cancelled. Both sleeps are set before show, ahead of anything that
        // showing starts.
        view->playback().sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
            co_await sleepFor(std::chrono::hours(1), cancel);
        };
        view->sleep = view->playback().sleep;
        view->resize(800, 600);
        view->show();
        if (load) {
            ASSERT_TRUE(spinUntil([&] { return engine->current == S::loading; }));
            // The engine counts in milliseconds and the playback in seconds, so a seek to 4.0
            // reaches the engine as 4000.
            engine->ready(20000);
            ASSERT_TRUE(spinUntil([&] { return view->playback().duration() > 0; }));
        }
        settle();
    }
    void TearDown() override {
        // The view works on the store, so it has to go before the base class takes the fixture
        // down.
        view.reset();
        TrainingVideoScreensTest::TearDown();
    }
    LocalVideoDraft stored() const {
        // Reads a fresh listing instead of asking the view, so a change that lives only on the
        // screen does not pass as saved. An id that is not listed gives a default draft.
        const auto listing = await(library->drafts(grant));
        for (const auto& d : listing.drafts)
            if (d.id == draft.id)
                return d;
        return {};
    }
};

TEST_F(TrainingVideoReviewTest, EditsAreTrimmedCutAndSavedOnce) {
    open(attempt(QTime(9, 0)));
    EXPECT_EQ(view->navigationTitle(), "Training attempt");
    EXPECT_EQ(engine->source.toLocalFile(), folder() + "/" + uuidText(draft.id) + ".mov");
    EXPECT_FALSE(view->playback().playing()); // it does not start by itself
    view->setTitleText("  Serve receive  ");
    view->commitEdits();
    ASSERT_TRUE(spinUntil([&] { return updates == 1; }));
    EXPECT_EQ(view->navigationTitle(), "Serve receive");
    EXPECT_EQ(stored().title, "Serve receive");
    view->commitEdits(); // nothing new
    // Gives a needless second save time to show up before the count is checked.
    settle();
    EXPECT_EQ(updates, 1);

    // 125 + 5 = 130 characters are cut to 120, which removes all the b's and the last five a's.
    view->setTitleText(QString(125, 'a') + "bbbbb");
    view->setNoteText(QString(1000, 'n'));
    view->commitEdits();
    ASSERT_TRUE(spinUntil([&] { return updates == 2; }));
    EXPECT_EQ(stored().title, QString(120, 'a'));
    EXPECT_EQ(stored().note, QString(1000, 'n'));
}

TEST_F(TrainingVideoReviewTest, CirclesAreDrawnOnThePausedPictureAndSaved) {
    open(attempt(QTime(9, 0), "Serve"));
    view->showTools();
    ASSERT_TRUE(view->tools());
    EXPECT_TRUE(find<QWidget>(view->tools(), "trainingVideoTools-jumpCircle")->isHidden());
    // Jump without a circle: nothing, the tools stay open.
    find<BCButton>(view->tools(), "trainingVideoTools-jumpCircle")->click();
    EXPECT_TRUE(view->showingDetails());
    // Opening the tools paused the movie, so it is started again here. Otherwise the pause on
    // drawing would prove nothing.
    view->playback().togglePlayback();
    find<BCButton>(view->tools(), "trainingVideoTools-drawCircle")->click();
    EXPECT_TRUE(view->marking());
    EXPECT_FALSE(view->playback().playing());
    EXPECT_FALSE(view->showingDetails());
    EXPECT_FALSE(find<QWidget>(view.get(), "trainingVideoReview-cancelCircle")->isHidden());
    // "Cancel circle" stores nothing.
    view->cancelCircle();
    EXPECT_FALSE(view->marking());
    EXPECT_FALSE(stored().circle);

    view->showTools();
    find<BCButton>(view->tools(), "trainingVideoTools-drawCircle")->click();
    // Uses the picture's real place in the 800 by 600 window, so the points below do not depend on
    // the layout around it.
    const QRectF picture = view->videoArea()->picture();
    // The circle takes its time from the playback position, so this seek is where the 4.0 in the
    // stored circle comes from.
    view->playback().seek(4.0);
    view->updatePendingCircle(picture.center(), picture.center() + QPointF(10, 0), picture);
    ASSERT_TRUE(view->pendingCircle());
    // During a drag the unsaved circle is the one on screen; nothing is stored until finishCircle.
    EXPECT_EQ(view->shownCircle(), view->pendingCircle());
    view->finishCircle(picture.center(), picture.center() + QPointF(5000, 0), picture);
    ASSERT_TRUE(spinUntil([&] { return updates == 1; }));
    EXPECT_EQ(stored().circle, (LocalVideoDraft::Circle{4.0, 0.5, 0.5, 0.45}));
    EXPECT_FALSE(view->marking());
    // Centred from the tools, at the current time; the tools stay open.
    view->showTools();
    find<BCButton>(view->tools(), "trainingVideoTools-centerCircle")->click();
    ASSERT_TRUE(spinUntil([&] { return updates == 2; }));
    // The centred circle replaces the drawn one: same time and centre, but a fixed radius of 0.12
    // instead of 0.45.
    EXPECT_EQ(stored().circle, (LocalVideoDraft::Circle{4.0, 0.5, 0.5, 0.12}));
    EXPECT_TRUE(view->showingDetails());
    EXPECT_FALSE(find<QWidget>(view->tools(), "trainingVideoTools-removeCircle")->isHidden());
    // Unlike centring and removing, jumping closes the tools, so the picture it seeks to is in
    // view.
    find<BCButton>(view->tools(), "trainingVideoTools-jumpCircle")->click();
    EXPECT_EQ(engine->seeks.last(), 4000);
    EXPECT_FALSE(view->showingDetails());
    view->showTools();
    find<BCButton>(view->tools(), "trainingVideoTools-removeCircle")->click();
    ASSERT_TRUE(spinUntil([&] { return updates == 3; }));
    EXPECT_FALSE(stored().circle);
}

TEST_F(TrainingVideoReviewTest, AFailedSaveAlertsOrWaitsInTheToolsUntilRetried) {
    open(attempt(QTime(9, 0), "Serve"));
    // A save passes through the access check, so an error while loading access is enough to make
    // it fail without touching the disk.
    access->loadError = std::make_exception_ptr(std::runtime_error("The secret store is locked."));
    view->setNoteText("Elbow");
    view->commitEdits();
    ASSERT_TRUE(spinUntil([&] { return view->needsRetry(); }));
    ASSERT_TRUE(view->error());
    // Only the fixed words around the cause are checked.
    EXPECT_TRUE(view->error()->startsWith("Correction not saved. "));
    EXPECT_TRUE(view->error()->endsWith(" Try again."));
    ASSERT_TRUE(view->saveErrorAlert());
    EXPECT_EQ(view->saveErrorAlert()->text(), "Changes not saved");
    access->loadError = nullptr;
    // The retry saves the text the screen kept after the failure; the note is not entered again.
    BCAlert::button(view->saveErrorAlert(), "Retry save")->click();
    ASSERT_TRUE(spinUntil([&] { return updates == 1; }));
    EXPECT_FALSE(view->error());
    EXPECT_FALSE(view->needsRetry());
    EXPECT_EQ(stored().note, "Elbow");

    // With the tools open: no alert, and Done keeps them open until a retry works.
    access->loadError = std::make_exception_ptr(std::runtime_error("The secret store is locked."));
    view->showTools();
    view->tools()->titleField()->setText("x");
    // Setting the field's text from code does not count as typing, so the signal stands in for the
    // user. The stored title is the signal's "Jump serve", not the field's "x".
    emit view->tools()->titleEdited("Jump serve");
    ASSERT_TRUE(view->showingDetails());
    find<BCButton>(view->tools(), "trainingVideoTools-done")->click();
    ASSERT_TRUE(spinUntil([&] { return view->needsRetry(); }));
    // The alert from the first half may still exist, so it is enough that it is not visible.
    EXPECT_FALSE(view->saveErrorAlert() && view->saveErrorAlert()->isVisible());
    ASSERT_TRUE(view->showingDetails());
    // A second Done while access still fails must not close the tools and drop the unsaved title.
    find<BCButton>(view->tools(), "trainingVideoTools-done")->click();
    EXPECT_TRUE(view->showingDetails());
    EXPECT_FALSE(find<QWidget>(view->tools(), "trainingVideoTools-retry")->isHidden());
    access->loadError = nullptr;
    find<BCButton>(view->tools(), "trainingVideoTools-retry")->click();
    // The count moves from 1 to 2 only: the failed attempts in between added nothing.
    ASSERT_TRUE(spinUntil([&] { return updates == 2; }));
    EXPECT_EQ(stored().title, "Jump serve");
}

TEST_F(TrainingVideoReviewTest, AccessLocksTheScreenAndAMissingMovieIsUnavailable) {
    // These attempts are saved first, while the grant is still fresh, because the steps below move
    // the clock.
    const LocalVideoDraft other = attempt(QTime(10, 0), "Other");
    const LocalVideoDraft gone = attempt(QTime(11, 0), "Gone", {}, std::nullopt, false);
    open(attempt(QTime(9, 0), "Serve"));
    view->showTools();
    staleGrant();
    await(view->checkAccess());
    EXPECT_TRUE(view->locked());
    EXPECT_FALSE(view->showingDetails());
    // Locking also takes the movie out of the engine, so it cannot go on playing behind the
    // notice.
    EXPECT_EQ(engine->source, QUrl());
    EXPECT_FALSE(find<QWidget>(view.get(), "trainingVideoReview-locked")->isHidden());
    EXPECT_TRUE(find<QWidget>(view.get(), "trainingVideoReview-tools")->isHidden());

    // A grant already stale when the screen opens: locked at once.
    open(other, false);
    // The clock is still a day ahead from the step above, so this new screen locks without a call
    // to checkAccess.
    ASSERT_TRUE(spinUntil([&] { return view->locked(); }));
    // Brings the clock back to one hour after verification, so the next failure comes from the
    // missing file and not from access.
    now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600));
    // A missing movie: "Video unavailable" with the library's text.
    open(gone, false);
    // The engine was given no failure to report: this one comes from looking up the movie.
    ASSERT_TRUE(spinUntil([&] { return view->playback().failure().has_value(); }));
    EXPECT_EQ(view->playback().failure(),
              LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::missingVideo).errorDescription());
    EXPECT_FALSE(find<QWidget>(view.get(), "trainingVideoReview-unavailable")->isHidden());
    EXPECT_TRUE(find<QWidget>(view.get(), "trainingVideoReview-tools")->isHidden());
}

TEST_F(TrainingVideoReviewTest, CopiesAndDeletion) {
    open(attempt(QTime(9, 0), "Serve"));
    QStringList copied;
    // Stands in for the real copy, so the test writes nothing to the user's Videos folder and can
    // see which path was handed over.
    view->saveToVideos = [&copied](QString movie) -> QCoro::Task<QString> {
        copied << movie;
        co_return movie + ".copy";
    };
    view->showTools();
    auto* exportButton = find<BCButton>(view->tools(), "trainingVideoTools-export");
    EXPECT_EQ(exportButton->title(), "Save copy to the Videos folder"); // where the copy goes on this desktop
    exportButton->click();
    // The click only asks; the copy starts from the button in the confirmation.
    ASSERT_TRUE(view->tools()->exportConfirmation());
    EXPECT_EQ(view->tools()->exportConfirmation()->text(), "Save a copy to the Videos folder?");
    EXPECT_EQ(view->tools()->exportConfirmation()->informativeText(),
              "A copy in the Videos folder stays there even if you delete this local draft.");
    BCAlert::button(view->tools()->exportConfirmation(), "Save copy")->click();
    ASSERT_TRUE(spinUntil([&] { return view->exported(); }));
    EXPECT_FALSE(view->exporting());
    EXPECT_EQ(copied, (QStringList{folder() + "/" + uuidText(draft.id) + ".mov"}));
    EXPECT_FALSE(find<QWidget>(view->tools(), "trainingVideoTools-exported")->isHidden());
    EXPECT_EQ(find<BCTextLabel>(view->tools(), "trainingVideoTools-exported")->text(),
              "Copy saved to the Videos folder");
    EXPECT_TRUE(exportButton->isEnabled());
    view->saveToVideos = [](QString) -> QCoro::Task<QString> {
        throw FileError("/videos", "Could not copy the recording");
        // Never reached, but the co_return makes this lambda a coroutine. The error is then stored
        // in the task and thrown when it is awaited, rather than at the call.
        co_return QString();
    };
    // Called directly, which skips the confirmation already covered above.
    await(view->exportCopy());
    ASSERT_TRUE(view->error());
    EXPECT_TRUE(view->error()->startsWith("Copy not saved to the Videos folder. "));
    EXPECT_TRUE(view->exported()); // stays for the visit

    bool dismissed = false;
    QObject::connect(view.get(), &TrainingVideoReviewView::dismissed, [&] { dismissed = true; });
    // Left uncommitted on purpose, so that a save on deletion or on leaving would have something
    // to write.
    view->setNoteText("Unsaved");
    find<BCButton>(view->tools(), "trainingVideoTools-delete")->click();
    ASSERT_TRUE(view->tools()->deleteConfirmation());
    EXPECT_EQ(view->tools()->deleteConfirmation()->informativeText(),
              "The recording, its title, note and circle will be removed from this computer. Any copy in the "
              "Videos "
              "folder stays there.");
    BCAlert::button(view->tools()->deleteConfirmation(), "Delete recording")->click();
    ASSERT_TRUE(spinUntil([&] { return dismissed; }));
    // The single update is the deletion's own. Copying changes no draft, and the unsaved note was
    // not stored on the way.
    EXPECT_EQ(updates, 1);
    view->hide(); // leaving commits nothing for a deleted recording
    settle();
    // A late commit would write the notes file again, so its absence shows that hiding saved
    // nothing.
    EXPECT_FALSE(QFile::exists(folder() + "/" + uuidText(draft.id) + ".json"));
    EXPECT_FALSE(QFile::exists(folder() + "/" + uuidText(draft.id) + ".mov"));
}

TEST_F(TrainingVideoReviewTest, ToolsFollowTheScreenAndSetTheSpeed) {
    open(attempt(QTime(9, 0), "Serve"));
    // Started first, so that the pause on opening the tools is a real change.
    view->playback().togglePlayback();
    view->showTools();
    EXPECT_FALSE(view->playback().playing()); // opening pauses
    TrainingVideoToolsPopover* tools = view->tools();
    QStringList speeds;
    for (const QVariant& option : tools->speedPicker()->options())
        speeds << QString::number(option.toDouble());
    EXPECT_EQ(speeds, (QStringList{"0.25", "0.5", "0.75", "1"}));
    // Sent straight from the picker, as a choice by the user would be; the view passes it on to
    // the playback.
    emit tools->speedPicker()->selectionChanged(QVariant(0.5));
    EXPECT_EQ(view->playback().speed(), 0.5);
    // From here the popover is fed states by hand, which allows combinations that the screen
    // itself need not produce.
    TrainingVideoToolsPopover::State state;
    state.error = QString("Broken");
    tools->setState(state);
    EXPECT_FALSE(find<QWidget>(tools, "trainingVideoTools-error")->isHidden());
    // An error alone offers no retry, since it may come from something other than a save, such as
    // a failed copy.
    EXPECT_TRUE(find<QWidget>(tools, "trainingVideoTools-retry")->isHidden());
    state.error.reset();
    state.needsRetry = true;
    state.exporting = true;
    tools->setState(state);
    EXPECT_TRUE(find<QWidget>(tools, "trainingVideoTools-error")->isHidden());
    // Nor does needsRetry without an error message: the retry button needs both.
    EXPECT_TRUE(find<QWidget>(tools, "trainingVideoTools-retry")->isHidden());
    EXPECT_FALSE(find<BCButton>(tools, "trainingVideoTools-export")->isEnabled());
    // Cancelling the deletion calls nothing.
    find<BCButton>(tools, "trainingVideoTools-delete")->click();
    BCAlert::button(tools->deleteConfirmation(), "Cancel")->click();
    // Leaves time for a deletion to run, so that finding the movie afterwards means something.
    settle();
    EXPECT_FALSE(view->deleted());
    EXPECT_TRUE(QFile::exists(folder() + "/" + uuidText(draft.id) + ".mov"));
}

} // namespace
