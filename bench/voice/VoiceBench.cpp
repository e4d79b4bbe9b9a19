// Real-time factor of the voice pipeline on generated speech (48 kHz stereo, as
// a desktop microphone gives it): conversion to 16 kHz, voice detection and
// recognition, against the length of the audio. Goals: the whole pipeline at
// most 0.5, conversion and detection alone at most 0.02. The counter "rtf" is
// seconds of work per second of audio.
#include "GeneratedSpeech.h"
#include "platform/speech/AudioConverter.h"
#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/RosterNameBooster.h"
#include "platform/speech/WebRtcVoiceDetector.h"
#include "scouting/voice/SpeechChunker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

const generatedspeech::Clip* benchClip() {
    static const generatedspeech::Clip* clip = []() -> const generatedspeech::Clip* {
        try {
            return new generatedspeech::Clip(
                generatedspeech::make({{1.0, QStringLiteral("serve Anna ace")},
                                       {1.5, QStringLiteral("reception Ben good set Lena attack kill")},
                                       {1.5, QStringLiteral("serve opponent error point us")}},
                                      48000, 2));
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return clip;
}

QAudioFormat benchFormat(const generatedspeech::Clip& clip) {
    QAudioFormat f;
    f.setSampleRate(clip.rate);
    f.setChannelCount(clip.channels);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

// Capture-sized buffers of the clip, as the tap gets them.
template <class Each> void forEachBuffer(const generatedspeech::Clip& clip, Each each) {
    const qsizetype buffer = 4096 * 2 * clip.channels;
    for (qsizetype at = 0; at < clip.pcm.size(); at += buffer)
        each(
            std::span<const char>(clip.pcm.constData() + at, size_t(std::min(buffer, clip.pcm.size() - at))));
}

void BM_VoicePipeline(benchmark::State& state) {
    const auto* clip = benchClip();
    if (!clip) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    static auto asr = std::make_shared<speech::PocketSphinxRecognizer>(
        speech::PocketSphinxRecognizer::defaultModelFolder());
    static auto vad = std::make_shared<speech::WebRtcVoiceDetector>();
    qint64 words = 0;
    for (auto _ : state) {
        speech::AudioConverter converter(benchFormat(*clip));
        SpeechChunker chunker(
            asr, vad, std::make_shared<speech::RosterNameBooster>(QStringList{"Anna", "Ben", "Lena"}));
        forEachBuffer(*clip, [&](std::span<const char> bytes) {
            const QList<float> samples = converter.convert(bytes);
            words += chunker.feed(samples).size();
        });
    }
    benchmark::DoNotOptimize(words);
    state.counters["rtf"] = benchmark::Counter(
        clip->seconds(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["audio_s"] = clip->seconds();
}
BENCHMARK(BM_VoicePipeline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResampleAndDetect(benchmark::State& state) {
    const auto* clip = benchClip();
    if (!clip) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    const speech::WebRtcVoiceDetector vad;
    qint64 events = 0;
    for (auto _ : state) {
        speech::AudioConverter converter(benchFormat(*clip));
        auto stream = vad.makeStream();
        std::vector<float> pending;
        forEachBuffer(*clip, [&](std::span<const char> bytes) {
            const QList<float> samples = converter.convert(bytes);
            pending.insert(pending.end(), samples.begin(), samples.end());
            size_t used = 0;
            for (; used + 4096 <= pending.size(); used += 4096)
                events += stream
                              ->step(std::span<const float>(pending.data() + used, 4096),
                                     SpeechChunker::segmentation())
                              .event.has_value();
            pending.erase(pending.begin(), pending.begin() + qsizetype(used));
        });
    }
    benchmark::DoNotOptimize(events);
    state.counters["rtf"] = benchmark::Counter(
        clip->seconds(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResampleAndDetect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
