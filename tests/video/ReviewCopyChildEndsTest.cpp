// The media tools a review copy runs end with the program that started them, also when
// that program is killed outright: a stand-in ffmpeg that would run for minutes is started
// the way the maker starts the real one, and its parent gets SIGKILL.
#include "support/Await.h"
#include "support/video/KilledReviewCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using testsupport::childProcessGone;
using testsupport::spinUntil;
using testsupport::writeChildScript;
using testsupport::writtenPid;

TEST(ReviewCopyChild, EndsWhenItsProgramIsKilled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("ffmpeg.pid"));
    ASSERT_TRUE(writeChildScript(dir.filePath(QStringLiteral("ffprobe")),
                                 R"(echo '{"format":{"duration":"120.0"},"streams":[{"codec_type":"video","width":1280,)"
                                 R"("height":720,"avg_frame_rate":"30/1"}]}'
)"));
    // Writes its pid once running, then stays that process for ten minutes.
    ASSERT_TRUE(writeChildScript(dir.filePath(QStringLiteral("ffmpeg")),
                                 "echo $$ > '" + QFile::encodeName(pidFile) + ".part'\nmv '" +
                                     QFile::encodeName(pidFile) + ".part' '" + QFile::encodeName(pidFile) +
                                     "'\nexec sleep 600\n"));
    QFile source(dir.filePath(QStringLiteral("match.mp4")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.close();

    QProcess parent;
    parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parent.start(QStringLiteral(BC_REVIEW_COPY_PARENT_PATH),
                 {dir.filePath(QStringLiteral("ffprobe")), dir.filePath(QStringLiteral("ffmpeg")), source.fileName(),
                  dir.filePath(QStringLiteral("copy/review-copy.mp4"))});
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(pidFile) || parent.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(QFile::exists(pidFile)) << "the stand-in ffmpeg never started";
    const qint64 child = writtenPid(pidFile);
    ASSERT_GT(child, 0);
    ASSERT_FALSE(childProcessGone(child));

    parent.kill();
    ASSERT_TRUE(spinUntil([&] { return parent.state() == QProcess::NotRunning; }));
    const bool ended = spinUntil([&] { return childProcessGone(child); });
    if (!ended)
        ::kill(pid_t(child), SIGKILL);
    EXPECT_TRUE(ended) << "ffmpeg kept running after its program was killed";
}
