/*
 * Drives SpeechChunker with numbered samples at 16,000 a second and checks the words it returns,
 * the buffers it hands the recogniser and how much audio it keeps. Audio goes to a scripted
 * detector in steps of 4,096 samples; the events it reports open and close utterances, and closed
 * utterances go to a recording recogniser. Positions count samples from the start of the session,
 * not of a call. The script must hold its events before the feed that runs their steps, because
 * they are looked up step by step. Grouping tokens into words is tested on its own, without audio.
 */
#include "scouting/voice/SpeechChunker.h"
#include "SpeechFakes.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace voicefx;

namespace {

// Samples that are never zero, numbered so a buffer tells where it came from.
std::vector<float> numbered(qint64 from, qint64 count) {
    std::vector<float> s(static_cast<size_t>(count));
    // The sample at index k has the value k + 1, so index 0 is not mistaken for padding. A float
    // holds whole numbers exactly up to 16,777,216, well above the longest feed here, which stays
    // under 960,000.
    for (qint64 i = 0; i < count; ++i)
        s[size_t(i)] = float(from + i + 1);
    return s;
}

// Keeps its own pointers to the script and the recogniser, so a test can change and read them
// after the chunker was built. The booster is handed over when the chunker is made, at the first
// feed, so it has to be set before that.
struct ChunkerFixture {
    std::shared_ptr<DetectorScript> script = std::make_shared<DetectorScript>();
    std::shared_ptr<RecordingRecognizer> asr = std::make_shared<RecordingRecognizer>();
    std::shared_ptr<speech::VocabularyBooster> booster;
    std::unique_ptr<SpeechChunker> chunker;
    // Samples fed so far; the next buffer is numbered on from here, which makes its values
    // positions in the session.
    qint64 fed = 0;

    void make() {
        chunker = std::make_unique<SpeechChunker>(asr, std::make_shared<ScriptedDetector>(script), booster);
    }
    QList<SpokenWord> feed(qint64 count) {
        if (!chunker)
            make();
        const auto samples = numbered(fed, count);
        fed += count;
        return chunker->feed(samples);
    }
};

} // namespace

TEST(SpeechChunker, KeepsWhatTheDetectorHasNotSeenAndOnlyAPreRollOfSilence) {
    struct Row {
        const char* what;
        std::vector<qint64> feeds;
        // Retained counts the pending samples too. In the last row 30 buffers of 1,365 make 40,950
        // samples: 9 steps cover 36,864 and leave 4,086 pending, audio is kept from 36,864 -
        // 16,000 = 20,864, and 40,950 - 20,864 = 20,086 are retained.
        qint64 steps, pending, audioStart, retained;
    } const rows[] = {
        {"short of a step", {4095}, 0, 4095, 0, 4095},
        {"two steps and a rest", {10000}, 2, 1808, 0, 10000},
        {"steps across calls", {3000, 3000, 3000}, 2, 808, 0, 9000},
        {"silence keeps one second", {40960}, 10, 0, 24960, 16000},
        {"silence in small buffers", std::vector<qint64>(30, 1365), 9, 4086, 20864, 20086},
    };
    for (const auto& r : rows) {
        ChunkerFixture f;
        for (qint64 n : r.feeds)
            EXPECT_TRUE(f.feed(n).isEmpty()) << r.what;
        EXPECT_EQ(f.script->steps, r.steps) << r.what;
        EXPECT_EQ(f.chunker->pendingSamples(), r.pending) << r.what;
        EXPECT_EQ(f.chunker->audioStart(), r.audioStart) << r.what;
        EXPECT_EQ(f.chunker->retainedSamples(), r.retained) << r.what;
        // The detector gets full steps whatever the size of the buffers fed; a shorter rest waits
        // for the next call.
        for (qsizetype size : f.script->stepSizes)
            EXPECT_EQ(size, 4096) << r.what;
    }
}

