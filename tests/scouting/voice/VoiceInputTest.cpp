/*
 * Walks VoiceInput through its states with a transcriber whose asynchronous steps hang on
 * promises, so a test can stop at any wait and switch off, answer or refuse there. Answering one
 * promise resumes the coroutine up to its next wait, which fills the next promise. That fixes the
 * order: microphone, then models, then capture. Handlers that the fake keeps can be called after a
 * session has ended, to check that late words and errors are dropped. A last test covers how
 * spoken names are taken from a roster.
 */
#include "scouting/voice/VoiceInput.h"
#include "platform/speech/SpeechLibrary.h"
#include "scouting/voice/ScoutSpokenNames.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QPromise>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Every asynchronous step waits until the test answers it.
class FakeTranscriber final : public SpeechTranscriber {
public:
    // Each of the three holds a promise only while its step is waiting, which TearDown uses to
    // find what is still open.
    std::optional<QPromise<bool>> microphone;
    std::optional<QPromise<int>> preparing;
    std::optional<QPromise<int>> starting;
    // The kept handlers are not cleared by stop(), so a test can call them for a session that is
    // over.
    Progress progress;
    WordsHandler onWords;
    ErrorHandler onError;
    QStringList vocabulary;
    int prepares = 0, starts = 0, stops = 0;
    bool capturing = false;
    // The audio time in milliseconds that a test can move by hand; empty when nothing is captured.
    std::optional<qint64> audio;

    QCoro::Task<bool> requestMicrophoneAccess() override {
        microphone.emplace();
        microphone->start();
        QFuture<bool> answer = microphone->future();
        const bool granted = co_await answer;
        co_return granted;
    }
    QCoro::Task<void> prepare(Progress p) override {
        // Counted before the wait, so a preparation that is refused or abandoned counts too.
        ++prepares;
        progress = p;
        preparing.emplace();
        preparing->start();
        QFuture<int> done = preparing->future();
        // An exception stored by refuse() is thrown again here and so reaches VoiceInput.
        co_await done;
    }
    QCoro::Task<void> start(QStringList names, WordsHandler words, ErrorHandler error) override {
        ++starts;
        vocabulary = names;
        onWords = words;
        onError = error;
        starting.emplace();
        starting->start();
        QFuture<int> done = starting->future();
        co_await done;
        // Set after the wait: a refused start leaves it false, and a start answered late opens the
        // capture even if stop() was called meanwhile.
        capturing = true;
        audio = 0;
    }
    // Leaves waiting promises alone, so their answers can still arrive after a stop.
    void stop() override {
        ++stops;
        capturing = false;
        audio.reset();
    }
    std::optional<qint64> audioTimeMs() const override { return audio; }

    template <class T> static void answer(std::optional<QPromise<T>>& promise, T value) {
        promise->addResult(value);
        promise->finish();
        // Emptied before the events run, since the resumed coroutine may ask again and fill the
        // same slot.
        promise.reset();
        QCoreApplication::processEvents();
    }
    // Ends a waiting step with a SpeechError, whose text VoiceInput shows in its failed state.
    static void refuse(std::optional<QPromise<int>>& promise, QString text) {
        promise->setException(std::make_exception_ptr(speech::SpeechError(std::move(text))));
        promise->finish();
        promise.reset();
        QCoreApplication::processEvents();
    }
};

using State = VoiceInputState;

struct VoiceInputFixture : ::testing::Test {
    // Declared before the voice input, which works on it by reference, so it is destroyed after
    // it.
    FakeTranscriber transcriber;
    std::unique_ptr<VoiceInput> voice = std::make_unique<VoiceInput>(transcriber);
    QList<QList<TimedWord>> heard;
    // Read when the voice input takes a clock sample. Empty means that no video is open.
    std::optional<VoiceInput::VideoPosition> video;
    // Keeps the tasks of toggles that are still waiting, so that TearDown can see them finish.
    std::vector<QCoro::Task<void>> running;

    void SetUp() override {
        voice->hear = [this](QList<TimedWord> words) { heard.append(words); };
        voice->videoPosition = [this] { return video; };
    }
    // Answers whatever still waits so that no coroutine outlives the fixture.
    void TearDown() override {
        // A refusal at each stage ends the coroutine there. A grant would carry it on to the next
        // wait.
        if (transcriber.microphone)
            FakeTranscriber::answer(transcriber.microphone, false);
        if (transcriber.preparing)
            FakeTranscriber::refuse(transcriber.preparing, QStringLiteral("gone"));
        if (transcriber.starting)
            FakeTranscriber::refuse(transcriber.starting, QStringLiteral("gone"));
        testsupport::spinUntil([this] {
            return std::all_of(running.begin(), running.end(), [](const auto& t) { return t.isReady(); });
        });
    }
    // The task is not awaited, as it may hang on a promise that the test has yet to answer.
    void toggle(QStringList names = {QStringLiteral("Anna")}) {
        running.push_back(voice->toggle(names));
        QCoreApplication::processEvents();
    }
    // Through microphone, models and capture to listening.
    void listen() {
        // Must begin when nothing is running, because a toggle while listening would switch off
        // instead.
        toggle();
        FakeTranscriber::answer(transcriber.microphone, true);
        FakeTranscriber::answer(transcriber.preparing, 1);
        FakeTranscriber::answer(transcriber.starting, 1);
        ASSERT_EQ(voice->state(), State::listening());
    }
};

} // namespace

