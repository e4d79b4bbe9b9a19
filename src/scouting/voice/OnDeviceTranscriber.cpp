/*
 * Turns microphone sound into words and hands them to the caller's handlers. prepare loads the
 * models and lets callers that overlap share one loading; start then opens the microphone, whose
 * callback converts buffers and pushes them into a stream. The listen coroutine takes them out,
 * runs the recogniser on a pool of one thread, and reports words or an error. Each session has a
 * shared Listening record, and its cancelled flag is how stop keeps a late result from reaching
 * the handlers.
 */
#include "scouting/voice/OnDeviceTranscriber.h"

#include "api/AcceptLanguage.h"
#include "base/async/WorkerJob.h"
#include "platform/speech/AudioConverter.h"
#include "platform/speech/RosterNameBooster.h"
#include "platform/speech/SpeechEngines.h"
#include "scouting/SpokenScoutingWords.h"
#include "scouting/voice/SampleStream.h"
#include "scouting/voice/SpeechChunker.h"

#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString transcriberModelsNotReady = QStringLiteral("The speech models aren’t ready.");
const QString transcriberFellBehind =
    QStringLiteral("Speech recognition fell too far behind the microphone.");
const QString transcriberFailed = QStringLiteral("Speech recognition failed.");

} // namespace

void AudioPosition::record(qint64 hostTimeNs, qint64 samples) {
    QMutexLocker lock(&m_lock);
    // Each buffer starts where the last one ended: two of 1600 samples are recorded with 0 and
    // then 1600 before them. The three values are replaced together under the lock, so a reader
    // never gets the count of one buffer with the time of another.
    const qint64 before = m_latest ? m_latest->samplesBefore + m_latest->samples : 0;
    m_latest = Latest{before, hostTimeNs, samples};
}

std::optional<AudioPosition::Latest> AudioPosition::latest() const {
    QMutexLocker lock(&m_lock);
    return m_latest;
}

// What one session needs, held by both the transcriber and its listen coroutine, so it outlives
// stop while a job is still running.
struct OnDeviceTranscriber::Listening {
    std::shared_ptr<speech::SpeechRecognizer> asr;
    QStringList weighted; // what the recogniser favours for this session
    std::shared_ptr<SampleStream> stream;
    std::shared_ptr<SpeechChunker> chunker;
    WordsHandler onWords;
    ErrorHandler onError;
    std::shared_ptr<QThreadPool> worker;
    bool cancelled = false;
};

OnDeviceTranscriber& OnDeviceTranscriber::shared() {
    static OnDeviceTranscriber* instance = [] {
        // Chosen on the first call and not chosen again. The instance isn't deleted, so its
        // destructor, which waits for the worker, doesn't run at exit.
        speech::SpeechModelChoice model = speech::SpeechEngines::chooseModel(systemPreferredLanguages());
        auto* made = new OnDeviceTranscriber(installedModels(model.folder),
                                             [] { return speech::SpeechEngines::makeAudioInput(); });
        made->hearWith(std::move(model));
        return made;
    }();
    return *instance;
}

QStringList OnDeviceTranscriber::weighedWords(const QString& language, const QStringList& names) {
    const QStringList scouting = spokenScoutingWords(language);
    QStringList numbers;
    for (const QString& word : scouting)
        if (spokenNumber(word))
            numbers.append(word);
    QStringList weighed = scouting;
    for (const QString& name : names) {
        // A name is judged word by word, so one part can be left out for being close to a number
        // while the rest is still weighed.
        for (const QString& word : splitWords(name)) {
            // As close as the booster needs to turn a heard word into the name.
            const bool likeANumber = std::any_of(numbers.cbegin(), numbers.cend(), [&word](const QString& n) {
                return speech::RosterNameBooster::similarity(word, n) >= speech::RosterNameBooster::minimumSimilarity;
            });
            if (!likeANumber)
                weighed.append(word);
        }
    }
    return weighed;
}

OnDeviceTranscriber::ModelLoader OnDeviceTranscriber::installedModels(QString modelFolder) {
    return [modelFolder](const std::function<void(double)>& progress) {
        Models models;
        models.asr = speech::SpeechEngines::makeRecognizer(modelFolder);
        progress(0.8);
        // The roster booster works on letters and needs nothing loaded.
        progress(0.95);
        models.vad = speech::SpeechEngines::makeVoiceDetector();
        return models;
    };
}

