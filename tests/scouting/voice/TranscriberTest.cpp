/*
 * Drives OnDeviceTranscriber with a hand-fed microphone, a scripted detector and a recogniser
 * whose answers each test chooses, so that timing and failures are exact. The fixture shares its
 * logs and scripts with the transcriber through shared pointers and looks into them afterwards. A
 * test prepares the models, starts a session, pushes buffers through the tap that the fake input
 * stored, and then spins the event loop until words or an error come back. Audio can be delivered
 * only after a start, because the tap is empty until then.
 */
#include "SpeechFakes.h"
#include "platform/speech/AudioInput.h"
#include "scouting/SpokenScoutingWords.h"
#include "scouting/voice/OnDeviceTranscriber.h"
#include "support/Await.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace voicefx;

namespace {

// At this rate 16 samples last one millisecond, the base of the times expected below: 1,600
// samples are 100 ms.
QAudioFormat monoFloat16k() {
    QAudioFormat f;
    f.setSampleRate(16000);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Float);
    return f;
}

// Stands in for the microphone: the test hands buffers to the tap itself.
struct InputLog {
    // A start that throws is not counted in started, while stopped counts each call that reaches
    // the input.
    qint64 made = 0, started = 0, stopped = 0;
    QAudioFormat format = monoFloat16k();
    // noMicrophone makes format() throw and startFails makes start() throw, so a session can be
    // broken at either step.
    bool noMicrophone = false, startFails = false;
    // Set by start() and emptied by stop(), so deliver() may be called only between the two.
    speech::AudioInput::Tap tap;
};

// The transcriber owns the input, but the log is shared with the fixture, so counts and tap can
// still be read after the input is gone.
class FakeInput final : public speech::AudioInput {
public:
    explicit FakeInput(std::shared_ptr<InputLog> log) : m_log(std::move(log)) { ++m_log->made; }
    QAudioFormat format() override {
        if (m_log->noMicrophone)
            throw speech::SpeechError(speech::noMicrophoneMessage());
        return m_log->format;
    }
    void start(Tap tap) override {
        // Thrown before the count goes up and the tap is stored, so a failed start leaves both
        // untouched.
        if (m_log->startFails)
            throw speech::SpeechError(QStringLiteral("The microphone can’t be started."));
        ++m_log->started;
        m_log->tap = std::move(tap);
    }
    void stop() override {
        ++m_log->stopped;
        m_log->tap = nullptr;
    }

private:
    std::shared_ptr<InputLog> m_log;
};

// The span points into a local vector and is valid only during the call. The host time is that of
// the buffer's arrival: 1,600 samples delivered at a time t began at t minus 100 ms.
void deliver(InputLog& log, qint64 samples, qint64 hostTimeNs) {
    std::vector<float> data(size_t(samples), 0.25f);
    log.tap(std::span<const char>(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(float)),
            hostTimeNs);
}

struct TranscriberFixture : ::testing::Test {
    std::shared_ptr<InputLog> input = std::make_shared<InputLog>();
    std::shared_ptr<DetectorScript> script = std::make_shared<DetectorScript>();
    std::shared_ptr<RecordingRecognizer> asr = std::make_shared<RecordingRecognizer>();
    // The 0.1 after 0.3 is a step backwards that callers must not see, and 1.0 is left out because
    // the transcriber adds it itself.
    QList<double> loaderReports{0.3, 0.1, 0.8, 0.95};
    bool loaderFails = false;
    int loads = 0;
    // A clock in nanoseconds that moves only when a test moves it, which makes audio times exact.
    qint64 now = 1'000'000'000;
    // Declared after the members that its loader, input factory and clock read, so it is destroyed
    // before them.
    std::unique_ptr<OnDeviceTranscriber> transcriber;

    QList<QList<SpokenWord>> words;
    QStringList errors;

