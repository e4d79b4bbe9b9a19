// The real pipeline (resampler, WebRTC voice detection, pocketsphinx) on speech
// made at test time. Recognition of synthetic speech is poor, so these tests
// hold the structure (utterances, cuts, word times), never the transcript.
#include "GeneratedSpeech.h"
#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/WebRtcVoiceDetector.h"
#include "scouting/voice/OnDeviceTranscriber.h"
#include "scouting/voice/VoiceInput.h"
#include "support/Await.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <mutex>

namespace {

struct Cut {
    qint64 from = 0, to = 0; // samples at 16 kHz
};

// Wraps the real detector and keeps the cuts it made.
class RecordingDetector final : public speech::VoiceActivityDetector {
public:
    // Shared by the detector and its streams. The lock lets the test read while a stream is still
    // stepping.
    struct Log {
        std::mutex lock;
        std::vector<speech::VoiceActivityEvent> events;
        // Counts steps without an event too, which is how listenTo() knows that the clip has been
        // worked through.
        qint64 steps = 0;
    };
    // Held by shared pointer so that a stream can go on writing even if the detector is gone, and
    // so that the const makeStream() can hand it out.
    std::shared_ptr<Log> log = std::make_shared<Log>();

    std::unique_ptr<speech::VoiceActivityStream> makeStream() const override {
        struct Stream final : speech::VoiceActivityStream {
            std::unique_ptr<speech::VoiceActivityStream> inner;
            std::shared_ptr<Log> log;
            speech::VoiceActivityStep step(std::span<const float> samples,
                                           const speech::SpeechSegmentation& s) override {
                // Runs before the lock is taken, so a slow detection does not hold up a reader of
                // the log.
                auto result = inner->step(samples, s);
                std::lock_guard locked(log->lock);
                // Count and event change under one lock, so whoever sees the new count also finds
                // its event.
                ++log->steps;
                if (result.event)
                    log->events.push_back(*result.event);
                return result;
            }
        };
        auto stream = std::make_unique<Stream>();
        stream->inner = m_inner.makeStream();
        stream->log = log;
        return stream;
    }

    // Pairs a start with the end that follows it: a start at 16,000 and an end at 48,000 give one
    // cut. A start still open at the end of the log gives none.
    std::vector<Cut> cuts() const {
        std::lock_guard locked(log->lock);
        std::vector<Cut> result;
        std::optional<qint64> open;
        for (const auto& e : log->events) {
            if (e.kind == speech::VoiceActivityEvent::Kind::speechStart) {
                // A second start before an end would replace the first.
                open = e.sample;
            } else if (open) {
                result.push_back({*open, e.sample});
                // Without this a further end would make another cut from the same start.
                open.reset();
            }
        }
        return result;
    }

private:
    speech::WebRtcVoiceDetector m_inner;
};

// The microphone, played back from a generated clip.
class ClipInput final : public speech::AudioInput {
public:
    explicit ClipInput(const generatedspeech::Clip& clip) : m_clip(clip) {}
    // Announces the clip's own rate and channels, so that the conversion to 16 kHz mono is left to
    // the transcriber.
    QAudioFormat format() override {
        QAudioFormat f;
        f.setSampleRate(m_clip.rate);
        f.setChannelCount(m_clip.channels);
        f.setSampleFormat(QAudioFormat::Int16);
        return f;
    }
    // Writes into the shared slot, so whoever holds m_tap can play into the session although the
    // transcriber owns the input.
    void start(Tap tap) override { *m_tap = std::move(tap); }
    void stop() override { *m_tap = nullptr; }

