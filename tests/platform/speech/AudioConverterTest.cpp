/*
 * Checks that captured bytes of differing rate, channel count and sample format come out as 16 kHz
 * mono floats between -1 and 1. Input is a generated tone or a few literal samples, viewed as raw
 * bytes. Pieces may end inside a sample, so a converter carries the remainder over to its next
 * convert call, and each stream here gets a converter of its own. Formats that cannot be read are
 * refused at construction.
 */
#include "platform/speech/AudioConverter.h"
#include "platform/speech/SpeechLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using speech::AudioConverter;

namespace {

QAudioFormat formatOf(int rate, int channels, QAudioFormat::SampleFormat sample) {
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(sample);
    return f;
}

// `seconds` of a 440 Hz tone, the same on every channel unless `opposite`.
std::vector<qint16> tone16(int rate, int channels, double seconds, bool opposite = false) {
    std::vector<qint16> data;
    const int frames = int(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(10000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        for (int c = 0; c < channels; ++c)
            data.push_back(opposite && c == 1 ? qint16(-v) : v);
    }
    return data;
}

// Returns a view, not a copy, so the vector must outlive its use. The length is clipped to what is
// left, which makes the last piece short; `from` must not pass the end, or the unsigned
// subtraction wraps.
std::span<const char> bytesOf(const std::vector<qint16>& data, size_t from = 0, size_t bytes = SIZE_MAX) {
    const auto* base = reinterpret_cast<const char*>(data.data());
    const size_t total = data.size() * sizeof(qint16);
    return {base + from, std::min(bytes, total - from)};
}

} // namespace

TEST(AudioConverter, MakesSixteenKilohertzMonoFromWhatTheMicrophoneGives) {
    struct Row {
        int rate, channels;
    } const rows[] = {{16000, 1}, {44100, 1}, {48000, 2}, {22050, 2}};
    for (const auto& r : rows) {
        AudioConverter converter(formatOf(r.rate, r.channels, QAudioFormat::Int16));
        const auto data = tone16(r.rate, r.channels, 2.0);
        // In capture-sized pieces, cut mid-frame on purpose.
        QList<float> out;
        // 4096 whole frames and one byte more: 16385 bytes for 16-bit stereo. Each further cut
        // falls one byte later within a frame.
        const size_t piece = 4096 * sizeof(qint16) * size_t(r.channels) + 1;
        const size_t total = data.size() * sizeof(qint16);
        for (size_t at = 0; at < total; at += piece)
            out += converter.convert(bytesOf(data, at, piece));
        // A streaming resampler holds back a few milliseconds, never more.
        EXPECT_LE(out.size(), 32000) << r.rate;
        // Two seconds make 32000 samples; 200 of them are 12.5 ms.
        EXPECT_GE(out.size(), 32000 - 200) << r.rate;
        float peak = 0;
        for (float s : out)
            peak = std::max(peak, std::abs(s));
        // The tone peaks at 10000 of 32768, about 0.305. The margin allows for resampled points
        // that miss the crest.
        EXPECT_NEAR(peak, 10000.0 / 32768.0, 0.03) << r.rate;
    }
}

TEST(AudioConverter, AveragesChannelsAndReadsEverySampleFormat) {
    AudioConverter stereo(formatOf(16000, 2, QAudioFormat::Int16));
    // The second channel is the first negated, so each average is exactly 0. The temporary vector
    // lives until the whole expression ends, which keeps the view valid during the call.
    const auto cancelled = stereo.convert(bytesOf(tone16(16000, 2, 0.1, true)));
    ASSERT_EQ(cancelled.size(), 1600);
    for (float s : cancelled)
        EXPECT_EQ(s, 0.0f);

    // Unsigned samples are centred on 128: (192 - 128) / 128 is 0.5, and 64 gives -0.5.
    const std::vector<unsigned char> u8{128, 192, 64};
    AudioConverter unsigned8(formatOf(16000, 1, QAudioFormat::UInt8));
    EXPECT_EQ(unsigned8.convert({reinterpret_cast<const char*>(u8.data()), u8.size()}),
              (QList<float>{0.0f, 0.5f, -0.5f}));

    // Full scale is 2^31, so 2^30 becomes 0.5.
    const std::vector<qint32> s32{1 << 30, -(1 << 30)};
    AudioConverter signed32(formatOf(16000, 1, QAudioFormat::Int32));
    EXPECT_EQ(signed32.convert({reinterpret_cast<const char*>(s32.data()), s32.size() * 4}),
              (QList<float>{0.5f, -0.5f}));

    const std::vector<float> f{0.25f, -1.0f};
    AudioConverter floats(formatOf(16000, 1, QAudioFormat::Float));
    // Half a sample now, the rest later.
    EXPECT_TRUE(floats.convert({reinterpret_cast<const char*>(f.data()), 2}).isEmpty());
    // The 2 bytes kept from the first call and these 6 make 8, two whole floats.
    EXPECT_EQ(floats.convert({reinterpret_cast<const char*>(f.data()) + 2, 6}), (QList<float>{0.25f, -1.0f}));
}

TEST(AudioConverter, RefusesFormatsItCannotRead) {
    // Each format breaks one thing: the sample type, the rate or the channel count.
    for (const QAudioFormat& f :
         {formatOf(16000, 1, QAudioFormat::Unknown), formatOf(0, 1, QAudioFormat::Int16),
          formatOf(16000, 0, QAudioFormat::Int16)}) {
        try {
            AudioConverter converter(f);
            ADD_FAILURE() << "accepted";
        } catch (const speech::SpeechError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The microphone’s audio can’t be read."));
        }
    }
}
