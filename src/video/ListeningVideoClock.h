#pragma once
#include "scouting/voice/SpokenWords.h"

#include <QList>

#include <optional>

// Pairs the transcriber's audio time with the video position and rate seen at
// that moment, and maps a word's audio time to where it lands in the video.
struct ListeningVideoClock {
    struct Sample {
        qint64 audioTimeMs = 0;
        qint64 videoTimeMs = 0;
        double rate = 0; // video ms per audio ms; 0 while paused or waiting
        bool operator==(const Sample&) const = default;
    };
    // A word is placed this long before its computed position.
    static constexpr qint64 leadMs = 1000;

    QList<Sample> samples; // by audio time; equal times in the order recorded

    bool operator==(const ListeningVideoClock&) const = default;

    // Inserts after every sample whose audio time is not later.
    void record(qint64 audioTimeMs, qint64 videoTimeMs, double rate);
    std::optional<qint64> videoTimeMs(qint64 atAudioTimeMs) const;
    QList<TimedWord> timedWords(const QList<SpokenWord>& words) const;
};
