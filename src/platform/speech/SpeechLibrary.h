#pragma once
// The on-device speech library as the voice input sees it: a voice-activity
// detector that streams in fixed steps, a recogniser for short buffers of 16 kHz
// mono samples and a booster that proposes roster names for what was heard.
// Each has a Linux form (WebRTC voice detection, pocketsphinx, our own name
// matcher) and tests put scripted twins in their place.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <exception>
#include <memory>
#include <optional>
#include <span>

namespace speech {

constexpr int sampleRate = 16000;

// A failure of the speech machinery. `message` is a fixed sentence meant for the
// screen; what the library said stays out of it.
class SpeechError : public std::exception {
public:
    explicit SpeechError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// How the detector cuts speech; one fixed value passed with every step.
struct SpeechSegmentation {
    double minSpeechDurationSeconds = 0.15;
    double minSilenceDurationSeconds = 0.6;
    double maxSpeechDurationSeconds = 14.0;
    double speechPaddingSeconds = 0.15;
    double silenceThresholdForSplit = 0.3;
    std::optional<double> negativeThreshold; // none: threshold − offset
    double negativeThresholdOffset = 0.15;
    double minSilenceAtMaxSpeechSeconds = 0.098;
    bool useMaxPossibleSilenceAtMaxSpeech = true;
    bool operator==(const SpeechSegmentation&) const = default;
};

struct VoiceActivityEvent {
    enum class Kind { speechStart, speechEnd };
    Kind kind = Kind::speechStart;
    qint64 sample = 0; // absolute index since the stream began
    bool operator==(const VoiceActivityEvent&) const = default;
};

struct VoiceActivityStep {
    std::optional<VoiceActivityEvent> event;
    double probability = 0;
};

// One stream's detection state; `step` is given exactly `stepSamples` samples
// at a time and reports at most one event.
class VoiceActivityStream {
public:
    static constexpr qsizetype stepSamples = 4096;
    virtual ~VoiceActivityStream() = default;
    // Throws SpeechError.
    virtual VoiceActivityStep step(std::span<const float> samples,
                                   const SpeechSegmentation& segmentation) = 0;
};

class VoiceActivityDetector {
public:
    virtual ~VoiceActivityDetector() = default;
    // A stream at its initial state.
    virtual std::unique_ptr<VoiceActivityStream> makeStream() const = 0;
};

// One recognised piece of text; `start` and `end` count seconds from the first
// sample of the transcribed buffer.
struct TokenTiming {
    QString token;
    int tokenId = 0;
    double start = 0;
    double end = 0;
    double confidence = 0;
    bool operator==(const TokenTiming&) const = default;
};

struct Transcription {
    QString text;
    std::optional<QList<TokenTiming>> tokenTimings;
};

class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    // Transcribes 16 kHz mono samples from a fresh decoder state. Throws SpeechError.
    virtual Transcription transcribe(std::span<const float> samples) = 0;
    // Lets the recogniser favour these words (any case) over the others it knows, from
    // the next transcription on; an empty list favours none. Words it cannot say are
    // left out. Throws SpeechError.
    virtual void weighWords(const QStringList& words) { Q_UNUSED(words); }
};

struct VocabularyReplacement {
    QString original; // the recognised word or words
    std::optional<QString> replacement;
    bool shouldReplace = false;
    bool operator==(const VocabularyReplacement&) const = default;
};

struct RescoringOutput {
    QList<VocabularyReplacement> replacements;
};

class VocabularyBooster {
public:
    virtual ~VocabularyBooster() = default;
    // Throws SpeechError.
    virtual std::optional<RescoringOutput> rescore(const QString& text, const QList<TokenTiming>& tokens,
                                                   std::span<const float> samples) = 0;
};

} // namespace speech
