#pragma once
// The state of logging one Home Challenge result: typed, or timed with a stopwatch for
// seconds. The stopwatch reads a monotonic clock the caller gives, so a change of the
// wall clock never gives a negative or wrong time.
#include "playercards/HomeChallenge.h"

#include <QString>
#include <chrono>
#include <optional>

namespace PlayerCards {

class HomeChallengeLog {
public:
    enum class Entry { timer, typed };
    using Clock = std::chrono::nanoseconds;

    explicit HomeChallengeLog(HomeChallenge challenge) : m_challenge(std::move(challenge)) {}

    const HomeChallenge& challenge() const { return m_challenge; }
    Entry entry() const { return m_entry; }
    void setEntry(Entry entry);
    const QString& typed() const { return m_typed; }
    void setTyped(QString text) { m_typed = std::move(text); }
    double timed() const { return m_timed; }
    bool isRunning() const { return m_startedAt.has_value(); }

    // The seconds unit offers the stopwatch; any other unit is typed.
    bool offersTimer() const { return m_challenge.benchmark.unit == QLatin1String("s"); }
    bool usesTimer() const { return offersTimer() && m_entry == Entry::timer; }
    std::optional<double> typedValue() const;
    // What Save logs: the typed value, or the stopped stopwatch's whole seconds from 1 on.
    std::optional<double> valueToSave() const;
    // Why there is nothing to save yet, in words for beside the Save button: nothing typed, a
    // text that is no number, or a value the benchmark can't have. None while the stopwatch
    // shows (it has a button of its own) and when there is a value to save.
    std::optional<QString> saveRefusal() const;
    // The stopwatch's running total at `now`.
    double runningTotal(Clock now) const;
    // Stopwatch or Save group: Start/Stop shows while running or under a second measured.
    bool showsStopwatchButton() const { return usesTimer() && (isRunning() || m_timed < 1); }

    void start(Clock now);
    void stop(Clock now);
    void discard() { m_timed = 0; }

    QString saveTitle() const;
    // "New personal best · −0.8" when `value` beats the best.
    std::optional<QString> personalBestLine(std::optional<double> value) const;
    // How far `value` is from the Floor towards the Target, 0…1 (0 without a value).
    double targetFraction(std::optional<double> value) const;

    // "1:15" of the whole seconds.
    static QString clockText(double seconds);
    // "1 minutes 5 seconds", "42 seconds".
    static QString spokenDuration(double seconds);

private:
    HomeChallenge m_challenge;
    Entry m_entry = Entry::timer;
    QString m_typed;
    double m_timed = 0;
    std::optional<Clock> m_startedAt;
};

} // namespace PlayerCards
