#pragma once
#include <QAudioFormat>
#include <QList>

#include <span>

struct SRC_STATE_tag;

namespace speech {

// Converts captured audio of one format into 16 kHz mono float samples, keeping
// one streaming resampler for the whole capture so that buffer edges leave no
// seams. Used on the capture thread only.
class AudioConverter {
public:
    // Throws SpeechError("The microphone’s audio can’t be read.") for a format it
    // cannot take.
    explicit AudioConverter(const QAudioFormat& input);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    // Whole frames only; a trailing partial frame is kept for the next call.
    QList<float> convert(std::span<const char> bytes);

    static const QString& unreadableFormatMessage();

private:
    QAudioFormat m_input;
    SRC_STATE_tag* m_resampler = nullptr;
    double m_ratio = 1;
    QByteArray m_partial;
    std::vector<float> m_mono;
};

} // namespace speech