TEST_F(VoiceInputFixture, WalksFromTheMicrophoneThroughTheModelsToListening) {
    QList<State> seen;
    // The notifier works as long as this object lives, so it has to be kept in a variable.
    auto watch = voice->bindableState().addNotifier([&] { seen.append(voice->state()); });
    // 60,000 ms at rate 0: paused at one minute.
    video = VoiceInput::VideoPosition{60000, 0};
    toggle({QStringLiteral("Anna"), QStringLiteral("Ben")});
    EXPECT_EQ(voice->state(), State::askingForMicrophone());
    FakeTranscriber::answer(transcriber.microphone, true);
    EXPECT_EQ(voice->state(), State::preparing(0));
    transcriber.progress(0.5);
    transcriber.progress(0.5); // equal values notify nobody
    EXPECT_EQ(voice->state(), State::preparing(0.5));
    FakeTranscriber::answer(transcriber.preparing, 1);
    // The names given to toggle() are passed on only when the capture starts.
    EXPECT_EQ(transcriber.vocabulary, (QStringList{"Anna", "Ben"}));
    FakeTranscriber::answer(transcriber.starting, 1);
    EXPECT_EQ(voice->state(), State::listening());
    EXPECT_EQ(seen, (QList<State>{State::askingForMicrophone(), State::preparing(0), State::preparing(0.5),
                                  State::listening()}));
    // Listening began with one clock sample.
    EXPECT_EQ(voice->clock().samples, (QList<ListeningVideoClock::Sample>{{0, 60000, 0}}));

    // Starting again while listening does nothing; toggling stops.
    running.push_back(voice->start({}));
    EXPECT_EQ(transcriber.starts, 1);
    toggle();
    EXPECT_EQ(voice->state(), State::off());
    EXPECT_FALSE(transcriber.capturing);
}

TEST_F(VoiceInputFixture, RefusedMicrophoneAndFailuresEndInTheirStates) {
    toggle();
    FakeTranscriber::answer(transcriber.microphone, false);
    EXPECT_EQ(voice->state(), State::microphoneDenied());
    // A refusal ends the walk before any model is loaded.
    EXPECT_EQ(transcriber.prepares, 0);
    toggle(); // asks again
    EXPECT_EQ(voice->state(), State::askingForMicrophone());
    FakeTranscriber::answer(transcriber.microphone, true);
    FakeTranscriber::refuse(transcriber.preparing, QStringLiteral("The speech models can’t be found."));
    EXPECT_EQ(voice->state(), State::failed(QStringLiteral("The speech models can’t be found.")));
    // A failed preparation stops the transcriber as well, though no capture had begun.
    EXPECT_EQ(transcriber.stops, 1);

    toggle();
    FakeTranscriber::answer(transcriber.microphone, true);
    FakeTranscriber::answer(transcriber.preparing, 1);
    FakeTranscriber::refuse(transcriber.starting, QStringLiteral("No microphone was found."));
    EXPECT_EQ(voice->state(), State::failed(QStringLiteral("No microphone was found.")));

    // A failed state does not block the next try.
    listen();
    transcriber.onError(QStringLiteral("Speech recognition failed."));
    EXPECT_EQ(voice->state(), State::failed(QStringLiteral("Speech recognition failed.")));
    EXPECT_FALSE(transcriber.capturing);
    // Taken after the failure, so the check below shows that the late error did not end a session
    // once more.
    const qint64 session = voice->listeningSession();
    transcriber.onError(QStringLiteral("late")); // an ended session's error changes nothing
    EXPECT_EQ(voice->state(), State::failed(QStringLiteral("Speech recognition failed.")));
    EXPECT_EQ(voice->listeningSession(), session);
}

TEST_F(VoiceInputFixture, SwitchingOffWhileWaitingVoidsTheLateAnswers) {
    // While asking for the microphone.
    toggle();
    toggle();
    EXPECT_EQ(voice->state(), State::off());
    FakeTranscriber::answer(transcriber.microphone, true);
    EXPECT_EQ(voice->state(), State::off());
    // The grant came after the switch-off, so it must not lead on to the models.
    EXPECT_EQ(transcriber.prepares, 0);

    // While preparing: the models go on loading, their progress changes nothing.
    toggle();
    FakeTranscriber::answer(transcriber.microphone, true);
    // Kept from the session about to end, as its load would go on reporting through it.
    auto progress = transcriber.progress;
    toggle();
    progress(0.7);
    EXPECT_EQ(voice->state(), State::off());
    FakeTranscriber::answer(transcriber.preparing, 1);
    // The models finished loading, but the session that wanted them is over.
    EXPECT_EQ(transcriber.starts, 0);

    // While the capture starts: it is stopped as soon as it has.
    toggle();
    FakeTranscriber::answer(transcriber.microphone, true);
    FakeTranscriber::answer(transcriber.preparing, 1);
    toggle();
    // Taken after the switch-off, which may have stopped the transcriber already.
    const int stops = transcriber.stops;
    FakeTranscriber::answer(transcriber.starting, 1);
    EXPECT_EQ(voice->state(), State::off());
    EXPECT_FALSE(transcriber.capturing);
    // The fake begins to capture once it is answered, so another stop is needed, or the microphone
    // would stay open while the state says off.
    EXPECT_EQ(transcriber.stops, stops + 1);
}

