/*
 * Writes a playback attempt's timings, stalls and byte count as log lines, when switched on. An
 * attempt runs through start(), observe() and close(). The session id ties its lines together and
 * also marks queued reports as outdated: start() renews it, so steps left from an earlier attempt
 * no longer match and write nothing.
 */
#include "video/player/VideoPlaybackMetrics.h"

#include "video/player/PlaybackEngine.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>
#include <charconv>

Q_LOGGING_CATEGORY(videoPlaybackLog, "volleyball.video-playback")

namespace {

QString newSession() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> environmentSwitch() {
    // Unset and set-but-empty stay distinct: the first gives no value, the second an empty string.
    if (!qEnvironmentVariableIsSet("VIDEO_PLAYBACK_METRICS"))
        return std::nullopt;
    return qEnvironmentVariable("VIDEO_PLAYBACK_METRICS");
}

QStringList launchArguments() {
    // Qt's argument list needs an application object, so without one the list is empty.
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

} // namespace

VideoPlaybackMetrics::VideoPlaybackMetrics(QObject* parent)
    : VideoPlaybackMetrics(environmentSwitch(), launchArguments(), parent) {}

VideoPlaybackMetrics::VideoPlaybackMetrics(const std::optional<QString>& environment, const QStringList& arguments,
                                           QObject* parent)
    : QObject(parent), m_enabled(isSwitchedOn(environment, arguments)), m_session(newSession()) {
    m_started.start();
    sink = [](const QString& line) { qCInfo(videoPlaybackLog).noquote() << line; };
}

bool VideoPlaybackMetrics::isSwitchedOn(const std::optional<QString>& environment, const QStringList& arguments) {
    // Just the exact text 1 switches on here. Another value, such as 0, doesn't switch off: the
    // launch argument still counts.
    if (environment == QStringLiteral("1"))
        return true;
    return arguments.contains(QStringLiteral("--video-playback-metrics"));
}

void VideoPlaybackMetrics::start(const QString& delivery) {
    m_delivery = delivery;
    m_session = newSession();
    m_started.restart();
    m_didPlay = false;
    m_stalls = 0;
}

void VideoPlaybackMetrics::observe(PlaybackEngine* engine) {
    if (!m_enabled || !engine)
        return;
    log(QStringLiteral("prepare_ms=") + QString::number(elapsedMs()));
    // Dropping the former connections keeps a repeated observe() from reporting each event twice.
    for (const auto& connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    m_observed = engine;
    const QString session = m_session;
    QPointer<VideoPlaybackMetrics> self(this);
    // Each report is written from a queued step that checks the attempt is still the one observed.
    m_observations << connect(engine, &PlaybackEngine::playingChanged, this, [self, engine, session] {
        // Waits for the next turn of the event loop, so a play that is paused again at once isn't
        // logged. The engine is asked last, after the checks that it is still the observed one.
        QTimer::singleShot(0, self, [self, engine, session] {
            if (!self || self->m_session != session || self->m_observed != engine || self->m_didPlay ||
                !engine->isPlaying())
                return;
            self->m_didPlay = true;
            self->log(QStringLiteral("playing_ms=") + QString::number(self->elapsedMs()));
        });
    });
    // Shared so that the handler can remember the last status between calls.
    auto buffering = std::make_shared<bool>(false);
    m_observations << connect(engine, &PlaybackEngine::statusChanged, this, [self, engine, session, buffering] {
        const bool now = engine->status() == PlaybackEngine::Status::buffering;
        // Counts the step into buffering, not each report of it: buffering, buffering, ready,
        // buffering during play makes 2 stalls. Buffering that began while paused isn't counted
        // when play starts.
        const bool stalled = now && !*buffering && engine->isPlaying();
        *buffering = now;
        if (!stalled)
            return;
        QTimer::singleShot(0, self, [self, session] {
            if (!self || self->m_session != session || !self->m_observed)
                return;
            ++self->m_stalls;
            self->log(QStringLiteral("stall=1"));
        });
    });
}

void VideoPlaybackMetrics::close(std::optional<qint64> transferredBytes) {
    for (const auto& connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    // Makes a stall step that is still queued drop out, so the total below stays final.
    m_observed = nullptr;
    if (!transferredBytes || !m_enabled)
        return;
    // With an unknown byte count no summary is written, not even the stalls.
    log(QStringLiteral("bytes=") + QString::number(*transferredBytes) + QStringLiteral(" stalls=") +
        QString::number(m_stalls));
}

void VideoPlaybackMetrics::log(const QString& message) {
    // The category's info level gates a replaced sink as well.
    if (!m_enabled || !videoPlaybackLog().isInfoEnabled() || !sink)
        return;
    sink(QStringLiteral("session=") + m_session + QStringLiteral(" delivery=") + m_delivery + u' ' + message);
}

QString VideoPlaybackMetrics::decimal(double value) {
    char buffer[64];
    // Gives the shortest text that reads back as the same value, whatever the locale; 64
    // characters are ample for it.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Whole numbers get a fraction: 2 becomes 2.0, while 0.5 and 1e+30 stay as they are.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(QLatin1String("inf")) &&
        !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}
