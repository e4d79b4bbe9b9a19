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
// And the same calls said one after another in one recording, with gaps between them, as a
// scout speaks along with a video: voice detection cuts it, the speech chunker transcribes
// each cut with the words and names a listening session weighs, and a scouting workspace
// reads the words into Rally Calls as it reads a scout's. "calls_heard" is the fraction of
// the calls heard word for word, with nothing between their words, in a Rally Call that starts
// and ends where the one the workspace reads from the words said does (a call without a
// rally's end joins the next one); "words_heard" the fraction of the words said that were
// heard, in order; "rallies_heard" how many of the "rallies_said" were read word for word.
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
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/voice/ScoutSpokenNames.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "support/api/FakeTransport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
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

const QStringList& benchRoster() {
    static const QStringList names{"Anna", "Ben", "Lena"};
    return names;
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
    asr->weighWords(spokenScoutingWords(QStringLiteral("en")) + benchRoster());
    qint64 words = 0;
    for (auto _ : state) {
        speech::AudioConverter converter(benchFormat(*clip));
        SpeechChunker chunker(
            asr, vad, std::make_shared<speech::RosterNameBooster>(benchRoster()));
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

const QStringList& benchCallTexts() {
    static const QStringList texts{"seven serve ace",       "point us",          "three reception good",
                                   "nine attack kill",      "five set perfect",  "twelve serve error",
                                   "opponent point",        "four block",        "eleven dig good",
                                   "two pass bad",          "ten attack out",    "six serve very good",
                                   "them serve ace",        "eight reception poor", "one attack blocked",
                                   "nine serve out",        "Anna serve ace",    "Ben attack kill",
                                   "Lena reception good",   "three attack kill point us"};
    return texts;
}

const std::vector<SpokenCall>* spokenCalls() {
    static const std::vector<SpokenCall>* calls = sayCalls(benchCallTexts());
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
    asr->weighWords(weighed ? spokenScoutingWords(QStringLiteral("en")) + benchRoster() : QStringList{});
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

// A scout of the bench's roster in a workspace whose server holds every request: the Rally
// Calls it reads stay in its draft as they were closed.
struct ReadingWorkspace {
    QTemporaryDir folder;
    std::shared_ptr<testsupport::FakeTransport> transport{new testsupport::FakeTransport};
    std::unique_ptr<MatchScoutLibrary> library;
    std::unique_ptr<ScoutingWorkspace> workspace;

    ReadingWorkspace() {
        const QUrl server(QStringLiteral("https://api.example.test"));
        auto api = std::make_shared<MobileAPI>(server, std::nullopt, std::make_shared<InMemoryTokenStorage>(), transport);
        transport->on(QStringLiteral("POST"), QStringLiteral("/api/mobile/*"), [](const HTTPRequest&) {
            testsupport::FakeReply held = testsupport::FakeReply::json(503, QJsonObject{{"error", "Held"}});
            held.hold = true;
            return held;
        });
        MatchScoutDraftStore store(folder.path(), server.toString(), QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
        library = std::make_unique<MatchScoutLibrary>(std::move(store), api,
                                                      [](QUuid) { return std::optional<QString>(); });
        library->setRallyCallsAvailable(true);
        ScoutRecord record;
        record.homeName = QStringLiteral("Lions");
        record.awayName = QStringLiteral("Bears");
        record.rules = SetRules::standard();
        for (qint64 n = 1; n <= benchRoster().size(); ++n) {
            ScoutRosterEntry entry;
            entry.player = ScoutPlayer{n, QStringLiteral("m%1").arg(n)};
            entry.firstName = benchRoster().at(n - 1);
            record.roster.append(entry);
        }
        const MatchScoutDraft draft =
            library->store().create(QStringLiteral("t1"), QStringLiteral("e1"), record, std::nullopt, std::nullopt);
        workspace = std::make_unique<ScoutingWorkspace>(draft, *library);
    }
    ~ReadingWorkspace() {
        workspace.reset();
        library.reset();
        transport->release();
        QCoreApplication::processEvents();
    }

    // The Rally Calls read so far, the open one closed as the scout's "." closes it, each as
    // its words' keys joined by spaces.
    QStringList rallyCalls() {
        workspace->closeOpenRallyCall();
        QStringList calls;
        for (const RallyCall& call : workspace->draft().rallyCalls.value_or(QList<RallyCall>{})) {
            QStringList words;
            for (const TimedWord& word : call.words)
                words.append(spokenWordKey(word.text));
            calls.append(words.join(u' '));
        }
        return calls;
    }
};

// The Rally Calls the workspace reads from `batches` of words, each batch one utterance.
QStringList readRallyCalls(const QList<QStringList>& batches) {
    ReadingWorkspace reading;
    for (const QStringList& batch : batches) {
        QList<TimedWord> words;
        for (const QString& word : batch)
            words.append(TimedWord{word, std::nullopt});
        reading.workspace->hearWords(words);
    }
    return reading.rallyCalls();
}

// For each word said, the heard word it was heard as (-1: none), the two lists aligned by their
// longest common subsequence.
std::vector<qsizetype> alignHeardWords(const QStringList& said, const QStringList& heard) {
    const size_t n = size_t(said.size()), m = size_t(heard.size());
    std::vector<std::vector<qsizetype>> common(n + 1, std::vector<qsizetype>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = said.at(qsizetype(i)) == heard.at(qsizetype(j)) ? common[i + 1][j + 1] + 1
                                                                            : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<qsizetype> at(n, -1);
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (said.at(qsizetype(i)) == heard.at(qsizetype(j))) {
            at[i++] = qsizetype(j++);
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return at;
}

// Rally Calls as one list of words, each marked where its Rally Call starts.
struct ReadWords {
    QStringList words;
    std::vector<bool> startsRally;
};

ReadWords readWords(const QStringList& rallies) {
    ReadWords read;
    for (const QString& rally : rallies) {
        const QStringList words = splitWords(rally);
        for (qsizetype i = 0; i < words.size(); ++i) {
            read.words.append(words.at(i));
            read.startsRally.push_back(i == 0);
        }
    }
    read.startsRally.push_back(true); // past the last word
    return read;
}

// The bench's calls said by one voice in one recording, `gap` seconds of silence before each.
struct ContinuousRecording {
    QStringList calls;
    std::vector<float> samples;
};

const ContinuousRecording* recordCalls(const char* voice, double gap) {
    QStringList texts = benchCallTexts();
    if (smokepass::active())
        texts = texts.mid(0, 2);
    std::vector<generatedspeech::Part> parts;
    for (const QString& text : texts)
        parts.push_back({gap, text});
    try {
        const auto clip = generatedspeech::make(parts, 16000, 1, 1.5, {QString::fromLatin1(voice)});
        auto* recording = new ContinuousRecording{texts, std::vector<float>(size_t(clip.pcm.size() / 2))};
        const auto* pcm = reinterpret_cast<const qint16*>(clip.pcm.constData());
        for (size_t i = 0; i < recording->samples.size(); ++i)
            recording->samples[i] = float(pcm[i]) / 32768.0f;
        return recording;
    } catch (const std::exception&) {
        return nullptr;
    }
}

const char* const continuousVoices[] = {"awb", "rms"};

void BM_ContinuousRecordingHeard(benchmark::State& state) {
    const char* voice = continuousVoices[state.range(0)];
    static std::map<std::string, const ContinuousRecording*> recordings;
    const ContinuousRecording*& recording = recordings[voice];
    if (!recording)
        recording = recordCalls(voice, 1.5);
    if (!recording) {
        state.SkipWithError("flite or sox missing");
        return;
    }
    static const auto asr = recognizerFor("continuous");
    static const auto vad = std::make_shared<speech::WebRtcVoiceDetector>();
    // As a listening session of this roster weighs and boosts.
    asr->weighWords(OnDeviceTranscriber::weighedWords(QStringLiteral("en"), benchRoster()));

    QList<QStringList> saidBatches;
    for (const QString& call : recording->calls)
        saidBatches.append(splitWords(call.toLower()));
    const QStringList expected = readRallyCalls(saidBatches);
    const ReadWords said = readWords(expected);
    qint64 callsHeard = 0, wordsHeard = 0, rallyCalls = 0, ralliesHeard = 0;
    for (auto _ : state) {
        ReadingWorkspace reading;
        SpeechChunker chunker(asr, vad, std::make_shared<speech::RosterNameBooster>(benchRoster()));
        const std::span<const float> all(recording->samples);
        for (size_t at = 0; at < all.size(); at += 4096) {
            QList<TimedWord> words;
            for (const SpokenWord& word : chunker.feed(all.subspan(at, std::min<size_t>(4096, all.size() - at))))
                words.append(TimedWord{word.text, std::nullopt});
            if (!words.isEmpty())
                reading.workspace->hearWords(words);
        }
        const QStringList heard = reading.rallyCalls();
        rallyCalls = heard.size();
        ralliesHeard = 0;
        for (qsizetype r = 0, from = 0; r < expected.size(); ++r)
            if (const qsizetype found = heard.indexOf(expected.at(r), from); found >= 0) {
                ++ralliesHeard;
                from = found + 1;
            }
        const ReadWords read = readWords(heard);
        const std::vector<qsizetype> at = alignHeardWords(said.words, read.words);
        wordsHeard = std::count_if(at.cbegin(), at.cend(), [](qsizetype j) { return j >= 0; });
        // A call is heard when its words were heard one after another with nothing between them,
        // in a Rally Call that starts and ends where the one read from the words said does.
        callsHeard = 0;
        qsizetype first = 0;
        for (const QStringList& call : saidBatches) {
            const qsizetype last = first + call.size() - 1;
            bool whole = at[size_t(first)] >= 0;
            for (qsizetype i = first; whole && i <= last; ++i)
                whole = at[size_t(i)] == at[size_t(first)] + (i - first);
            if (whole) {
                const qsizetype from = at[size_t(first)], to = at[size_t(last)];
                whole = read.startsRally[size_t(from)] == said.startsRally[size_t(first)] &&
                        read.startsRally[size_t(to + 1)] == said.startsRally[size_t(last + 1)];
                for (qsizetype j = from + 1; whole && j <= to; ++j)
                    whole = !read.startsRally[size_t(j)];
            }
            callsHeard += whole;
            first = last + 1;
        }
        // BRINDLECOT_VOICE_BENCH_SHOW=1 lists the Rally Calls said and heard.
        if (qEnvironmentVariableIntValue("BRINDLECOT_VOICE_BENCH_SHOW") != 0) {
            std::fprintf(stderr, "%s said:  %s\n", voice, qPrintable(expected.join(QStringLiteral(" | "))));
            std::fprintf(stderr, "%s heard: %s\n", voice, qPrintable(heard.join(QStringLiteral(" | "))));
        }
    }
    state.counters["calls_heard"] = double(callsHeard) / double(recording->calls.size());
    state.counters["words_heard"] = double(wordsHeard) / double(std::max<qsizetype>(said.words.size(), 1));
    // The Rally Calls the words said make, how many were read word for word, and how many the
    // words heard made.
    state.counters["rallies_said"] = double(expected.size());
    state.counters["rallies_heard"] = double(ralliesHeard);
    state.counters["rally_calls"] = double(rallyCalls);
    state.SetLabel(std::string("voice ") + voice);
}
BENCHMARK(BM_ContinuousRecordingHeard)->ArgName("voice")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    asr->weighWords(everyName ? spokenScoutingWords(QStringLiteral("en")) + demoRosterNames()
                              : OnDeviceTranscriber::weighedWords(QStringLiteral("en"), demoRosterNames()));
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
