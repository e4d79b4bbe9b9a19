// The match video screens offscreen: the scout video panel, the job row and the import.
#include "scouting/ui/ScoutVideoPanel.h"
#include "scouting/ui/ScoutVideoUpload.h"
#include "scouting/ui/ScoutingModalKey.h"
#include "video/ProgressPace.h"
#include "video/ui/MatchVideoImportView.h"
#include "video/ui/MatchVideoJobRow.h"

#include "../../base/CodingTestSupport.h"
#include "../../store/StoreFixture.h"
#include "design/BCRefusal.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "design/BCEnvironment.h"
#include "support/ui/FormChecks.h"
#include "support/ui/PageChecks.h"
#include "support/ui/FileDialogDriver.h"
#include "support/ui/ViewFixture.h"
#include "platform/FileBookmark.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "support/video/VideoFixtures.h"
#include "design/BCSegmentedControl.h"
#include "video/ReviewCopyError.h"
#include "video/VideoDurationText.h"
#include "video/MatchVideoStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <functional>

using namespace storetest;
using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::spinUntil;
using testsupport::ui::waitFor;
using testsupport::ui::cancelFileDialog;
using testsupport::ui::chooseInFileDialog;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::shownFileDialog;
using P = MatchVideoJob::Phase;

namespace {

// The fixture signs a coach in and gives event ev1 an empty list of server videos, so a test
// starts with no match video until it saves a job or registers another reply. Jobs come from job()
// and go through the store's saveJob. The scout panel tests build on this class and add a player.
class MatchVideoScreensTest : public TeamData {
protected:
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        // The screens word percentages, sizes and durations for the reader, and the tests compare
        // whole strings. English is fixed before the base fixture is set up, so the results don't
        // follow the language of the machine they run on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TeamData::SetUp();
        signInAs("COACH");
        // This is the default answer. A test that needs server videos registers the same route
        // again and gets its own reply from then on, as the file chooser test does with Net and
        // End.
        transport->on("GET", kApi + "events/ev1/match-videos",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonArray{}); });
    }
    void TearDown() override {
        // The default locale belongs to the whole process, so leaving English in place would
        // change what later tests format.
        QLocale::setDefault(QLocale::c());
        TeamData::TearDown();
    }

    // Builds a job in the given phase for account u1, team t1 and event ev1. The account has to
    // match the switchAccount("u1") calls below, and the event is the one the views are opened on.
    // Every call makes a new id, so two jobs in one test never replace each other. Quality, size,
    // sources and parts keep their defaults, and the rows below show that the default quality
    // reads as 720p.
    static MatchVideoJob job(P phase) {
        MatchVideoJob j;
        j.id = QUuid::createUuid();
        j.accountID = "u1";
        j.teamID = "t1";
        j.eventID = "ev1";
        j.cameraLabel = "Baseline";
        j.phase = phase;
        j.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        return j;
    }
};

// ---- Progress pace ----------------------------------------------------------------------

