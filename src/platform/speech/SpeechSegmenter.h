#pragma once
#include "platform/speech/SpeechLibrary.h"

#include <QList>

#include <deque>

namespace speech {

// Turns per-frame voice decisions into speech start and end events at absolute
// sample indices. Decisions are made once per detection step on the share of
// voiced frames in it; positions come from the frames themselves. Pure: the
// frame classifier lives elsewhere.
class SpeechSegmenter {
public:
    static constexpr qsizetype frameSamples = 160; // 10 ms
    static constexpr double threshold = 0.5;

    struct Frame {
        qint64 start = 0; // absolute index of the frame's first sample
        bool voiced = false;
    };

    // Frames completed during one step ending at `stepEnd` (absolute index of the
    // sample after the step). Returns the step's probability and at most one event;
    // a second event due in the same step comes with the next one.
    VoiceActivityStep step(const QList<Frame>& frames, qint64 stepEnd, const SpeechSegmentation& s);

private:
    struct Silence {
        qint64 start = 0;
        qint64 end = 0;
    };
    void cutLongSpeech(qint64 stepEnd, const SpeechSegmentation& s);

    bool m_triggered = false;
    std::optional<qint64> m_candidate;    // first voiced sample of speech not yet confirmed
    qint64 m_candidateVoiced = 0;         // voiced samples since the candidate began
    qint64 m_speechStart = 0;             // padded start of the open speech
    std::optional<qint64> m_silenceStart; // where the silence that may end the speech began
    qint64 m_lastVoicedEnd = 0;
    std::optional<qint64> m_runStart; // running silence inside speech
    QList<Silence> m_splits;          // silences inside speech long enough to cut at
    std::deque<VoiceActivityEvent> m_queued;
};

} // namespace speech