    // Some tests call this again to get a transcriber without models. It replaces nothing else:
    // loads, words, errors and the shared logs carry over.
    void SetUp() override {
        transcriber = std::make_unique<OnDeviceTranscriber>(
            [this](const std::function<void(double)>& progress) {
                // Counted before anything can throw, so a failed load counts as well.
                ++loads;
                for (double v : loaderReports)
                    progress(v);
                // Fails after the progress reports, as a load that breaks near its end would.
                if (loaderFails)
                    throw speech::SpeechError(QStringLiteral("The speech models can’t be found."));
                // The recogniser is the same object for each load, so its log spans transcribers,
                // while the detector is new and shares the script.
                return OnDeviceTranscriber::Models{asr, std::make_shared<ScriptedDetector>(script)};
            },
            [this] { return std::make_unique<FakeInput>(input); }, [this] { return now; });
    }

    // A SpeechError from the preparation passes through the await to the test, and the reports
    // gathered so far are then lost.
    QList<double> prepare() {
        QList<double> reports;
        SpeechTranscriber::Progress progress = [&reports](double v) { reports.append(v); };
        testsupport::await(transcriber->prepare(progress));
        return reports;
    }
    // Each batch of words is appended as its own list, so a test can tell utterances apart.
    void start(QStringList vocabulary = {}) {
        SpeechTranscriber::WordsHandler onWords = [this](QList<SpokenWord> w) { words.append(w); };
        SpeechTranscriber::ErrorHandler onError = [this](QString e) { errors.append(e); };
        testsupport::await(transcriber->start(vocabulary, onWords, onError));
    }
};

} // namespace

TEST_F(TranscriberFixture, PreparingReportsRisingProgressAndLoadsOnce) {
    // 0.1 is dropped because 0.3 was already reported.
    EXPECT_EQ(prepare(), (QList<double>{0.3, 0.8, 0.95, 1.0}));
    EXPECT_TRUE(transcriber->hasModels());
    // With the models in place the loader is not called, and the caller just hears that the work
    // is done.
    EXPECT_EQ(prepare(), (QList<double>{1.0}));
    EXPECT_EQ(loads, 1);
}

TEST_F(TranscriberFixture, APreparationUnderWayIsJoinedNotStartedAgain) {
    QList<double> first, second;
    auto a = transcriber->prepare([&first](double v) { first.append(v); });
    // Asked for before the first task is awaited, so the load is still under way. The second
    // caller must get the whole rise, 0.3 included.
    auto b = transcriber->prepare([&second](double v) { second.append(v); });
    testsupport::await(std::move(a));
    testsupport::await(std::move(b));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(transcriber->hasModels());
    EXPECT_EQ(first, (QList<double>{0.3, 0.8, 0.95, 1.0}));
    EXPECT_EQ(second, (QList<double>{0.3, 0.8, 0.95, 1.0}));

    // A failed one fails every caller that joined it (a new transcriber without models).
    SetUp();
    loaderFails = true;
    auto c = transcriber->prepare([](double) {});
    auto d = transcriber->prepare([](double) {});
    EXPECT_THROW(testsupport::await(std::move(c)), speech::SpeechError);
    EXPECT_THROW(testsupport::await(std::move(d)), speech::SpeechError);
    // One load for the successful pair above and one for the failed pair, since SetUp leaves the
    // count alone.
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(transcriber->hasModels());
}

TEST_F(TranscriberFixture, AFailedPreparationKeepsNoModelsAndIsTriedAgain) {
    loaderFails = true;
    EXPECT_THROW(prepare(), speech::SpeechError);
    EXPECT_FALSE(transcriber->hasModels());
    loaderFails = false;
    prepare();
    EXPECT_TRUE(transcriber->hasModels());
    // The failed load and the one that worked: a failure must not be remembered as an answer.
    EXPECT_EQ(loads, 2);
}

