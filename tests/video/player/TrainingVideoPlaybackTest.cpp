#include "video/player/MediaPlayerEngine.h"
#include "video/player/VideoPicture.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/player/TrainingVideoSurface.h"

#include "support/Await.h"
#include "base/async/Sleep.h"
#include "support/video/VideoFixtures.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/FfmpegReviewCopyMaker.h"
#include "video/VideoDurationText.h"
#include "platform/MediaDeviceProviders.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using testsupport::await;
using testsupport::spinUntil;
using testsupport::ScriptedPlaybackEngine;
using S = PlaybackEngine::Status;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    ScriptedPlaybackEngine* engine = new ScriptedPlaybackEngine;
    TrainingVideoPlayback player{engine};
    QTemporaryDir dir;
    QString movie;
    int sleeps = 0;

    void SetUp() override {
        movie = dir.filePath("clip.mp4");
        QFile file(movie);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        // Waits end only when cancelled; the test decides when time passes.
        player.sleep = [this](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
            ++sleeps;
            co_await sleepUntilCancelled(cancel);
        };
    }
    static QCoro::Task<void> sleepUntilCancelled(CancellationToken cancel) {
        co_await sleepFor(std::chrono::hours(1), cancel);
    }
    void loaded(qint64 ms = 10000) {
        auto task = player.load(QUrl::fromLocalFile(movie));
        ASSERT_TRUE(spinUntil([&] { return engine->current == S::loading; }));
        engine->ready(ms);
        await(std::move(task));
        ASSERT_FALSE(player.failure());
    }
};

TEST_F(PlaybackTest, SeeksAreClampedExactAndOnlyTheLatestCompletes) {
    player.seek(5);
    EXPECT_EQ(player.time(), 0);
    EXPECT_FALSE(player.seeking()); // nothing loaded
    loaded();
    EXPECT_EQ(player.duration(), 10.0);
    const std::pair<double, qint64> rows[] = {{-3, 0}, {25, 10000}, {std::nan(""), 0}, {4.2, 4200}};
    for (auto [asked, ms] : rows) {
        player.seek(asked);
        EXPECT_EQ(engine->seeks.back(), ms) << asked;
        EXPECT_EQ(player.time(), double(ms) / 1000);
    }
    player.seek(1);
    player.seek(2);
    engine->report(1000); // the older seek's position: still seeking
    EXPECT_TRUE(player.seeking());
    engine->report(2000);
    EXPECT_FALSE(player.seeking());
    engine->report(2100);
    EXPECT_EQ(player.time(), 2.1);
}

// One video reads one length whichever way it is opened: a file of 60.001 s and its stream
// of 59.999998 s (cut to 59 999 ms by the media player) both read 1:00.
TEST_F(PlaybackTest, OneVideoReadsOneLengthFromItsFileAndItsStream) {
    const struct {
        qint64 engineMs;
        double duration;
        const char* text;
    } rows[] = {{60001, 60.0, "1:00"}, {59999, 60.0, "1:00"}, {60000, 60.0, "1:00"},
                {59990, 59.99, "0:59"}, {2500, 2.5, "0:02"}, {4, 0.004, "0:00"}};
    for (const auto& row : rows) {
        loaded(row.engineMs);
        EXPECT_DOUBLE_EQ(player.duration(), row.duration) << row.engineMs;
        EXPECT_EQ(videoDurationText(player.duration()), row.text) << row.engineMs;
        player.seek(1e9); // the end is the length
        EXPECT_EQ(player.time(), player.duration()) << row.engineMs;
    }
}

TEST_F(PlaybackTest, TogglingNearTheEndStartsOverAndTheEndStopsOrLoops) {
    loaded();
    player.setLoops(false);
    player.seek(9.96);
    engine->report(9960);
    player.togglePlayback();
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(engine->seeks.back(), 0); // within 0.05 s of the end: from the start
    player.pause();
    player.seek(9.94);
    engine->report(9940);
    player.togglePlayback();
    EXPECT_EQ(engine->seeks.back(), 9940);
    engine->become(S::ended);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.time(), 10.0);
    player.setLoops(true);
    player.togglePlayback();
    engine->become(S::ended);
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(engine->running);
    EXPECT_EQ(engine->seeks.back(), 0);
}

