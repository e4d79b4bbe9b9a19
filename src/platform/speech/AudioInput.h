#pragma once
#include <QAudioFormat>
#include <QString>

#include <functional>
#include <memory>
#include <span>

namespace speech {

// The host's monotonic clock in nanoseconds; capture buffers are stamped with it.
qint64 hostClockNs();

// One capture of the default audio input. The tap runs on the capture's own
// thread with each buffer as it arrives and the host time it arrived at.
class AudioInput {
public:
    using Tap = std::function<void(std::span<const char> bytes, qint64 hostTimeNs)>;
    virtual ~AudioInput() = default;
    // The format buffers come in. Throws SpeechError ("No microphone was found.").
    virtual QAudioFormat format() = 0;
    // Throws SpeechError with a fixed sentence when capture cannot start.
    virtual void start(Tap tap) = 0;
    // After it returns the tap is not called again. Harmless when not started.
    virtual void stop() = 0;
};

using AudioInputFactory = std::function<std::unique_ptr<AudioInput>()>;

const QString& noMicrophoneMessage();

// The default input through Qt Multimedia, captured on a thread of its own.
class QtAudioInput final : public AudioInput {
public:
    QtAudioInput();
    ~QtAudioInput() override;
    QAudioFormat format() override;
    void start(Tap tap) override;
    void stop() override;

private:
    struct Capture;
    std::unique_ptr<Capture> m_capture;
};

} // namespace speech
