/*
 * Measures video files with one child program and joins them into a single MP4 with another. Both
 * entry points go through probe, which remembers results by path, and makeCopy takes frame size
 * and rate from the first file. The export goes to a partial name and reaches the destination only
 * after it has succeeded. The cancellation token is handed down to run, which kills the child and
 * reports the cancellation instead of a tool failure.
 */
#include "video/FfmpegReviewCopyMaker.h"

#include <sys/stat.h>

#include "base/JsonFiles.h"
#include "base/async/SignalOrCancellation.h"
#include "platform/ChildProcess.h"
#include "platform/PlatformError.h"
#include "video/ReviewCopyError.h"

#include <QCoro/QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Reads a rate written as a fraction or a plain number: "30000/1001" gives about 29.97 and "25"
// gives 25. "0/0" and unreadable text give 0, which parseProbe takes as no rate.
double rationalValue(const QString& text) {
    const QStringList parts = text.split(u'/');
    bool ok = false;
    const double numerator = parts.value(0).toDouble(&ok);
    if (!ok)
        return 0;
    if (parts.size() < 2)
        return numerator;
    const double denominator = parts.value(1).toDouble(&ok);
    return ok && denominator != 0 ? numerator / denominator : 0;
}

// Fixed notation keeps exponents out of the filter text: 12.5 becomes "12.500000".
QString decimal(double value) {
    return QString::number(value, 'f', 6);
}

// Runs a program to its end; kills it when cancelled. Returns stdout, or throws.
QCoro::Task<QByteArray> run(QString program, QStringList arguments, CancellationToken cancel,
                            std::function<void(const QByteArray&)> onOutput = {}) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    childProcess::endWithParent(*process);
    QByteArray output;
    QProcess* raw = process.get();
    // With a callback the chunks go only to it; without one they are gathered for the return
    // value.
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [raw, &output, onOutput] {
        const QByteArray chunk = raw->readAllStandardOutput();
        if (onOutput)
            onOutput(chunk);
        else
            output += chunk;
    });
    // Declared after the process, so on leaving the registration is destroyed before the object
    // its callback points at.
    const CancellationRegistration stop = cancel.onCancel([raw] { raw->kill(); });
    process->start();
    // A program that cannot start never finishes: it fails here instead of waiting forever.
    // Not qCoro(): its slot takes the private signal's tag by reference, and Qt passes that
    // tag as a null pointer. A cancellation kills the program, which changes its state.
    while (raw->state() == QProcess::Starting)
        co_await SignalOrCancellation(raw, &QProcess::stateChanged, CancellationToken());
    if (raw->state() == QProcess::NotRunning && raw->error() == QProcess::FailedToStart)
        throw PlatformError(QStringLiteral("ffmpeg"), -1, QStringLiteral("The media tool could not start."));
    co_await qCoro(raw).waitForFinished(-1);
    // Checked before the exit status: a killed program also counts as a crash, and in the other
    // order a cancellation would be reported as a failed tool.
    cancel.throwIfCancelled();
    // Code -1 means the program never started and -2 that it ended abnormally; the error after
    // this one carries the program's own exit code.
    if (raw->exitStatus() != QProcess::NormalExit || raw->error() == QProcess::FailedToStart)
        throw PlatformError(QStringLiteral("ffmpeg"), raw->error() == QProcess::FailedToStart ? -1 : -2,
                            QStringLiteral("The media tool stopped."));
    if (raw->exitCode() != 0)
        throw PlatformError(QStringLiteral("ffmpeg"), raw->exitCode(), QStringLiteral("The media tool failed."));
    output += raw->readAllStandardOutput();
    co_return output;
}

} // namespace

// Options apply to the input that follows them, so the whitelists stand before -i and each file of
// an export brings its own set.
QStringList FfmpegReviewCopyMaker::inputArguments(const QString& file) {
    return {QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-format_whitelist"),
            QString::fromLatin1(formatWhitelist), QStringLiteral("-i"),
            QStringLiteral("file:") + QFileInfo(file).absoluteFilePath()};
}