TEST_F(TranscriberFixture, StartingFailsWithASentenceAndKeepsNothing) {
    struct Row {
        const char* what;
        // False skips prepare(), so that start() meets a transcriber without models.
        bool prepared;
        std::function<void(InputLog&)> setup;
        QString message;
    } const rows[] = {
        {"no models", false, [](InputLog&) {}, QStringLiteral("The speech models aren’t ready.")},
        {"no microphone", true, [](InputLog& l) { l.noMicrophone = true; },
         QStringLiteral("No microphone was found.")},
        {"a format that cannot be read", true,
         [](InputLog& l) { l.format.setSampleFormat(QAudioFormat::Unknown); },
         QStringLiteral("The microphone’s audio can’t be read.")},
        {"capture does not start", true, [](InputLog& l) { l.startFails = true; },
         QStringLiteral("The microphone can’t be started.")},
    };
    for (const auto& r : rows) {
        // A new transcriber keeps a row from inheriting the models of the row before, and the
        // fresh log clears flags such as noMicrophone.
        SetUp();
        *input = InputLog{};
        r.setup(*input);
        if (r.prepared)
            prepare();
        try {
            start();
            // Reached only if start() returned without throwing.
            ADD_FAILURE() << r.what;
        } catch (const speech::SpeechError& e) {
            EXPECT_EQ(e.message(), r.message) << r.what;
        }
        EXPECT_FALSE(transcriber->isCapturing()) << r.what;
        EXPECT_EQ(transcriber->audioTimeMs(), std::nullopt) << r.what;
        // Holds for the last row too, because the fake throws before it counts.
        EXPECT_EQ(input->started, 0) << r.what;
    }
}

TEST_F(TranscriberFixture, AudioTimeCountsConvertedSamplesAndTheTimeSinceTheLatestBuffer) {
    prepare();
    EXPECT_EQ(transcriber->audioTimeMs(), std::nullopt);
    start();
    EXPECT_EQ(transcriber->audioTimeMs(), 0);
    // 1,600 samples arriving now began 100 ms ago.
    deliver(*input, 1600, now);
    // No samples came before this buffer, so the time is 0 plus the 100 ms since it began.
    EXPECT_EQ(transcriber->audioTimeMs(), 100);
    // Between buffers the host clock carries the time on: 100 + 40 ms.
    now += 40'000'000;
    EXPECT_EQ(transcriber->audioTimeMs(), 140);
    // Stamped 60 ms ahead, and the clock catches up on the next line. The buffer's 100 ms fill
    // exactly the 40 + 60 ms since the last one.
    deliver(*input, 1600, now + 60'000'000);
    now += 60'000'000;
    EXPECT_EQ(transcriber->audioTimeMs(), 200); // 1,600 samples before plus 100 ms of this buffer
    now += 2'500'000;                           // halves round away from zero
    EXPECT_EQ(transcriber->audioTimeMs(), 203);
    transcriber->stop();
    EXPECT_EQ(transcriber->audioTimeMs(), std::nullopt);
    transcriber->stop(); // harmless
    // The second stop() finds no capture and does not reach the input.
    EXPECT_EQ(input->stopped, 1);
}

