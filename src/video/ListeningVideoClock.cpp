/*
 * Keeps samples sorted by audio time and maps a time to the video by extrapolating from one
 * sample: its video position plus its rate times the audio time passed since, less leadMs.
 * timedWords runs each word through the same mapping, so without samples the words carry no time.
 */
#include "video/ListeningVideoClock.h"

#include <cmath>
#include <limits>

void ListeningVideoClock::record(qint64 audioTimeMs, qint64 videoTimeMs, double rate) {
    qsizetype at = samples.size();
    while (at > 0 && audioTimeMs < samples[at - 1].audioTimeMs)
        --at;
    samples.insert(at, Sample{audioTimeMs, videoTimeMs, rate});
}

std::optional<qint64> ListeningVideoClock::videoTimeMs(qint64 atAudioTimeMs) const {
    if (samples.isEmpty())
        return std::nullopt;
    const Sample* reference = &samples.front();
    // Scanning from the end picks the last recorded of several samples with equal times. A time
    // before the first sample keeps the first one, and elapsed is then negative.
    for (qsizetype i = samples.size(); i-- > 0;) {
        if (samples[i].audioTimeMs <= atAudioTimeMs) {
            reference = &samples[i];
            break;
        }
    }
    // In double: one session's milliseconds stay far inside the exact range, and
    // hostile values saturate instead of overflowing.
    const double elapsed = double(atAudioTimeMs) - double(reference->audioTimeMs);
    // A sample at audio 10000, video 50000 and rate 1.5, asked for 12000, gives an offset of 3000
    // and t = 52000 after the lead.
    const double offset = std::round(reference->rate * elapsed);
    const double t = double(reference->videoTimeMs) + (std::isfinite(offset) ? offset : 0.0) - double(leadMs);
    if (!(t > 0))
        return 0;
    // Just below the qint64 maximum of about 9.223e18, since casting a larger double would be
    // undefined.
    if (t >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(t);
}

QList<TimedWord> ListeningVideoClock::timedWords(const QList<SpokenWord>& words) const {
    QList<TimedWord> timed;
    timed.reserve(words.size());
    for (const SpokenWord& w : words)
        timed.append(TimedWord{w.text, videoTimeMs(w.audioTimeMs)});
    return timed;
}