// Only unparsable text or a document that is no object gives nullopt. Missing fields become zero
// or false, so a caller has to check the duration itself, as ask does.
std::optional<FfmpegReviewCopyMaker::Probe> FfmpegReviewCopyMaker::parseProbe(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    Probe probe;
    // ffprobe writes the duration as a JSON string, so it is read as text first; a missing or
    // unreadable one becomes 0.
    probe.duration = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("audio")) {
            probe.hasAudio = true;
        } else if (type == QLatin1String("video") && !probe.hasVideo &&
                   stream.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() == 0) {
            // The first real video stream counts. Cover art is also listed as video but marked
            // attached_pic, and is passed over.
            probe.hasVideo = true;
            probe.size = QSize(stream.value(QStringLiteral("width")).toInt(), stream.value(QStringLiteral("height")).toInt());
            // The average rate is preferred; r_frame_rate stands in when the average is missing or
            // "0/0".
            double rate = rationalValue(stream.value(QStringLiteral("avg_frame_rate")).toString());
            if (rate <= 0)
                rate = rationalValue(stream.value(QStringLiteral("r_frame_rate")).toString());
            probe.frameRate = rate;
            // Rotation may come as a stream tag or as side data. Side data is read second and
            // wins.
            int rotation = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("rotate")).toString().toInt();
            for (const QJsonValue& side : stream.value(QStringLiteral("side_data_list")).toArray())
                if (side.toObject().contains(QStringLiteral("rotation")))
                    rotation = side.toObject().value(QStringLiteral("rotation")).toInt();
            // Brings negative and repeated turns into 0 to 359: -90 % 360 is -90, plus 360 is 270.
            probe.rotation = ((rotation % 360) + 360) % 360;
        }
    }
    if (!std::isfinite(probe.duration))
        probe.duration = 0;
    return probe;
}

// Judges the first file as it is shown, not as stored: 1920x1080 with rotation 90 is upright
// 1080x1920, so the frame is turned to portrait. A square or unknown size stays landscape.
QSize FfmpegReviewCopyMaker::renderSize(ReviewCopyQuality quality, const Probe& first) {
    const QSize upright = first.uprightSize();
    const QSize landscape = reviewCopyQuality::landscapeSize(quality);
    return std::abs(upright.height()) > std::abs(upright.width()) ? landscape.transposed() : landscape;
}

int FfmpegReviewCopyMaker::frameRate(const Probe& first) {
    // Negated so that NaN takes the default as well. For real rates, 29.97 gives 30, 120 gives 60
    // and 0.2 gives 1.
    if (!(first.frameRate > 0))
        return 30;
    // A rate below one frame a second (a time-lapse) rounds to none, which the export cannot use.
    return int(std::clamp(std::lround(std::min(first.frameRate, 60.0)), 1L, 60L));
}

// Builds the whole argument list of one joining run. files and probes must run in parallel,
// because probes[i] decides how file i gets its sound, and there must be at least one file.
QStringList FfmpegReviewCopyMaker::exportArguments(const QList<QString>& files, const QList<Probe>& probes,
                                                   QSize render, int fps, const QString& destination) {
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"), QStringLiteral("-y")};
    for (const QString& file : files)
        arguments << inputArguments(file);
    const QString w = QString::number(render.width());
    const QString h = QString::number(render.height());
    QStringList graph;
    QString joined;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString n = QString::number(i);
        // Fits the picture without distortion and fills the rest with centred bars: 1440x1080 in a
        // 1280x720 frame becomes 960x720 with 160 pixels on each side. concat needs video parts of
        // equal size, so each source goes through the same chain.
        graph << QStringLiteral("[%1:v:0]scale=%2:%3:force_original_aspect_ratio=decrease,pad=%2:%3:(ow-iw)/2:(oh-ih)/2,"
                                "setsar=1,fps=%4,format=yuv420p[v%1]")
                     .arg(n, w, h, QString::number(fps));
        // concat with a=1 expects sound from each part, so a source without any gets generated
        // silence. That silence has no end of its own and is cut to the measured duration.
        if (probes[i].hasAudio)
            graph << QStringLiteral("[%1:a:0]aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a%1]").arg(n);
        else
            graph << QStringLiteral("anullsrc=channel_layout=stereo:sample_rate=48000,atrim=duration=%2[a%1]")
                         .arg(n, decimal(probes[i].duration));
        joined += QStringLiteral("[v%1][a%1]").arg(n);
    }
    // Two files give "[v0][a0][v1][a1]concat=n=2:v=1:a=1[v][a]"; the order of the pairs is the
    // order of play.
    graph << joined + QStringLiteral("concat=n=%1:v=1:a=1[v][a]").arg(files.size());
    // Progress lines go to standard output, where makeCopy reads them, while the movie goes to a
    // file. The format is named, so it doesn't depend on the ending of the destination.
    arguments << QStringLiteral("-filter_complex") << graph.join(u';') << QStringLiteral("-map")
              << QStringLiteral("[v]") << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-c:v")
              << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("veryfast")
              << QStringLiteral("-crf") << QStringLiteral("23") << QStringLiteral("-c:a") << QStringLiteral("aac")
              << QStringLiteral("-b:a") << QStringLiteral("128k") << QStringLiteral("-movflags")
              << QStringLiteral("+faststart") << QStringLiteral("-progress") << QStringLiteral("pipe:1")
              << QStringLiteral("-nostats") << QStringLiteral("-f") << QStringLiteral("mp4")
              << QStringLiteral("file:") + QFileInfo(destination).absoluteFilePath();
    return arguments;
}

