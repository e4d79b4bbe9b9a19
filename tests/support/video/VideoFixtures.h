#pragma once
// Small movie files made at test time with ffmpeg's generated sources (lavfi).
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct VideoFixture {
    int width = 320;
    int height = 240;
    double seconds = 1;
    int rate = 30;
    bool audio = true;
    int rotation = 0; // stored display rotation, as a phone writes it
};

// Writes the fixture as an MPEG-4 file; false when ffmpeg is missing or fails.
inline bool makeVideo(const QString& path, const VideoFixture& f) {
    const QString duration = QString::number(f.seconds);
    QStringList args{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4")
                         .arg(f.width).arg(f.height).arg(f.rate).arg(duration)};
    if (f.audio)
        args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(duration);
    args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    if (f.audio)
        args << "-c:a" << "aac";
    const QString encoded = f.rotation ? path + QStringLiteral(".plain.mp4") : path;
    args << "-shortest" << "file:" + encoded;
    if (QProcess::execute("ffmpeg", args) != 0)
        return false;
    if (!f.rotation)
        return true;
    // The rotation goes in as the track's display matrix, as a phone writes it.
    const bool ok = QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", "file:" + encoded, "-c",
                                                 "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(f.rotation),
                                                 "file:" + path}) == 0;
    QFile::remove(encoded);
    return ok;
}

// Audio only: a movie without a picture.
inline bool makeAudioOnly(const QString& path, double seconds = 1) {
    return QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        QStringLiteral("sine=duration=%1").arg(seconds), "-c:a", "aac",
                                        "file:" + path}) == 0;
}

// What ffprobe reports of a file, as JSON.
inline QByteArray probeJson(const QString& path) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries",
                            "format=duration:stream=codec_type,width,height,avg_frame_rate", "-of", "json",
                            "file:" + path});
    probe.waitForFinished(30000);
    return probe.readAllStandardOutput();
}

} // namespace testsupport