OnDeviceTranscriber::OnDeviceTranscriber(ModelLoader loader, speech::AudioInputFactory inputs,
                                         std::function<qint64()> hostClock)
    : m_loader(std::move(loader)), m_inputs(std::move(inputs)), m_hostClock(std::move(hostClock)),
      m_worker(std::make_shared<QThreadPool>()), m_progressContext(std::make_shared<QObject>()) {
    // One thread makes the pool a queue: loading, weighing and feeding run one after another, and
    // the recogniser is not used by two of these jobs at once.
    m_worker->setMaxThreadCount(1);
    m_worker->setObjectName(QStringLiteral("speech"));
}

OnDeviceTranscriber::~OnDeviceTranscriber() {
    stop();
    // Progress reports post to this object: let the worker finish first.
    m_worker->clear();
    m_worker->waitForDone();
}

void OnDeviceTranscriber::report(double value) {
    if (value <= m_reportedProgress)
        return;
    m_reportedProgress = value;
    // A copy, because a listener may cause others to be added or removed while this loop runs.
    const auto listeners = m_progressListeners;
    for (const auto& listener : listeners)
        (*listener)(value);
}

QCoro::Task<void> OnDeviceTranscriber::prepare(Progress progress) {
    if (m_models) {
        progress(1.0);
        co_return;
    }
    QPointer<OnDeviceTranscriber> self(this);
    // A preparation already under way is joined (its later progress included),
    // never started a second time.
    auto listener = std::make_shared<Progress>(std::move(progress));
    m_progressListeners.append(listener);
    std::exception_ptr failure;
    try {
        co_await m_preparing.run([this] { return loadModels(); });
    } catch (...) {
        // Kept instead of rethrown here, so that the listener is taken off the list after a
        // failure as well.
        failure = std::current_exception();
    }
    if (self)
        m_progressListeners.removeOne(listener);
    if (failure)
        std::rethrow_exception(failure);
    if (!self)
        co_return;
    (*listener)(1.0);
}

QCoro::Task<void> OnDeviceTranscriber::loadModels() {
    // Starts again from 0, or the values of a new attempt would be dropped after one that failed
    // part way.
    m_reportedProgress = 0;
    QPointer<OnDeviceTranscriber> self(this);
    // The loader reports from the worker; its values reach the listeners on this
    // thread in order, and none after the preparation has ended.
    struct Relay {
        QMutex lock;
        QList<double> values;
        bool open = true;
    };
    auto relay = std::make_shared<Relay>();
    auto drain = [self, relay] {
        QList<double> values;
        {
            QMutexLocker locker(&relay->lock);
            if (!relay->open)
                return;
            // Taken out under the lock and reported after it, so the worker isn't held up while
            // listeners run.
            values.swap(relay->values);
        }
        for (double v : values) {
            if (self)
                self->report(v);
        }
    };
    auto fromWorker = [relay, drain, context = m_progressContext](double value) {
        {
            QMutexLocker locker(&relay->lock);
            relay->values.append(value);
        }
        QMetaObject::invokeMethod(context.get(), drain, Qt::QueuedConnection);
    };
    ModelLoader loader = m_loader;
    auto loading = onWorker(m_worker, [loader, fromWorker] { return loader(fromWorker); });
    Models loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reports what arrived before its queued call could run. With the relay then closed, those
    // calls do nothing: if 0.95 is still queued when loading ends, it is reported here once and
    // before the final 1.0.
    drain();
    {
        QMutexLocker locker(&relay->lock);
        relay->open = false;
    }
    if (failure)
        std::rethrow_exception(failure);
    if (!self)
        co_return;
    if (!m_models)
        m_models = loaded;
    m_reportedProgress = 1.0;
}

QCoro::Task<bool> OnDeviceTranscriber::requestMicrophoneAccess() {
    // Linux asks nobody for the microphone; a missing one shows when capture starts.
    co_return true;
}