QCoro::Task<FfmpegReviewCopyMaker::Probe> FfmpegReviewCopyMaker::probe(QString file, CancellationToken cancel) const {
    const auto stamp = [](const QString& path) -> std::optional<Measured> {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return std::nullopt;
        Measured measured;
        measured.size = qint64(info.st_size);
        // One count of nanoseconds, so two changes within the same second still differ: 5 s and 20
        // ns give 5000000020.
        measured.modified = qint64(info.st_mtim.tv_sec) * 1000000000LL + qint64(info.st_mtim.tv_nsec);
        measured.inode = quint64(info.st_ino);
        return measured;
    };
    // Stamped before measuring: if the file changes while ffprobe reads it, the entry holds the
    // old stamp and the next call measures again.
    const std::optional<Measured> before = stamp(file);
    if (before) {
        const auto known = m_measured.find(file);
        if (known != m_measured.end() && known->second.size == before->size &&
            known->second.modified == before->modified && known->second.inode == before->inode)
            co_return known->second.probe;
    }
    const Probe measured = co_await ask(file, cancel);
    // A file that could not be stamped is measured but not remembered. A failed measurement throws
    // above, so failures are not kept either.
    if (before) {
        Measured entry = *before;
        entry.probe = measured;
        m_measured[file] = entry;
    }
    co_return measured;
}

// Apart from cancellation, each failure of the tool, invalid JSON and a duration that isn't
// positive end as one unreadable error that names the file.
QCoro::Task<FfmpegReviewCopyMaker::Probe> FfmpegReviewCopyMaker::ask(QString file, CancellationToken cancel) const {
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("format=duration:stream=codec_type,width,height,avg_frame_rate,r_frame_rate:"
                                         "stream_tags=rotate:stream_side_data=rotation:stream_disposition=attached_pic"),
                          QStringLiteral("-of"), QStringLiteral("json")};
    arguments << inputArguments(file);
    const QString name = QFileInfo(file).fileName();
    QByteArray output;
    bool failed = false;
    try {
        output = co_await run(ffprobe, arguments, cancel);
    } catch (const CancelledError&) {
        // Cancellation keeps its type; the handler below would turn it into an unreadable file.
        throw;
    } catch (...) {
        failed = true;
    }
    const auto probe = failed ? std::nullopt : parseProbe(output);
    if (!probe || !(probe->duration > 0))
        throw ReviewCopyError::unreadable(name);
    co_return *probe;
}

QCoro::Task<ReviewCopyMaking::Estimate> FfmpegReviewCopyMaker::inspect(QList<QString> files, ReviewCopyQuality quality,
                                                                       CancellationToken cancel) {
    double total = 0;
    for (const QString& file : files) {
        const Probe measured = co_await probe(file, cancel);
        total += measured.duration;
    }
    // Seconds times the quality's byte rate: 90 seconds at 500000 bytes a second give 45000000. An
    // empty list gives zeros.
    const double bytes = total * double(reviewCopyQuality::bytesPerSecond(quality));
    co_return Estimate{qint64(std::llround(bytes)), total};
}

