// The review video with the real media player, under an X server (xvfb-run): the demo
// match's video streamed from the development backend through the loopback proxy, a
// result played at its start, and a later result of the same video sought to without
// loading it again.
#include "support/devbackend/DevBackendViewTest.h"

#include "scouting/ui/ScoutVideoModel.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/ReviewVideo.h"

#include <QGuiApplication>
#include <QVideoWidget>

using devbackend::DemoWorld;
using testsupport::ui::waitFor;

namespace {

const QDateTime kRealReviewNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class RealReviewVideo : public devbackendtest::DevBackendViewTest {
protected:
    RealReviewVideo() : DevBackendViewTest(kRealReviewNow) {}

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
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QString eventID;
    for (const Event& event : backend->world().events)
        if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date < kRealReviewNow)
            eventID = event.id;
    ASSERT_FALSE(eventID.isEmpty());

    ReviewVideo video(store.get());
    QVideoWidget surface;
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
