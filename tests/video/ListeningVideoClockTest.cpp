/*
 * Checks how audio times become video times and how durations become text. Rows of samples and
 * audio times go through videoTimeMs, then recorded samples go through timedWords, which uses the
 * same mapping word by word. The duration table is separate and shares no state with the clock.
 */
#include "video/ListeningVideoClock.h"
#include "video/VideoDurationText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each expected value is the sample's video time, plus elapsed audio times rate, minus a 1000 ms
// lead, floored at zero: 60000 + 2500 * 1.0 - 1000 = 61500. An audio time before the first sample
// uses that sample backwards.
TEST(ListeningVideoClock, MapsAudioTimesThroughTheNearestEarlierSample) {
    struct Row {
        const char* what;
        QList<ListeningVideoClock::Sample> samples;
        qint64 audio;
        std::optional<qint64> video;
    } const rows[] = {
        {"no samples", {}, 500, std::nullopt},
        {"playing, after the sample", {{10000, 60000, 1.0}}, 12500, 61500},
        {"at the sample", {{10000, 60000, 1.0}}, 10000, 59000},
        {"before the first sample, backwards", {{10000, 60000, 1.0}}, 9000, 58000},
        {"paused", {{10000, 60000, 0.0}}, 12500, 59000},
        {"double speed", {{10000, 60000, 2.0}}, 12500, 64000},
        {"halves round away from zero", {{10000, 60000, 1.5}}, 10003, 59005},
        {"negative halves too", {{10000, 60000, 1.5}}, 9997, 58995},
        {"never below zero", {{0, 500, 1.0}}, 200, 0},
        {"the later of two samples at one time", {{1000, 5000, 0}, {1000, 9000, 0}}, 1000, 8000},
        {"the last sample not later", {{0, 5000, 1}, {2000, 30000, 0}, {4000, 7000, 1}}, 3999, 29000},
    };
    for (const auto& r : rows) {
        ListeningVideoClock clock{r.samples};
        EXPECT_EQ(clock.videoTimeMs(r.audio), r.video) << r.what;
    }
    // Hostile values saturate instead of overflowing.
    ListeningVideoClock wild{{{0, std::numeric_limits<qint64>::max(), 1e300}}};
    // The result is the maximum itself, not 1000 below it, so the lead must not come off an
    // already clamped value.
    EXPECT_EQ(wild.videoTimeMs(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
    ListeningVideoClock notANumber{{{0, 5000, std::nan("")}}};
    // A NaN rate counts as no advance: 5000 - 1000 = 4000.
    EXPECT_EQ(notANumber.videoTimeMs(100), 4000);
}

TEST(ListeningVideoClock, RecordsInAudioOrderAndTimesWordsInOrder) {
    ListeningVideoClock clock;
    clock.record(2000, 20000, 1);
    clock.record(1000, 10000, 1);
    clock.record(2000, 25000, 0);
    clock.record(3000, 30000, 1);
    // The late 1000 sample is sorted in, and the second 2000 sample stays behind the first, so
    // "ace" uses the paused one: 25000 - 1000 = 24000.
    EXPECT_EQ(clock.samples, (QList<ListeningVideoClock::Sample>{
                                 {1000, 10000, 1}, {2000, 20000, 1}, {2000, 25000, 0}, {3000, 30000, 1}}));
    EXPECT_EQ(clock.timedWords({{"serve", 1500}, {"ace", 2500}}),
              (QList<TimedWord>{{"serve", 9500}, {"ace", 24000}}));
    EXPECT_EQ(ListeningVideoClock{}.timedWords({{"serve", 1500}}),
              (QList<TimedWord>{{"serve", std::nullopt}}));
}

TEST(VideoDurationText, MinutesUnderAnHourThenHours) {
    struct Row {
        double seconds;
        const char* text;
    } const rows[] = {
        {0, "0:00"},        {59.9, "0:59"},    {60, "1:00"},        {754, "12:34"},        {3599, "59:59"},
        {3600, "1:00:00"},  {3661, "1:01:01"}, {36000, "10:00:00"}, {360000, "100:00:00"}, {-5, "0:00"},
        {INFINITY, "0:00"}, {NAN, "0:00"},     {-INFINITY, "0:00"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(videoDurationText(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
    // Finite but beyond any integer type, so only a non-empty text is required.
    EXPECT_FALSE(videoDurationText(1e30).isEmpty());
}