TEST(ProgressPaceTest, EstimatesFromTheRunsPaceAndWordsIt) {
    const QDateTime t0(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    ProgressPace pace;
    EXPECT_EQ(pace.text(), "Estimating time left\u2026");
    // 0.8 of the work in 9 seconds is plenty of progress, so it is the short time alone that holds
    // the estimate back here. The first row of the table below is the opposite case: a full
    // minute, but only 0.01 of progress.
    pace.record(0.1, t0);
    pace.record(0.9, t0.addSecs(9));
    EXPECT_EQ(pace.text(), "Estimating time left\u2026"); // under 10 seconds
    struct Row {
        double f0;
        double f1;
        qint64 seconds;
        QString text;
    };
    // The time left is the elapsed time multiplied by what remains and divided by what was gained,
    // then rounded up to whole minutes. From 0.25 to 0.5 in 100 s leaves 100 * 0.5 / 0.25 = 200 s,
    // so 4 minutes. From 0 to 0.5 the time left equals the time spent: 5340 s is exactly 89
    // minutes, and one second more makes 90, worded as 1 h 30 min. In doubles 0.12 - 0.10 falls
    // just under 0.02, so that row still has no estimate.
    const Row rows[] = {
        {0.5, 0.51, 60, "Estimating time left\u2026"}, // progress below 0.02
        {0.10, 0.12, 100, "Estimating time left\u2026"}, // 0.02 in decimal only
        {0.25, 0.5, 100, "About 4 min left"},
        {0.0, 0.5, 60, "About 1 min left"},   // exactly 60 s
        {0.0, 0.5, 61, "About 2 min left"},   // 61 s
        {0.0, 0.5, 5340, "About 89 min left"},
        {0.0, 0.5, 5341, "About 1 h 30 min left"},
        {0.0, 0.5, 7200, "About 2 h 0 min left"},
        {0.0, 0.9, 100, "Less than a minute left"},
        {0.0, 1.2, 100, "Less than a minute left"}, // overshoot: negative estimate
    };
    for (const Row& row : rows) {
        // A new pace for every row, because the estimate is measured from the first sample a pace
        // was given and an earlier row's start would distort it.
        ProgressPace p;
        p.record(row.f0, t0);
        p.record(row.f1, t0.addSecs(row.seconds));
        EXPECT_EQ(p.text(), row.text) << row.f0 << " " << row.f1 << " " << row.seconds;
    }
    // Before the last sample the pace had an estimate: 0.4 gained in 100 s with 0.4 left is
    // another 100 s. Progress that falls from 0.6 to 0.1 can't be measured from the old start, so
    // the low sample becomes both start and latest. No time or progress lies between them, and the
    // text returns to estimating.
    ProgressPace back;
    back.record(0.2, t0);
    back.record(0.6, t0.addSecs(100));
    back.record(0.1, t0.addSecs(120)); // the work started over
    EXPECT_EQ(back.start, back.latest);
    EXPECT_EQ(back.text(), "Estimating time left\u2026");
}

// ---- Job row ------------------------------------------------------------------------------

TEST_F(MatchVideoScreensTest, JobRowTextsFollowThePhase) {
    MatchVideoJob waiting = job(P::waiting);
    waiting.sourceNames = {"a.mp4", "b.mp4", "c.mp4"};
    // A copy with a single source, to check the singular "file" against the plural of the
    // three-file job.
    MatchVideoJob one = waiting;
    one.sourceNames = {"a.mp4"};
    MatchVideoJob processing = job(P::processing);
    processing.quality = ReviewCopyQuality::p1080;
    processing.processingProgress = 0.5;
    processing.sizeBytes = 2'500'000;
    MatchVideoJob uploading = job(P::uploading);
    uploading.sizeBytes = 10'000;
    uploading.partCount = 10;
    // Four of ten parts give both the 40% in the title and the "part 4 of 10" in the detail. The
    // percentage counts parts here, and sizeBytes supplies just the size text.
    uploading.uploadedParts = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
    // The same job under the resumable protocol has no part count, so its detail ends after the
    // size. The expected percentage is taken from uploadProgress() itself, which ties the title to
    // the job's own figure rather than to a number written here.
    MatchVideoJob resumable = uploading;
    resumable.partCount.reset();
    resumable.uploadProtocol = QString(MatchVideoJob::resumableProtocol);
    struct Row {
        MatchVideoJob job;
        QString title;
        QString detail;
    };
    // The sizes go through byteCountText, so the rows check where the size stands in the line and
    // not how bytes are worded. Jobs without a size show the quality alone. An interrupted job
    // reads "Waiting", which is not the same state as P::waiting, "Not uploaded yet".
    const Row rows[] = {
        {waiting, "Not uploaded yet", "3 original files on this device"},
        {one, "Not uploaded yet", "1 original file on this device"},
        {processing, "Preparing 50%", "1080p · " + ReviewCopyError::byteCountText(2'500'000)},
        {uploading, "Uploading 40%", "720p · " + ReviewCopyError::byteCountText(10'000) + " · part 4 of 10"},
        {resumable, "Uploading " + MatchVideoJobRow::percentText(resumable.uploadProgress()),
         "720p · " + ReviewCopyError::byteCountText(10'000)},
        {job(P::interrupted), "Waiting", "720p"},
        {job(P::ready), "Ready for the team", "720p"},
        {job(P::failed), "Needs attention", "720p"},
        {job(P::paused), "Paused", "720p"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MatchVideoJobRow::title(row.job), row.title);
        EXPECT_EQ(MatchVideoJobRow::detail(row.job), row.detail);
    }
    EXPECT_EQ(MatchVideoJobRow::stepText(processing), "Step 1 of 2 · Making the Review Copy");
    EXPECT_EQ(MatchVideoJobRow::stepText(uploading), "Step 2 of 2 · Uploading");
    // 0.423 is shown in whole percent, without the decimals.
    EXPECT_EQ(MatchVideoJobRow::percentText(0.423), "42%");
}

TEST_F(MatchVideoScreensTest, JobRowOffersWhatThePhaseAllows) {
    struct Row {
        P phase;
        QStringList buttons;
        bool bar;
        bool step;
    };
    // The bar and the step line part ways at paused and interrupted: the bar stays to show how far
    // the job came, while the step line goes because no step is running. Delete is there in every
    // phase, but it is titled "Cancel" until the job is ready.
    const Row rows[] = {
        {P::waiting, {"matchVideoJob-upload", "matchVideoJob-delete"}, false, false},
        {P::processing, {"matchVideoJob-delete"}, true, true},
        {P::uploading, {"matchVideoJob-pause", "matchVideoJob-delete"}, true, true},
        {P::paused, {"matchVideoJob-resume", "matchVideoJob-delete"}, true, false},
        {P::interrupted, {"matchVideoJob-resume", "matchVideoJob-delete"}, true, false},
        {P::ready, {"matchVideoJob-removeLocal", "matchVideoJob-delete"}, false, false},
        {P::failed, {"matchVideoJob-delete"}, false, false}, // no Review Copy: cancel only
    };
    for (const Row& row : rows) {
        MatchVideoJobRow view(*store, job(row.phase));
        view.show();
        settle();
        QStringList shown;
        // findChildren returns the buttons in the order they were added to their parent, so
        // comparing the lists checks the order of the buttons as well as which ones show. A button
        // added to the row under the "matchVideoJob-" prefix has to be entered in the table above.
        for (BCButton* button : view.findChildren<BCButton*>())
            if (button->objectName().startsWith("matchVideoJob-") && !button->isHidden())
                shown << button->objectName();
        EXPECT_EQ(shown, row.buttons) << int(row.phase);
        EXPECT_EQ(!find<QWidget>(&view, "matchVideoJob-progress")->isHidden(), row.bar) << int(row.phase);
        // The step label is shown and hidden through its container, so the parent is asked. In Qt
        // a child of a hidden widget doesn't count as hidden itself, and asking the label would
        // report it as shown in every phase.
        EXPECT_EQ(!find<QWidget>(&view, "matchVideoJob-step")->parentWidget()->isHidden(), row.step) << int(row.phase);
        EXPECT_EQ(find<BCButton>(&view, "matchVideoJob-delete")->title(), row.phase == P::ready ? "Delete" : "Cancel");
    }
}

TEST_F(MatchVideoScreensTest, JobRowRestartsItsEstimateAtEachPhaseAndConfirmsDeletion) {
    MatchVideoJob j = job(P::processing);
    j.processingProgress = 0.1;
    MatchVideoJobRow view(*store, j);
    QDateTime clock(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC);
    // The row reads the time through this hook. It is replaced before the row is shown, and the
    // estimate below comes out right only when the 0.1 sample is timed by this clock. The lambda
    // holds a reference, so moving the local variable forward moves the row's time.
    view.now = [&clock] { return clock; };
    view.show();
    settle();
    clock = clock.addSecs(100);
    // 0.25 gained in 100 s with 0.65 left makes 260 s, which rounds up to 5 minutes.
    j.processingProgress = 0.35;
    view.setJob(j);
    EXPECT_EQ(find<QLabel>(&view, "matchVideoJob-timeLeft")->text(), "About 5 min left");
    EXPECT_FALSE(find<QWidget>(&view, "matchVideoJob-note")->isHidden());
    // Upload progress is a new scale that begins again near zero, so the pace of the first step
    // says nothing about the second. The row drops its samples when the phase changes, and the
    // note that belongs to processing goes too.
    j.phase = P::uploading;
    view.setJob(j);
    EXPECT_EQ(find<QLabel>(&view, "matchVideoJob-timeLeft")->text(), "Estimating time left\u2026");
    EXPECT_TRUE(find<QWidget>(&view, "matchVideoJob-note")->isHidden());

    // The click only opens the question. What the message says depends on the phase: a waiting job
    // has nothing but its original footage, and its text says that this stays where it is.
    QTest::mouseClick(find<BCButton>(&view, "matchVideoJob-delete"), Qt::LeftButton);
    ASSERT_NE(view.deleteConfirmation(), nullptr);
    EXPECT_EQ(view.deleteConfirmation()->text(), "Delete this Match Video?");
    EXPECT_EQ(view.deleteConfirmation()->informativeText().isEmpty() ? view.deleteConfirmation()->text()
                                                                     : view.deleteConfirmation()->informativeText(),
              MatchVideoJobRow::deleteMessage(j));
    EXPECT_EQ(MatchVideoJobRow::deleteMessage(job(P::waiting)),
              "This removes it from the app. The original footage stays where it is.");
    BCAlert::button(view.deleteConfirmation(), "Cancel")->click();
}

// ---- Import ----------------------------------------------------------------------------

TEST_F(MatchVideoScreensTest, ImportOrdersChaptersKeepsOneOfEachAndGuardsTheStart) {
    QTemporaryDir dir;
    QList<QUrl> files;
    // The names carry a chapter and then a recording number: GX020123 is chapter 02 of recording
    // 0123. The expected order goes by recording first and chapter second, whatever the case of
    // the letters. A plain sort by name would put GX010124 between the two chapters of 0123 and
    // the joined video would jump from one recording to another.
    for (const QString name : {"GX020123.MP4", "GX010124.MP4", "gx010123.mp4"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        files << QUrl::fromLocalFile(f.fileName());
    }
    MatchVideoImportView view(*store, "ev1");
    view.show();
    settle();
    EXPECT_FALSE(find<QWidget>(&view, "matchVideoImport-hint")->isHidden());
    view.filesChosen(files);
    view.filesChosen({files[0]}); // already listed: nothing added
    QStringList names;
    for (const auto& source : view.sources())
        names << source.url.fileName();
    EXPECT_EQ(names, (QStringList{"gx010123.mp4", "GX020123.MP4", "GX010124.MP4"}));
    EXPECT_TRUE(find<QWidget>(&view, "matchVideoImport-hint")->isHidden());
    settle();
    // The move buttons exist per listed file and are found in list order. The first file can't go
    // up and the last can't go down, so the ends of the list need no check when a button is
    // pressed.
    const auto ups = testsupport::ui::findAll(&view, "matchVideoImport-moveUp");
    const auto downs = testsupport::ui::findAll(&view, "matchVideoImport-moveDown");
    ASSERT_EQ(ups.size(), 3);
    EXPECT_FALSE(ups[0]->isEnabled());
    EXPECT_TRUE(ups[1]->isEnabled());
    EXPECT_FALSE(downs[2]->isEnabled());
    // Moving the second file up puts chapter 02 ahead of chapter 01. The automatic order applies
    // when files are added, and the coach's own order is left as it is afterwards.
    QTest::mouseClick(ups[1], Qt::LeftButton);
    EXPECT_EQ(view.sources()[0].url.fileName(), "GX020123.MP4");

    auto* start = find<BCButton>(&view, "matchVideoImport-start");
    EXPECT_FALSE(start->isEnabled()); // no camera name
    find<QLineEdit>(&view, "matchVideoImport-camera")->setText("   ");
    EXPECT_FALSE(start->isEnabled());
    // The button asks only for a file and a name that isn't blank, so 81 characters enable it. The
    // length is checked once start() runs, and that is how this test reaches a refusal with the
    // button enabled.
    find<QLineEdit>(&view, "matchVideoImport-camera")->setText(QString(81, 'x'));
    EXPECT_TRUE(start->isEnabled());
    // start() is awaited directly instead of clicked, so the refusal has arrived by the next line.
    // A refused start keeps the list and shows its sentence in the failure label.
    await(view.start());
    EXPECT_EQ(view.failure(), QString("Name the camera and add at least one video file."));
    EXPECT_EQ(view.sources().size(), 3); // kept for another try
    EXPECT_EQ(find<QLabel>(&view, "matchVideoImport-failure")->text(), *view.failure());

    // The second argument is the chooser's own error. It is put into the sentence and given a full
    // stop, since the text passed in has none.
    view.filesChosen({}, QString("Permission denied"));
    EXPECT_EQ(view.failure(), QString("The files couldn't be opened. Permission denied."));
}

TEST_F(MatchVideoScreensTest, FilesChosenInTheRealChooserAreListed) {
    QTemporaryDir dir;
    QStringList paths;
    for (const QString name : {"GX010123.MP4", "GX020123.MP4"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie");
        paths << f.fileName();
    }
    struct Row {
        QString button;
        QString dialog;
        QString label;
        bool temporary;
    };
    // Both buttons take the same route through a dialog and differ in what becomes of the files.
    // Chosen files are used where they are, while those from the Videos folder are copied first
    // and marked temporary, which makes the copies the view's to delete.
    const Row rows[] = {
        {"matchVideoImport-chooseFiles", "matchVideoImport-fileDialog", "Choose files", false},
        {"matchVideoImport-photos", "matchVideoImport-photoDialog", "Videos folder", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button.toStdString());
        MatchVideoImportView view(*store, "ev1");
        view.show();
        settle();
        // The camera is named first, so from here on the start button depends on the files alone.
        find<QLineEdit>(&view, "matchVideoImport-camera")->setText("Baseline");
        auto* button = find<BCButton>(&view, row.button);
        EXPECT_EQ(button->title(), row.label);
        auto* start = find<BCButton>(&view, "matchVideoImport-start");

        // Cancelled: nothing listed.
        QTest::mouseClick(button, Qt::LeftButton);
        QFileDialog* dialog = shownFileDialog(row.dialog);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &view);
        ASSERT_TRUE(cancelFileDialog(dialog));
        settle();
        EXPECT_TRUE(view.sources().isEmpty());
        EXPECT_FALSE(start->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        dialog = shownFileDialog(row.dialog);
        ASSERT_TRUE(chooseInFileDialog(dialog, paths));
        // Copying from the Videos folder runs on after the dialog closes, and the second file can
        // be listed before the loading state ends. Waiting for both keeps the start button check
        // from running too early.
        ASSERT_TRUE(spinUntil([&] { return view.sources().size() == 2 && !view.loadingPhoto(); }));
        QStringList names;
        for (const auto& source : view.sources()) {
            names << source.url.fileName().right(12); // a copy's name starts with its own UUID
            EXPECT_EQ(source.isTemporary, row.temporary);
        }
        // The order in which the dialog hands over its selection isn't what is tested here, so the
        // names are sorted before they are compared.
        names.sort();
        EXPECT_EQ(names, (QStringList{"GX010123.MP4", "GX020123.MP4"}));
        settle();
        EXPECT_TRUE(find<QWidget>(&view, "matchVideoImport-hint")->isHidden());
        EXPECT_TRUE(start->isEnabled());
        // Deletes the temporary copies and must leave files that were used in place. The next row
        // depends on that, because it chooses the same two paths again.
        view.cleanUp();
    }
}

TEST_F(MatchVideoScreensTest, PhotosAreCopiedOneByOneSummarisedAndCleanedUp) {
    QTemporaryDir dir;
    QList<QUrl> picked;
    // These files are never created. The copyIn hook below stands in for the reading, so the paths
    // serve as names only.
    for (int i = 1; i <= 3; ++i)
        picked << QUrl::fromLocalFile(dir.filePath(QString("clip%1.mov").arg(i)));
    MatchVideoImportView view(*store, "ev1");
    view.show();
    settle();
    QStringList progressTexts;
    QList<QString> made;
    // The hook runs at the start of every copy and notes what the progress label says at that
    // moment. Three different texts in order show that the label is set before a copy begins and
    // that the next copy waits for the one before. The throw for clip2 comes before made is
    // appended to, so made[0] is the copy of clip1 and made[1] that of clip3.
    view.copyIn = [&](QUrl url, CancellationToken) -> QCoro::Task<QUrl> {
        progressTexts << find<QLabel>(&view, "matchVideoImport-photoProgress")->text();
        if (url.fileName() == "clip2.mov")
            throw std::runtime_error("The file is damaged");
        const QString copy = dir.filePath("copy-" + url.fileName());
        QFile f(copy);
        f.open(QIODevice::WriteOnly);
        made << copy;
        co_return QUrl::fromLocalFile(copy);
    };
    view.photosChosen(picked);
    ASSERT_TRUE(spinUntil([&] { return !view.loadingPhoto(); }));
    EXPECT_EQ(progressTexts, (QStringList{"Loading video 1 of 3 from the Videos folder…",
                                          "Loading video 2 of 3 from the Videos folder…",
                                          "Loading video 3 of 3 from the Videos folder…"}));
    // One damaged file doesn't end the run: the third is still copied and the failure names the
    // second by its place in the selection. The full stop is added to the error's own text.
    EXPECT_EQ(view.failure(), QString("Video 2 of 3 couldn't be loaded from the Videos folder. The file is damaged."));
    ASSERT_EQ(view.sources().size(), 2);
    EXPECT_TRUE(view.sources()[0].isTemporary);
    // Removing a copy deletes it; leaving the screen deletes the rest.
    view.removeSource(0);
    EXPECT_FALSE(QFile::exists(made[0]));
    // Hiding the view deletes the copy on disk but keeps its entry in the list, so a source may
    // name a file that is gone once the screen has been left.
    view.hide();
    EXPECT_FALSE(QFile::exists(made[1]));
    EXPECT_EQ(view.sources().size(), 1);

    // One item that yields nothing.
    view.copyIn = [](QUrl, CancellationToken) -> QCoro::Task<QUrl> { throw std::runtime_error(""); };
    // With a single file the sentence has no "1 of 1", and an empty error text is replaced by "Try
    // again." The hook contains no co_await or co_return, so it is no coroutine and throws from
    // the call itself, not from the task. The clip2 case above throws inside the task, and the
    // view has to catch both.
    view.photosChosen({picked[0]});
    ASSERT_TRUE(spinUntil([&] { return !view.loadingPhoto(); }));
    EXPECT_EQ(view.failure(), QString("The video couldn't be loaded from the Videos folder. Try again."));
}

TEST_F(MatchVideoScreensTest, PhotosAreCopiedIntoTheStoresOwnFolder) {
    QTemporaryDir dir;
    const QString picked = dir.filePath("match.mov");
    {
        // The inner block closes the file, which writes its contents out before the view copies
        // it.
        QFile f(picked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie");
    }
    MatchVideoImportView view(*store, "ev1");
    view.show();
    settle();
    view.photosChosen({QUrl::fromLocalFile(picked)});
    ASSERT_TRUE(spinUntil([&] { return !view.loadingPhoto() && !view.sources().isEmpty(); }));
    const QString copy = view.sources()[0].url.toLocalFile();
    // The copy goes into the store's temporary folder under a prefix followed by the original
    // name, so two clips with the same name can be told apart. Group and others get no read access
    // to the footage. cleanUp() later removes the copy, while the picked original has to remain.
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(store->matchVideos().temporaryDirectory()).absolutePath());
    EXPECT_TRUE(copy.endsWith("-match.mov"));
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(QFile::exists(picked));
    view.cleanUp();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(MatchVideoScreensTest, ImportListsTheEventsJobsAsRows) {
    MatchVideoJob ready = job(P::failed); // a ready job gives up its copy when the store binds
    ready.message = QString("The upload failed.");
    // The tests put jobs into the store in three steps: save the record, reset the store, then
    // bind it to u1 again so that it takes up what was saved. Binding may change a job on the way,
    // so the phase saved here has to be one that comes through unchanged.
    store->matchVideos().saveJob(ready);
    MatchVideoJob other = job(P::paused);
    // Same account and team but another event. The store holds both jobs, so the missing row shows
    // that the view filters by event.
    other.eventID = "ev2";
    store->matchVideos().saveJob(other);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    MatchVideoImportView view(*store, "ev1");
    view.show();
    settle();
    EXPECT_FALSE(find<QWidget>(&view, "matchVideoImport-jobs")->isHidden());
    ASSERT_NE(view.jobRow(ready.id), nullptr);
    EXPECT_EQ(view.jobRow(other.id), nullptr);
    EXPECT_EQ(find<QLabel>(view.jobRow(ready.id), "matchVideoJob-title")->text(), "Needs attention");
    EXPECT_EQ(find<QLabel>(view.jobRow(ready.id), "matchVideoJob-message")->text(), "The upload failed.");
    // The row stays the same widget as the store changes the job.
    MatchVideoJobRow* row = view.jobRow(ready.id);
    // The title is read straight after the update with no settle(), so the row has to follow the
    // store's change at once. Keeping the same widget matters because a row holds its progress
    // samples and an open delete question, and a rebuilt one would lose both.
    store->matchVideos().updateJob(ready.id, false, [](MatchVideoJob& j) { j.phase = P::paused; });
    EXPECT_EQ(view.jobRow(ready.id), row);
    EXPECT_EQ(find<QLabel>(row, "matchVideoJob-title")->text(), "Paused");
}

TEST_F(MatchVideoScreensTest, ImportSaysWhyItCannotStartYet) {
    QTemporaryDir dir;
    QFile f(dir.filePath("GX010001.MP4"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    struct Case {
        bool file;
        QString camera;
        QString hint; // empty: none shows, and the start is open
    };
    // The four combinations of file and name. Two spaces count as no name. When both are missing a
    // single sentence asks for both, so the coach isn't sent from one hint to the next.
    const Case cases[] = {
        {false, "", "Add a video file and name the camera to prepare the upload."},
        {true, "  ", "Name the camera to prepare the upload."},
        {false, "Baseline", "Add a video file to prepare the upload."},
        {true, "Baseline", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        MatchVideoImportView view(*store, "ev1");
        view.show();
        if (c.file)
            view.filesChosen({QUrl::fromLocalFile(f.fileName())});
        find<QLineEdit>(&view, "matchVideoImport-camera")->setText(c.camera);
        settle();
        auto* start = find<BCButton>(&view, "matchVideoImport-start");
        auto* hint = find<QLabel>(&view, "matchVideoImport-startHint");
        // One sentence decides three things: whether the start is enabled, what the visible hint
        // says, and what a screen reader is told about the button. The last case checks that the
        // hint and the description are emptied again rather than left with an old reason.
        EXPECT_EQ(start->isEnabled(), c.hint.isEmpty());
        EXPECT_EQ(hint->isVisibleTo(&view), !c.hint.isEmpty());
        EXPECT_EQ(hint->text(), c.hint);
        EXPECT_EQ(start->accessibleDescription(), c.hint);
    }
}

TEST_F(MatchVideoScreensTest, ImportConfirmsAnUploadThatFinishes) {
    // Saved as paused in spite of its variable name. It moves to uploading only after the view is
    // open, so the view sees the upload run and then end, which is what the confirmation depends
    // on.
    MatchVideoJob uploading = job(P::paused);
    store->matchVideos().saveJob(uploading);
    MatchVideoJob stays = job(P::paused);
    // A different label, so the note below can be checked to name the camera that finished and not
    // this one.
    stays.cameraLabel = "Endline";
    store->matchVideos().saveJob(stays);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    MatchVideoImportView view(*store, "ev1");
    view.show();
    settle();
    ASSERT_NE(view.jobRow(uploading.id), nullptr);
    auto* finished = find<QLabel>(&view, "matchVideoImport-finished");
    EXPECT_FALSE(finished->isVisibleTo(&view));

    // The upload ends: the store removes the local copy, so the job leaves the event's list.
    store->matchVideos().updateJob(uploading.id, false, [](MatchVideoJob& j) { j.phase = P::uploading; });
    store->matchVideos().markReady(uploading.id, std::nullopt);
    settle();
    // The finished job is still in the store, marked as having no local copy. The import list
    // leaves such jobs out, so the row goes although the job itself wasn't deleted.
    ASSERT_TRUE(store->matchVideos().job(uploading.id)->localCopyRemoved.value_or(false));
    EXPECT_EQ(view.jobRow(uploading.id), nullptr);
    EXPECT_NE(view.jobRow(stays.id), nullptr);
    // jobRow() returning null only tells that the view no longer looks the row up. Counting the
    // row widgets that still show catches a card left on the screen.
    int shownRows = 0;
    for (auto* row : view.findChildren<MatchVideoJobRow*>())
        shownRows += row->isVisibleTo(&view) ? 1 : 0;
    EXPECT_EQ(shownRows, 1) << "the finished job's card is gone";
    EXPECT_TRUE(finished->isVisibleTo(&view));
    EXPECT_EQ(finished->text(), "Baseline is ready for the team.");
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Baseline is ready for the team."));

    // A deleted job is no finished upload.
    await(store->matchVideos().deleteJob(stays.id));
    // Deleting also takes a job off the list, just as finishing does. The note has to tell the two
    // apart and keep naming Baseline, not Endline.
    settle();
    EXPECT_EQ(finished->text(), "Baseline is ready for the team.");
    // No job is left to list here, so it is the note alone that keeps the section open. Once
    // hiding the view has ended the note, the same section is hidden below.
    EXPECT_FALSE(find<QWidget>(&view, "matchVideoImport-jobs")->isHidden());

    // Leaving the screen ends the note.
    view.hide();
    view.show();
    settle();
    EXPECT_FALSE(finished->isVisibleTo(&view));
    EXPECT_TRUE(find<QWidget>(&view, "matchVideoImport-jobs")->isHidden());
}

// ---- Scout video panel -------------------------------------------------------------------

class ScoutVideoPanelTest : public MatchVideoScreensTest {
protected:
    // The engine is handed to the model and never deleted by the tests. This plain pointer is for
    // scripting the player, and may be used only while the model lives.
    ScriptedPlaybackEngine* engine = nullptr;
    std::unique_ptr<ScoutVideoModel> model;
    std::unique_ptr<ScoutVideoPanel> panel;
    QString movie;
    QTemporaryDir dir;

    void SetUp() override {
        MatchVideoScreensTest::SetUp();
        engine = new ScriptedPlaybackEngine;
        model = std::make_unique<ScoutVideoModel>(store.get(), nullptr, engine);
        model->playback().uprightSize = {};
        // Waits inside the playback are stretched to an hour, so nothing timed, such as giving up
        // on a load, happens in the middle of a test. Cancelling still ends the wait. The test
        // decides when something happens by calling ready() and report() on the engine.
        model->playback().sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
            co_await sleepFor(std::chrono::hours(1), cancel);
        };
        panel = std::make_unique<ScoutVideoPanel>(*model, "ev1");
        panel->resize(640, 480);
        panel->show();
        settle();
        // The clip holds one byte and is no real video. Its length and its readiness come from the
        // scripted engine.
        movie = dir.filePath("clip.mp4");
        QFile f(movie);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    void TearDown() override {
        // The panel was built on the model and the model on the store, so they go in that order,
        // before the base fixture is taken down.
        panel.reset();
        model.reset();
        MatchVideoScreensTest::TearDown();
    }
    // Loads the clip and makes it playable with a length of ms milliseconds. The load has to be
    // seen waiting on the engine before ready() answers it, and the task is awaited only after
    // that, since awaiting it first would block for good. A failed ASSERT in here leaves this
    // method but not the test that called it.
    void play(qint64 ms) {
        auto task = model->playback().load(QUrl::fromLocalFile(movie));
        ASSERT_TRUE(spinUntil([&] { return engine->current == PlaybackEngine::Status::loading; }));
        engine->ready(ms);
        await(std::move(task));
        settle();
    }
};

TEST_F(ScoutVideoPanelTest, WithoutVideoTheCardShowsAndControlsWait) {
    EXPECT_FALSE(find<QWidget>(panel.get(), "scoutVideoCard")->isHidden());
    EXPECT_EQ(find<QLabel>(panel.get(), "scoutVideoCardTitle")->text(), "Scouting without video");
    // The controls that act on a video are disabled, while the source menu stays enabled because
    // it is the way to get one.
    for (const QString id : {"scoutPlayPause", "scoutVideoSpeed", "scoutVideoJumpBack10", "scoutVideoJumpForward2"})
        EXPECT_FALSE(find<QWidget>(panel.get(), id)->isEnabled()) << id.toStdString();
    EXPECT_TRUE(find<QWidget>(panel.get(), "scoutVideoSource")->isEnabled());
    EXPECT_TRUE(find<QWidget>(panel.get(), "scoutVideoPosition")->parentWidget()->isHidden());
    EXPECT_TRUE(find<QWidget>(panel.get(), "scoutVideoRetry")->isHidden());
}

// The transport on one row at the normal text size; play, the speed and the video go on a row
// of their own under the jumps when the text is made one of the accessibility sizes while the
// panel shows (they stayed squeezed onto one row, their texts cut), and come back.
TEST_F(ScoutVideoPanelTest, TheTransportTakesTwoRowsAtTheAccessibilitySizesSwitchedWhileShown) {
    auto* jumpBack = find<BCButton>(panel.get(), "scoutVideoJumpBack10");
    // Centres are compared because buttons on one row may differ in height and then have different
    // tops. The positions count from the parent widget, so the comparison holds as long as the
    // buttons share a parent.
    const auto rowOf = [&](const char* id) { return find<QWidget>(panel.get(), id)->geometry().center().y(); };
    // True when the three buttons all share the jump button's row, or, for false, when none of
    // them does. A half-finished layout fails both ways, so sameRow(false) is stricter than the
    // opposite of sameRow(true).
    const auto sameRow = [&](bool wanted) {
        for (const char* id : {"scoutPlayPause", "scoutVideoSpeed", "scoutVideoSource"})
            if ((rowOf(id) == rowOf("scoutVideoJumpBack10")) != wanted)
                return false;
        return true;
    };
    EXPECT_TRUE(sameRow(true));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    // The new text size reaches the layout through later events, so the rows are waited for
    // instead of being read at once.
    EXPECT_TRUE(waitFor([&] { return sameRow(false); }));
    for (const char* id : {"scoutPlayPause", "scoutVideoSpeed", "scoutVideoSource"})
        EXPECT_GT(rowOf(id), rowOf("scoutVideoJumpBack10")) << id;
    // A button narrower than its size hint would have its text cut, which two rows are there to
    // prevent.
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(panel.get()) && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    EXPECT_TRUE(waitFor([&] { return sameRow(true); }));
    EXPECT_LT(jumpBack->geometry().right(), find<QWidget>(panel.get(), "scoutPlayPause")->geometry().left());
}

TEST_F(ScoutVideoPanelTest, PlayableVideoDrivesTheTransportAndPosition) {
    play(20000);
    EXPECT_TRUE(find<QWidget>(panel.get(), "scoutVideoCard")->isHidden());
    auto* playPause = find<BCButton>(panel.get(), "scoutPlayPause");
    EXPECT_TRUE(playPause->isEnabled());
    QTest::mouseClick(playPause, Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->isPlaying());
    EXPECT_EQ(playPause->accessibleName(), "Pause");
    auto* loading = find<QWidget>(panel.get(), "videoLoading");
    EXPECT_TRUE(loading->isHidden());
    // The playback counts in seconds and the engine in milliseconds, so seek(4) is answered by
    // report(4000). The overlay is read without settle() on both sides, so it has to follow the
    // seek at once.
    model->playback().seek(4); // the overlay shows exactly while the seek runs, and takes no clicks
    EXPECT_FALSE(loading->isHidden());
    EXPECT_TRUE(loading->testAttribute(Qt::WA_TransparentForMouseEvents));
    engine->report(4000);
    EXPECT_TRUE(loading->isHidden());
    // Ten seconds back from 4 s would be -6 s, so the player asks for 0. The report that follows
    // ends this seek before the speed is tried.
    QTest::mouseClick(find<BCButton>(panel.get(), "scoutVideoJumpBack10"), Qt::LeftButton);
    EXPECT_EQ(engine->seeks.last(), 0); // clamped by the player
    engine->report(0);

    auto* speed = find<BCMenuButton>(panel.get(), "scoutVideoSpeed");
    QStringList labels;
    for (QAction* action : speed->menu()->actions())
        labels << action->text();
    EXPECT_EQ(labels, (QStringList{"0.5×", "0.75×", "1×", "1.5×", "2×"}));
    // The second entry is 0.75×. The check has to move off 1× as well as onto the new speed, so
    // that one speed is marked at a time.
    speed->menu()->actions()[1]->trigger();
    settle();
    EXPECT_EQ(speed->text(), "0.75×");
    EXPECT_TRUE(speed->menu()->actions()[1]->isChecked());
    EXPECT_FALSE(speed->menu()->actions()[2]->isChecked());

    auto* slider = find<QSlider>(panel.get(), "scoutVideoPosition");
    EXPECT_FALSE(slider->parentWidget()->isHidden());
    EXPECT_EQ(find<QLabel>(panel.get(), "scoutVideoTotal")->text(), videoDurationText(20));
    // A drag pauses at once and seeks when it ends; playback stays paused.
    emit slider->sliderPressed();
    EXPECT_FALSE(model->isPlaying());
    // The slider counts in milliseconds. While it is dragged the elapsed time follows the handle,
    // and the seek waits for the release, so a long drag doesn't send the player a seek for every
    // step. The signals are emitted by hand, which leaves isSliderDown() false, so the panel has
    // to go by the signals.
    slider->setValue(12000);
    EXPECT_EQ(find<QLabel>(panel.get(), "scoutVideoElapsed")->text(), videoDurationText(12));
    emit slider->sliderReleased();
    EXPECT_EQ(engine->seeks.last(), 12000);
    EXPECT_FALSE(model->isPlaying());
}

TEST_F(ScoutVideoPanelTest, FailuresShowTheRetryAndAShortVideoStillHasASlider) {
    play(50);
    auto* slider = find<QSlider>(panel.get(), "scoutVideoPosition");
    EXPECT_EQ(slider->maximum(), 100); // a duration below 0.1 s counts as 0.1 s
    // The length is still known from the load above, yet the position row has to go: the failure
    // outweighs it, and the card returns with the retry.
    model->playback().setFailure(QString("The video couldn’t load. Close it and try again."));
    settle();
    EXPECT_FALSE(find<QWidget>(panel.get(), "scoutVideoCard")->isHidden());
    EXPECT_TRUE(slider->parentWidget()->isHidden());
    EXPECT_FALSE(find<QWidget>(panel.get(), "scoutVideoRetry")->isHidden());
}

TEST_F(ScoutVideoPanelTest, SourceMenuListsTheOptionsAndAFailedChoiceOffersRetry) {
    MatchVideoJob waiting = job(P::waiting);
    waiting.sourceNames = {"a.mp4"};
    // Having a source bookmark is what gets the job offered as original files. This one leads to
    // no file, so the option is listed and then fails when chosen.
    waiting.sourceBookmarks = QList<QByteArray>{"{}"};
    store->matchVideos().saveJob(waiting);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    await(model->refresh("ev1"));
    settle();
    auto* source = find<BCMenuButton>(panel.get(), "scoutVideoSource");
    QStringList items;
    // Separators are actions too, with an empty text, and are left out of the list.
    for (QAction* action : source->menu()->actions())
        if (!action->isSeparator())
            items << action->text();
    EXPECT_TRUE(items.contains("Baseline · Original files on this device")) << items.join(", ").toStdString();
    // Choosing it: its originals no longer resolve, so the model's sentence shows with the retry.
    for (QAction* action : source->menu()->actions())
        if (action->text() == "Baseline · Original files on this device")
            action->trigger();
    ASSERT_TRUE(spinUntil([&] { return !model->loading(); }));
    settle();
    EXPECT_FALSE(find<QWidget>(panel.get(), "scoutVideoFailure")->isHidden());
    EXPECT_FALSE(find<QWidget>(panel.get(), "scoutVideoRetry")->isHidden());
}

// Without video, playing and failed, every button of the transport shown is the kit's, and a
// press on one (let go off it) leaves the keyboard where it was.
TEST_F(ScoutVideoPanelTest, EveryStateShowsTheKitsButtonsAndAPressLeavesTheKeyboard) {
    // The field is added to the panel only to hold the keyboard. A button that took the focus when
    // pressed would take it from here, and typing meant for scouting would go to the button.
    auto* keyboard = new QLineEdit(panel.get());
    keyboard->setObjectName("elsewhere");
    keyboard->show();
    // The cases run one after another on the same panel, and the order counts: the failure is set
    // on the video that the case before it loaded.
    struct Case {
        const char* name;
        std::function<void()> reach;
        QStringList pressed;
    } const cases[] = {
        {"without video", [] {}, {"scoutVideoSource"}},
        {"playing", [this] { play(20000); },
         {"scoutVideoJumpBack10", "scoutVideoJumpBack2", "scoutPlayPause", "scoutVideoJumpForward2",
          "scoutVideoJumpForward10", "scoutVideoSpeed", "scoutVideoSource"}},
        {"failed", [this] { model->playback().setFailure(QString("The video couldn’t load. Close it and try again.")); },
         {"scoutVideoRetry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        settle();
        const QStringList stock = testsupport::ui::stockButtonsShown(panel.get(), true);
        EXPECT_TRUE(stock.isEmpty()) << stock.join(", ").toStdString();
        for (const QString& id : c.pressed) {
            SCOPED_TRACE(id.toStdString());
            auto* button = find<QAbstractButton>(panel.get(), id);
            ASSERT_TRUE(button->isVisibleTo(panel.get()) && button->isEnabled());
            // The focus is put back before every press, so one button that takes it doesn't make
            // the following ones fail too. The press is let go elsewhere and triggers nothing, or
            // the source button would open its menu and the test would stop there.
            keyboard->setFocus();
            testsupport::ui::pressWithoutClick(button);
            EXPECT_EQ(QApplication::focusWidget(), keyboard);
        }
    }
}

// ---- Upload strip and sheet ----------------------------------------------------------------

TEST_F(MatchVideoScreensTest, UploadStripSaysWhereTheJobStandsAndOffersTheNextStep) {
    struct Row {
        P phase;
        QString label;
        std::optional<QString> message;
        QString symbol;
        QString title;
        std::optional<QString> subtitle;
        QString button; // the one visible, or none
    };
    const QString waitingNote = "Keep scouting. Upload now or later; your Touch times stay in sync.";
    const QString workingNote = "Keep scouting while it uploads.";
    // All rows share the values set in the loop: 0.25 of the processing, which gives 25%, and two
    // of four parts, which gives 50%. An empty label leaves the space before the rest of the
    // sentence in place. No subtitle means that the line is hidden, not shown empty.
    const Row rows[] = {
        {P::waiting, "Baseline", {}, "internaldrive", "Baseline · only on this device", waitingNote, "scoutVideoUpload"},
        {P::waiting, "", {}, "internaldrive", " · only on this device", waitingNote, "scoutVideoUpload"},
        {P::processing, "Baseline", {}, "icloud.and.arrow.up", "Preparing Baseline · 25%", workingNote, ""},
        {P::uploading, "Baseline", {}, "icloud.and.arrow.up", "Uploading Baseline · 50%", workingNote,
         "scoutVideoUploadPause"},
        {P::paused, "Baseline", {}, "pause.circle", "Upload paused", {}, "scoutVideoUploadResume"},
        {P::interrupted, "Baseline", {}, "pause.circle", "Upload waiting for a connection", {}, "scoutVideoUploadResume"},
        {P::ready, "", {}, "checkmark.icloud", " is ready for the team", {}, ""},
        // Its review copy is gone: no retry, the store's note as subtitle.
        {P::failed, "Baseline", QString(MatchVideoStore::missingCopyText), "exclamationmark.icloud",
         "Upload needs attention", QString(MatchVideoStore::missingCopyText), ""},
    };
    for (const Row& row : rows) {
        MatchVideoJob j = job(row.phase);
        j.cameraLabel = row.label;
        j.message = row.message;
        j.processingProgress = 0.25;
        j.partCount = 4;
        j.uploadedParts = {{1, "a"}, {2, "b"}};
        int naming = 0;
        // The strip doesn't start an upload itself. Its Upload button calls this function, where
        // the owner can ask for the name and quality first, and the counter shows that one click
        // calls it once.
        ScoutVideoUploadStatus strip(*store, j, [&naming] { ++naming; });
        strip.show();
        EXPECT_EQ(ScoutVideoUploadStatus::symbol(j), row.symbol);
        EXPECT_EQ(find<QLabel>(&strip, "scoutVideoUploadStatus-title")->text(), row.title);
        auto* subtitle = find<QLabel>(&strip, "scoutVideoUploadStatus-subtitle");
        EXPECT_EQ(subtitle->isHidden(), !row.subtitle.has_value()) << row.title.toStdString();
        EXPECT_EQ(subtitle->text(), row.subtitle.value_or(QString()));
        // Four buttons are checked for every phase, so a button left over from another phase fails
        // the row as surely as a missing one.
        for (const QString id : {"scoutVideoUpload", "scoutVideoUploadPause", "scoutVideoUploadResume",
                                 "scoutVideoUploadRetry"})
            EXPECT_EQ(!find<QWidget>(&strip, id)->isHidden(), id == row.button) << row.title.toStdString() << " " << id.toStdString();
        if (row.button == "scoutVideoUpload") {
            QTest::mouseClick(find<BCButton>(&strip, "scoutVideoUpload"), Qt::LeftButton);
            EXPECT_EQ(naming, 1);
        }
    }
    // A long note is cut at two lines.
    MatchVideoJob noisy = job(P::failed);
    // 720 characters in a strip 300 pixels wide run well past two lines. The limit is two line
    // heights of the label's own font with 2 pixels to spare, so it holds for other fonts as well.
    noisy.message = QString("A very long note. ").repeated(40);
    ScoutVideoUploadStatus strip(*store, noisy, {});
    strip.resize(300, 100);
    strip.show();
    auto* subtitle = find<QLabel>(&strip, "scoutVideoUploadStatus-subtitle");
    EXPECT_LE(subtitle->maximumHeight(), subtitle->fontMetrics().lineSpacing() * 2 + 2);

    // Resume is the store's: without its review copy the job fails with the store's note.
    MatchVideoJob paused = job(P::paused);
    store->matchVideos().saveJob(paused);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    // The strip gets a copy of the job and no naming function, since Upload isn't pressed here.
    // The click on Resume reaches the store, which finds no review copy and fails the job before
    // the click returns. The strip still holds the old value, so the failed job is handed to it
    // with setJob().
    ScoutVideoUploadStatus live(*store, *store->matchVideos().job(paused.id), {});
    live.show();
    QTest::mouseClick(find<BCButton>(&live, "scoutVideoUploadResume"), Qt::LeftButton);
    EXPECT_EQ(store->matchVideos().job(paused.id)->phase, P::failed);
    live.setJob(*store->matchVideos().job(paused.id));
    EXPECT_EQ(find<QLabel>(&live, "scoutVideoUploadStatus-title")->text(), "Upload needs attention");
    EXPECT_EQ(find<QLabel>(&live, "scoutVideoUploadStatus-subtitle")->text(), MatchVideoStore::missingCopyText);
    EXPECT_TRUE(find<QWidget>(&live, "scoutVideoUploadRetry")->isHidden());
}

TEST_F(MatchVideoScreensTest, UploadSheetChecksTheLabelAndStartsTheJob) {
    QTemporaryDir dir;
    const QString movie = dir.filePath("clip.mp4");
    // The upload at the end of this test has to read its source, so the clip is a real video and
    // its bookmark leads to it.
    ASSERT_TRUE(testsupport::makeVideo(movie, {160, 90, 1.0, 30, true, 0}));
    MatchVideoJob waiting = job(P::waiting);
    waiting.cameraLabel = "Side";
    waiting.quality = ReviewCopyQuality::p1080;
    waiting.sourceNames = {"clip.mp4"};
    waiting.sourceBookmarks = QList<QByteArray>{FileBookmark::make(movie)};
    store->matchVideos().saveJob(waiting);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");

    // Later closes and leaves the job as it was; the sheet starts from the stored label and quality.
    auto* later = new ScoutVideoUploadSheet(*store, waiting);
    // This sheet deletes itself when it closes, so the pointer isn't used again after the click on
    // its cancel button.
    later->setAttribute(Qt::WA_DeleteOnClose);
    later->open();
    EXPECT_EQ(later->cameraField()->text(), "Side");
    EXPECT_EQ(later->qualityPicker()->selection().toInt(), int(ReviewCopyQuality::p1080));
    QTest::mouseClick(later->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(store->matchVideos().job(waiting.id)->phase, P::waiting);

    ScoutVideoUploadSheet sheet(*store, waiting);
    sheet.open();
    auto* confirm = find<BCButton>(&sheet, "scoutVideoStartUpload");
    // Breaks become spaces in a one-line field: a label of breaks alone is blank.
    for (const QString& blank : {QString("  \t "), QString("\n\n")}) {
        sheet.cameraField()->setText(blank);
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_EQ(testsupport::ui::shownRefusal(&sheet, confirm), QString::fromUtf8("Enter the camera\u2019s name."));
    }
    // A label past 80 characters is cut in the field, as the store would refuse it.
    sheet.cameraField()->setText(QString(81, 'x'));
    EXPECT_EQ(sheet.cameraField()->text(), QString(80, 'x'));
    // The store's refusal shows in the sheet, which stays: a job whose files are all gone.
    MatchVideoJob bare = job(P::waiting);
    bare.id = QUuid::createUuid();
    // A waiting job with an empty list of files passes the sheet's own check, which looks at the
    // label, and is refused by the store.
    bare.sourceBookmarks = QList<QByteArray>{};
    store->matchVideos().saveJob(bare);
    // The store is bound again while the first sheet is still open. That sheet finds its job by id
    // when it uploads, so it still works on the reloaded one.
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    {
        ScoutVideoUploadSheet refusing(*store, bare);
        refusing.open();
        refusing.cameraField()->setText(QStringLiteral("Side"));
        // upload() is called directly. The refusal has to leave the job waiting and the sheet open
        // with its sentence, so the coach can correct it and try again.
        refusing.upload();
        ASSERT_TRUE(spinUntil([&] { return !refusing.starting(); }));
        EXPECT_EQ(refusing.failure(), "Name the camera and add at least one video file.");
        EXPECT_TRUE(refusing.isVisible());
        EXPECT_FALSE(find<QWidget>(&refusing, "scoutVideoUploadSheet-failure")->isHidden());
        EXPECT_EQ(store->matchVideos().job(bare.id)->phase, P::waiting);
    }
    // 80 characters is the longest label allowed, and it has to arrive in the job whole.
    sheet.cameraField()->setText(QString(80, 'x'));
    // The next three checks run before control returns to the event loop, so the sheet must turn
    // busy within upload() itself. Otherwise a second click could start the same job twice.
    sheet.upload();
    EXPECT_FALSE(find<QWidget>(&sheet, "scoutVideoUploadSheet-checking")->isHidden());
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(BCRefusal::isBusy(confirm)); // greyed while it checks, not refused
    ASSERT_TRUE(spinUntil([&] { return !sheet.starting(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(sheet.failure()) << sheet.failure()->toStdString();
    EXPECT_FALSE(sheet.isVisible());
    const MatchVideoJob started = *store->matchVideos().job(waiting.id);
    // The job works on in the background once the sheet has closed, so its exact phase depends on
    // the speed of the machine. All that can be said is that it no longer waits.
    EXPECT_NE(started.phase, P::waiting);
    EXPECT_EQ(started.cameraLabel, QString(80, 'x'));
    EXPECT_EQ(started.quality, ReviewCopyQuality::p1080);
    // Pausing keeps the job from working on while the fixture is taken down.
    store->matchVideos().pause(waiting.id);
}

TEST_F(ScoutVideoPanelTest, LinkedLocalJobShowsItsUploadStripAndSheet) {
    MatchVideoJob waiting = job(P::waiting);
    store->matchVideos().saveJob(waiting);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    EXPECT_FALSE(panel->uploadStatus());
    // The first value links a job on this computer and the second a video on the server. The strip
    // depends on the first.
    model->setAssociation({waiting.id, std::nullopt});
    settle();
    ASSERT_TRUE(panel->uploadStatus());
    EXPECT_EQ(find<QLabel>(panel.get(), "scoutVideoUploadStatus-title")->text(), "Baseline · only on this device");
    EXPECT_FALSE(ScoutingModalKey::isOpen(panel.get()));
    QTest::mouseClick(find<BCButton>(panel.get(), "scoutVideoUpload"), Qt::LeftButton);
    ASSERT_TRUE(panel->uploadSheet());
    EXPECT_TRUE(panel->uploadSheet()->isVisible());
    // The mark tells the scouting screen that something modal is open over it. It has to be
    // cleared on reject as well, or the screen would go on believing that the sheet is there.
    EXPECT_TRUE(ScoutingModalKey::isOpen(panel.get()));
    panel->uploadSheet()->reject();
    settle();
    EXPECT_FALSE(ScoutingModalKey::isOpen(panel.get()));

    // The store's new values redraw it; once ready, or gone, it goes away.
    store->matchVideos().updateJob(waiting.id, false, [](MatchVideoJob& j) { j.phase = P::paused; });
    EXPECT_EQ(find<QLabel>(panel.get(), "scoutVideoUploadStatus-title")->text(), "Upload paused");
    store->matchVideos().updateJob(waiting.id, false, [](MatchVideoJob& j) { j.phase = P::ready; });
    settle();
    EXPECT_FALSE(panel->uploadStatus());
    // A strip that has gone can return: the panel still follows the linked job and shows it again
    // when it needs attention.
    store->matchVideos().updateJob(waiting.id, false, [](MatchVideoJob& j) { j.phase = P::failed; });
    EXPECT_TRUE(panel->uploadStatus());
    // A new id that belongs to no job stands for a linked job that has been deleted.
    model->setAssociation({QUuid::createUuid(), std::nullopt});
    settle();
    EXPECT_FALSE(panel->uploadStatus());
}

TEST_F(ScoutVideoPanelTest, TheStillUploadingNoticeGoesWhenTheUploadEnds) {
    // The realtime channel announces no upload: the end of the job here is what tells.
    QString status = "UPLOADING";
    // The reply reads status by reference each time it is asked, so changing the variable changes
    // what the server says next. The job saved below carries the same video id, v-job, which ties
    // it to this entry.
    transport->on("GET", kApi + "events/ev1/match-videos", [&status](const HTTPRequest&) {
        return FakeReply::json(200, QJsonArray{QJsonObject{{"id", "v-job"}, {"eventId", "ev1"}, {"status", status},
                                                           {"sizeBytes", 1000}, {"cameraLabel", "Baseline"},
                                                           {"createdAt", "2026-03-01T10:00:00Z"}}});
    });
    MatchVideoJob upload = job(P::paused);
    upload.videoID = QString("v-job");
    store->matchVideos().saveJob(upload);
    store->matchVideos().reset();
    store->matchVideos().switchAccount("u1");
    store->matchVideos().updateJob(upload.id, false, [](MatchVideoJob& j) { j.phase = P::uploading; });
    model->setAssociation({upload.id, std::nullopt});
    panel->hide();
    panel->show(); // shown again: the list is read
    auto* notice = find<QLabel>(panel.get(), "scoutVideoAvailability");
    ASSERT_TRUE(testsupport::ui::waitFor([&] {
        settle();
        return notice->isVisibleTo(panel.get());
    }));
    EXPECT_EQ(notice->text(), "Your linked Review Copy is still uploading. Continue scouting without video.");

    // The server's answer changes before the job ends, because the end of the job is what makes
    // the list be read again. In the other order that read could still find UPLOADING, and nothing
    // later would correct it.
    status = "READY";
    store->matchVideos().markReady(upload.id, std::nullopt);
    EXPECT_TRUE(testsupport::ui::waitFor([&] {
        settle();
        return !notice->isVisibleTo(panel.get());
    })) << notice->text().toStdString();
}

TEST_F(ScoutVideoPanelTest, FileChooserAddsCamerasOrLinksOriginalFiles) {
    QList<QList<QUrl>> composed;
    // Notes which files were chosen in place of reading them, since the clip isn't a real video.
    // The list grows by one with every choice, which lets the waits below tell one load from the
    // next.
    model->compose = [&composed](QList<QUrl> files) -> QCoro::Task<CompositeSource> {
        composed << files;
        co_return CompositeSource{};
    };
    const QJsonArray server{QJsonObject{{"id", "v1"}, {"eventId", "ev1"}, {"status", "READY"}, {"sizeBytes", 1000},
                                        {"createdAt", "2026-03-01T10:00:00Z"}, {"cameraLabel", "Net"}},
                            QJsonObject{{"id", "v2"}, {"eventId", "ev1"}, {"status", "UPLOADING"}, {"sizeBytes", 1000},
                                        {"createdAt", "2026-03-01T10:00:00Z"}, {"cameraLabel", "End"}}};
    transport->on("GET", kApi + "events/ev1/match-videos",
                  [server](const HTTPRequest&) { return FakeReply::json(200, server); });
    await(model->refresh("ev1"));
    settle();
    QMenu* menu = find<BCMenuButton>(panel.get(), "scoutVideoSource")->menu();
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    // A video that is ready has two entries, to play it and to download it, while one still
    // uploading has a single entry with its state. Original files can be linked to either, so both
    // appear in the submenu.
    EXPECT_EQ(items, (QStringList{"Add video…", "Net · Ready online", "Download Net for offline", "End · Still uploading",
                                  "Original files…"}));
    QMenu* originals = menu->findChild<QMenu*>("scoutVideoOriginals");
    ASSERT_TRUE(originals);
    QStringList links;
    for (QAction* action : originals->actions())
        links << action->text();
    EXPECT_EQ(links, (QStringList{"For Net…", "For End…", "Without a linked Match Video…"}));

    // "Add video…" on the card: the chooser opens and marks the scout modal; cancelled, it
    // does nothing.
    QTest::mouseClick(find<BCButton>(panel.get(), "scoutAddVideo"), Qt::LeftButton);
    ASSERT_TRUE(panel->fileChooser());
    EXPECT_EQ(shownFileDialog("scoutVideoFileChooser"), panel->fileChooser());
    EXPECT_EQ(panel->fileChooser()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(ScoutingModalKey::isOpen(panel.get()));
    ASSERT_TRUE(cancelFileDialog(panel->fileChooser()));
    settle();
    EXPECT_FALSE(ScoutingModalKey::isOpen(panel.get()));
    // Cancelling creates no job, so the one found at the end comes from the menu's "Add video…"
    // alone.
    EXPECT_TRUE(store->matchVideos().jobs().isEmpty());

    // "For Net…": the chosen files link to that video.
    originals->actions()[0]->trigger();
    ASSERT_TRUE(chooseInFileDialog(shownFileDialog("scoutVideoFileChooser"), {movie}));
    EXPECT_FALSE(ScoutingModalKey::isOpen(panel.get()));
    ASSERT_TRUE(spinUntil([&] { return composed.size() == 1 && !model->loading(); }));
    EXPECT_EQ(composed[0], (QList<QUrl>{QUrl::fromLocalFile(movie)}));
    // Linking originals to a server video keeps that video's id and makes no local job: the files
    // are another source for the same footage.
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{std::nullopt, QString("v1")}));
    // "Without a linked Match Video…".
    originals->actions()[2]->trigger();
    ASSERT_TRUE(chooseInFileDialog(shownFileDialog("scoutVideoFileChooser"), {movie}));
    ASSERT_TRUE(spinUntil([&] { return composed.size() == 2 && !model->loading(); }));
    // The files play without any link, so the association left by "For Net…" has to be cleared and
    // not carried over.
    EXPECT_EQ(model->association(), (ScoutVideoAssociation{}));
    // "Add video…" in the menu: a new camera of the event.
    menu->actions()[0]->trigger();
    ASSERT_TRUE(chooseInFileDialog(shownFileDialog("scoutVideoFileChooser"), {movie}));
    ASSERT_TRUE(spinUntil([&] { return composed.size() == 3 && !model->loading(); }));
    ASSERT_EQ(store->matchVideos().jobs().size(), 1);
    // The number counts the server's videos along with local jobs. Two exist on the server and
    // none here, so the new one is the third.
    EXPECT_EQ(store->matchVideos().jobs()[0].cameraLabel, "Camera 3"); // after the server's Net and End
    EXPECT_EQ(model->association().localJobID, store->matchVideos().jobs()[0].id);
    settle();
    EXPECT_TRUE(panel->uploadStatus()); // the new camera is only on this computer
}

} // namespace
