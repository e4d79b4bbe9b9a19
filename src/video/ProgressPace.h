#pragma once
// The time left of a long job from the pace of its progress: the first and the newest
// sample of the current run, and the sentence shown under the job.
#include <QDateTime>
#include <QString>
#include <optional>

struct ProgressPace {
    struct Sample {
        QDateTime date;
        double fraction = 0;
        bool operator==(const Sample&) const = default;
    };

    std::optional<Sample> start;
    std::optional<Sample> latest;

    // Goes on with the run, or starts a new one when progress went back.
    void record(double fraction, const QDateTime& date);
    // None until the run lasted 10 seconds and moved by 0.02.
    std::optional<double> secondsLeft() const;
    QString text() const;

    bool operator==(const ProgressPace&) const = default;
};
