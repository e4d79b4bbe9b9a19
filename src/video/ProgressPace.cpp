/*
 * Extends the average pace between a run's first and newest sample to the work still left; text()
 * words the result of secondsLeft().
 */
#include "video/ProgressPace.h"

#include <cmath>

void ProgressPace::record(double fraction, const QDateTime& date) {
    // An equal fraction continues the run, so a stall raises the estimate.
    if (start && latest && fraction >= latest->fraction) {
        latest = Sample{date, fraction};
        return;
    }
    start = Sample{date, fraction};
    latest = start;
}

std::optional<double> ProgressPace::secondsLeft() const {
    if (!start || !latest)
        return std::nullopt;
    const double elapsed = double(start->date.msecsTo(latest->date)) / 1000.0;
    const double progress = latest->fraction - start->fraction;
    // Also keeps the division below from a zero divisor, and rejects a clock set back.
    if (elapsed < 10 || progress < 0.02)
        return std::nullopt;
    // From 0.1 to 0.3 in 60 s: 0.7 × 60 / 0.2 = 210 s, shown as 4 min.
    return (1 - latest->fraction) * elapsed / progress;
}

QString ProgressPace::text() const {
    const auto left = secondsLeft();
    if (!left)
        return QStringLiteral("Estimating time left\u2026");
    if (*left < 60)
        return QStringLiteral("Less than a minute left");
    const qint64 minutes = qint64(std::ceil(*left / 60));
    if (minutes >= 90)
        return QStringLiteral("About ") + QString::number(minutes / 60) + QStringLiteral(" h ") +
               QString::number(minutes % 60) + QStringLiteral(" min left");
    return QStringLiteral("About ") + QString::number(minutes) + QStringLiteral(" min left");
}