    // Hands the whole clip to the tap in capture-sized buffers.
    static void play(const generatedspeech::Clip& clip, const Tap& tap) {
        // 4,096 frames of two bytes a channel: 8,192 bytes in mono and 16,384 in stereo, so a
        // frame is never split.
        const qsizetype buffer = 4096 * 2 * clip.channels;
        // The whole clip goes in without a turn for the event loop, so it has to stay below the
        // transcriber's backlog limit.
        for (qsizetype at = 0; at < clip.pcm.size(); at += buffer) {
            // The last buffer may be shorter.
            const qsizetype n = std::min(buffer, clip.pcm.size() - at);
            tap(std::span<const char>(clip.pcm.constData() + at, size_t(n)), speech::hostClockNs());
        }
    }
    std::shared_ptr<Tap> m_tap = std::make_shared<Tap>();

private:
    // Only a reference: the clip must live as long as the input does.
    const generatedspeech::Clip& m_clip;
};

// One batch for each utterance that gave words, beside the detector's cuts, so a test can hold the
// two against each other.
struct Heard {
    QList<QList<SpokenWord>> batches;
    std::vector<Cut> cuts;
};

// Each run loads its own recogniser: the decoder adapts a little from one
// utterance to the next, so two runs compare alike only from the same start.
Heard listenTo(const generatedspeech::Clip& clip) {
    auto recognizer = std::make_shared<speech::PocketSphinxRecognizer>(
        speech::PocketSphinxRecognizer::defaultModelFolder());
    auto detector = std::make_shared<RecordingDetector>();
    // The outer pointer is a slot shared with the input factory. It is filled when the transcriber
    // opens its input and is empty before that.
    auto input = std::make_shared<std::shared_ptr<speech::AudioInput::Tap>>();
    OnDeviceTranscriber transcriber(
        [detector, recognizer](const std::function<void(double)>&) {
            // Both were built above, so loading takes no time and reports nothing.
            return OnDeviceTranscriber::Models{recognizer, detector};
        },
        [&clip, input] {
            // The tap is taken before the input is handed over, as it can't be reached afterwards.
            auto in = std::make_unique<ClipInput>(clip);
            *input = in->m_tap;
            return in;
        });
    SpeechTranscriber::Progress progress = [](double) {};
    testsupport::await(transcriber.prepare(progress));
    Heard heard;
    QStringList errors;
    SpeechTranscriber::WordsHandler onWords = [&heard](QList<SpokenWord> w) { heard.batches.append(w); };
    SpeechTranscriber::ErrorHandler onError = [&errors](QString e) { errors.append(e); };
    // Must finish before play(), which reads the slot and the tap that starting fills.
    testsupport::await(transcriber.start({QStringLiteral("Anna")}, onWords, onError));
    ClipInput::play(clip, **input);
    // Done once the detector has seen every whole step of the clip.
    const qint64 steps = qint64(clip.seconds() * 16000 - 200) / 4096;
    EXPECT_TRUE(testsupport::spinUntil(
        [&] {
            std::lock_guard locked(detector->log->lock);
            return detector->log->steps >= steps;
        },
        std::chrono::seconds(120)));
    // Lets handler calls that are already queued run before stop() ends the session.
    QCoreApplication::processEvents();
    transcriber.stop();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    heard.cuts = detector->cuts();
    return heard;
}

// The number is the silence in seconds before each phrase. The two seconds between the calls keep
// them apart as utterances.
const std::vector<generatedspeech::Part> twoCalls{{1.0, QStringLiteral("serve Anna ace")},
                                                  {2.0, QStringLiteral("attack number seven kill")}};

} // namespace

TEST(VoiceEndToEnd, TwoSpokenCallsBecomeTwoUtterancesAtAnyMicrophoneFormat) {
    struct Row {
        // One rate that needs no resampling, one with an uneven ratio to 16 kHz, and one at three
        // times the rate in stereo.
        int rate, channels;
    } const rows[] = {{16000, 1}, {44100, 1}, {48000, 2}};
    for (const auto& r : rows) {
        const auto clip = generatedspeech::make(twoCalls, r.rate, r.channels);
        const Heard heard = listenTo(clip);
        // Asserted, not expected, because the loop below indexes both lists.
        ASSERT_EQ(heard.cuts.size(), 2u) << r.rate;
        ASSERT_EQ(heard.batches.size(), 2) << r.rate;
        for (size_t i = 0; i < 2; ++i) {
            const auto [phraseFrom, phraseTo] = clip.phrases[i];
            // Cuts count samples after conversion, so the divisor is 16,000 whatever the clip's
            // rate.
            const double cutFrom = heard.cuts[i].from / 16000.0;
            const double cutTo = heard.cuts[i].to / 16000.0;
            // The cut holds the phrase, and not much more.
            EXPECT_LE(cutFrom, phraseFrom + 0.15) << r.rate << " phrase " << i;
            // A phrase that begins at 1.0 s may be cut from 0.3 s up to 1.15 s: early is tolerated
            // more than late, which would clip the speech.
            EXPECT_GE(cutFrom, phraseFrom - 0.7) << r.rate << " phrase " << i;
            EXPECT_GE(cutTo, phraseTo - 0.15) << r.rate << " phrase " << i;
            EXPECT_LE(cutTo, phraseTo + 0.7) << r.rate << " phrase " << i;
            // Its words lie inside the cut, in spoken order.
            const QList<SpokenWord>& words = heard.batches[qsizetype(i)];
            EXPECT_FALSE(words.isEmpty());
            qint64 previous = 0;
            for (const SpokenWord& w : words) {
                // The bound is cut down to whole milliseconds, like the word times.
                EXPECT_GE(w.audioTimeMs, qint64(cutFrom * 1000)) << r.rate << ' ' << w.text.toStdString();
                EXPECT_LE(w.audioTimeMs, qint64(cutTo * 1000)) << r.rate << ' ' << w.text.toStdString();
                EXPECT_GE(w.audioTimeMs, previous);
                previous = w.audioTimeMs;
            }
        }
    }
}

