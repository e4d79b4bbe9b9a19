/*
 * Makes review copies with the real ffmpeg and ffprobe from small movies generated in a temporary
 * folder. The fixture owns that folder and one maker, whose measurements carry over from call to
 * call within a test. Finished copies are read back with ffprobe and by looking at their bytes, so
 * the checks don't rest on what the maker says of its own work. The last test calls only static
 * functions and needs no movie.
 */
#include "video/FfmpegReviewCopyMaker.h"

#include "support/Await.h"
#include "support/video/VideoFixtures.h"
#include "video/ReviewCopyError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::makeVideo;
using testsupport::VideoFixture;

namespace {

struct Streams {
    QSize video;
    double rate = 0;
    bool audio = false;
    double duration = 0;
};

Streams streamsOf(const QString& path) {
    const auto root = QJsonDocument::fromJson(testsupport::probeJson(path)).object();
    Streams s;
    s.duration = root["format"].toObject()["duration"].toString().toDouble();
    for (const auto& v : root["streams"].toArray()) {
        const auto stream = v.toObject();
        if (stream["codec_type"] == "video") {
            s.video = QSize(stream["width"].toInt(), stream["height"].toInt());
            const QStringList rate = stream["avg_frame_rate"].toString().split('/');
            // The rate is a fraction: "30000/1001" gives 29.97. The lower bound of 1 keeps "0/0"
            // from dividing by zero.
            s.rate = rate.value(0).toDouble() / std::max(1.0, rate.value(1).toDouble());
        }
        if (stream["codec_type"] == "audio")
            s.audio = true;
    }
    return s;
}

// The "moov" box comes before "mdat": the copy can play while it downloads.
bool headerFirst(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Only the first MiB is searched. A header found there with no "mdat" still counts as first,
    // since the data must then start later; an unreadable file gives no "moov" and so false.
    const QByteArray head = file.read(1 << 20);
    const qsizetype moov = head.indexOf("moov");
    const qsizetype mdat = head.indexOf("mdat");
    return moov >= 0 && (mdat < 0 || moov < mdat);
}

class FfmpegMakerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FfmpegReviewCopyMaker maker;
    QString file(const QString& name, const VideoFixture& fixture) {
        const QString path = dir.filePath(name);
        // An EXPECT, because an ASSERT can't be used in a function that returns a value; the path
        // comes back even when making the movie failed.
        EXPECT_TRUE(makeVideo(path, fixture)) << "ffmpeg is needed for these tests";
        return path;
    }
};

TEST_F(FfmpegMakerTest, JoinsPortraitSilentAndLandscapeFilesUprightAt720p) {
    // 320x240 stored with a rotation of 90 is shown as 240x320, which makes the first file a
    // portrait one.
    const QString portrait = file("upright.mp4", {320, 240, 1.0, 120, true, 90});
    const QString silent = file("silent.mp4", {320, 240, 1.0, 25, false, 0});
    const QString landscape = file("wide.mp4", {640, 360, 1.0, 30, true, 0});
    const QList<QString> files{portrait, silent, landscape};

    const auto estimate = await(maker.inspect(files, ReviewCopyQuality::p720, {}), std::chrono::seconds(60));
    EXPECT_NEAR(estimate.seconds, 3.0, 0.1);
    // 720p is estimated at 375000 bytes a second, so 3.0 s gives 1125000. Using the estimate's own
    // seconds keeps small differences in the measured length out of the comparison.
    EXPECT_EQ(estimate.bytes, qint64(std::llround(estimate.seconds * 375000)));

    QList<double> progress;
    const QString out = dir.filePath("job/review-copy.mp4");
    const auto copy = await(maker.makeCopy(files, ReviewCopyQuality::p720, out,
                                           [&](double f) { progress << f; }, {}),
                            std::chrono::seconds(120));
    EXPECT_EQ(copy.resolution, "720p");
    EXPECT_EQ(copy.sizeBytes, QFileInfo(out).size());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back(), 1.0);
    const Streams s = streamsOf(out);
    EXPECT_EQ(s.video, QSize(720, 1280)); // the first file is upright, so the copy is
    EXPECT_NEAR(s.rate, 60, 0.5);         // 120 fps capped at 60
    EXPECT_TRUE(s.audio);
    EXPECT_NEAR(s.duration, 3.0, 0.2);
    EXPECT_TRUE(headerFirst(out));
    // The test never creates "job", so the maker has to. Listing hidden files too shows that no
    // working file stays beside the copy.
    EXPECT_EQ(QDir(dir.filePath("job")).entryList(QDir::Files | QDir::Hidden), QStringList{"review-copy.mp4"});
}