TEST_F(TranscriberFixture, WordsOfClosedUtterancesReachTheCallerWithTheRosterNames) {
    prepare();
    // The first number is the detector step at which the event comes. A step takes 4,096 samples,
    // so the end at 16,384 is four steps in.
    script->events = {{0, startAt(0)}, {4, endAt(16384)}};
    asr->answer = [](const std::vector<float>&, qsizetype) {
        // The leading space starts a new word, so "Jon" and "as" are two words until the roster
        // joins them. The joined name keeps the earlier start, 0.1 s or 100 ms.
        return QList<speech::TokenTiming>{{QStringLiteral(" Jon"), 1, 0.1, 0.2, 0.9},
                                          {QStringLiteral(" as"), 2, 0.2, 0.3, 0.9},
                                          {QStringLiteral(" kill"), 3, 0.4, 0.5, 0.9}};
    };
    start({QStringLiteral("Jonas")});
    // 20 buffers of 1,024 samples make 20,480, or five steps, just enough to reach step 4 and
    // close the utterance.
    for (int i = 0; i < 20; ++i)
        deliver(*input, 1024, now);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !words.isEmpty(); }));
    EXPECT_EQ(words.first(), (QList<SpokenWord>{{"Jonas", 100}, {"kill", 400}}));
    // The recogniser weighed the scouting words and numbers of its language (English, told
    // nothing else) and the roster before it heard anything of the session.
    ASSERT_EQ(asr->weighings.size(), 1u);
    const auto& [weighed, heardBefore] = asr->weighings.front();
    EXPECT_EQ(heardBefore, 0u);
    for (const char* word : {"kill", "serve", "them", "us", "seven", "twenty", "Jonas"})
        EXPECT_TRUE(weighed.contains(QString::fromUtf8(word))) << word;

    // Without a vocabulary nothing is boosted.
    words.clear();
    // Steps are counted in the shared script, so the count goes back to 0 for the events at steps
    // 0 and 4 to come again.
    script->steps = 0;
    start();
    for (int i = 0; i < 20; ++i)
        deliver(*input, 1024, now);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !words.isEmpty(); }));
    EXPECT_EQ(words.first().first().text, "Jon");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TranscriberFixture, ASecondStartEndsTheFirstCapture) {
    prepare();
    script->events = {{0, startAt(0)}, {4, endAt(16384)}};
    start();
    // Copied because stopping the first input empties the tap in the log, and the second start
    // puts its own there.
    auto firstTap = input->tap;
    start();
    EXPECT_EQ(input->made, 2);
    EXPECT_EQ(input->stopped, 1);
    // Audio that still reaches the first capture's tap goes nowhere.
    for (int i = 0; i < 20; ++i)
        firstTap(std::span<const char>(), now);
    // Five steps of audio, enough to close the scripted utterance if the old tap still led
    // anywhere.
    std::vector<float> speech(20480, 0.5f);
    firstTap(
        std::span<const char>(reinterpret_cast<const char*>(speech.data()), speech.size() * sizeof(float)),
        now);
    // Gives any queued work its turn, without which the empty lists below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(words.isEmpty());
    EXPECT_TRUE(asr->buffers.empty());
}

TEST_F(TranscriberFixture, FailuresWhileListeningAreReportedOnceAsSentences) {
    prepare();
    asr->failWeighing = true;
    start();
    // No audio is delivered: weighing takes place as the session starts, so its failure shows at
    // once.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{"Speech recognition failed."});
    EXPECT_TRUE(asr->buffers.empty());
    errors.clear();
    asr->failWeighing = false;

    // 12 buffers of 1,024 samples are three steps, numbered 0 to 2, so step 1 is reached.
    script->failAtStep = 1;
    start();
    for (int i = 0; i < 12; ++i)
        deliver(*input, 1024, now);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.isEmpty(); }));
    // Two more steps of audio after the failure must not bring a second error.
    deliver(*input, 8192, now);
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, QStringList{"Voice detection failed."});
}

// Thirty seconds at 16 kHz are 480,000 samples. The loop includes the limit itself, so it sends
// one buffer of a second more than that.
TEST_F(TranscriberFixture, ABacklogPastThirtySecondsEndsTheSessionWithASentence) {
    prepare();
    start();
    // Delivered without giving the listening task a turn: nothing is recognised meanwhile.
    for (qint64 fed = 0; fed <= OnDeviceTranscriber::backlogLimitSamples; fed += 16000)
        deliver(*input, 16000, now);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{"Speech recognition fell too far behind the microphone."});
}

