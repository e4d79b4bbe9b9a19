#pragma once
#include "scouting/voice/SpeechTranscriber.h"
#include "video/ListeningVideoClock.h"

#include <QObject>
#include <QProperty>

#include <functional>
#include <optional>

struct VoiceInputState {
    enum class Case { preparing, failed, off, askingForMicrophone, listening, microphoneDenied };
    Case kind = Case::off;
    double progress = 0; // preparing
    QString text;        // failed

    static VoiceInputState preparing(double progress) { return {Case::preparing, progress, {}}; }
    static VoiceInputState failed(QString text) { return {Case::failed, 0, std::move(text)}; }
    static VoiceInputState off() { return {}; }
    static VoiceInputState askingForMicrophone() { return {Case::askingForMicrophone, 0, {}}; }
    static VoiceInputState listening() { return {Case::listening, 0, {}}; }
    static VoiceInputState microphoneDenied() { return {Case::microphoneDenied, 0, {}}; }

    bool isActive() const {
        return kind == Case::preparing || kind == Case::askingForMicrophone || kind == Case::listening;
    }
    bool operator==(const VoiceInputState&) const = default;
};

// The voice side of one scouting screen: switches listening on and off, keeps
// the words heard since listening last started, and hands each batch on with
// its video times. Main thread only.
class VoiceInput : public QObject {
    Q_OBJECT
public:
    using State = VoiceInputState;
    struct VideoPosition {
        qint64 timeMs = 0;
        double rate = 0; // 0 while the video is not playing
        bool operator==(const VideoPosition&) const = default;
    };

    // The transcriber must outlive the voice input.
    explicit VoiceInput(SpeechTranscriber& transcriber, QObject* parent = nullptr);
    ~VoiceInput() override;

    State state() const { return m_state.value(); }
    QBindable<State> bindableState() { return &m_state; }
    QList<SpokenWord> transcript() const { return m_transcript.value(); }
    QBindable<QList<SpokenWord>> bindableTranscript() { return &m_transcript; }

    // Where the video is now; none without a loaded video.
    std::function<std::optional<VideoPosition>()> videoPosition = [] {
        return std::optional<VideoPosition>();
    };
    // Each batch of heard words with their video times (the workspace's Rally Call handling).
    std::function<void(QList<TimedWord>)> hear = [](QList<TimedWord>) {};

    QCoro::Task<void> toggle(QStringList names);
    QCoro::Task<void> start(QStringList names);
    void stop();
    void syncVideoClock();

    // Shown before the scout speaks: the speech is not heard in the scout's language.
    std::optional<QString> languageNotice() const { return m_transcriber.languageNotice(); }

    const ListeningVideoClock& clock() const { return m_clock; }
    qint64 listeningSession() const { return m_listeningSession; }

    // Shown when something other than the speech machinery failed.
    static const QString& failureMessage();

Q_SIGNALS:
    void stateChanged();
    void transcriptChanged();

private:
    void fail(const QString& text);

    SpeechTranscriber& m_transcriber;
    ListeningVideoClock m_clock;
    qint64 m_listeningSession = 0;
    Q_OBJECT_BINDABLE_PROPERTY(VoiceInput, VoiceInputState, m_state, &VoiceInput::stateChanged)
    Q_OBJECT_BINDABLE_PROPERTY(VoiceInput, QList<SpokenWord>, m_transcript, &VoiceInput::transcriptChanged)
};