// The position readers stamp with: the engine's while playing, the end once the video ended
// there, even though GStreamer's engine rewinds to 0 when the player pauses it at the end.
TEST_F(PlaybackTest, ThePositionStaysAtTheEndOnceTheVideoEnded) {
    loaded();
    player.setLoops(false);
    player.togglePlayback();
    engine->report(9000);
    engine->at = 9040; // moved on since its last report
    EXPECT_EQ(player.position(), 9.04);
    engine->become(S::ended);
    engine->report(0); // the rewind of the paused engine
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.time(), 10.0);
    EXPECT_EQ(player.position(), 10.0);
    // A seek from the end, or playing again, follows the engine once more.
    player.seek(4);
    engine->report(4000);
    EXPECT_EQ(player.position(), 4.0);
    engine->at = 4300;
    EXPECT_EQ(player.position(), 4.3);
    engine->become(S::ended);
    engine->at = 0;
    EXPECT_EQ(player.position(), 10.0);
    player.togglePlayback(); // from the start
    engine->report(0);
    engine->at = 120;
    EXPECT_EQ(player.position(), 0.12);
}

// One picture, several surfaces: a surface replaced by another and destroyed afterwards (a
// view made again while the old one waits for deletion) leaves the picture with the new one.
TEST_F(PlaybackTest, TheLatestSurfaceKeepsThePicture) {
    QObject first;
    QObject second;
    player.showPicture(&first);
    player.showPicture(&second);
    player.releasePicture(&first);
    EXPECT_EQ(engine->output, &second);
    EXPECT_EQ(player.pictureOutput(), &second);
    {
        TrainingVideoSurface surface(&player);
        EXPECT_EQ(engine->output, surface.videoOutput());
        auto later = std::make_unique<TrainingVideoSurface>(&player);
        surface.setPlayback(nullptr); // the older one leaves first…
        EXPECT_EQ(engine->output, later->videoOutput());
        TrainingVideoSurface other(&player);
        later.reset(); // …or after
        EXPECT_EQ(engine->output, other.videoOutput());
    }
    // The last one gone, the engine draws into its own sink.
    EXPECT_EQ(engine->output, nullptr);
    EXPECT_EQ(player.pictureOutput(), nullptr);
}

TEST_F(PlaybackTest, ScrubbingIsDebouncedAndSpeedWaitsForPlayback) {
    loaded();
    player.scrub(3); // not scrubbing: ignored
    EXPECT_EQ(sleeps, 0);
    player.beginScrubbing();
    for (double t : {1.0, 2.0, 3.0, 4.0, 5.0})
        player.scrub(t);
    EXPECT_EQ(sleeps, 5);
    EXPECT_TRUE(engine->seeks.isEmpty()); // each newer scrub cancelled the last wait
    player.endScrubbing(6);
    EXPECT_EQ(engine->seeks, QList<qint64>{6000});
    EXPECT_FALSE(player.isScrubbing());
    EXPECT_FALSE(player.playing());

    player.setSpeed(2);
    EXPECT_FALSE(engine->running);
    player.togglePlayback();
    EXPECT_EQ(engine->rate, 2);
    player.setSpeed(0.5);
    EXPECT_EQ(engine->rate, 0.5);
}

TEST_F(PlaybackTest, FailuresAndSupersededLoads) {
    // A newer load drops the older one's results.
    auto first = player.load(QUrl::fromLocalFile(movie));
    auto second = player.load(QUrl::fromLocalFile(movie));
    engine->ready(4000);
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(player.duration(), 4.0);
    EXPECT_FALSE(player.preparing());

    engine->video = false;
    auto noVideo = player.load(QUrl::fromLocalFile(movie));
    engine->ready(4000);
    await(std::move(noVideo));
    EXPECT_EQ(player.failure(), TrainingVideoPlayback::invalidVideoText);
    EXPECT_FALSE(player.isLoading());

    for (const char* url : {"file:///nonexistent/x.mp4", "http://media.example.test/x.mp4", "ftp://x/y.mp4",
                            "data:video/mp4,abc"}) {
        await(player.load(QUrl(url)));
        EXPECT_TRUE(player.failure()) << url;
        EXPECT_TRUE(engine->source.isEmpty()) << url;
    }
    EXPECT_TRUE(TrainingVideoPlayback::isOpenable(QUrl("http://127.0.0.1:4000/p/a.m3u8")));
    EXPECT_TRUE(TrainingVideoPlayback::isOpenable(QUrl("https://media.example.test/a.mp4")));

    // A stream opens as a stream; a failed one leaves the player empty.
    auto stream = player.load(QUrl("https://media.example.test/v/INDEX.M3U8?token=x"));
    engine->become(S::invalid);
    await(std::move(stream));
    EXPECT_EQ(player.failure(), TrainingVideoPlayback::streamFailureText);
    EXPECT_EQ(player.duration(), 0);

    engine->video = true;
    loaded();
    player.togglePlayback();
    engine->become(S::invalid); // fails while playing
    EXPECT_EQ(player.failure(), TrainingVideoPlayback::playbackFailureText);
    EXPECT_FALSE(player.playing());
    player.unload();
    EXPECT_FALSE(player.failure());
    EXPECT_EQ(player.speed(), 1.0);
}