// An utterance shorter than 4,000 samples is dropped, and one shorter than 16,000 is filled up to
// that length with zeros in front: 11,000 real samples get 5,000 zeros.
TEST(SpeechChunker, CutsUtterancesWhereTheDetectorSays) {
    struct Row {
        const char* what;
        // Keyed by the step that reports the event, while the event itself names a sample that may
        // lie elsewhere. Before step 9 the detector has passed 36,864 samples and audio is kept
        // from 20,864, so a start at 100 opens there. Step 3 ends at 4 * 4,096 = 16,384, so an end
        // at 999,999 closes there.
        std::map<qint64, VoiceActivityEvent> events;
        qint64 fed;
        qint64 chunk; // fed in buffers of this size
        // per transcription: first real sample index, length of the real audio, zeros in front
        std::vector<std::array<qint64, 3>> cuts;
        std::optional<qint64> open;
    } const rows[] = {
        {"start and end",
         {{2, startAt(9000)}, {6, endAt(20000)}},
         40960,
         40960,
         {{9000, 11000, 5000}},
         std::nullopt},
        {"a start before the kept audio opens at its first sample",
         {{9, startAt(100)}, {15, endAt(60000)}},
         65536,
         4096,
         {{20864, 60000 - 20864, 0}},
         std::nullopt},
        {"an end beyond the detector's position closes there",
         {{1, startAt(0)}, {3, endAt(999999)}},
         16384,
         16384,
         {{0, 16384, 0}},
         std::nullopt},
        {"an end with nothing open is ignored", {{1, endAt(5000)}}, 16384, 16384, {}, std::nullopt},
        {"a second start moves the open utterance",
         {{1, startAt(1000)}, {3, startAt(12000)}},
         16384,
         16384,
         {},
         12000},
        {"3,999 samples are not transcribed",
         {{0, startAt(0)}, {2, endAt(3999)}},
         12288,
         12288,
         {},
         std::nullopt},
        {"4,000 samples get 12,000 zeros in front",
         {{0, startAt(100)}, {2, endAt(4100)}},
         12288,
         12288,
         {{100, 4000, 12000}},
         std::nullopt},
        {"16,000 samples go as they are",
         {{0, startAt(0)}, {4, endAt(16000)}},
         20480,
         20480,
         {{0, 16000, 0}},
         std::nullopt},
    };
    for (const auto& r : rows) {
        ChunkerFixture f;
        f.script->events = r.events;
        QList<SpokenWord> words;
        // The amount fed has to be a multiple of the buffer size, or the last buffer would go past
        // it.
        for (qint64 done = 0; done < r.fed; done += r.chunk)
            words += f.feed(r.chunk);
        // Stops here on a mismatch, because the loop below indexes the buffers by the expected
        // cuts. The default answer is one word per buffer, so the words are as many as the cuts.
        ASSERT_EQ(f.asr->buffers.size(), r.cuts.size()) << r.what;
        EXPECT_EQ(words.size(), qsizetype(r.cuts.size())) << r.what;
        for (size_t i = 0; i < r.cuts.size(); ++i) {
            const auto& buffer = f.asr->buffers[i];
            const auto [first, length, zeros] = r.cuts[i];
            EXPECT_EQ(leadingZeros(buffer), zeros) << r.what;
            EXPECT_EQ(qint64(buffer.size()), zeros + length) << r.what;
            EXPECT_EQ(buffer[size_t(zeros)], float(first + 1)) << r.what;
        }
        // Still set only for an utterance that has started and not ended; a second start replaces
        // the position of the first.
        EXPECT_EQ(f.chunker->speechStart(), r.open) << r.what;
    }
}

