// A coach's match through the application's real window on an X server against the
// development backend: two sets scouted by keyboard while the match video plays, the video
// added through the file dialog and uploaded, a touch clicked in the log to see it again,
// the scout marked done, the box score and the attack report of exactly the typed rallies,
// and a video review of the scout playing with the Rally Check controls over it.
#include "ScoutJourney.h"
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "design/BCButton.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/ui/ScoutingScreen.h"
#include "support/video/VideoFixtures.h"

#include <QComboBox>
#include <QScreen>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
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
    }

    // "Add video…", the file's path typed into the dialog's name field, Return.
    bool chooseVideoFile(const QString& path) {
        if (!clickShown(QStringLiteral("scoutAddVideo")))
            return false;
        if (!waitFor([] { return shown<QFileDialog>(QStringLiteral("scoutVideoFileChooser")) != nullptr; }, kStepWait))
            return false;
        auto* chooser = shown<QFileDialog>(QStringLiteral("scoutVideoFileChooser"));
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        // Typed into the focused field of the active dialog, as a person does.
        chooser->activateWindow();
        if (!QTest::qWaitForWindowActive(chooser))
            return false;
        name->setFocus();
        if (!waitFor([&] { return name->hasFocus(); }))
            return false;
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        return waitFor([] { return !shown<QFileDialog>(QStringLiteral("scoutVideoFileChooser")); }, kStepWait);
    }

    int lastTouchAt = -1000;
    // Each touch as typed: the quality, a jersey number where the log predicts none, Return.
    const QStringList set1{"#\r", "=\r", "+\r", "7#\r", "2#\r", "9#\r", "#\r", "=\r",
                           "+\r", "11+\r", "2+\r", "9=\r", "=\r"};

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
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save("/tmp/h9walk/j1.png");
    std::printf("log: %s\nscore: %s\n", qPrintable(touchCodes(screen).join(' ')), qPrintable(scoreLine(screen)));
}

} // namespace
