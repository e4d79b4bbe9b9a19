#include "platform/speech/AudioInput.h"
#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/WebRtcVoiceDetector.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace speech;

TEST(SpeechComponents, TheRecogniserNeedsACompleteModelFolder) {
    QTemporaryDir empty;
    for (const QString& folder : {empty.path(), empty.path() + QStringLiteral("/missing")}) {
        try {
            PocketSphinxRecognizer recognizer(folder);
            ADD_FAILURE() << "loaded " << folder.toStdString();
        } catch (const SpeechError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The speech models can’t be found."));
        }
    }
}

TEST(SpeechComponents, TheInstalledModelLoadsAndHearsNoWordsInSilence) {
    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::defaultModelFolder());
    const std::vector<float> silence(16000, 0.0f);
    for (int i = 0; i < 2; ++i) { // every transcription starts afresh
        const Transcription t = recognizer.transcribe(silence);
        ASSERT_TRUE(t.tokenTimings.has_value());
        EXPECT_TRUE(t.tokenTimings->isEmpty());
    }
}

TEST(SpeechComponents, TheDetectorHearsNothingInSilence) {
    WebRtcVoiceDetector detector;
    auto stream = detector.makeStream();
    const std::vector<float> silence(4096, 0.0f);
    for (int i = 0; i < 20; ++i) {
        const VoiceActivityStep step = stream->step(silence, SpeechSegmentation{});
        EXPECT_FALSE(step.event.has_value());
        EXPECT_EQ(step.probability, 0.0);
    }
}

TEST(SpeechComponents, WithoutAnInputDeviceCaptureEndsInASentence) {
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
