/*
 * Follows speech through three states: none, a candidate not yet confirmed, and open speech. Each
 * step first walks its frames to note voiced positions and the silences inside open speech, then
 * moves between states on the share of voiced frames, and last checks whether open speech has
 * grown too long. Events go through a queue, since one step can produce two but returns one. Steps
 * must come in order, because positions and unfinished silences carry over.
 */
#include "platform/speech/SpeechSegmenter.h"

#include <algorithm>
#include <cmath>

namespace speech {

namespace {

qint64 segmenterSamples(double seconds) {
    return static_cast<qint64>(std::llround(seconds * sampleRate));
}

// Once an utterance ends the chunker keeps one second before the detector's
// position; a cut must not start the next utterance further back than that.
constexpr qint64 segmenterReach = sampleRate;

} // namespace

VoiceActivityStep SpeechSegmenter::step(const QList<Frame>& frames, qint64 stepEnd,
                                        const SpeechSegmentation& s) {
    // By default 0.5 - 0.15 = 0.35. A share between the two limits neither starts speech nor
    // counts against it, so the state doesn't flicker.
    const double negative = s.negativeThreshold.value_or(threshold - s.negativeThresholdOffset);
    const qint64 pad = segmenterSamples(s.speechPaddingSeconds);

    qint64 voiced = 0;
    std::optional<qint64> firstVoiced;
    for (const Frame& f : frames) {
        if (f.voiced) {
            ++voiced;
            if (!firstVoiced)
                firstVoiced = f.start;
            m_lastVoicedEnd = f.start + frameSamples;
        }
        if (!m_triggered)
            continue;
        // Frames below the split threshold: with yes/no decisions, the unvoiced ones.
        const bool quiet = (f.voiced ? 1.0 : 0.0) < s.silenceThresholdForSplit;
        if (quiet && !m_runStart) {
            m_runStart = f.start;
        } else if (!quiet && m_runStart) {
            // 0.098 s is 1,568 samples, so ten quiet frames (1,600) are enough and nine are not.
            // Only silences that voice has ended are recorded.
            if (f.start - *m_runStart >= segmenterSamples(s.minSilenceAtMaxSpeechSeconds))
                m_splits.append({*m_runStart, f.start});
            m_runStart.reset();
        }
    }
    const double probability = frames.isEmpty() ? 0.0 : double(voiced) / double(frames.size());

    if (!m_triggered) {
        if (probability >= threshold && !m_candidate)
            m_candidate = firstVoiced.value_or(stepEnd - VoiceActivityStream::stepSamples);
        if (m_candidate && probability < negative) {
            m_candidate.reset();
            m_candidateVoiced = 0;
        } else if (m_candidate) {
            m_candidateVoiced += voiced * frameSamples;
            // 0.15 s is 2,400 samples, or 15 voiced frames: a step with 13 of 25 voiced opens a
            // candidate but leaves it to the next step to confirm.
            if (m_candidateVoiced >= segmenterSamples(s.minSpeechDurationSeconds)) {
                m_triggered = true;
                m_speechStart = std::max<qint64>(0, *m_candidate - pad);
                m_candidate.reset();
                m_candidateVoiced = 0;
                m_silenceStart.reset();
                m_runStart.reset();
                m_splits.clear();
                m_queued.push_back({VoiceActivityEvent::Kind::speechStart, m_speechStart});
            }
        }
    } else if (probability >= threshold) {
        m_silenceStart.reset();
    } else if (probability < negative) {
        // After a cut the new speech can start later than the last voiced frame, and its silence
        // must not begin before it does.
        if (!m_silenceStart)
            m_silenceStart = std::max(m_lastVoicedEnd, m_speechStart);
        // 0.6 s is 9,600 samples. Silence from 20,000 is too short at step end 28,672 but long
        // enough at 32,768; the speech then ends at 22,400, padding included.
        if (stepEnd - *m_silenceStart >= segmenterSamples(s.minSilenceDurationSeconds)) {
            m_queued.push_back(
                {VoiceActivityEvent::Kind::speechEnd, std::min(*m_silenceStart + pad, stepEnd)});
            m_triggered = false;
            m_silenceStart.reset();
            m_runStart.reset();
            m_splits.clear();
        }
    }
    if (m_triggered && stepEnd - m_speechStart >= segmenterSamples(s.maxSpeechDurationSeconds))
        cutLongSpeech(stepEnd, s);

    VoiceActivityStep result{std::nullopt, probability};
    if (!m_queued.empty()) {
        result.event = m_queued.front();
        m_queued.pop_front();
    }
    return result;
}

void SpeechSegmenter::cutLongSpeech(qint64 stepEnd, const SpeechSegmentation& s) {
    std::optional<Silence> cut;
    for (const Silence& silence : m_splits) {
        // Cuts further back than the chunker's one second are passed over.
        if (silence.start <= m_speechStart || silence.end < stepEnd - segmenterReach)
            continue;
        // Takes the longest silence, the earlier one on a tie; with the flag off, the latest one
        // wins.
        if (!cut || !s.useMaxPossibleSilenceAtMaxSpeech ||
            silence.end - silence.start > cut->end - cut->start)
            cut = silence;
    }
    // Without a usable silence both events fall on the step's end, so no sample is lost between
    // the two utterances.
    const Silence at = cut.value_or(Silence{stepEnd, stepEnd});
    m_queued.push_back({VoiceActivityEvent::Kind::speechEnd, at.start});
    m_queued.push_back({VoiceActivityEvent::Kind::speechStart, at.end});
    // The speech stays open, and its length is now counted from the cut.
    m_speechStart = at.end;
    m_silenceStart.reset();
    m_runStart.reset();
    m_splits.clear();
}

} // namespace speech
