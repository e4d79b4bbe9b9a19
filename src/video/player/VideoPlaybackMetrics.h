#pragma once
// The opt-in playback log: how long a video takes to prepare and to start, how exact
// seeks are, how often playback stalls and how many bytes it transferred. Lines go to
// the logging category "volleyball.video-playback" only, each tagged with the attempt's
// session and delivery; nothing is stored or sent. Off unless the environment has
// VIDEO_PLAYBACK_METRICS=1 or the program was started with --video-playback-metrics.
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class PlaybackEngine;

Q_DECLARE_LOGGING_CATEGORY(videoPlaybackLog)

class VideoPlaybackMetrics : public QObject {
    Q_OBJECT
public:
    explicit VideoPlaybackMetrics(QObject* parent = nullptr);
    // For tests: the switch decided from these instead of the process's own.
    VideoPlaybackMetrics(const std::optional<QString>& environment, const QStringList& arguments,
                         QObject* parent = nullptr);

    static bool isSwitchedOn(const std::optional<QString>& environment, const QStringList& arguments);

    bool enabled() const { return m_enabled; }
    const QString& session() const { return m_session; }
    const QString& delivery() const { return m_delivery; }

    // A new attempt ("local", "mp4" or "hls"); writes nothing.
    void start(const QString& delivery);
    // The engine has its item prepared: the prepare line, then watches for the first
    // playing and for stalls.
    void observe(PlaybackEngine* engine);
    // Ends the observation; when the attempt's transfer was counted (a network delivery
    // with a byte counter), the transfer line with its bytes and the stalls seen.
    void close(std::optional<qint64> transferredBytes);
    void log(const QString& message);

    // Whole milliseconds since the attempt started.
    qint64 elapsedMs() const { return m_started.elapsed(); }
    // "12.5", "3.0", "-40.0": the shortest form that reads back, with a fraction or exponent.
    static QString decimal(double value);
    // Where lines go; the logging category by default (tests collect them).
    std::function<void(const QString& line)> sink;

private:
    bool m_enabled = false;
    QElapsedTimer m_started;
    QString m_delivery = QStringLiteral("local");
    QString m_session;
    bool m_didPlay = false;
    qint64 m_stalls = 0;
    QPointer<PlaybackEngine> m_observed;
    QList<QMetaObject::Connection> m_observations;
};
