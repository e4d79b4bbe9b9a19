#include "platform/speech/SpeechSegmenter.h"

#include <gtest/gtest.h>

#include <functional>

using speech::SpeechSegmenter;
using speech::VoiceActivityEvent;
using Kind = speech::VoiceActivityEvent::Kind;

namespace {

struct Stepped {
    qint64 step;
    VoiceActivityEvent event;
};

// Runs the segmenter over `seconds` of audio whose 10 ms frames are voiced where
// `voiced(frameStart)` says, frame by frame as the detector completes them.
std::vector<Stepped> segment(double seconds, const std::function<bool(qint64)>& voiced) {
    SpeechSegmenter segmenter;
    const speech::SpeechSegmentation segmentation;
    std::vector<Stepped> events;
    const qint64 total = qint64(seconds * 16000);
    qint64 nextFrame = 0;
    for (qint64 step = 0; (step + 1) * 4096 <= total; ++step) {
        const qint64 end = (step + 1) * 4096;
        QList<SpeechSegmenter::Frame> frames;
        for (; nextFrame + 160 <= end; nextFrame += 160)
            frames.append({nextFrame, voiced(nextFrame)});
        const auto result = segmenter.step(frames, end, segmentation);
        if (result.event)
            events.push_back({step, *result.event});
    }
    return events;
}

std::function<bool(qint64)> speechIn(std::vector<std::pair<double, double>> spans) {
    return [spans](qint64 sample) {
        for (auto [from, to] : spans)
            if (sample >= qint64(from * 16000) && sample < qint64(to * 16000))
                return true;
        return false;
    };
}

constexpr qint64 pad = 2400; // 0.15 s
constexpr qint64 step = 4096;

} // namespace

TEST(SpeechSegmenter, OneUtteranceStartsBeforeItsSpeechAndEndsAfterIt) {
    const auto events = segment(5, speechIn({{1.0, 2.0}}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.kind, Kind::speechStart);
    EXPECT_EQ(events[1].event.kind, Kind::speechEnd);
    // Start: the padding before the first voiced frame the deciding step saw.
    EXPECT_LE(events[0].event.sample, 16000 - pad + step);
    EXPECT_GE(events[0].event.sample, 16000 - pad - step);
    // End: the padding after the last voiced frame, reported once 0.6 s were silent.
    EXPECT_EQ(events[1].event.sample, 32000 + pad);
    EXPECT_GE((events[1].step + 1) * step, 32000 + 9600);
    EXPECT_LT(events[1].step * step, 32000 + 9600 + step);
}

TEST(SpeechSegmenter, ShortNoisesAndShortPausesDoNotCut) {
    struct Row {
        const char* what;
        std::vector<std::pair<double, double>> speech;
        size_t events;
    } const rows[] = {
        {"silence", {}, 0},
        {"a click of 50 ms", {{1.0, 1.05}}, 0},
        {"a pause of 0.4 s inside speech", {{1.0, 2.0}, {2.4, 3.0}}, 2},
        {"a pause of a second splits", {{1.0, 2.0}, {3.0, 4.0}}, 4},
    };
    for (const auto& r : rows)
        EXPECT_EQ(segment(6, speechIn(r.speech)).size(), r.events) << r.what;
}

TEST(SpeechSegmenter, LongSpeechIsCutAtItsLongestRecentPauseOrAtFourteenSeconds) {
    // Without a pause: cut where the fourteen seconds run out, then go on.
    auto events = segment(20, speechIn({{1.0, 19.0}}));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[1].event.kind, Kind::speechEnd);
    EXPECT_EQ(events[2].event.kind, Kind::speechStart);
    EXPECT_EQ(events[2].event.sample, events[1].event.sample);
    // Both fall due in one step; the start comes with the next.
    EXPECT_EQ(events[2].step, events[1].step + 1);
    EXPECT_GE(events[1].event.sample - events[0].event.sample, 224000);
    EXPECT_LT(events[1].event.sample - events[0].event.sample, 224000 + step);

    // With short pauses: the longest one within the last second before the cut.
    events = segment(20, speechIn({{1.0, 13.9}, {14.0, 14.3}, {14.5, 19.0}}));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[1].event.kind, Kind::speechEnd);
    EXPECT_NEAR(double(events[1].event.sample), 14.3 * 16000, 160);
    EXPECT_NEAR(double(events[2].event.sample), 14.5 * 16000, 160);
}
