// The review video with the real media player, under an X server (xvfb-run): the demo
// match's video streamed from the development backend through the loopback proxy, a
// result played at its start, and a later result of the same video sought to without
// loading it again. The ctest entry runs it with no sound server to reach: the video
// plays silent. The picture is drawn among the widgets, so the review surface, the
// player's match bar and the Rally Check sheet show it, and what lies over it, both in
// their own grabs and on the screen.
#include "support/devbackend/DevBackendViewTest.h"
#include "support/video/RealPlayback.h"

#include "scouting/services/PlayerMatchStore.h"
#include "scouting/services/RallyCheckStore.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/player/VideoPicture.h"
#include "video/review/ui/MatchVideoPlayerView.h"
#include "video/review/ui/PlayerMatchView.h"
#include "video/review/ui/RallyCheckView.h"
#include "video/review/ui/ReviewVideo.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

using devbackend::DemoWorld;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using testsupport::video::barHues;
using testsupport::video::whitePixels;

namespace {

const QDateTime kRealReviewNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// What the X server shows of a window: a native child window lies over its widgets.
QImage realReviewOnScreen(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage();
}

// Waits until the screen shows in `window` what `shows` looks for (the screen follows
// the widgets' paints a moment later).
bool realReviewScreenShows(QWidget* window, const std::function<bool(const QImage&)>& shows) {
    return waitFor([&] {
        settle();
        return shows(realReviewOnScreen(window));
    });
}

QRect realReviewArea(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

class RealReviewVideo : public devbackendtest::DevBackendViewTest {
protected:
    RealReviewVideo() : DevBackendViewTest(kRealReviewNow) {}

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(testsupport::video::reachNoSoundServer()) << "a sound server answered";
        DevBackendViewTest::SetUp();
    }

    QString latestMatch(const QString& teamID) const {
        QString match;
        for (const Event& event : backend->world().events)
            if (event.teamId == teamID && event.type == u"GAME" && event.date < kRealReviewNow)
                match = event.id;
        return match;
    }

    // A player of the coach's team; returns that team's latest match.
    QString signInPlayer() {
        const auto coach = backend->world().accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));
        for (const devbackend::DemoTeam& team : backend->world().teams) {
            if (std::none_of(team.members.begin(), team.members.end(),
                             [&](const TeamMember& m) { return coach && m.userId == *coach; }))
                continue;
            for (const TeamMember& member : team.members)
                if (member.role == u"PLAYER" && member.jerseyNumber && member.user.email) {
                    signIn(*member.user.email);
                    return latestMatch(team.id);
                }
        }
        return {};
    }

    // Plays until the player's time has moved `seconds` past `from` (frames have come).
    static bool playsOn(const TrainingVideoPlayback& playback, double from, double seconds) {
        return waitFor([&] {
            return !playback.failure() && playback.playing() && !playback.isLoading() &&
                   playback.time() > from + seconds;
        }, std::chrono::seconds(60));
    }

    ReviewResult resultAt(const QString& eventID, qint64 ms) const {
        ReviewResult result;
        result.key = QString::number(ms);
        result.scoutID = "scout-demo-1";
        result.eventID = eventID;
        result.videoRecordingID = QString("video-demo-1");
        ReviewTouch touch;
        touch.ours = true;
        touch.videoTimeMs = ms;
        result.touches = {touch};
        return result;
    }
};

} // namespace

TEST_F(RealReviewVideo, PlaysAResultAtItsStartAndSeeksToTheNextInTheSameVideo) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QString eventID;
    for (const Event& event : backend->world().events)
        if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date < kRealReviewNow)
            eventID = event.id;
    ASSERT_FALSE(eventID.isEmpty());

    ReviewVideo video(store.get());
    VideoPictureWidget surface;
    surface.resize(320, 180);
    surface.show();
    TrainingVideoPlayback& playback = video.model().playback();
    playback.engine().setVideoOutput(&surface);
    const auto landedAt = [&](double seconds) {
        return waitFor([&] {
            return video.playable() && !video.preparing() && !playback.seeking() && playback.playing() &&
                   std::abs(double(playback.engine().position()) / 1000 - seconds) < 0.5;
        }, std::chrono::seconds(60));
    };

    // 3 s before the touch at 9 s.
    auto first = video.play(resultAt(eventID, 9000), false);
    EXPECT_TRUE(landedAt(6.0)) << "at " << playback.engine().position() << " ms, notice "
                               << video.notice().value_or(QString()).toStdString();
    ASSERT_FALSE(playback.failure()) << playback.failure()->toStdString();
    EXPECT_EQ(video.source(), eventID + "|video-demo-1");
    const QUuid generation = playback.generation();

    // The next result of the same video seeks in the loaded stream.
    auto second = video.play(resultAt(eventID, 15000), false);
    EXPECT_TRUE(landedAt(12.0)) << "at " << playback.engine().position() << " ms";
    EXPECT_EQ(playback.generation(), generation);
    video.stop();
    playback.close();
}

