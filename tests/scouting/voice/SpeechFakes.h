/*
 * Lets a test decide what the detector reports and what the recogniser hears, and read back what
 * both were given. The test and the streams share one DetectorScript, which holds the planned
 * events and also collects the step count and sizes. The recogniser keeps a copy of the buffers it
 * transcribes and builds its answer from them or from their number.
 */
#pragma once
// Scripted stand-ins for the speech library: a detector that reports the events
// a test lists for given steps, a recogniser that records what it was given.
#include "platform/speech/SpeechLibrary.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace voicefx {

using speech::VoiceActivityEvent;

inline VoiceActivityEvent startAt(qint64 sample) {
    return {VoiceActivityEvent::Kind::speechStart, sample};
}
inline VoiceActivityEvent endAt(qint64 sample) {
    return {VoiceActivityEvent::Kind::speechEnd, sample};
}

struct DetectorScript {
    // A map, so a step reports at most one event; a step not listed reports none.
    std::map<qint64, VoiceActivityEvent> events; // by step number, 0 first
    std::optional<qint64> failAtStep;
    qint64 steps = 0;
    std::vector<qsizetype> stepSizes;
};

class ScriptedDetector final : public speech::VoiceActivityDetector {
public:
    explicit ScriptedDetector(std::shared_ptr<DetectorScript> script) : m_script(std::move(script)) {}
    // Streams of one detector share the script, so a second stream would go on with the step
    // numbers of the first.
    std::unique_ptr<speech::VoiceActivityStream> makeStream() const override {
        struct Stream final : speech::VoiceActivityStream {
            std::shared_ptr<DetectorScript> script;
            speech::VoiceActivityStep step(std::span<const float> samples,
                                           const speech::SpeechSegmentation&) override {
                // Counted and recorded before the failure check, so a failing step shows up in
                // steps and stepSizes as well.
                const qint64 n = script->steps++;
                script->stepSizes.push_back(qsizetype(samples.size()));
                // An empty failAtStep equals no number, so by default no step fails.
                if (script->failAtStep == n)
                    throw speech::SpeechError(QStringLiteral("Voice detection failed."));
                speech::VoiceActivityStep result;
                if (auto it = script->events.find(n); it != script->events.end())
                    result.event = it->second;
                return result;
            }
        };
        auto stream = std::make_unique<Stream>();
        stream->script = m_script;
        return stream;
    }

private:
    std::shared_ptr<DetectorScript> m_script;
};

// Answers every buffer with the tokens `answer` gives for it (by default one
// word "w<n>" at 0.5 s into the buffer's speech).
class RecordingRecognizer final : public speech::SpeechRecognizer {
public:
    std::vector<std::vector<float>> buffers;
    // n counts the buffers transcribed so far including this one, so it is 1 for the first.
    std::function<QList<speech::TokenTiming>(const std::vector<float>&, qsizetype n)> answer;
    bool fail = false;
    // Each weighing, with the number of buffers transcribed before it.
    std::vector<std::pair<QStringList, size_t>> weighings;
    bool failWeighing = false;

    void weighWords(const QStringList& words) override {
        if (failWeighing)
            throw speech::SpeechError(QStringLiteral("Speech recognition failed."));
        weighings.emplace_back(words, buffers.size());
    }

    speech::Transcription transcribe(std::span<const float> samples) override {
        // Thrown before the buffer is stored: a failed transcription leaves no trace in buffers.
        if (fail)
            throw speech::SpeechError(QStringLiteral("Speech recognition failed."));
        // Copied, because a span only views the caller's samples and the test reads them later.
        buffers.emplace_back(samples.begin(), samples.end());
        speech::Transcription t;
        if (answer) {
            t.tokenTimings = answer(buffers.back(), qsizetype(buffers.size()));
        } else {
            // The 0.5 s count from the first sample of the buffer, padding included. The leading
            // space marks the start of a word.
            t.tokenTimings =
                QList<speech::TokenTiming>{{QStringLiteral(" w%1").arg(buffers.size()), 1, 0.5, 0.7, 0.9}};
        }
        for (const auto& token : *t.tokenTimings)
            t.text += token.token;
        return t;
    }
};

// Tells padding from speech only when the real samples are not zero, as a zero at the start of the
// speech would be counted too. A buffer of nothing but zeros gives its whole length.
inline qsizetype leadingZeros(const std::vector<float>& buffer) {
    qsizetype n = 0;
    while (n < qsizetype(buffer.size()) && buffer[size_t(n)] == 0.0f)
        ++n;
    return n;
}

} // namespace voicefx
