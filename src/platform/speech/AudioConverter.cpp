/*
 * Turns raw capture bytes into 16 kHz mono floats. The constructor checks the format and opens a
 * resampler only when the rate differs; each convert() then joins new bytes to those left over,
 * averages the channels of every whole frame, and returns the result directly or through the
 * resampler. Leftover bytes and resampler state carry over between calls, so buffers must arrive
 * in capture order. libsamplerate is resolved at run time into one table shared by all converters.
 */
#include "platform/speech/AudioConverter.h"

#include "platform/speech/SpeechLibrary.h"

#include <QLibrary>
#include <samplerate.h>

#include <cstring>

namespace speech {

namespace {

// libsamplerate, opened when a capture first needs resampling (the program's start loads
// nothing for it) and kept open; only its header is used when building.
struct AudioConverterResampler {
    using Create = SRC_STATE* (*)(int, int, int*);
    using Destroy = SRC_STATE* (*)(SRC_STATE*);
    using Process = int (*)(SRC_STATE*, SRC_DATA*);
    Create create = nullptr;
    Destroy destroy = nullptr;
    Process process = nullptr;
};

const AudioConverterResampler& audioConverterResampler() {
    // The handle lives as long as the program; the library stays loaded after it.
    static QLibrary library(QStringLiteral("samplerate"), 0);
    // Runs once, on first use; a failed load is remembered too, so later converters don't try
    // again.
    static const AudioConverterResampler loaded = [] {
        AudioConverterResampler resampler;
        if (library.load()) {
            resampler.create = reinterpret_cast<AudioConverterResampler::Create>(library.resolve("src_new"));
            resampler.destroy = reinterpret_cast<AudioConverterResampler::Destroy>(library.resolve("src_delete"));
            resampler.process = reinterpret_cast<AudioConverterResampler::Process>(library.resolve("src_process"));
        }
        // One missing symbol clears the whole table, so testing `create` alone tells whether all
        // three can be called.
        if (!resampler.create || !resampler.destroy || !resampler.process)
            resampler = AudioConverterResampler();
        return resampler;
    }();
    return loaded;
}

} // namespace

const QString& AudioConverter::unreadableFormatMessage() {
    static const QString text = QStringLiteral("The microphone’s audio can’t be read.");
    return text;
}

AudioConverter::AudioConverter(const QAudioFormat& input) : m_input(input) {
    const bool known =
        input.sampleFormat() == QAudioFormat::UInt8 || input.sampleFormat() == QAudioFormat::Int16 ||
        input.sampleFormat() == QAudioFormat::Int32 || input.sampleFormat() == QAudioFormat::Float;
    // These bounds also keep the rate division below and the channel average in convert() from
    // dividing by zero.
    if (!known || input.channelCount() < 1 || input.sampleRate() < 1000 || input.sampleRate() > 384000)
        throw SpeechError(unreadableFormatMessage());
    // Output frames per input frame: 8000 Hz gives 2, 32000 Hz gives 0.5.
    m_ratio = double(sampleRate) / double(input.sampleRate());
    if (input.sampleRate() != sampleRate) {
        // Without the library the capture can't be converted: the same as a refused format.
        const AudioConverterResampler& resampler = audioConverterResampler();
        int error = 0;
        // One channel, because convert() mixes down before it resamples.
        m_resampler = resampler.create ? resampler.create(SRC_SINC_FASTEST, 1, &error) : nullptr;
        if (!m_resampler)
            throw SpeechError(unreadableFormatMessage());
    }
}

AudioConverter::~AudioConverter() {
    if (m_resampler)
        audioConverterResampler().destroy(m_resampler);
}

QList<float> AudioConverter::convert(std::span<const char> bytes) {
    const qsizetype frameBytes = m_input.bytesPerFrame();
    const int channels = m_input.channelCount();
    const int sampleBytes = m_input.bytesPerSample();
    m_partial.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // With 16-bit stereo a frame is 4 bytes: 10 bytes give 2 frames, and the last 2 wait in
    // m_partial.
    const qsizetype frames = m_partial.size() / frameBytes;
    m_mono.resize(static_cast<size_t>(frames));
    const char* data = m_partial.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char* at = data + f * frameBytes + c * sampleBytes;
            switch (m_input.sampleFormat()) {
            case QAudioFormat::UInt8:
                // Unsigned samples rest at 128, so 0 becomes -1 and 192 becomes 0.5.
                sum += (static_cast<unsigned char>(*at) - 128) / 128.0f;
                break;
            case QAudioFormat::Int16: {
                qint16 v;
                std::memcpy(&v, at, sizeof v);
                sum += v / 32768.0f;
                break;
            }
            case QAudioFormat::Int32: {
                qint32 v;
                std::memcpy(&v, at, sizeof v);
                sum += static_cast<float>(v / 2147483648.0);
                break;
            }
            default: {
                float v;
                std::memcpy(&v, at, sizeof v);
                sum += v;
                break;
            }
            }
        }
        m_mono[size_t(f)] = sum / float(channels);
    }
    m_partial.remove(0, frames * frameBytes);

    if (!m_resampler)
        return QList<float>(m_mono.begin(), m_mono.end());

    QList<float> out;
    // A first estimate with some slack: 80 frames at ratio 2 give 192 places. The loop below grows
    // it when it fills.
    out.resize(static_cast<qsizetype>(double(frames) * m_ratio) + 32);
    qsizetype produced = 0;
    qsizetype consumed = 0;
    while (true) {
        SRC_DATA step{};
        step.data_in = m_mono.data() + consumed;
        step.input_frames = static_cast<long>(frames - consumed);
        step.data_out = out.data() + produced;
        step.output_frames = static_cast<long>(out.size() - produced);
        step.src_ratio = m_ratio;
        // Zero says more audio follows, so the resampler may hold back output until a later call.
        step.end_of_input = 0;
        if (audioConverterResampler().process(m_resampler, &step) != 0)
            throw SpeechError(unreadableFormatMessage());
        consumed += step.input_frames_used;
        produced += step.output_frames_gen;
        // Consuming all the input is not enough: output may still be pending, so the loop goes on
        // until a pass yields nothing.
        if (consumed >= frames && step.output_frames_gen == 0)
            break;
        if (produced == out.size())
            out.resize(out.size() + 256);
        // A pass that neither takes nor gives anything would repeat forever.
        if (step.input_frames_used == 0 && step.output_frames_gen == 0)
            break;
    }
    out.resize(produced);
    return out;
}

} // namespace speech
