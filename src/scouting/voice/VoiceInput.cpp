#include "scouting/voice/VoiceInput.h"

#include "platform/speech/SpeechLibrary.h"

#include <QPointer>

const QString& VoiceInput::failureMessage() {
    static const QString text = QStringLiteral("Voice input stopped because of an error.");
    return text;
}

VoiceInput::VoiceInput(SpeechTranscriber& transcriber, QObject* parent)
    : QObject(parent), m_transcriber(transcriber) {}

VoiceInput::~VoiceInput() {
    // A screen that goes while listening must not leave the microphone open.
    if (m_state.value().isActive())
        m_transcriber.stop();
}

QCoro::Task<void> VoiceInput::toggle(QStringList names) {
    if (m_state.value().isActive()) {
        stop();
        co_return;
    }
    co_await start(std::move(names));
}

QCoro::Task<void> VoiceInput::start(QStringList names) {
    if (m_state.value().isActive())
        co_return;
    const qint64 session = ++m_listeningSession;
    m_transcript = QList<SpokenWord>{};
    m_clock.samples.clear();
    m_state = State::askingForMicrophone();

    QPointer<VoiceInput> self(this);
    SpeechTranscriber* transcriber = &m_transcriber;
    auto current = [self, session] { return self && self->m_listeningSession == session; };

    const bool granted = co_await transcriber->requestMicrophoneAccess();
    if (!current())
        co_return;
    if (!granted) {
        m_state = State::microphoneDenied();
        co_return;
    }

    m_state = State::preparing(0);
    SpeechTranscriber::Progress progress = [self, session](double value) {
        if (self && self->m_listeningSession == session)
            self->m_state = State::preparing(value);
    };
    std::optional<QString> failure;
    try {
        co_await transcriber->prepare(progress);
    } catch (const speech::SpeechError& error) {
        failure = error.message();
    } catch (...) {
        failure = failureMessage();
    }
    if (!current())
        co_return;
    if (failure) {
        fail(*failure);
        co_return;
    }

    SpeechTranscriber::WordsHandler onWords = [self, session](QList<SpokenWord> words) {
        if (!self || self->m_listeningSession != session || words.isEmpty())
            return;
        self->m_transcript = self->m_transcript.value() + words;
        const QList<TimedWord> timed = self->m_clock.timedWords(words);
        self->hear(timed);
    };
    SpeechTranscriber::ErrorHandler onError = [self, session](QString text) {
        if (self && self->m_listeningSession == session)
            self->fail(text);
    };
    try {
        co_await transcriber->start(names, onWords, onError);
    } catch (const speech::SpeechError& error) {
        failure = error.message();
    } catch (...) {
        failure = failureMessage();
    }
    if (failure) {
        if (current())
            fail(*failure);
        co_return;
    }
    if (current()) {
        m_state = State::listening();
        syncVideoClock();
    } else {
        // Switched off (or gone) while the capture was starting.
        transcriber->stop();
    }
}

void VoiceInput::stop() {
    ++m_listeningSession;
    m_transcriber.stop();
    m_state = State::off();
}

void VoiceInput::fail(const QString& text) {
    ++m_listeningSession;
    m_transcriber.stop();
    m_state = State::failed(text);
}

void VoiceInput::syncVideoClock() {
    const std::optional<qint64> audio = m_transcriber.audioTimeMs();
    if (!audio)
        return;
    const std::optional<VideoPosition> position = videoPosition();
    if (!position)
        return;
    m_clock.record(*audio, position->timeMs, position->rate);
}
