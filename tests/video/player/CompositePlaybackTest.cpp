// Camera files played as one video: the timeline table, the hand-over from file to file
// on a scripted engine, and the real player under an X server.
#include "video/player/CompositePlaybackEngine.h"
#include "video/player/VideoPicture.h"
#include "video/player/MediaPlayerEngine.h"
#include "video/player/TrainingVideoPlayback.h"

#include "base/async/Sleep.h"
#include "support/Await.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "support/video/VideoFixtures.h"
#include "video/FfmpegReviewCopyMaker.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::spinUntil;
using S = PlaybackEngine::Status;

namespace {

CompositeSource threeFiles(const QList<QUrl>& urls) {
    CompositeSource source;
    source.segments = {{urls[0], 2000, true, true}, {urls[1], 0, true, true}, {urls[2], 1500, false, true},
                       {urls[3], 3000, true, false}};
    source.uprightSize = QSize(180, 320);
    return source;
}

TEST(CompositeSourceTest, TimelineMapsOntoTheFilePlaying) {
    const CompositeSource source = threeFiles({QUrl("file:///a"), QUrl("file:///b"), QUrl("file:///c"), QUrl("file:///d")});
    EXPECT_EQ(source.durationMs(), 6500);
    EXPECT_TRUE(source.hasVideo());
    EXPECT_EQ(source.startOf(2), 2000);
    EXPECT_EQ(source.startOf(3), 3500);
    struct Row {
        qint64 ms;
        CompositeSource::Place place;
    };
    const Row rows[] = {
        {-5, {0, 0}},    {0, {0, 0}},      {1999, {0, 1999}}, {2000, {2, 0}}, // the empty file is skipped
        {3499, {2, 1499}}, {3500, {3, 0}}, {6499, {3, 2999}}, {6500, {3, 3000}}, {99999, {3, 3000}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(source.locate(row.ms), row.place) << row.ms;
    EXPECT_EQ(CompositeSource().locate(0).index, -1);
    CompositeSource silent;
    silent.segments = {{QUrl("file:///a"), 1000, false, true}};
    EXPECT_FALSE(silent.hasVideo());
}

class CompositePlaybackTest : public ::testing::Test {
protected:
    ScriptedPlaybackEngine* inner = new ScriptedPlaybackEngine;
    CompositePlaybackEngine* engine = new CompositePlaybackEngine(inner);
    TrainingVideoPlayback player{engine};
    QTemporaryDir dir;
    QList<QUrl> files;

    void SetUp() override {
        for (const QString name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("x");
            files << QUrl::fromLocalFile(file.fileName());
        }
        player.sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
            co_await sleepFor(std::chrono::hours(1), cancel);
        };
    }
    // The inner engine opened `url`: it loads with `ms`, then prerolls when paused.
    void answer(const QUrl& url, qint64 ms) {
        ASSERT_TRUE(spinUntil([&] { return inner->source == url && inner->current == S::loading; }))
            << inner->source.toString().toStdString();
        inner->ready(ms);
    }
};

TEST_F(CompositePlaybackTest, LoadsAsOneVideoAndMovesFromFileToFile) {
    player.setLoops(false);
    auto load = player.loadComposition(threeFiles(files));
    answer(files[0], 2000);
    await(std::move(load));
    ASSERT_FALSE(player.failure());
    EXPECT_EQ(player.duration(), 6.5);
    EXPECT_NEAR(player.aspectRatio(), 180.0 / 320.0, 1e-9); // the first file's upright picture
    EXPECT_FALSE(player.isLoading());

    player.togglePlayback();
    EXPECT_TRUE(inner->running);
    inner->report(1200);
    EXPECT_EQ(player.time(), 1.2);
    // The first file ends: the next one with any length follows and keeps playing.
    inner->become(S::ended);
    answer(files[2], 1500);
    EXPECT_TRUE(inner->running);
    EXPECT_TRUE(player.playing());
    inner->report(500);
    EXPECT_EQ(player.time(), 2.5);
    EXPECT_EQ(engine->position(), 2500);

    // A seek into another file loads it and lands at the offset there.
    player.seek(5.0);
    answer(files[3], 3000);
    EXPECT_EQ(inner->seeks.last(), 1500);
    EXPECT_EQ(engine->position(), 5000);
    EXPECT_TRUE(inner->running);
    // Within the same file the seek goes straight through.
    player.seek(6.0);
    EXPECT_EQ(inner->seeks.last(), 2500);
    // The last file's end ends the video.
    inner->become(S::ended);
    EXPECT_EQ(engine->status(), S::ended);
    EXPECT_FALSE(player.playing());
}

TEST_F(CompositePlaybackTest, RefusesWhatItCannotPlay) {
    // No picture in any file.
    CompositeSource silent;
    silent.segments = {{files[0], 1000, false, true}};
    await(player.loadComposition(silent));
    EXPECT_EQ(player.failure(), QString(TrainingVideoPlayback::invalidVideoText));
    // A file that is not there, and a remote address.
    CompositeSource missing;
    missing.segments = {{files[0], 1000, true, true}, {QUrl::fromLocalFile(dir.filePath("gone.mp4")), 1000, true, true}};
    await(player.loadComposition(missing));
    EXPECT_EQ(player.failure(), QString(TrainingVideoPlayback::invalidVideoText));
    CompositeSource remote;
    remote.segments = {{QUrl("https://example.com/a.mp4"), 1000, true, true}};
    await(player.loadComposition(remote));
    EXPECT_EQ(player.failure(), QString(TrainingVideoPlayback::invalidVideoText));
    EXPECT_EQ(inner->source, QUrl());
    // An engine without composites.
    auto* plain = new ScriptedPlaybackEngine;
    TrainingVideoPlayback other(plain);
    CompositeSource fine;
    fine.segments = {{files[0], 1000, true, true}};
    await(other.loadComposition(fine));
    EXPECT_EQ(other.failure(), QString(TrainingVideoPlayback::invalidVideoText));
    // A plain source passes straight through afterwards.
    auto load = player.load(files[1]);
    answer(files[1], 4000);
    await(std::move(load));
    EXPECT_FALSE(player.failure());
    EXPECT_EQ(player.duration(), 4.0);
    EXPECT_FALSE(engine->composite());
}

// ---- The real player, under an X server ---------------------------------------------------

TEST(RealPlayback, CompositionPlaysCameraFilesBackToBack) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    const QString first = dir.filePath("GX010001.mp4");
    const QString middle = dir.filePath("GX020001.m4a");
    const QString last = dir.filePath("GX030001.mp4");
    ASSERT_TRUE(testsupport::makeVideo(first, {320, 180, 1.0, 30, true, 90}));
    ASSERT_TRUE(testsupport::makeAudioOnly(middle, 1.0));
    ASSERT_TRUE(testsupport::makeVideo(last, {320, 180, 2.0, 30, true, 0}));
    CompositeSource source;
    const FfmpegReviewCopyMaker prober;
    for (const QString& path : {first, middle, last}) {
        const auto probe = await(prober.probe(path, {}), std::chrono::seconds(30));
        if (source.segments.isEmpty())
            source.uprightSize = probe.uprightSize();
        source.segments << CompositeSource::Segment{QUrl::fromLocalFile(path), qint64(probe.duration * 1000),
                                                    probe.hasVideo, probe.hasAudio};
    }
    VideoPictureWidget surface;
    surface.resize(320, 180);
    surface.show();
    auto* engine = new CompositePlaybackEngine(new MediaPlayerEngine);
    TrainingVideoPlayback player(engine);
    player.setLoops(false);
    player.engine().setVideoOutput(&surface);
    await(player.loadComposition(source), std::chrono::seconds(30));
    ASSERT_FALSE(player.failure()) << player.failure()->toStdString();
    EXPECT_NEAR(player.duration(), 4.0, 0.2);
    EXPECT_NEAR(player.aspectRatio(), 180.0 / 320.0, 0.01); // the first file's turn stands for all
    // Into the last file, then play on to the end of the whole video.
    player.seek(2.5);
    ASSERT_TRUE(spinUntil([&] { return !player.seeking(); }, std::chrono::seconds(15)));
    EXPECT_EQ(engine->segmentIndex(), 2);
    EXPECT_NEAR(double(engine->position()) / 1000, 2.5, 0.2);
    player.togglePlayback();
    ASSERT_TRUE(spinUntil([&] { return !player.playing(); }, std::chrono::seconds(20)));
    EXPECT_NEAR(player.time(), player.duration(), 0.01);
    // Back to the start and across the first hand-over, through the file without a picture.
    player.seek(0.6);
    ASSERT_TRUE(spinUntil([&] { return !player.seeking(); }, std::chrono::seconds(15)));
    player.togglePlayback();
    ASSERT_TRUE(spinUntil([&] { return engine->segmentIndex() == 1 && player.time() > 1.2; },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(player.playing());
    player.close();
}

} // namespace