TEST_F(RealReviewVideo, TheReviewSurfaceShowsThePicture) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QString eventID = latestMatch(store->activeTeam()->id);
    ASSERT_FALSE(eventID.isEmpty());

    ReviewVideo video(store.get());
    QWidget window;
    window.resize(640, 420);
    auto* surface = new ReviewVideoSurface(video, &window);
    surface->setGeometry(window.rect());
    window.show();
    TrainingVideoPlayback& playback = video.model().playback();
    auto request = video.play(resultAt(eventID, 9000), false);
    ASSERT_TRUE(playsOn(playback, 6.0, 1.0)) << "at " << playback.time() << " s, failure "
                                            << playback.failure().value_or(QString()).toStdString();
    ASSERT_TRUE(surface->showsPlayer());
    MatchVideoPlayerView* player = surface->player();
    QWidget* picture = player->findChild<QWidget*>("matchVideoSurface");
    ASSERT_TRUE(picture);
    EXPECT_NE(player->positionLabel()->text(), "0:00");

    // The picture, in the window's own grab and on the screen.
    const QRect area = realReviewArea(picture, &window);
    EXPECT_GE(barHues(window.grab().toImage(), area), 4);
    EXPECT_TRUE(realReviewScreenShows(&window, [&](const QImage& shown) { return barHues(shown, area) >= 4; }));
    video.stop();
    playback.close();
}

TEST_F(RealReviewVideo, ThePlayerBarAndTheRallyCheckSheetDrawTheirControlsOverThePicture) {
    const QString eventID = signInPlayer();
    ASSERT_FALSE(eventID.isEmpty());
    PlayerMatchView page(*store, eventID);
    page.resize(760, 900);
    page.show();
    PlayerMatchStore* match = page.match();
    ASSERT_TRUE(match);
    ASSERT_TRUE(waitFor([&] { settle(); return match->loaded() && match->myTouches().has_value(); },
                        std::chrono::seconds(60)));
    settle();

    // A touch of the player's plays the streamed video in the page's bar.
    const auto touches = match->myTouches()->touches;
    const auto timed = std::find_if(touches.begin(), touches.end(),
                                    [](const PlayerMatch::Touch& t) { return t.videoTimeMs.value_or(0) > 0; });
    ASSERT_NE(timed, touches.end());
    auto* row = page.findChild<QPushButton*>("playerMatchTouch-" + timed->id());
    ASSERT_TRUE(row);
    row->click();
    TrainingVideoPlayback& playback = page.playback();
    ASSERT_TRUE(playsOn(playback, double(*timed->videoTimeMs) / 1000, 1.0))
        << "at " << playback.time() << " s from the touch at " << *timed->videoTimeMs << " ms, playing "
        << playback.playing() << ", failure " << playback.failure().value_or(QString()).toStdString();
    auto* bar = page.findChild<MatchVideoPlayerView*>();
    ASSERT_TRUE(bar);
    QWidget* picture = bar->findChild<QWidget*>("matchVideoSurface");
    ASSERT_TRUE(picture);
    const QRect area = realReviewArea(picture, &page);
    EXPECT_TRUE(realReviewScreenShows(&page, [&](const QImage& shown) { return barHues(shown, area) >= 4; }));
    // A click on the picture pauses it: the play symbol shows over the picture.
    bar->playButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !playback.playing() && !bar->playButton()->icon().isNull(); }));
    const QRect symbol(area.center() - QPoint(20, 20), QSize(40, 40));
    EXPECT_TRUE(realReviewScreenShows(&page, [&](const QImage& shown) { return whitePixels(shown, symbol) > 40; }));

    // "Start checking" opens the sheet over its own player.
    auto* start = page.findChild<QAbstractButton*>("playerMatchRallyCheckStart");
    ASSERT_TRUE(start);
    start->click();
    QDialog* sheet = page.rallyCheckSheet();
    ASSERT_TRUE(sheet);
    auto* screen = sheet->findChild<RallyCheckView*>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return screen->store() && screen->store()->phase().kind == RallyCheckStore::Phase::watching;
    }, std::chrono::seconds(60)));
    // It plays the rally and stops at its end, a few seconds on: on a loaded machine the
    // check may first look once it has stopped there, so what counts is the time it moved on.
    const double checkFrom = screen->playback().time();
    ASSERT_TRUE(waitFor([&] {
        return !screen->playback().failure() && screen->playback().time() > checkFrom + 1.0;
    }, std::chrono::seconds(60)))
        << "from " << checkFrom << " s at " << screen->playback().time() << " s, playing "
        << screen->playback().playing() << ", loading " << screen->playback().isLoading() << ", failure "
        << screen->playback().failure().value_or(QString()).toStdString();
    // The picture fills the sheet; the close button's cross and the scoreboard's set
    // badge are drawn over it.
    auto* close = sheet->findChild<QAbstractButton*>("rallyCheckCloseVideo");
    auto* set = sheet->findChild<QWidget*>("rallyCheckSet");
    ASSERT_TRUE(close && set);
    ASSERT_TRUE(close->isVisible() && set->isVisible());
    const QRect cross = realReviewArea(close, sheet);
    const QRect badge = realReviewArea(set, sheet);
    EXPECT_TRUE(realReviewScreenShows(sheet, [&](const QImage& shown) {
        return barHues(shown, sheet->rect()) >= 4 && whitePixels(shown, cross) > 20 &&
               whitePixels(shown, badge) > 20;
    }));
    const QImage grabbed = sheet->grab().toImage();
    EXPECT_GE(barHues(grabbed, sheet->rect()), 4);
    EXPECT_GT(whitePixels(grabbed, cross), 20);

    close->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !page.rallyCheckSheet(); }));
}
