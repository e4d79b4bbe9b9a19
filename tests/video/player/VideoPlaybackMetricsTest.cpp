// The opt-in playback log: its switch, and the lines one player writes per attempt.
#include "video/player/TrainingVideoPlayback.h"
#include "video/player/VideoPlaybackMetrics.h"

#include "base/async/Sleep.h"
#include "support/Await.h"
#include "support/video/ScriptedPlaybackEngine.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::ScriptedPlaybackEngine;
using testsupport::spinUntil;
using S = PlaybackEngine::Status;

namespace {

// The switch goes on if either the environment value or a command line argument asks for it, and
// both are compared exactly.
TEST(VideoPlaybackMetricsTest, SwitchAndNumbers) {
    struct Row {
        std::optional<QString> environment;
        QStringList arguments;
        bool on;
    };
    // The first two rows show that one source is enough: the flag wins over "0", and "1" needs no
    // flag. The last two show that neither "true", a leading space nor "=1" after the flag is
    // accepted.
    const Row rows[] = {
        {QString("0"), {"app", "--video-playback-metrics"}, true},
        {QString("1"), {"app"}, true},
        {std::nullopt, {"app"}, false},
        {QString("true"), {"app"}, false},
        {QString(" 1"), {"app", "--video-playback-metrics=1"}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VideoPlaybackMetrics::isSwitchedOn(row.environment, row.arguments), row.on)
            << row.environment.value_or("-").toStdString();
    // A whole number keeps one decimal place, so 3 gives "3.0", while 0.1 stays short. A value
    // that prints with an exponent gets no ".0" added.
    EXPECT_EQ(VideoPlaybackMetrics::decimal(12.5), "12.5");
    EXPECT_EQ(VideoPlaybackMetrics::decimal(3), "3.0");
    EXPECT_EQ(VideoPlaybackMetrics::decimal(-40), "-40.0");
    EXPECT_EQ(VideoPlaybackMetrics::decimal(0.1), "0.1");
    EXPECT_EQ(VideoPlaybackMetrics::decimal(1e21), "1e+21");

    // Off: nothing is ever written.
    VideoPlaybackMetrics off(std::nullopt, {"app"});
    QStringList lines;
    // The sink is attached even though logging is off, so any stray write would land in the list
    // and fail the check.
    off.sink = [&lines](const QString& line) { lines << line; };
    off.start("hls");
    off.log("x");
    off.close(100);
    EXPECT_TRUE(lines.isEmpty());
    // The session is an upper-case UUID without braces, 32 hex digits and 4 hyphens, and it exists
    // even when logging is off.
    EXPECT_EQ(off.session().size(), 36);
    EXPECT_EQ(off.session(), off.session().toUpper());
}

class PlayerMetricsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString movie;
    // Handed to the player at construction; the fixture keeps this pointer to drive it and never
    // deletes it.
    ScriptedPlaybackEngine* engine = nullptr;
    std::unique_ptr<TrainingVideoPlayback> player;
    QStringList lines;

    void SetUp() override {
        // The variable must be set before the player is built, because it is removed straight
        // afterwards and the player still has to report its metrics as enabled. Removing it keeps
        // the setting from reaching other tests.
        qputenv("VIDEO_PLAYBACK_METRICS", "1");
        engine = new ScriptedPlaybackEngine;
        player = std::make_unique<TrainingVideoPlayback>(engine);
        qunsetenv("VIDEO_PLAYBACK_METRICS");
        player->metrics().sink = [this](const QString& line) { lines << line; };
        // Every wait the player asks for becomes an hour, so no timeout runs out during a test,
        // while cancelling still reaches the sleep.
        player->sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
            co_await sleepFor(std::chrono::hours(1), cancel);
        };
        movie = dir.filePath("clip.mp4");
        QFile file(movie);
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    // The load is started but not awaited, because it cannot finish until the engine reports
    // ready, and that report comes only once the engine has reached loading. Awaiting first would
    // wait for a step that never comes.
    void load(const QUrl& url) {
        auto task = player->load(url);
        ASSERT_TRUE(spinUntil([&] { return engine->current == S::loading; }));
        engine->ready(10000);
        await(std::move(task));
    }
    void drain() {
        // Several passes let events posted while handling one pass run in the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The messages, without the session and delivery.
    QStringList messages(const QString& session) const {
        QStringList found;
        // The trailing space makes the whole id match. Dropping the first two fields turns
        // "session=X delivery=local prepare_ms=5" into "prepare_ms=5".
        for (const QString& line : lines)
            if (line.startsWith("session=" + session + " "))
                found << line.section(' ', 2);
        return found;
    }
};

TEST_F(PlayerMetricsTest, OneAttemptWritesItsPrepareStartSeekAndTransferLines) {
    ASSERT_TRUE(player->metrics().enabled());
    load(QUrl::fromLocalFile(movie));
    // Kept now because the next load replaces the session, and lines are looked up by it.
    const QString first = player->metrics().session();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression("^session=[0-9A-F-]{36} delivery=local prepare_ms=\\d+$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    // Started, paused and started again: one playing line.
    player->togglePlayback();
    emit engine->playingChanged();
    player->togglePlayback();
    emit engine->playingChanged();
    player->togglePlayback();
    emit engine->playingChanged();
    // Pending events run before the seek, so the playing line comes ahead of the seek line in the
    // checks below.
    drain();
    // The target is 1.5 s, or 1500 ms, and the engine lands on 1460, so the error is 1460 - 1500 =
    // -40 ms, negative when it lands early.
    player->seek(1.5);
    engine->report(1460);
    const QStringList written = messages(first);
    ASSERT_EQ(written.size(), 3) << lines.join("\n").toStdString();
    EXPECT_TRUE(written[1].startsWith("playing_ms="));
    EXPECT_TRUE(QRegularExpression("^seek_ms=\\d+ target_s=1.5 error_ms=-40.0 completed=true$").match(written[2]).hasMatch())
        << written[2].toStdString();

    // A local file has no transfer count: no line at unload. A stream counts its bytes and stalls.
    qint64 counted = 4096;
    // Set before the local attempt is replaced, so a missing transfer line cannot be put down to a
    // missing counter.
    player->transferredBytes = [&counted]() -> std::optional<qint64> { return counted; };
    load(QUrl::fromLocalFile(movie));
    EXPECT_EQ(messages(first).size(), 3);
    const QString second = player->metrics().session();
    EXPECT_NE(second, first);
    auto stream = player->loadStream(QUrl("https://video.example.test/a.m3u8"));
    ASSERT_TRUE(spinUntil([&] { return engine->current == S::loading; }));
    engine->ready(10000);
    await(std::move(stream));
    const QString third = player->metrics().session();
    player->togglePlayback();
    // One trip into buffering after playback was requested counts as one stall, written at once
    // and again in the closing total.
    engine->become(S::buffering);
    engine->become(S::buffered);
    drain();
    player->unload();
    const QStringList streamed = messages(third);
    // Prepare, stall and total make three lines; playingChanged is not emitted by hand in this
    // attempt, and no playing line is expected.
    ASSERT_EQ(streamed.size(), 3) << lines.join("\n").toStdString();
    EXPECT_TRUE(streamed[0].startsWith("prepare_ms="));
    EXPECT_EQ(streamed[1], "stall=1");
    EXPECT_EQ(streamed[2], "bytes=4096 stalls=1");
    EXPECT_TRUE(lines.last().contains(" delivery=hls "));
    // A stall after the unload writes nothing; nor does unloading again.
    const qsizetype before = lines.size();
    // The engine is made to look as if it were playing, so the unload is what keeps this stall out
    // of the log.
    engine->running = true;
    engine->become(S::buffering);
    drain();
    player->unload();
    EXPECT_EQ(lines.size(), before);
}

} // namespace
