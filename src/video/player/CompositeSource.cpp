/*
 * Adds up segment lengths to turn a time on the whole timeline into a segment and offset, and a
 * segment into its start; a negative length counts as 0 in each sum.
 */
#include "video/player/CompositeSource.h"

#include <algorithm>

qint64 CompositeSource::durationMs() const {
    qint64 total = 0;
    for (const Segment& segment : segments)
        total += std::max<qint64>(segment.durationMs, 0);
    return total;
}

bool CompositeSource::hasVideo() const {
    return std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return s.hasVideo; });
}

qint64 CompositeSource::startOf(qsizetype index) const {
    qint64 start = 0;
    for (qsizetype i = 0; i < index && i < segments.size(); ++i)
        start += std::max<qint64>(segments[i].durationMs, 0);
    return start;
}

// Lengths 1000, 0, 2000: a time of 1000 gives {2, 0}, as a boundary belongs to the file that
// follows, and 5000 gives {2, 2000}. With no length at all, index stays -1.
CompositeSource::Place CompositeSource::locate(qint64 ms) const {
    Place last;
    qint64 start = 0;
    const qint64 target = std::max<qint64>(ms, 0);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const qint64 length = std::max<qint64>(segments[i].durationMs, 0);
        if (length == 0)
            continue;
        if (target < start + length)
            return Place{i, target - start};
        last = Place{i, length};
        start += length;
    }
    return last;
}