TEST_F(FfmpegMakerTest, RefusesWhatIsNoMovieWithTheFileName) {
    const QString audioOnly = dir.filePath("voice.m4a");
    ASSERT_TRUE(testsupport::makeAudioOnly(audioOnly));
    const QString good = file("a.mp4", {});
    const QString empty = dir.filePath("empty.mp4");
    // Opening for writing creates the file, and the temporary closes it at once with zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    // A playlist renamed as a movie must not pull in other files.
    const QString playlist = dir.filePath("clip.mp4");
    QFile list(playlist);
    list.open(QIODevice::WriteOnly);
    list.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + QFile::encodeName(good) + "\n#EXT-X-ENDLIST\n");
    list.close();
    // Handed to ffprobe bare, this name would be read as an option.
    const QString dashName = dir.filePath("-y.mp4");
    QFile::copy(good, dashName);

    try {
        // The good movie comes first, so the message has to name the second file.
        await(maker.makeCopy({good, audioOnly}, ReviewCopyQuality::p720, dir.filePath("out.mp4"), {}, {}),
              std::chrono::seconds(60));
        FAIL() << "made a copy of a file without video";
    } catch (const ReviewCopyError& error) {
        EXPECT_EQ(error.description(), "voice.m4a has no video. Remove it from the list and try again.");
    }
    for (const QString& bad : {empty, playlist}) {
        try {
            await(maker.inspect({bad}, ReviewCopyQuality::p720, {}), std::chrono::seconds(60));
            FAIL() << bad.toStdString();
        } catch (const ReviewCopyError& error) {
            EXPECT_EQ(error.kind(), ReviewCopyError::Kind::unreadable);
            EXPECT_EQ(error.fileName(), QFileInfo(bad).fileName());
        }
    }
    // One second at 1080p gives 750000 bytes, twice the 720p figure.
    EXPECT_EQ(await(maker.inspect({dashName}, ReviewCopyQuality::p1080, {}), std::chrono::seconds(60)).bytes, 750000);
}

TEST_F(FfmpegMakerTest, CancellingLeavesNoFileBehind) {
    // Twenty seconds of 720p leave the encoder work to do when the first progress report arrives.
    const QString long_ = file("long.mp4", {1280, 720, 20, 30, true, 0});
    const QString out = dir.filePath("copy.mp4");
    CancellationSource cancel;
    bool started = false;
    auto task = maker.makeCopy({long_}, ReviewCopyQuality::p1080, out,
                               [&](double) {
                                   // exchange returns the old value, so only the first report
                                   // cancels.
                                   if (!std::exchange(started, true))
                                       cancel.cancel();
                               },
                               cancel.token());
    EXPECT_THROW(await(std::move(task), std::chrono::seconds(60)), CancelledError);
    // The pattern also catches names that add something after "copy.mp4".
    EXPECT_EQ(QDir(dir.path()).entryList({"copy.mp4*"}, QDir::Files | QDir::Hidden), QStringList{}); // nor a partial one
}

TEST_F(FfmpegMakerTest, EachFileIsMeasuredOnceUntilItChanges) {
    const QString path = file("a.mp4", {320, 180, 1.0, 30, true, 0});
    const auto first = await(maker.probe(path, {}), std::chrono::seconds(30));
    EXPECT_NEAR(first.duration, 1.0, 0.1);
    // Unchanged: the measure stands even where ffprobe is no longer at hand.
    maker.ffprobe = dir.filePath("no-such-program");
    EXPECT_EQ(await(maker.probe(path, {})), first);
    // Rewritten: measured again (and here, without ffprobe, refused by name).
    ASSERT_TRUE(makeVideo(path, {320, 180, 2.0, 30, true, 0}));
    EXPECT_THROW(await(maker.probe(path, {})), ReviewCopyError);
    maker.ffprobe = QStringLiteral("ffprobe");
    // The refused attempt is not remembered: with ffprobe back, the new length is found.
    EXPECT_NEAR(await(maker.probe(path, {}), std::chrono::seconds(30)).duration, 2.0, 0.1);
}

TEST(FfmpegMakerArguments, EveryInputIsAFileOfAMovieContainer) {
    const QStringList args = FfmpegReviewCopyMaker::inputArguments("/videos/-i x.mp4");
    EXPECT_EQ(args, (QStringList{"-protocol_whitelist", "file", "-format_whitelist",
                                 "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mpegts,avi", "-i", "file:/videos/-i x.mp4"}));
    FfmpegReviewCopyMaker::Probe square;
    square.size = QSize(500, 500);
    // Equal sides count as landscape, and a small source is still scaled up to the full size.
    EXPECT_EQ(FfmpegReviewCopyMaker::renderSize(ReviewCopyQuality::p1080, square), QSize(1920, 1080));
    FfmpegReviewCopyMaker::Probe phone;
    phone.size = QSize(1920, 1080);
    phone.rotation = 270;
    // 1920x1080 turned by 270 is shown as 1080x1920, so the 720p frame stands upright too.
    EXPECT_EQ(FfmpegReviewCopyMaker::renderSize(ReviewCopyQuality::p720, phone), QSize(720, 1280));
    // A time-lapse's rate below one frame a second is still a frame a second, never none.
    const std::pair<double, int> rates[] = {{0, 30}, {29.97, 30}, {23.976, 24}, {120, 60}, {25, 25}, {1.0 / 9, 1}, {0.4, 1}};
    for (auto [rate, expected] : rates) {
        phone.frameRate = rate;
        EXPECT_EQ(FfmpegReviewCopyMaker::frameRate(phone), expected) << rate;
    }
}

} // namespace