QCoro::Task<ReviewCopyMaking::Copy> FfmpegReviewCopyMaker::makeCopy(QList<QString> files, ReviewCopyQuality quality,
                                                                    QString destination, Progress progress,
                                                                    CancellationToken cancel) {
    // The first probe sets frame and rate further down, so an empty list has to stop here.
    if (files.isEmpty())
        throw ReviewCopyError::exportFailed(std::nullopt);
    // All sources are measured and checked before anything on disk is touched, so one without
    // video leaves an existing copy as it was.
    QList<Probe> probes;
    double total = 0;
    for (const QString& file : files) {
        const Probe measured = co_await probe(file, cancel);
        if (!measured.hasVideo)
            throw ReviewCopyError::noVideo(QFileInfo(file).fileName());
        probes << measured;
        total += measured.duration;
    }
    const QSize render = renderSize(quality, probes.front());
    const int fps = frameRate(probes.front());
    const QString folder = QFileInfo(destination).absolutePath();
    bool made = true;
    try {
        makeFolders(folder);
    } catch (const FileError&) {
        made = false;
    }
    if (!made)
        throw PlatformError(QStringLiteral("POSIX"), 13, QStringLiteral("The folder can't be created."));
    // ffmpeg writes the copy under a name no reader takes; a killed run leaves only that.
    const QString partial = partialPath(destination);
    // An earlier copy goes before the export starts, so it can't be taken for the result of a run
    // that failed.
    QFile::remove(destination);
    QFile::remove(partial);

    const QStringList arguments = exportArguments(files, probes, render, fps, partial);
    // A chunk can end in the middle of a line, and the rest waits here for the next one. The
    // buffer is shared because the callback gets copied and the copies must add to the same bytes.
    auto pending = std::make_shared<QByteArray>();
    const auto onOutput = [pending, progress, total](const QByteArray& chunk) {
        *pending += chunk;
        qsizetype end;
        while ((end = pending->indexOf('\n')) >= 0) {
            const QByteArray line = pending->left(end).trimmed();
            pending->remove(0, end + 1);
            // The value counts microseconds of finished output, and 12 is the length of the key
            // with its equals sign. With a total of 90 seconds, 45000000 is 45 seconds and reports
            // 0.5.
            if (line.startsWith("out_time_us=") && total > 0 && progress) {
                const double seconds = line.mid(12).toDouble() / 1e6;
                progress(std::clamp(seconds / total, 0.0, 1.0));
            }
        }
    };
    std::exception_ptr failure;
    try {
        co_await run(ffmpeg, arguments, cancel, onOutput);
    } catch (...) {
        failure = std::current_exception();
    }
    // The partial file goes in either case. A cancellation is passed on unchanged, other failures
    // become an export error carrying their code.
    if (failure) {
        QFile::remove(partial);
        if (isCancellation(failure))
            std::rethrow_exception(failure);
        throw ReviewCopyError::exportFailed(ReviewCopyError::code(failure));
    }
    // An exit code of zero alone doesn't prove that a file was written.
    if (!QFileInfo(partial).isFile())
        throw PlatformError(QStringLiteral("POSIX"), 2, QStringLiteral("The review copy is missing."));
    // Only a finished file is handed on to the destination name. If that fails both names are
    // cleared, so no half result stays behind.
    bool placed = true;
    try {
        replaceWithWrittenFile(partial, destination);
    } catch (const FileError&) {
        placed = false;
    }
    if (!placed) {
        QFile::remove(partial);
        QFile::remove(destination);
        // An input/output error of the disk the copy is on.
        throw ReviewCopyError::exportFailed(ReviewCopyError::code(std::make_exception_ptr(
            PlatformError(QStringLiteral("POSIX"), 5, QStringLiteral("The review copy couldn't be saved.")))));
    }
    // The last progress line may stop short of the measured total, so the end is reported here,
    // once the copy is in place.
    if (progress)
        progress(1.0);
    const QFileInfo written(destination);
    co_return Copy{written.size(), total, reviewCopyQuality::resolutionLabel(quality)};
}