TEST_F(PlaybackTest, LoadStartingAtSeeksAndPlaysWithoutLooping) {
    auto task = player.loadStartingAt(QUrl::fromLocalFile(movie), 3);
    ASSERT_TRUE(spinUntil([&] { return engine->current == S::loading; }));
    engine->ready(8000);
    await(std::move(task));
    EXPECT_FALSE(player.loops());
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(engine->seeks, QList<qint64>{3000});
}

// A player that goes away mid-load ends the load at once, as cancelled: the wait on the
// engine ends with the engine, not at the load's timeout (nor never, when the engine
// went first).
TEST(PlaybackLifetime, ALoadEndsWhenThePlayerGoesAwayMidLoad) {
    bool ended = false;
    const auto outcome = [](QCoro::Task<void> load, bool& ended) -> QCoro::Task<void> {
        try {
            co_await std::move(load);
        } catch (const CancelledError&) {
        }
        ended = true;
    };
    auto* engine = new ScriptedPlaybackEngine;
    auto player = std::make_unique<TrainingVideoPlayback>(engine);
    QCoro::Task<void> load = player->load(QUrl("http://127.0.0.1:4000/v/clip.mp4"));
    QCoro::Task<void> watched = outcome(std::move(load), ended);
    ASSERT_EQ(engine->current, S::loading);
    EXPECT_FALSE(ended);
    player.reset();
    EXPECT_TRUE(ended);
}

// Where a real load stood: the engine's status and the upright measurement the test hands it.
struct LoadSteps {
    bool measuring = false;
    bool measured = false;
};

const char* statusName(PlaybackEngine::Status status) {
    static const char* const names[] = {"empty", "loading", "loaded", "buffering", "buffered", "ended", "invalid"};
    const int index = int(status);
    return index >= 0 && index < 7 ? names[index] : "?";
}

std::string whereTheLoadStood(const TrainingVideoPlayback& player, const LoadSteps& steps) {
    std::string text = std::string("engine ") + statusName(player.engine().status()) + ", duration " +
                       std::to_string(player.engine().duration()) + " ms, " +
                       (player.engine().hasVideo() ? "with" : "without") + " video, upright measurement " +
                       (steps.measured ? "done" : steps.measuring ? "running" : "not started");
    if (player.failure())
        text += ", failure: " + player.failure()->toStdString();
    return text;
}

// Waits past the player's own load time-out: a stalled engine then ends the load with the
// player's failure text, and only a load that never ends fails here. Either failure says
// where the load stood and which statuses the engine went through.
void loadAndReport(TrainingVideoPlayback& player, const QUrl& url, const LoadSteps& steps) {
    std::string seen;
    const QMetaObject::Connection watch =
        QObject::connect(&player.engine(), &PlaybackEngine::statusChanged, &player,
                         [&] { seen += std::string(" ") + statusName(player.engine().status()); });
    std::optional<std::string> timedOut;
    try {
        await(player.load(url), TrainingVideoPlayback::streamTimeout + std::chrono::seconds(10));
    } catch (const std::runtime_error& error) {
        timedOut = error.what();
    }
    QObject::disconnect(watch);
    const std::string where = whereTheLoadStood(player, steps) + "; the engine went through:" + seen;
    ASSERT_FALSE(timedOut.has_value()) << *timedOut << ": the load did not end (" << where << ")";
    ASSERT_FALSE(player.failure()) << where;
}