TEST(SpeechChunker, SpeechThatNeverPausesIsCutEveryFourteenSeconds) {
    ChunkerFixture f;
    f.script->events = {{0, startAt(0)}};
    QList<SpokenWord> words;
    // 703 buffers, 959,595 samples: just short of 60 s, and no multiple of the step size, so steps
    // run across calls.
    for (int i = 0; i < 60 * 16000 / 1365; ++i) {
        words += f.feed(1365);
        // Bounded while speech goes on: at most one piece plus what is pending.
        EXPECT_LE(f.chunker->retainedSamples(), 224000 + 4096 + 1365);
    }
    // A piece is cut at the first step that brings it to 14 s, 224,000 samples: 54 steps make
    // 221,184 and 55 make 225,280. Four pieces take 901,120 samples, and the 58,475 after them are
    // too few for a fifth.
    ASSERT_EQ(f.asr->buffers.size(), 4u); // 60 s at 14.08 s a piece
    qint64 next = 0;
    for (const auto& buffer : f.asr->buffers) {
        EXPECT_EQ(qint64(buffer.size()), 55 * 4096);
        EXPECT_EQ(buffer.front(), float(next + 1)); // each piece starts where the last was cut
        next += 55 * 4096;
    }
    // After a cut the utterance stays open and goes on from the cut, since the detector has
    // reported no end.
    EXPECT_EQ(f.chunker->speechStart(), 4 * 55 * 4096);
    ASSERT_EQ(words.size(), 4);
    // The second piece starts at 14,080 ms and its word lies 500 ms in, so at 14,580 ms.
    EXPECT_EQ(words[1].audioTimeMs, 55 * 4096 * 1000 / 16000 + 500);
}

TEST(SpeechChunker, WordTimesCountFromTheSessionAndFromTheRealAudio) {
    // A word 0.5 s into an unpadded utterance opened at 3 s.
    ChunkerFixture unpadded;
    unpadded.script->events = {{12, startAt(48000)}, {20, endAt(80000)}};
    EXPECT_EQ(unpadded.feed(90112), (QList<SpokenWord>{{"w1", 3500}}));

    // 8,000 samples opened at 3 s get 0.5 s of zeros in front; a word at the
    // start of the speech (0.5 s into the buffer) is at 3 s, not 3.5 s.
    ChunkerFixture padded;
    // The buffer begins 8,000 zeros before sample 48,000, at 40,000 or 2.5 s, so a word 0.5 s into
    // it is at 3 s.
    padded.script->events = {{12, startAt(48000)}, {14, endAt(56000)}};
    EXPECT_EQ(padded.feed(61440), (QList<SpokenWord>{{"w1", 3000}}));
    ASSERT_EQ(padded.asr->buffers.size(), 1u);
    EXPECT_EQ(leadingZeros(padded.asr->buffers[0]), 8000);

    // A word the recogniser starts inside the padding starts with the real audio.
    ChunkerFixture inPadding;
    inPadding.script->events = padded.script->events;
    inPadding.asr->answer = [](const std::vector<float>&, qsizetype) {
        return QList<speech::TokenTiming>{{QStringLiteral(" uh"), 1, 0.1, 0.2, 0.9},
                                          {QStringLiteral(" ace"), 2, 0.6, 0.8, 0.9}};
    };
    // With the buffer starting at 2,500 ms, "uh" at 0.1 s would be at 2,600 and is moved up to
    // 3,000; "ace" at 0.6 s is past the padding and stays at 3,100.
    EXPECT_EQ(inPadding.feed(61440), (QList<SpokenWord>{{"uh", 3000}, {"ace", 3100}}));

    // Padding at the very start of a session can put the buffer before 0.
    ChunkerFixture early;
    // 4,001 samples get 11,999 zeros, so the buffer starts about 750 ms before the session. The
    // word at 0.75 s falls on sample 12,000 of the buffer, the second real one, which is 0 ms.
    early.script->events = {{0, startAt(0)}, {2, endAt(4001)}};
    early.asr->answer = [](const std::vector<float>&, qsizetype) {
        return QList<speech::TokenTiming>{{QStringLiteral("\u2581ace"), 1, 0.75, 0.9, 0.9}};
    };
    EXPECT_EQ(early.feed(12288), (QList<SpokenWord>{{"ace", 0}}));
}

