#pragma once
#include "platform/speech/AudioInput.h"
#include "platform/speech/SpeechEngines.h"
#include "platform/speech/SpeechLibrary.h"
#include "scouting/voice/SpeechTranscriber.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include "base/async/SingleFlight.h"
#include "base/async/TaskKeeper.h"

#include <functional>
#include <memory>

class SampleStream;

// Where the running capture stands; written on the capture thread, read on the
// main thread, each time under the lock.
class AudioPosition {
public:
    struct Latest {
        qint64 samplesBefore = 0; // converted samples delivered before the latest buffer
        qint64 hostTimeNs = 0;    // when the latest buffer began
        qint64 samples = 0;       // converted samples in the latest buffer
        bool operator==(const Latest&) const = default;
    };
    void record(qint64 hostTimeNs, qint64 samples);
    std::optional<Latest> latest() const;

private:
    mutable QMutex m_lock;
    std::optional<Latest> m_latest;
};

// The device's speech recognition: pocketsphinx behind WebRTC voice detection,
// fed from the default microphone through one streaming resampler.
class OnDeviceTranscriber final : public QObject, public SpeechTranscriber {
    Q_OBJECT
public:
    struct Models {
        std::shared_ptr<speech::SpeechRecognizer> asr;
        std::shared_ptr<const speech::VoiceActivityDetector> vad;
    };
    // Loads the models on the speech worker, reporting fractions of its work
    // from any thread. Throws speech::SpeechError.
    using ModelLoader = std::function<Models(const std::function<void(double)>& progress)>;

    // Audio waiting for recognition beyond this fails the session.
    static constexpr qint64 backlogLimitSamples = 30 * 16000;

    // Listens with the model for the language the system names first (the one Rally
    // Calls are sent to the server with).
    static OnDeviceTranscriber& shared();
    // What a recogniser of `language` ("en", "de") favours for a roster: the words spoken
    // scouting reads in that language and the roster's names, but no name that looks like one
    // of its number words ("Ben" beside "ten"): a number said must stay a number.
    static QStringList weighedWords(const QString& language, const QStringList& names);
    // The loader of the installed models in `modelFolder`.
    static ModelLoader installedModels(QString modelFolder);

    OnDeviceTranscriber(ModelLoader loader, speech::AudioInputFactory inputs,
                        std::function<qint64()> hostClock = speech::hostClockNs);
    ~OnDeviceTranscriber() override;

    QCoro::Task<void> prepare(Progress progress) override;
    QCoro::Task<bool> requestMicrophoneAccess() override;
    QCoro::Task<void> start(QStringList vocabulary, WordsHandler onWords, ErrorHandler onError) override;
    void stop() override;
    std::optional<qint64> audioTimeMs() const override;
    std::optional<QString> languageNotice() const override { return m_model.notice; }

    // The model the loader loads and what the scout is told of it. A model that does not
    // hear the scout's language keeps only what reads as a Rally Call.
    void hearWith(speech::SpeechModelChoice model) { m_model = std::move(model); }

    bool hasModels() const { return m_models.has_value(); }
    bool isCapturing() const { return m_engine != nullptr; }

private:
    struct Listening;
    static QCoro::Task<void> listen(std::shared_ptr<Listening> session);
    QCoro::Task<void> loadModels();
    void report(double value);

    ModelLoader m_loader;
    speech::SpeechModelChoice m_model{{}, QStringLiteral("en"), std::nullopt}; // the English model unless told
    speech::AudioInputFactory m_inputs;
    std::function<qint64()> m_hostClock;
    std::shared_ptr<QThreadPool> m_worker;
    std::shared_ptr<QObject> m_progressContext; // receives the worker's progress posts
    std::optional<Models> m_models;
    std::unique_ptr<speech::AudioInput> m_engine;
    std::shared_ptr<SampleStream> m_audio;
    std::shared_ptr<Listening> m_listening;
    std::shared_ptr<AudioPosition> m_position;
    double m_reportedProgress = 0;
    QList<std::shared_ptr<Progress>> m_progressListeners; // callers waiting for the preparation
    SingleFlight<void> m_preparing;
    TaskKeeper m_tasks;
};