// What reaches the recogniser of each language when a session starts: its language's words and
// numbers with the roster's names, no word of the other language, and no name beside a number
// word it sounds like ("ten" would be heard as "Ben", "nine" as "Nina", if the names weighed as
// much; "elf" as "Elfi").
TEST_F(TranscriberFixture, TheRecogniserIsWeighedWithItsLanguagesWordsAndTheNames) {
    const struct {
        const char* language;
        // "Anna Lena" has to arrive as two words. Ben and Nina clash with English numbers and Elfi
        // with a German one, so each name is dropped in one language and kept in the other.
        QStringList names;
        QStringList weighed;
        QStringList notWeighed;
    } cases[] = {
        {"en",
         {"Ben", "Nina", "Anna Lena", "Elfi"},
         {"serve", "ace", "us", "them", "they", "opponent", "point", "good", "ten", "nine", "twenty", "Anna", "Lena",
          "Elfi"},
         {"Ben", "Nina", "sehr", "ass", "aus", "gut", "punkt", "wir", "zehn", "neun", "null", "elf", "sieben"}},
        {"de",
         {"Ben", "Nina", "Anna Lena", "Elfi"},
         {"aufschlag", "ass", "sehr", "gut", "gegner", "wir", "uns", "punkt", "zehn", "neun", "zwanzig", "Anna",
          "Lena", "Ben", "Nina"},
         {"Elfi", "serve", "ace", "us", "them", "point", "good", "ten", "nine", "twenty"}},
    };
    for (const auto& c : cases) {
        SetUp();
        transcriber->hearWith({QString(), QString::fromLatin1(c.language), std::nullopt});
        prepare();
        start(c.names);
        // Weighing needs no audio, so waiting for it is enough.
        ASSERT_TRUE(testsupport::spinUntil([&] { return !asr->weighings.empty(); })) << c.language;
        const QStringList weighed = asr->weighings.back().first;
        for (const QString& word : c.weighed)
            EXPECT_TRUE(weighed.contains(word)) << c.language << ": " << word.toStdString();
        for (const QString& word : c.notWeighed)
            EXPECT_FALSE(weighed.contains(word)) << c.language << ": " << word.toStdString();
        transcriber->stop();
        // The recogniser outlives the transcriber, and an old weighing would end the next wait at
        // once.
        asr->weighings.clear();
    }
    // Told nothing, the transcriber hears with the English model, as the system's choice does.
    SetUp();
    prepare();
    start({});
    ASSERT_TRUE(testsupport::spinUntil([&] { return !asr->weighings.empty(); }));
    // Compared as a whole: without names nothing is added to the language's own words.
    EXPECT_EQ(asr->weighings.back().first, spokenScoutingWords(QStringLiteral("en")));
}

TEST_F(TranscriberFixture, AModelOfAnotherLanguageIsSaidAndHearsOnlyWhatReadsAsACall) {
    EXPECT_EQ(transcriber->languageNotice(), std::nullopt);
    // German is wanted but the folder does not exist, so the choice falls back to English and
    // carries the notice checked below.
    const speech::SpeechModelChoice english =
        speech::SpeechEngines::chooseModel({QStringLiteral("de-DE")}, QStringLiteral("/nonexistent"));
    transcriber->hearWith(english);
    EXPECT_EQ(transcriber->languageNotice(),
              std::optional<QString>(QStringLiteral("Spoken Rally Calls are heard in English on this computer")));
    prepare();
    // Two utterances: a German call as the English model hears it, then an English call.
    script->events = {{0, startAt(0)}, {4, endAt(16384)}, {5, startAt(20480)}, {9, endAt(36864)}};
    // n is 1 for the first utterance, which gets the misheard German.
    asr->answer = [](const std::vector<float>&, qsizetype n) {
        const QString text = n == 1 ? QStringLiteral("i agree poor i'll see all") : QStringLiteral("Ben serve ace");
        QList<speech::TokenTiming> tokens;
        double at = 0.1;
        // One token a word, starting 0.2 s apart.
        for (const QString& word : text.split(u' ')) {
            tokens.append({u' ' + word, 0, at, at + 0.1, 0.9});
            at += 0.2;
        }
        return tokens;
    };
    start({QStringLiteral("Ben")});
    // 40,960 samples are ten steps, reaching the last event at step 9.
    for (int i = 0; i < 40; ++i)
        deliver(*input, 1024, now);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !words.isEmpty(); }));
    // A single batch shows that the first utterance was dropped whole, as it does not read as a
    // call.
    ASSERT_EQ(words.size(), 1);
    QStringList heard;
    for (const SpokenWord& w : words.first())
        heard.append(w.text);
    EXPECT_EQ(heard, (QStringList{"Ben", "serve", "ace"}));
}
