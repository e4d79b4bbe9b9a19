#pragma once
// Several camera files played as one video: the files back to back, each for its whole
// length, on one timeline. A file without a picture leaves a gap of its length; the
// turn of the first file's picture stands for the whole video. Nothing is copied: the
// player reads the files themselves.
#include <QList>
#include <QSize>
#include <QUrl>

struct CompositeSource {
    struct Segment {
        QUrl url;
        qint64 durationMs = 0;
        bool hasVideo = false;
        bool hasAudio = false;
        bool operator==(const Segment&) const = default;
    };
    QList<Segment> segments;
    // The first picture's upright size (empty when the first file has none).
    QSize uprightSize;
    bool operator==(const CompositeSource&) const = default;

    qint64 durationMs() const;
    bool hasVideo() const;
    // Where segment `index` starts on the timeline.
    qint64 startOf(qsizetype index) const;
    // The segment that plays at `ms` and the offset into it; past the end, the last
    // segment at its end. Zero-length segments are never chosen.
    struct Place {
        qsizetype index = -1;
        qint64 offsetMs = 0;
        bool operator==(const Place&) const = default;
    };
    Place locate(qint64 ms) const;
};
