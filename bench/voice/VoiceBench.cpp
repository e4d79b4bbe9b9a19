// Real-time factor of the voice pipeline on generated speech (48 kHz stereo, as
// a desktop microphone gives it): conversion to 16 kHz, voice detection and
// recognition, against the length of the audio. Goals: the whole pipeline at
// most 0.5, conversion and detection alone at most 0.02. The counter "rtf" is
// seconds of work per second of audio.
//
// And how many spoken Rally Calls the recogniser hears word for word, with the scouting
// words and the roster's names weighed over its general language and without:
// "calls_heard" and "words_heard" are fractions of the calls and of their words.
//
// And how often a number said becomes a roster name (the demo team's: "ten" is near
// "Ben"), through the recogniser and the name booster as a listening session runs them:
// "number_as_name" is the fraction of such calls heard with a name in them, beside their
// "calls_heard" and "words_heard".
//
// The smoke pass (bench/SmokePass.h) runs the pipeline on the clip's first phrase and each
// recognition benchmark on its first call in one voice: every path once, not the figures.
#include "../SmokePass.h"
#include "GeneratedSpeech.h"
#include "platform/speech/AudioConverter.h"
#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/RosterNameBooster.h"
#include "platform/speech/WebRtcVoiceDetector.h"
#include "scouting/SpokenScoutingWords.h"
#include "scouting/voice/OnDeviceTranscriber.h"
#include "scouting/voice/SpeechChunker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const generatedspeech::Clip* benchClip() {
    static const generatedspeech::Clip* clip = []() -> const generatedspeech::Clip* {
        try {
            std::vector<generatedspeech::Part> parts{{1.0, QStringLiteral("serve Anna ace")},
                                                     {1.5, QStringLiteral("reception Ben good set Lena attack kill")},
                                                     {1.5, QStringLiteral("serve opponent error point us")}};
            if (smokepass::active())
                parts.resize(1);
            return new generatedspeech::Clip(generatedspeech::make(parts, 48000, 2));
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

// The recogniser a benchmark keeps for all its cases, its model loaded for it alone (a
// second or two each); the smoke pass loads the model once for all of them.
std::shared_ptr<speech::PocketSphinxRecognizer> recognizerFor(const std::string& benchmark) {
    static std::map<std::string, std::shared_ptr<speech::PocketSphinxRecognizer>> made;
    std::shared_ptr<speech::PocketSphinxRecognizer>& one = made[smokepass::active() ? std::string() : benchmark];
    if (!one)
        one = std::make_shared<speech::PocketSphinxRecognizer>(speech::PocketSphinxRecognizer::defaultModelFolder());
    return one;
}

void BM_VoicePipeline(benchmark::State& state) {
    const auto* clip = benchClip();
    if (!clip) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    static const auto asr = recognizerFor("pipeline");
    static auto vad = std::make_shared<speech::WebRtcVoiceDetector>();
    // As a scouting session listens: its words and the roster weighed.
    asr->weighWords(spokenScoutingWords() + QStringList{"Anna", "Ben", "Lena"});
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

// Calls a coach says, each by two of flite's voices (the ones that sound most like a
// person); the roster is Anna, Ben and Lena.
struct SpokenCall {
    QString text;
    std::vector<float> samples;
};

const std::vector<SpokenCall>* sayCalls(QStringList texts) {
    std::vector<const char*> voices{"awb", "rms"};
    if (smokepass::active()) {
        texts = texts.mid(0, 1);
        voices.resize(1);
    }
    auto* all = new std::vector<SpokenCall>;
    try {
        for (const char* voice : voices) {
            for (const QString& text : texts) {
                const auto clip = generatedspeech::make({{0.5, text}}, 16000, 1, 0.5, {QString::fromLatin1(voice)});
                const auto* pcm = reinterpret_cast<const qint16*>(clip.pcm.constData());
                SpokenCall call{text.toLower(), std::vector<float>(size_t(clip.pcm.size() / 2))};
                for (size_t i = 0; i < call.samples.size(); ++i)
                    call.samples[i] = float(pcm[i]) / 32768.0f;
                all->push_back(std::move(call));
            }
        }
    } catch (const std::exception&) {
        delete all;
        return nullptr;
    }
    return all;
}

const std::vector<SpokenCall>* spokenCalls() {
    static const std::vector<SpokenCall>* calls =
        sayCalls({"seven serve ace",       "point us",          "three reception good",
                  "nine attack kill",      "five set perfect",  "twelve serve error",
                  "opponent point",        "four block",        "eleven dig good",
                  "two pass bad",          "ten attack out",    "six serve very good",
                  "opponent serve ace",    "eight reception poor", "one attack blocked",
                  "nine serve out",        "Anna serve ace",    "Ben attack kill",
                  "Lena reception good",   "three attack kill point us"});
    return calls;
}

// The demo team's first names, and calls whose numbers sound like one of them.
const QStringList& demoRosterNames() {
    static const QStringList names{"Ana",  "Ben",   "Chloé", "Dario", "Emma", "Felix",
                                   "Grace", "Hugo", "Inês",  "Jonas", "Kira", "Leo"};
    return names;
}

const std::vector<SpokenCall>* numbersLikeNames() {
    static const std::vector<SpokenCall>* calls =
        sayCalls({"ten serve ace", "ten attack kill", "ten reception good", "ten dig good", "one attack kill",
                  "two set perfect", "three pass bad", "nine serve out", "eleven block", "seven serve ace"});
    return calls;
}

void BM_RallyCallsHeard(benchmark::State& state) {
    const auto* calls = spokenCalls();
    if (!calls) {
        state.SkipWithError("flite or sox missing");
        return;
    }
    static const auto asr = recognizerFor("calls");
    const bool weighed = state.range(0) != 0;
    asr->weighWords(weighed ? spokenScoutingWords() + QStringList{"Anna", "Ben", "Lena"} : QStringList{});
    qint64 callsHeard = 0, words = 0, wordsHeard = 0;
    for (auto _ : state) {
        callsHeard = words = wordsHeard = 0;
        for (const SpokenCall& call : *calls) {
            const QString heard = asr->transcribe(call.samples).text;
            callsHeard += heard == call.text;
            const QStringList heardWords = splitWords(heard);
            for (const QString& word : splitWords(call.text)) {
                ++words;
                wordsHeard += heardWords.contains(word);
            }
        }
    }
    state.counters["calls_heard"] = double(callsHeard) / double(calls->size());
    state.counters["words_heard"] = double(wordsHeard) / double(std::max<qint64>(words, 1));
    state.SetLabel(weighed ? "scouting words weighed" : "general language only");
}
BENCHMARK(BM_RallyCallsHeard)->ArgName("weighed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The words one utterance gives, as the speech chunker makes them: the recogniser's,
// with the booster's name corrections.
QStringList heardAsSession(speech::SpeechRecognizer& asr, speech::RosterNameBooster& booster,
                           const std::vector<float>& samples) {
    const speech::Transcription transcription = asr.transcribe(samples);
    const QList<speech::TokenTiming> tokens = transcription.tokenTimings.value_or(QList<speech::TokenTiming>{});
    QList<NameCorrection> corrections;
    if (const auto output = booster.rescore(transcription.text, tokens, samples))
        for (const speech::VocabularyReplacement& r : output->replacements)
            if (r.shouldReplace && r.replacement)
                corrections.append({r.original, *r.replacement});
    QStringList words;
    for (const SpokenWord& word : spokenWordsFromHeard(heardWordsFromTokenTimings(tokens), 0, corrections))
        words.append(spokenWordKey(word.text));
    return words;
}

void BM_NumbersHeardAsNames(benchmark::State& state) {
    const auto* calls = numbersLikeNames();
    if (!calls) {
        state.SkipWithError("flite or sox missing");
        return;
    }
    static const auto asr = recognizerFor("numbers");
    // As a session weighs a roster now, or with every name beside the numbers.
    const bool everyName = state.range(0) != 0;
    asr->weighWords(everyName ? spokenScoutingWords() + demoRosterNames()
                              : OnDeviceTranscriber::weighedWords(demoRosterNames()));
    speech::RosterNameBooster booster(demoRosterNames());
    QSet<QString> names;
    for (const QString& name : demoRosterNames())
        names.insert(spokenWordKey(name));
    qint64 callsHeard = 0, words = 0, wordsHeard = 0, asNames = 0;
    for (auto _ : state) {
        callsHeard = words = wordsHeard = asNames = 0;
        for (const SpokenCall& call : *calls) {
            const QStringList heard = heardAsSession(*asr, booster, call.samples);
            callsHeard += heard.join(u' ') == call.text;
            for (const QString& word : splitWords(call.text)) {
                ++words;
                wordsHeard += heard.contains(word);
            }
            asNames += std::any_of(heard.cbegin(), heard.cend(), [&](const QString& w) { return names.contains(w); });
        }
    }
    const double count = double(calls->size());
    state.counters["calls_heard"] = double(callsHeard) / count;
    state.counters["words_heard"] = double(wordsHeard) / double(std::max<qint64>(words, 1));
    state.counters["number_as_name"] = double(asNames) / count;
    state.SetLabel(everyName ? "every name weighed" : "names like numbers not weighed");
}
BENCHMARK(BM_NumbersHeardAsNames)->ArgName("every_name")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