// The real player, under an X server (xvfb-run): duration, an exact seek, the end of
// a looping video and a phone's upright picture.
TEST(RealPlayback, PlaysSeeksLoopsAndKnowsUprightMovies) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    const QString landscape = dir.filePath("wide.mp4");
    const QString phone = dir.filePath("phone.mp4");
    ASSERT_TRUE(testsupport::makeVideo(landscape, {320, 180, 2.0, 30, true, 0}));
    ASSERT_TRUE(testsupport::makeVideo(phone, {320, 180, 1.0, 30, false, 90}));
    VideoPictureWidget surface;
    surface.resize(320, 180);
    surface.show();
    TrainingVideoPlayback player;
    player.engine().setVideoOutput(&surface);
    auto steps = std::make_shared<LoadSteps>();
    player.uprightSize = [steps](QString path) -> QCoro::Task<QSize> {
        const std::shared_ptr<LoadSteps> mine = steps; // the frame's own: no capture read after a wait
        *mine = {true, false};
        FfmpegReviewCopyMaker maker;
        const auto probe = co_await maker.probe(path, {});
        mine->measured = true;
        co_return probe.uprightSize();
    };
    ASSERT_NO_FATAL_FAILURE(loadAndReport(player, QUrl::fromLocalFile(landscape), *steps));
    EXPECT_NEAR(player.duration(), 2.0, 0.1);
    EXPECT_NEAR(player.aspectRatio(), 16.0 / 9.0, 0.01);
    player.seek(1.5);
    ASSERT_TRUE(spinUntil([&] { return !player.seeking(); }, std::chrono::seconds(10)));
    EXPECT_NEAR(double(player.engine().position()) / 1000, 1.5, 0.1);
    int loops = 0;
    double last = player.time();
    QObject::connect(&player, &TrainingVideoPlayback::stateChanged, [&] {
        if (player.time() + 0.5 < last)
            ++loops;
        last = player.time();
    });
    player.togglePlayback();
    ASSERT_TRUE(spinUntil([&] { return loops > 0; }, std::chrono::seconds(15)));
    EXPECT_TRUE(player.playing());
    // Without looping it stops at its end and stands there.
    player.setLoops(false);
    ASSERT_TRUE(spinUntil([&] { return !player.playing(); }, std::chrono::seconds(15)));
    EXPECT_EQ(player.time(), player.duration());
    EXPECT_EQ(player.position(), player.duration()) << "the engine stands at " << player.engine().position();
    // The picture is the last one, as a player shows: the engine stays at its end, and so
    // does the frame on the surface, rather than rewinding to the first.
    EXPECT_GT(player.engine().position(), 1500);
    const VideoPicture& shown = surface.picture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(shown.timeUs, 1500000) << "the surface shows the frame at " << shown.timeUs << " us";
    // Playing again from there starts over.
    player.togglePlayback();
    ASSERT_TRUE(spinUntil([&] { return player.playing() && player.time() > 0.1 && player.time() < 1.5; },
                          std::chrono::seconds(10)));
    player.pause();

    ASSERT_NO_FATAL_FAILURE(loadAndReport(player, QUrl::fromLocalFile(phone), *steps));
    EXPECT_NEAR(player.aspectRatio(), 0.5625, 0.01);
    player.close();
}

// With no sound server, a video started at once, before its first picture, plays on past it:
// the silent sound output does not stop it as its pipeline starts playing.
TEST(RealPlayback, AVideoStartedBeforeItsFirstPicturePlaysOn) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    const QString movie = dir.filePath("match.mp4");
    ASSERT_TRUE(testsupport::makeVideo(movie, {320, 240, 4.0, 25, true, 0}));
    for (int start = 0; start < 3; ++start) {
        VideoPictureWidget surface;
        surface.resize(320, 240);
        surface.show();
        MediaPlayerEngine engine;
        engine.setVideoOutput(&surface);
        engine.setSource(QUrl::fromLocalFile(movie));
        engine.play(1.0);
        EXPECT_TRUE(spinUntil([&] { return engine.position() > 2000; }, std::chrono::seconds(15)))
            << "start " << start << ": the video stands at " << engine.position();
    }
}

} // namespace

// The media host's player keeps GStreamer's device monitor from the devices the program never
// uses (Vulkan devices, capture cards, cameras: their plug-ins and the drivers behind them stay
// unloaded) and never tries JACK, itself or through OpenAL (a killed client leaves the machine's
// JACK lock held and the next player waits on it forever); the sound devices' provider and
// PulseAudio's sink keep their ranks, for sound out and in.
TEST(MediaDevices, APlayerLeavesOutTheProvidersOfDevicesNeverUsedAndJack) {
    MediaDeviceProviders::leaveOutUnused(); // as the host does before its player
    std::vector<const char*> leftOut(MediaDeviceProviders::unused.begin(), MediaDeviceProviders::unused.end());
    leftOut.insert(leftOut.end(), MediaDeviceProviders::unusedSound.begin(), MediaDeviceProviders::unusedSound.end());
    int present = 0;
    for (const char* feature : leftOut) {
        const int rank = MediaDeviceProviders::rankOf(feature);
        if (rank < 0)
            continue; // not on this machine
        ++present;
        EXPECT_EQ(rank, 0) << feature;
    }
    if (present == 0)
        GTEST_SKIP() << "no such device provider or sink on this machine";
    for (const char* kept : {"pulsedeviceprovider", "pulsesink", "pulsesrc"}) {
        const int rank = MediaDeviceProviders::rankOf(kept);
        if (rank >= 0) {
            EXPECT_GT(rank, 0) << kept;
        }
    }
}
