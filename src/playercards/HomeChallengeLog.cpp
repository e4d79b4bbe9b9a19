/*
 * Turns typed text or a stopwatch total into the one value that Save logs, and words the texts
 * around it. A run is added to m_timed when stop() closes it, and runningTotal() adds a run still
 * open on top. valueToSave() decides whether there is a value, saveRefusal() words the reason when
 * there is none, and both pick their input through usesTimer().
 */
#include "playercards/HomeChallengeLog.h"
#include "base/Counted.h"

#include "base/TypedNumber.h"
#include "playercards/BenchmarkValueText.h"

#include <cmath>
#include <limits>

namespace PlayerCards {

namespace {

// Whole seconds toward zero, clamped into the 64-bit range.
qint64 wholeSeconds(double seconds) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(seconds))
        return 0;
    const double cut = std::trunc(seconds);
    // The literal is 2^63, one more than the largest qint64. A double can't hold that largest
    // value exactly, so the test has to include equality.
    if (cut >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (cut <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(cut);
}

double elapsedSeconds(HomeChallengeLog::Clock from, HomeChallengeLog::Clock to) {
    // A monotonic clock never runs back; should one, the run counts as nothing.
    return to > from ? std::chrono::duration<double>(to - from).count() : 0.0;
}

} // namespace

// Ignored during a run, so the stopwatch can't be switched out of view while it counts.
void HomeChallengeLog::setEntry(Entry entry) {
    if (!isRunning())
        m_entry = entry;
}

std::optional<double> HomeChallengeLog::typedValue() const {
    const auto value = m_challenge.benchmark.value(m_typed);
    // A refusal is a text, so having one means the benchmark can't take this value.
    if (!value || m_challenge.benchmark.resultRefusal(*value))
        return std::nullopt;
    return value;
}

std::optional<double> HomeChallengeLog::valueToSave() const {
    if (!usesTimer())
        return typedValue();
    // The floored total is checked because that is what gets saved: 59.9 measured seconds log as
    // 59.
    if (isRunning() || m_timed < 1 || m_challenge.benchmark.resultRefusal(std::floor(m_timed)))
        return std::nullopt;
    return std::floor(m_timed);
}

std::optional<QString> HomeChallengeLog::saveRefusal() const {
    const Benchmark& b = m_challenge.benchmark;
    if (usesTimer()) {
        if (showsStopwatchButton())
            return std::nullopt;
        return b.resultRefusal(std::floor(m_timed));
    }
    // Blank text is caught before parsing, so an untouched field gets a prompt and not the
    // complaint about numbers.
    if (TypedNumber::trimmed(m_typed).isEmpty())
        return offersTimer() ? QStringLiteral("Enter your time, like 1:30.") : QStringLiteral("Enter your result.");
    const auto value = b.value(m_typed);
    if (!value)
        return QStringLiteral("Enter a number, like ") + formatNumber(b.teamTarget) + QLatin1Char('.');
    return b.resultRefusal(*value);
}

double HomeChallengeLog::runningTotal(Clock now) const {
    return m_timed + (m_startedAt ? elapsedSeconds(*m_startedAt, now) : 0.0);
}

void HomeChallengeLog::start(Clock now) {
    // A second start keeps the first start time, so the time already run isn't lost.
    if (!isRunning())
        m_startedAt = now;
}

void HomeChallengeLog::stop(Clock now) {
    if (!m_startedAt)
        return;
    // Adds to earlier runs: 20 seconds, a stop, then 15 more give 35.
    m_timed += elapsedSeconds(*m_startedAt, now);
    m_startedAt.reset();
}

QString HomeChallengeLog::saveTitle() const {
    const auto value = valueToSave();
    if (!value)
        return QStringLiteral("Save");
    // Asks for the unit, not the entry mode, so a typed 75 also reads "Save 1:15".
    if (offersTimer())
        return QStringLiteral("Save ") + clockText(*value);
    return QStringLiteral("Save ") + formatValue(*value, m_challenge.benchmark.unit);
}

std::optional<QString> HomeChallengeLog::personalBestLine(std::optional<double> value) const {
    if (!value || !m_challenge.best || !m_challenge.benchmark.isBetter(*value, *m_challenge.best))
        return std::nullopt;
    return QStringLiteral("New personal best · ") +
           formatChange(*value - *m_challenge.best, m_challenge.benchmark.unit);
}

double HomeChallengeLog::targetFraction(std::optional<double> value) const {
    const Benchmark& b = m_challenge.benchmark;
    // With both bounds equal the division below would be by zero.
    if (b.teamTarget == b.floor)
        return value && *value == b.teamTarget ? 1.0 : 0.0;
    // The signs cancel when lower is better: floor 20, target 10 and value 15 give -5 / -10 = 0.5.
    const double f = (value.value_or(0) - b.floor) / (b.teamTarget - b.floor);
    // Written as a negation so that NaN ends here too.
    if (!(f > 0))
        return 0.0;
    return std::min(f, 1.0);
}

QString HomeChallengeLog::clockText(double seconds) {
    const qint64 n = wholeSeconds(seconds);
    // 65 gives 1 and 5, padded to "1:05". The remainder has the sign of n, so abs() keeps a second
    // minus out: -75 gives "-1:15".
    return QString::number(n / 60) + QLatin1Char(':') + QString::number(std::abs(n % 60)).rightJustified(2, QLatin1Char('0'));
}

QString HomeChallengeLog::spokenDuration(double seconds) {
    const qint64 n = wholeSeconds(seconds);
    if (n > 59)
        return counted(n / 60, QStringLiteral("minute"), QStringLiteral("minutes")) + QStringLiteral(" ") + counted(n % 60, QStringLiteral("second"), QStringLiteral("seconds"));
    return counted(n, QStringLiteral("second"), QStringLiteral("seconds"));
}

} // namespace PlayerCards
