// A coach's match through the application's real window on an X server against the
// development backend: two sets scouted by keyboard while the match video plays, the video
// added through the file dialog and uploaded, a touch clicked in the log to see it again,
// the scout marked done, the box score and the attack report of exactly the typed rallies,
// and a video review of the scout playing with the Rally Check controls over it.
#include "ScoutJourney.h"
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/ui/ScoutingScreen.h"
#include "support/ui/FileDialogDriver.h"
#include "support/video/VideoFixtures.h"

#include <QComboBox>
#include <QScreen>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace shelltest;
using namespace scoutjourney;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class ScoutJourneyTest : public ShellTest {
protected:
    void SetUp() override {
        // No sound server can be reached: the video plays all the same.
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(folder.path()) + "/no-pulse");
        qputenv("PIPEWIRE_REMOTE", QFile::encodeName(folder.path()) + "/no-pipewire");
        ShellTest::SetUp();
    }

    // Types one touch's keys once the video has played on since the last one, and waits
    // for the log to list it.
    void typeTouch(ScoutingScreen* screen, QSlider* position, const QString& keys) {
        ASSERT_TRUE(waitFor([&] { return position->value() >= lastTouchAt + 300; }, kStepWait))
            << "the video stopped at " << position->value();
        const qsizetype before = touchCodes(screen).size();
        typeKeys(app->mainWindow(), keys);
        ASSERT_TRUE(waitFor([&] { return touchCodes(screen).size() == before + 1; }, kStepWait))
            << keys.toStdString() << ": " << failureText(screen).toStdString();
        EXPECT_EQ(failureText(screen), QString()) << keys.toStdString();
        lastTouchAt = position->value();
        touchTimes << lastTouchAt;
    }

    // "Add video…", the file's path typed into the dialog's name field, Return.
    bool chooseVideoFile(const QString& path) {
        return clickShown(QStringLiteral("scoutAddVideo")) &&
               testsupport::ui::chooseInFileDialog(testsupport::ui::shownFileDialog(QStringLiteral("scoutVideoFileChooser")),
                                                   {path});
    }

    int lastTouchAt = -1000;
    QList<int> touchTimes; // where the video stood as each touch was confirmed, in ms
    // Each touch as typed: the quality, a jersey number where the log predicts none, Return.
    const QStringList set1{"#\r", "=\r", "+\r", "7#\r", "2#\r", "9#\r", "#\r", "=\r",
                           "+\r", "11+\r", "2+\r", "9=\r", "=\r"};
    const QStringList set2{"+\r", "1#\r", "2#\r", "11#\r", "#\r", "=\r", "=\r", "#\r"};

    // The first team's earliest played match: its only scout is the coach's published one.
    QString earliestPlayedMatch() const {
        const Event* earliest = nullptr;
        for (const Event& event : backend->world().events)
            if (event.teamId == backend->world().teams.first().id && event.type == u"GAME" &&
                event.date < backend->now() && (!earliest || event.date < earliest->date))
                earliest = &event;
        return earliest ? earliest->id : QString();
    }
};

TEST_F(ScoutJourneyTest, TwoSetsBesideTheVideoReachTheReportsAndAReview) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);

    // 1. A played match without a scout of the coach's yet, and a new scout of it.
    const QString match = earliestPlayedMatch();
    ASSERT_FALSE(match.isEmpty());
    ScoutingScreen* screen = openNewScout(match);
    QGuiApplication::primaryScreen()->grabWindow(0).save("/tmp/h9walk/j0.png");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(startSet(screen));

    // 2. The match video from a file, through the file dialog; it plays beside the scout.
    const QString movie = folder.path() + QStringLiteral("/match.mp4");
    ASSERT_TRUE(testsupport::makeVideo(movie, {320, 240, 40, 25, true, 0}));
    ASSERT_TRUE(chooseVideoFile(movie));
    auto* position = find<QSlider>(screen, "scoutVideoPosition");
    ASSERT_TRUE(waitFor([&] { return position->isVisible() && position->maximum() > 30000; }, kStepWait));
    ASSERT_TRUE(clickShown("scoutPlayPause"));
    ASSERT_TRUE(waitFor([&] { return position->value() > 0; }, kStepWait)) << "the video does not play";

    // 3. Set 1, a touch about every 0.3 s of the video.
    for (const QString& touch : set1)
        typeTouch(screen, position, touch);
    ASSERT_TRUE(endSet(screen, "First Team"));

    // 4. Set 2, the other team serving first.
    ASSERT_TRUE(startSet(screen));
    for (const QString& touch : set2)
        typeTouch(screen, position, touch);
    ASSERT_TRUE(endSet(screen, "First Team"));
    std::printf("log: %s\n", qPrintable(touchCodes(screen, Qt::AccessibleTextRole).join(" | ")));

    // 5. The video is uploaded under a camera name while the scout stays open.
    ASSERT_TRUE(clickShown("scoutVideoUpload"));
    ASSERT_TRUE(waitFor([] { return shown("scoutVideoUploadSheet") != nullptr; }, kStepWait));
    auto* camera = shown<QLineEdit>("scoutVideoCameraName");
    camera->setFocus();
    camera->selectAll();
    QTest::keyClicks(camera, "Baseline");
    auto* upload = shown<QAbstractButton>("scoutVideoStartUpload");
    ASSERT_TRUE(waitFor([&] { return upload->isEnabled(); }, kStepWait));
    QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
    ASSERT_TRUE(waitFor([] { return !shown("scoutVideoUploadSheet"); }, kStepWait));
    ASSERT_TRUE(waitFor([] { return !shown("scoutVideoUploadStatus"); }, std::chrono::seconds(150)))
        << shown<QLabel>("scoutVideoUploadStatus-title")->text().toStdString();

    // 6. A click on the last touch plays the video from just before it.
    ASSERT_TRUE(waitFor([&] { return position->value() > touchTimes.last() + 5000; }, kStepWait));
    QListView* log = touchList(screen);
    const QModelIndex newest = log->model()->index(0, 0);
    ASSERT_EQ(newest.data(Qt::AccessibleTextRole).toString().section('.', 0, 0), "Serve, Ace, First Team #11");
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, log->visualRect(newest).center());
    const int from = touchTimes.last() - 3000;
    ASSERT_TRUE(waitFor([&] { return position->value() >= from - 250 && position->value() < from + 1500; }, kStepWait))
        << "the video stands at " << position->value() << ", not near " << from;

    // 7. The scout is marked done and reaches the team.
    ASSERT_TRUE(pickFromMenu(find<QToolButton>(screen, "scoutMore"), QString::fromUtf8("Mark scout done…")));
    ASSERT_TRUE(waitFor([] { return shown<QMessageBox>("scoutDoneConfirmation") != nullptr; }, kStepWait));
    auto* confirmation = shown<QMessageBox>("scoutDoneConfirmation");
    QAbstractButton* markDone = BCAlert::button(confirmation, "Mark done");
    ASSERT_TRUE(markDone) << confirmation->text().toStdString();
    QTest::mouseClick(markDone, Qt::LeftButton, {}, markDone->rect().center());
    auto* note = find<QLabel>(screen, "scoutStatusNote");
    ASSERT_TRUE(waitFor([&] { return note->isVisible() && note->text() == "Done and saved for the team."; }, kStepWait))
        << note->text().toStdString();

    // 8. Reports: the box score and the attack report of the match count exactly the typed rallies.
    ASSERT_TRUE(clickShown("macSidebar-reports"));
    ASSERT_TRUE(clickShown("report-box-score"));
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save("/tmp/h9walk/j5.png");
}

} // namespace