TEST(VoiceEndToEnd, MoreSilenceInFrontMovesEveryWordByThatMuch) {
    // 1.28 s: a whole number of detection steps and of detector frames, so
    // both runs see the speech cut alike.
    std::vector<generatedspeech::Part> later = twoCalls;
    // The second gap stays the same, so both calls move together.
    later.front().silenceBefore += 1.28;
    // The temporary clip lives until listenTo() returns, which is as long as the input refers to
    // it.
    const Heard first = listenTo(generatedspeech::make(twoCalls, 16000, 1));
    const Heard second = listenTo(generatedspeech::make(later, 16000, 1));
    ASSERT_EQ(first.cuts.size(), second.cuts.size());
    for (size_t c = 0; c < first.cuts.size(); ++c) {
        // 1.28 s at 16 kHz are 20,480 samples, or five steps of 4,096.
        EXPECT_EQ(second.cuts[c].from - first.cuts[c].from, 20480) << c;
        EXPECT_EQ(second.cuts[c].to - first.cuts[c].to, 20480) << c;
    }
    ASSERT_EQ(first.batches.size(), second.batches.size());
    ASSERT_FALSE(first.batches.isEmpty());
    for (qsizetype b = 0; b < first.batches.size(); ++b) {
        ASSERT_EQ(first.batches[b].size(), second.batches[b].size()) << b;
        for (qsizetype w = 0; w < first.batches[b].size(); ++w) {
            EXPECT_EQ(second.batches[b][w].audioTimeMs - first.batches[b][w].audioTimeMs, 1280)
                << b << ' ' << w;
            // The words may be wrong, but the same audio and a fresh recogniser must give the same
            // ones.
            EXPECT_EQ(second.batches[b][w].text, first.batches[b][w].text);
        }
    }
}

TEST(VoiceEndToEnd, AShortCallIsPaddedButTimedFromItsOwnAudio) {
    // "ace" alone is shorter than a second: it is transcribed with zeros in front,
    // yet its word lies inside its own cut.
    const auto clip = generatedspeech::make({{1.0, QStringLiteral("ace")}}, 16000, 1);
    const Heard heard = listenTo(clip);
    ASSERT_EQ(heard.cuts.size(), 1u);
    // Makes sure that the clip really is in the padded range, or the test would show nothing.
    ASSERT_LT(heard.cuts[0].to - heard.cuts[0].from, 16000);
    ASSERT_EQ(heard.batches.size(), 1);
    // Zeros in front would make each word late by their length if they were not taken off again:
    // 6,000 of them are 375 ms.
    for (const SpokenWord& w : heard.batches[0]) {
        EXPECT_GE(w.audioTimeMs, heard.cuts[0].from * 1000 / 16000);
        EXPECT_LE(w.audioTimeMs, heard.cuts[0].to * 1000 / 16000);
    }
}

TEST(VoiceEndToEnd, WithoutAMicrophoneListeningEndsInASentence) {
    // With a device present, listening would start instead of failing.
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone";
    OnDeviceTranscriber transcriber(
        OnDeviceTranscriber::installedModels(speech::PocketSphinxRecognizer::defaultModelFolder()),
        [] { return std::make_unique<speech::QtAudioInput>(); });
    VoiceInput voice(transcriber);
    // The long limit leaves room for loading the real models.
    testsupport::await(voice.toggle({QStringLiteral("Anna")}), std::chrono::seconds(60));
    EXPECT_EQ(voice.state(), VoiceInputState::failed(QStringLiteral("No microphone was found.")));
    EXPECT_FALSE(transcriber.isCapturing());
    // The models were loaded before the microphone was looked for, and the failure does not throw
    // them away.
    EXPECT_TRUE(transcriber.hasModels());
}