QCoro::Task<void> OnDeviceTranscriber::start(QStringList vocabulary, WordsHandler onWords,
                                             ErrorHandler onError) {
    // Checked before stop, so a start without models leaves a running session alone.
    if (!m_models)
        throw speech::SpeechError(transcriberModelsNotReady);
    stop();

    std::shared_ptr<speech::VocabularyBooster> booster;
    if (!vocabulary.isEmpty())
        booster = std::make_shared<speech::RosterNameBooster>(vocabulary);
    auto chunker = std::make_shared<SpeechChunker>(m_models->asr, m_models->vad, booster);
    if (!m_model.heardInScoutsLanguage())
        chunker->keepOnlyRallyCalls(vocabulary);

    std::unique_ptr<speech::AudioInput> engine = m_inputs();
    // Dropped on the main thread whichever thread lets go last.
    std::shared_ptr<SampleStream> stream(new SampleStream(backlogLimitSamples),
                                         [](SampleStream* s) { s->deleteLater(); });
    auto position = std::make_shared<AudioPosition>();
    auto converter = std::make_shared<speech::AudioConverter>(engine->format());
    engine->start([converter, stream, position](std::span<const char> bytes, qint64 hostTimeNs) {
        QList<float> samples;
        try {
            samples = converter->convert(bytes);
        } catch (const speech::SpeechError&) {
            return; // a buffer that cannot be converted is dropped
        }
        if (samples.isEmpty())
            return;
        // The buffer arrived when its last sample was captured.
        const qint64 began = hostTimeNs - samples.size() * (1000000000LL / speech::sampleRate);
        // Must come before the push, which moves the samples away. The time is the capture of the
        // buffer's first sample: at 16000 samples a second, 1600 samples begin 100 ms before
        // hostTimeNs.
        position->record(began, samples.size());
        stream->push(std::move(samples));
    });

    // Kept only once the engine has started: if opening or starting it throws, the transcriber
    // stays stopped. Sound that arrives before listen runs waits in the stream.
    m_engine = std::move(engine);
    m_position = position;
    m_audio = stream;
    // The recogniser listens for the words scouting reads in its language and the roster's names.
    QStringList weighted = weighedWords(m_model.language, vocabulary);
    m_listening = std::make_shared<Listening>(Listening{m_models->asr, std::move(weighted), stream, chunker,
                                                        std::move(onWords), std::move(onError), m_worker});
    m_tasks.keep(listen(m_listening));
    co_return;
}

QCoro::Task<void> OnDeviceTranscriber::listen(std::shared_ptr<Listening> session) {
    // On the worker, before any of the session's audio: one job at a time runs there.
    {
        auto asr = session->asr;
        auto weighing = onWorker(session->worker, [asr, words = session->weighted] { asr->weighWords(words); });
        QString failure;
        try {
            co_await std::move(weighing);
        } catch (const speech::SpeechError& error) {
            failure = error.message();
        } catch (...) {
            failure = transcriberFailed;
        }
        // Asked before the failure is looked at, here and after each wait below, so a stopped
        // session calls no handler.
        if (session->cancelled)
            co_return;
        if (!failure.isEmpty()) {
            session->onError(failure);
            co_return;
        }
    }
    while (true) {
        std::optional<QList<float>> next = co_await session->stream->next();
        if (session->cancelled)
            co_return;
        // The stream has ended. An overflow is reported; any other end is quiet.
        if (!next) {
            if (session->stream->overflowed())
                session->onError(transcriberFellBehind);
            co_return;
        }
        std::shared_ptr<SpeechChunker> chunker = session->chunker;
        QList<float> samples = std::move(*next);
        auto feeding = onWorker(session->worker, [chunker, samples] { return chunker->feed(samples); });
        QList<SpokenWord> words;
        QString failure;
        try {
            // The next samples are taken only after this job is done, so words are reported in the
            // order of the audio.
            words = co_await std::move(feeding);
        } catch (const speech::SpeechError& error) {
            failure = error.message();
        } catch (...) {
            failure = transcriberFailed;
        }
        if (session->cancelled)
            co_return;
        if (!failure.isEmpty()) {
            session->onError(failure);
            co_return;
        }
        if (!words.isEmpty())
            session->onWords(words);
    }
}

void OnDeviceTranscriber::stop() {
    if (m_listening) {
        // Set before the stream is finished, so that listen, when it wakes, sees the session as
        // cancelled. The models are kept, so start can follow without another prepare.
        m_listening->cancelled = true;
        m_listening.reset();
    }
    if (m_audio)
        m_audio->finish();
    m_audio.reset();
    if (m_engine)
        m_engine->stop();
    m_engine.reset();
    m_position.reset();
}

// Gives nothing while no session runs and 0 until the first buffer arrives. After that it is the
// start of the latest buffer plus the time since: with 16000 samples before it at 16000 a second
// and a clock 250 ms further on, 1000 + 250 = 1250. A clock behind the buffer's time adds nothing,
// and both times must come from the same clock.
std::optional<qint64> OnDeviceTranscriber::audioTimeMs() const {
    if (!m_position)
        return std::nullopt;
    const std::optional<AudioPosition::Latest> latest = m_position->latest();
    if (!latest)
        return 0;
    const qint64 now = m_hostClock();
    const double elapsedMs = now > latest->hostTimeNs ? double(now - latest->hostTimeNs) / 1.0e6 : 0.0;
    return latest->samplesBefore * 1000 / speech::sampleRate + static_cast<qint64>(std::llround(elapsedMs));
}
