#pragma once
#include "platform/speech/SpeechLibrary.h"
#include "scouting/voice/SpokenWords.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// Groups a recogniser's token timings into words: a token that begins with the
// word mark (U+2581) or a space starts a word, any other continues the open one.
QList<HeardWord> heardWordsFromTokenTimings(const QList<speech::TokenTiming>& tokens);

// Cuts one listening session's 16 kHz stream into utterances and transcribes
// each. Not thread-safe: one caller at a time, in capture order (the
// transcriber feeds it from its speech worker).
class SpeechChunker {
public:
    static constexpr qsizetype detectionStep = speech::VoiceActivityStream::stepSamples;
    static constexpr qint64 preRoll = 16000;
    static constexpr qint64 longestUtterance = 224000;
    static constexpr qint64 shortestUtterance = 4000;
    static constexpr qint64 shortestBuffer = 16000;

    static const speech::SpeechSegmentation& segmentation();

    SpeechChunker(std::shared_ptr<speech::SpeechRecognizer> asr,
                  std::shared_ptr<const speech::VoiceActivityDetector> vad,
                  std::shared_ptr<speech::VocabularyBooster> boosting);

    // The words of every utterance this call closed, in order. Throws
    // speech::SpeechError; the chunker is not used again after that.
    QList<SpokenWord> feed(std::span<const float> samples);

    // From now on an utterance that does not read as a Rally Call (soundsLikeRallyCall
    // with `names`) gives no words: for a recogniser that hears another language than
    // the scout speaks.
    void keepOnlyRallyCalls(QStringList names);

    // Read-only views of the state, for checks.
    qint64 audioStart() const { return m_audioStart; }
    qint64 retainedSamples() const { return qint64(m_audio.size()); }
    qint64 pendingSamples() const { return qint64(m_audio.size()) - (m_processed - m_audioStart); }
    qint64 processed() const { return m_processed; }
    std::optional<qint64> speechStart() const { return m_speechStart; }

private:
    QList<SpokenWord> emitUtterance(qint64 from, qint64 to);

    std::shared_ptr<speech::SpeechRecognizer> m_asr;
    std::shared_ptr<const speech::VoiceActivityDetector> m_vad;
    std::shared_ptr<speech::VocabularyBooster> m_boosting;
    std::unique_ptr<speech::VoiceActivityStream> m_state;
    // Retained audio; the pending samples are its tail from `m_processed` on.
    std::vector<float> m_audio;
    qint64 m_audioStart = 0;
    qint64 m_processed = 0;
    std::optional<qint64> m_speechStart;
    std::optional<QStringList> m_callNames; // set: only Rally Calls are kept
};
