#pragma once
// The review-copy maker of this platform: ffprobe measures the camera files and one
// ffmpeg run joins them back to back, each fitted upright and centred into the frame
// of the first, as an MPEG-4 file with its header at the front. Both programs are
// started with argument lists; every input is a "file:" path limited to the file
// protocol and to movie containers, so a picked name can neither act as an option
// nor pull other files in through a playlist.
#include "video/ReviewCopyMaking.h"

#include <QSize>
#include <QStringList>
#include <map>
#include <optional>

class FfmpegReviewCopyMaker : public ReviewCopyMaking {
public:
    // What ffprobe tells of one source.
    struct Probe {
        double duration = 0;
        bool hasVideo = false;
        bool hasAudio = false;
        QSize size;         // as stored
        int rotation = 0;   // degrees, as the file asks it shown
        double frameRate = 0;
        bool operator==(const Probe&) const = default;
        QSize uprightSize() const { return rotation % 180 == 0 ? size : size.transposed(); }
    };

    static constexpr auto formatWhitelist = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mpegts,avi";

    QString ffmpeg = QStringLiteral("ffmpeg");
    QString ffprobe = QStringLiteral("ffprobe");

    QCoro::Task<Estimate> inspect(QList<QString> files, ReviewCopyQuality quality, CancellationToken cancel) override;
    QCoro::Task<Copy> makeCopy(QList<QString> files, ReviewCopyQuality quality, QString destination, Progress progress,
                               CancellationToken cancel) override;

    // Pure parts, tested on their own.
    static std::optional<Probe> parseProbe(const QByteArray& json);
    static QSize renderSize(ReviewCopyQuality quality, const Probe& first);
    // The first source's rate, capped at 60, rounded; 30 when it reports none.
    static int frameRate(const Probe& first);
    static QStringList inputArguments(const QString& file);
    static QStringList exportArguments(const QList<QString>& files, const QList<Probe>& probes, QSize render, int fps,
                                       const QString& destination);

    // What ffprobe tells of one file; a file unchanged since it was last asked (same size,
    // modification time and inode) is not asked again, so an import's check and its
    // export measure each file once.
    QCoro::Task<Probe> probe(QString file, CancellationToken cancel) const;

private:
    QCoro::Task<Probe> ask(QString file, CancellationToken cancel) const;
    struct Measured {
        qint64 size = 0;
        qint64 modified = 0;
        quint64 inode = 0;
        Probe probe;
    };
    mutable std::map<QString, Measured> m_measured;
};