TEST_F(VoiceInputFixture, HeardWordsGetTheirVideoTimes) {
    // A word's video time lies one second before the video position at its audio time. Playing
    // from 60,000, a word at 500 gets 60,000 + 500 - 1,000 = 59,500. While paused the audio time
    // adds nothing, so both words get 59,000.
    struct Row {
        const char* what;
        std::optional<VoiceInput::VideoPosition> video;
        QList<SpokenWord> words;
        QList<TimedWord> timed;
    } const rows[] = {
        {"paused at one minute",
         VoiceInput::VideoPosition{60000, 0},
         {{"serve", 500}, {"ace", 4200}},
         {{"serve", 59000}, {"ace", 59000}}},
        {"playing from one minute",
         VoiceInput::VideoPosition{60000, 1},
         {{"serve", 500}, {"ace", 4200}},
         {{"serve", 59500}, {"ace", 63200}}},
        {"no video", std::nullopt, {{"serve", 500}}, {{"serve", std::nullopt}}},
    };
    for (const auto& r : rows) {
        heard.clear();
        // Set before listen(), because the first clock sample is taken as listening begins.
        video = r.video;
        listen();
        transcriber.onWords(r.words);
        EXPECT_EQ(heard, QList<QList<TimedWord>>{r.timed}) << r.what;
        EXPECT_EQ(voice->transcript(), r.words) << r.what;
        // Without this the next row's listen() would toggle the session off.
        voice->stop();
    }
}

TEST_F(VoiceInputFixture, TheTranscriptLastsUntilTheNextStart) {
    video = VoiceInput::VideoPosition{10000, 1};
    listen();
    // Moves the audio clock, so the sample taken below lies at 3,000 ms.
    transcriber.audio = 3000;
    video = VoiceInput::VideoPosition{50000, 0}; // a seek and pause
    voice->syncVideoClock();
    EXPECT_EQ(voice->clock().samples.size(), 2);
    // Arrives after the seek but was spoken before it, so the first sample applies: 10,000 + 1,000
    // - 1,000 = 10,000. The next two words come after 3,000 and count from the paused 50,000.
    transcriber.onWords({{"serve", 1000}});
    transcriber.onWords({{"Anna", 3500}, {"ace", 3600}});
    EXPECT_EQ(voice->transcript(), (QList<SpokenWord>{{"serve", 1000}, {"Anna", 3500}, {"ace", 3600}}));
    EXPECT_EQ(heard, (QList<QList<TimedWord>>{{{"serve", 10000}}, {{"Anna", 49000}, {"ace", 49000}}}));

    auto onWords = transcriber.onWords;
    voice->stop();
    onWords({{"late", 4000}}); // after a stop words are dropped
    EXPECT_EQ(voice->transcript().size(), 3);
    EXPECT_EQ(heard.size(), 2);
    voice->syncVideoClock(); // nothing captured: no sample
    EXPECT_EQ(voice->clock().samples.size(), 2);

    toggle();
    // Cleared as soon as the new start begins, while the microphone question is still open.
    EXPECT_TRUE(voice->transcript().isEmpty());
    EXPECT_TRUE(voice->clock().samples.isEmpty());
}

TEST_F(VoiceInputFixture, AVoiceInputThatGoesWhileListeningClosesTheMicrophone) {
    listen();
    // A copy that outlives the voice input, as a late call from the transcriber would.
    auto onWords = transcriber.onWords;
    voice.reset();
    EXPECT_FALSE(transcriber.capturing);
    // The handler must notice that its owner is gone before it touches it.
    onWords({{"ace", 1}}); // dropped: nobody to hear it
    EXPECT_TRUE(heard.isEmpty());
}

TEST(ScoutSpokenNames, FirstNamesTrimmedOnceEachInRosterOrder) {
    // The roster mixes names that differ in case or outer blanks with a missing and a blank one.
    ScoutRecord record;
    for (std::optional<QString> name :
         {std::optional<QString>("Anna"), std::optional<QString>(" anna "), std::optional<QString>(),
          std::optional<QString>(" \t\n"), std::optional<QString>("\tBen "), std::optional<QString>("BEN")}) {
        ScoutRosterEntry entry;
        entry.firstName = name;
        record.roster.append(entry);
    }
    // The first spelling wins, after trimming: " anna " and "BEN" are dropped as repeats, and the
    // missing and blank names give nothing.
    EXPECT_EQ(spokenNames(record), (QStringList{"Anna", "Ben"}));
}