TEST(SpeechChunker, ClosesEveryUtteranceOfOneCallInOrderWithTheBoostersNames) {
    struct Booster final : speech::VocabularyBooster {
        std::optional<speech::RescoringOutput>
        rescore(const QString&, const QList<speech::TokenTiming>& tokens, std::span<const float>) override {
            if (tokens.isEmpty())
                return std::nullopt;
            // One correction of each sort: a replacement marked to be applied, one marked not to
            // be, and one marked to be applied but without a replacement. Only the first changes a
            // word.
            return speech::RescoringOutput{{{"jon as", QStringLiteral("Jonas"), true},
                                            {"kill", QStringLiteral("Kilian"), false},
                                            {"w", std::nullopt, true}}};
        }
    };
    ChunkerFixture f;
    f.booster = std::make_shared<Booster>();
    // Both utterances close within the single call below, at steps 5 and 10. Both are longer than
    // 16,000 samples, so no padding shifts their times; the second opens at 24,576, which is 1,536
    // ms, and its first word 0.1 s later is at 1,636.
    f.script->events = {{1, startAt(0)}, {5, endAt(20000)}, {6, startAt(24576)}, {10, endAt(42000)}};
    f.asr->answer = [](const std::vector<float>&, qsizetype n) {
        return QList<speech::TokenTiming>{{QStringLiteral(" Jon"), 1, 0.1, 0.2, 0.9},
                                          {QStringLiteral(" as"), 2, 0.2, 0.3, 0.9},
                                          {QStringLiteral(" kill"), 3, 0.4, 0.5, 0.9},
                                          {QStringLiteral(" %1").arg(n), 4, 0.6, 0.7, 0.9}};
    };
    const QList<SpokenWord> words = f.feed(45056);
    EXPECT_EQ(words,
              (QList<SpokenWord>{
                  {"Jonas", 100}, {"kill", 400}, {"1", 600}, {"Jonas", 1636}, {"kill", 1936}, {"2", 2136}}));

    ChunkerFixture plain; // without a booster nothing is corrected
    plain.script->events = f.script->events;
    plain.asr->answer = f.asr->answer;
    EXPECT_EQ(plain.feed(45056).first().text, "Jon");
}

// An error from the detector or from the recogniser leaves feed as an exception, so words already
// found in that call are not returned.
TEST(SpeechChunker, AFailureEndsTheCallWithoutTheWordsClosedBeforeIt) {
    ChunkerFixture f;
    // Step 4 closes the utterance and has it transcribed; step 6 of the same call then throws. The
    // one recorded buffer shows that the transcription did take place.
    f.script->events = {{0, startAt(0)}, {4, endAt(16384)}};
    f.script->failAtStep = 6;
    EXPECT_THROW(f.feed(32768), speech::SpeechError);
    EXPECT_EQ(f.asr->buffers.size(), 1u);

    ChunkerFixture g;
    g.script->events = {{0, startAt(0)}, {4, endAt(16384)}};
    // Here the recogniser itself throws when step 4, the last of the call, closes the utterance.
    g.asr->fail = true;
    EXPECT_THROW(g.feed(20480), speech::SpeechError);
}

TEST(SpeechChunker, GroupsTokenTimingsIntoWords) {
    using speech::TokenTiming;
    struct Row {
        const char* what;
        // A leading space or U+2581 starts a new word, and other tokens are joined to the word
        // before. A word takes the time of its first token: "ser" at 0.1 and "ve" at 0.2 give
        // "serve" at 0.1.
        QList<TokenTiming> tokens;
        QList<HeardWord> words;
    } const rows[] = {
        {"word marks and spaces start words",
         {{"\u2581ser", 1, 0.1, 0, 0}, {"ve", 2, 0.2, 0, 0}, {" An", 3, 0.5, 0, 0}, {"na", 4, 0.6, 0, 0}},
         {{"ser"
           "ve",
           0.1},
          {"Anna", 0.5}}},
        {"a first token without a mark opens a word",
         {{"ace", 1, 0.3, 0, 0}, {"!", 2, 0.4, 0, 0}},
         {{"ace!", 0.3}}},
        {"markers and empty tokens are skipped",
         {{"<blk>", 0, 0, 0, 0},
          {"", 0, 0.1, 0, 0},
          {" <unk>", 0, 0.2, 0, 0},
          {"\u2581out", 1, 0.3, 0, 0},
          {"<pad>", 0, 0.4, 0, 0},
          {"<blank>", 0, 0.4, 0, 0}},
         {{"out", 0.3}}},
        {"words blank after trimming are dropped",
         {{" ", 1, 0.1, 0, 0}, {"\u2581", 2, 0.2, 0, 0}, {" a", 3, 0.3, 0, 0}},
         {{"a", 0.3}}},
        {"no tokens, no words", {}, {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(heardWordsFromTokenTimings(r.tokens), r.words) << r.what;
}
