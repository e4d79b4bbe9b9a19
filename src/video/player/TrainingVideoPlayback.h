#pragma once
// The one video player object behind every video surface: it opens a movie file, a
// remote movie or a signed HLS stream, and publishes duration, time, picture ratio,
// speed, playing, preparing, seeking, buffering, looping and a failure text.
//
// Confined to the main thread. Every load renews `generation`, so the remaining steps
// of an older load change nothing; every seek renews its own token, so only the latest
// seek's completion clears `seeking`. Only app-made or picked local files, https and
// loopback http (the playback cache's proxy) are opened.
#include "base/async/Cancellation.h"
#include "base/async/Liveness.h"
#include "base/async/TaskHandle.h"
#include "video/player/PlaybackEngine.h"
#include "video/player/VideoPlaybackMetrics.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QSize>
#include <cmath>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

class TrainingVideoPlayback : public QObject {
    Q_OBJECT
public:
    // Tells the upright picture size of a local movie (phones store it turned).
    using UprightSize = std::function<QCoro::Task<QSize>(QString path)>;

    static constexpr auto invalidVideoText = "The camera didn't return a playable recording. Please try again.";
    static constexpr auto streamFailureText = "The video stream could not be opened. Try again.";
    static constexpr auto playbackFailureText = "The video couldn’t load. Close it and try again.";

    // Without an engine the player makes a MediaPlayerEngine of its own.
    explicit TrainingVideoPlayback(PlaybackEngine* engine = nullptr, QObject* parent = nullptr);
    ~TrainingVideoPlayback() override;

    PlaybackEngine& engine() const { return *m_engine; }
    // Where the picture is drawn: one output at a time (a surface's picture widget, a graphics
    // item). A surface that is replaced by another hands the picture on;
    // releasing it afterwards must not take it from its successor, so an output is only
    // detached while it is still the one that shows.
    void showPicture(QObject* output);
    void releasePicture(QObject* output);
    QObject* pictureOutput() const { return m_pictureOutput; }
    UprightSize uprightSize;
    // The address a stream is played from (its session's local proxy); unchanged when unset.
    std::function<QCoro::Task<QUrl>(QUrl)> streamAddress;
    // Bytes a network delivery has transferred so far (its proxy's counter); unset: unknown.
    std::function<std::optional<qint64>()> transferredBytes;
    // The opt-in playback log of this player.
    VideoPlaybackMetrics& metrics() const { return *m_metrics; }
    // Waits of the player (the scrub debounce, the stream and seek time-outs).
    std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)> sleep;

    // --- Observable state (stateChanged after each real change) ----------------------
    double duration() const { return m_duration; }
    double time() const { return m_time; }
    double aspectRatio() const { return m_aspectRatio; }
    double speed() const { return m_speed; }
    bool playing() const { return m_playing; }
    const std::optional<QString>& failure() const { return m_failure; }
    bool preparing() const { return m_preparing; }
    bool seeking() const { return m_seeking; }
    bool buffering() const { return m_buffering; }
    bool loops() const { return m_loops; }
    bool isScrubbing() const { return m_isScrubbing; }
    bool isLoading() const;
    const QUuid& generation() const { return m_generation; }
    // Where the video stands now, in seconds: the engine's position while it plays or stands
    // (more exact than `time`, which follows the engine's reports), the time sought while
    // seeking or scrubbing, and the end once the video has ended there (GStreamer rewinds
    // its position when paused at the end; the video stays at its end).
    double position() const;

    void setSpeedValue(double speed) { set(m_speed, speed); }
    void setFailure(std::optional<QString> failure) { set(m_failure, std::move(failure)); }
    void setLoops(bool loops) { set(m_loops, loops); }

    // Whether a URL may be opened at all.
    static bool isOpenable(const QUrl& url);
    // The length the player publishes for an engine's length in milliseconds.
    static double lengthOf(qint64 ms);

    // --- Operations ------------------------------------------------------------------
    QCoro::Task<void> load(QUrl url);
    QCoro::Task<void> loadFile(QUrl url);
    QCoro::Task<void> loadStream(QUrl url);
    // Several local files as one video; the engine must be able to play a composite.
    QCoro::Task<void> loadComposition(CompositeSource source);
    // Loads without looping, then seeks to `start` (when above 0) and plays.
    QCoro::Task<void> loadStartingAt(QUrl url, double start);
    void play(double from);
    void pause();
    void togglePlayback();
    void seek(double seconds);
    void beginScrubbing();
    void scrub(double seconds);
    void endScrubbing(double seconds);
    void setSpeed(double speed);
    void unload();
    void close() { unload(); }

    static constexpr std::chrono::milliseconds scrubDelay{180};
    static constexpr std::chrono::milliseconds streamTimeout{30000};

Q_SIGNALS:
    void stateChanged();

private:
    template <class T> void set(T& field, T value) {
        if (field == value)
            return;
        field = std::move(value);
        emit stateChanged();
    }
    void set(double& field, double value) {
        if (field == value && !std::isnan(value))
            return;
        field = value;
        emit stateChanged();
    }
    QCoro::Task<void> waitForLoad(QUuid token, std::chrono::milliseconds timeout);
    void attach();
    void refreshState();
    void itemDidEnd();
    void applySeek(double target, QUuid seekID, QUuid generation);
    void finishSeek(QUuid seekID, QUuid generation, bool completed = true);
    void startEngine();

    PlaybackEngine* m_engine;
    QPointer<QObject> m_pictureOutput;
    VideoPlaybackMetrics* m_metrics;
    QElapsedTimer m_seekStarted;
    QUuid m_generation = QUuid::createUuid();
    QUuid m_seekID = QUuid::createUuid();
    bool m_attached = false;
    bool m_atEnd = false; // stopped at the end of the video
    bool uprightKnown = false; // a local file's ratio came from its stored rotation
    bool m_isScrubbing = false;
    std::optional<double> m_pendingSeek; // waits until the engine can seek
    double m_seekTarget = 0;
    double m_duration = 0;
    double m_time = 0;
    double m_aspectRatio = 0.5625;
    double m_speed = 1.0;
    bool m_playing = false;
    std::optional<QString> m_failure;
    bool m_preparing = false;
    bool m_seeking = false;
    bool m_buffering = false;
    bool m_loops = true;
    TaskHandle m_scrubTask;
    TaskHandle m_seekTimeout;
    Liveness m_liveness;
};
