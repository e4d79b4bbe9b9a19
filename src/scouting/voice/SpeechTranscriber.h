#pragma once
#include "scouting/voice/SpokenWords.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

// Capture and recognition as the voice input drives it. Every call is made on
// the main thread and every handler is called there. Failures are thrown as
// speech::SpeechError, whose message is a fixed sentence for the screen.
class SpeechTranscriber {
public:
    using Progress = std::function<void(double)>;
    using WordsHandler = std::function<void(QList<SpokenWord>)>;
    using ErrorHandler = std::function<void(QString)>;

    virtual ~SpeechTranscriber() = default;

    // Makes the models ready; `progress` gets rising fractions from 0 to 1.
    virtual QCoro::Task<void> prepare(Progress progress) = 0;
    virtual QCoro::Task<bool> requestMicrophoneAccess() = 0;
    // Begins capture and recognition with the roster names as vocabulary.
    virtual QCoro::Task<void> start(QStringList vocabulary, WordsHandler onWords, ErrorHandler onError) = 0;
    virtual void stop() = 0;
    // Milliseconds of audio captured so far; none while nothing is captured.
    virtual std::optional<qint64> audioTimeMs() const = 0;
    // What the scout must know before speaking, when the speech is not heard in the
    // scout's own language ("Spoken Rally Calls are heard in English on this computer").
    virtual std::optional<QString> languageNotice() const { return std::nullopt; }
};
