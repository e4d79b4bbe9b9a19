/*
 * Runs the recogniser on the installed model, the voice detector on silence and the audio input on
 * the machine's own devices. Synthetic noise checks the limits of word timings, and generated
 * speech checks which words are heard. The last test keeps one recogniser throughout, so each
 * weighWords call governs the transcriptions after it. A missing model or microphone has to
 * surface as a SpeechError with a fixed sentence.
 */
#include "GeneratedSpeech.h"
#include "platform/speech/AudioInput.h"
#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/WebRtcVoiceDetector.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace speech;

TEST(SpeechComponents, TheRecogniserNeedsACompleteModelFolder) {
    QTemporaryDir empty;
    // A folder that exists but holds nothing and one that does not exist must fail alike.
    for (const QString& folder : {empty.path(), empty.path() + QStringLiteral("/missing")}) {
        try {
            PocketSphinxRecognizer recognizer(folder);
            ADD_FAILURE() << "loaded " << folder.toStdString();
        } catch (const SpeechError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The speech models can’t be found."));
        }
    }
}

TEST(SpeechComponents, TheInstalledModelLoadsAndTimesWordsWithinTheBuffer) {
    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::defaultModelFolder());
    // 24000 samples are 1.5 seconds at 16 kHz, the limit the end times are held to below.
    std::vector<float> noise(24000);
    // The slow sine makes the faster one swell and fade, never above 0.2. The input is the same on
    // every run, and whatever words come out, only their timings and confidence are checked.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = 0.2f * float(std::sin(double(i) * 0.05) * std::sin(double(i) * 0.0007));
    const Transcription t = recognizer.transcribe(noise);
    ASSERT_TRUE(t.tokenTimings.has_value());
    for (const TokenTiming& token : *t.tokenTimings) {
        EXPECT_TRUE(token.token.startsWith(u' ')) << token.token.toStdString(); // one word each
        EXPECT_GE(token.start, 0.0);
        // The hundredth of a second is slack for an end time rounded past the buffer.
        EXPECT_LE(token.end, 1.5 + 0.01);
        EXPECT_LE(token.start, token.end);
        EXPECT_GE(token.confidence, 0.0);
        EXPECT_LE(token.confidence, 1.0);
    }
}

TEST(SpeechComponents, TheDetectorHearsNothingInSilence) {
    WebRtcVoiceDetector detector;
    auto stream = detector.makeStream();
    const std::vector<float> silence(4096, 0.0f);
    // All steps go through one stream, so state built up over 81920 silent samples must not start
    // an event either.
    for (int i = 0; i < 20; ++i) {
        const VoiceActivityStep step = stream->step(silence, SpeechSegmentation{});
        EXPECT_FALSE(step.event.has_value());
        EXPECT_EQ(step.probability, 0.0);
    }
}

TEST(SpeechComponents, WithoutAnInputDeviceCaptureEndsInASentence) {
    // The error can only be provoked where no input device exists.
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone";
    QtAudioInput input;
    try {
        input.format();
        ADD_FAILURE() << "no error";
    } catch (const SpeechError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No microphone was found."));
    }
    EXPECT_THROW(input.start([](std::span<const char>, qint64) {}), SpeechError);
    input.stop(); // harmless
}

namespace {

// Gives generated speech as 16 kHz mono floats, the form transcribe is handed here. The clip holds
// 16-bit samples, so there are half as many samples as bytes, and dividing by 32768 brings them
// into -1 to 1.
std::vector<float> spoken(const QString& text) {
    const auto clip = generatedspeech::make({{0.5, text}}, 16000, 1, 0.5, {QStringLiteral("awb")});
    const auto* pcm = reinterpret_cast<const qint16*>(clip.pcm.constData());
    std::vector<float> samples(size_t(clip.pcm.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(pcm[i]) / 32768.0f;
    return samples;
}

} // namespace

TEST(SpeechComponents, WeighedWordsAreHeardBesideTheGeneralLanguage) {
    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::defaultModelFolder());
    const QStringList calls{"seven serve ace", "nine attack kill", "opponent serve ace"};
    std::vector<std::vector<float>> said;
    for (const QString& call : calls)
        said.push_back(spoken(call));
    const auto chat = spoken(QStringLiteral("hello world"));

    // A word the dictionary cannot say is left out, as are repeats and phrases.
    recognizer.weighWords({"Serve", "serve", "ACE", "Aufschlag", "point us", "seven", "nine", "attack", "kill",
                           "opponent", "point", "us", "set", "pass", "good", "bad"});
    // Sixteen entries leave thirteen: the second "serve", "Aufschlag" and "point us" drop out,
    // while "point" and "us" stay as entries of their own. Words are lower-cased and keep the
    // order of their first mention.
    EXPECT_EQ(recognizer.weightedWords(),
              (QStringList{"serve", "ace", "seven", "nine", "attack", "kill", "opponent", "point", "us", "set",
                           "pass", "good", "bad"}));
    // Every word of the three calls is on the weighed list, and the whole text must match. Neither
    // word of "hello world" is, which makes it the check on the general language.
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(recognizer.transcribe(said[i]).text, calls[qsizetype(i)]);
    // The rest of the language is still heard.
    EXPECT_EQ(recognizer.transcribe(chat).text, QStringLiteral("hello world"));

    // An empty list replaces the earlier one instead of adding nothing to it, so the weighing ends
    // here.
    recognizer.weighWords({});
    EXPECT_TRUE(recognizer.weightedWords().isEmpty());
    EXPECT_EQ(recognizer.transcribe(chat).text, QStringLiteral("hello world"));
}
