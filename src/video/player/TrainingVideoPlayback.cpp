/*
 * Plays one video at a time through a PlaybackEngine and keeps the state shown around it: time,
 * length, aspect ratio, loading, seeking and failure. A load begins with unload(), which renews
 * m_generation; the coroutine keeps that value as its token and gives up after a wait if a newer
 * load has replaced it. Once the engine has settled with a length, attach() lets engine signals
 * change the state; until then refreshState() and the position handler return at once. A seek
 * shows its target as the time until the engine reports a position near it or a timeout passes.
 */
#include "video/player/TrainingVideoPlayback.h"

#include "base/async/Sleep.h"
#include "video/player/MediaPlayerEngine.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <coroutine>
#include <memory>
#include <utility>

namespace {

// Ends a load from inside its try block; loadFile() and loadComposition() show the text it carries
// as the failure.
class LoadFailure : public std::exception {
public:
    // The bytes are made from the member, since the parameter of the same name has already been
    // moved from.
    explicit LoadFailure(QString text) : text(std::move(text)), m_what(this->text.toUtf8()) {}
    QString text;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    // Kept as a member because what() hands out a pointer that must stay valid as long as the
    // exception does.
    QByteArray m_what;
};

// Resumes once: on the engine's signal, when the engine is destroyed, or at the timeout,
// whichever comes first. (QCoro's signal wait ties its timeout to the sender: an engine
// destroyed mid-load would leave the wait, and the whole load awaiting it, suspended for
// good.) Copyable on purpose (g++ 12 may copy awaiters): everything lives in the state.
class EngineChange {
public:
    EngineChange(PlaybackEngine* engine, void (PlaybackEngine::*signal)(), std::chrono::milliseconds timeout)
        : m_engine(engine), m_signal(signal), m_timeout(timeout) {}

    // With the engine already gone no signal could come, so the wait ends without suspending.
    bool await_ready() const noexcept { return !m_engine; }
    // The three connections share the state through the lambda, so it outlives this awaiter if
    // need be.
    void await_suspend(std::coroutine_handle<> waiter) {
        const std::shared_ptr<State> state = m_state;
        state->waiter = waiter;
        const auto resume = [state] {
            // Whichever source fires first sets the flag; a later one finds it set and returns, as
            // resuming a coroutine twice is undefined.
            if (std::exchange(state->resumed, true))
                return;
            QObject::disconnect(state->changed);
            QObject::disconnect(state->gone);
            if (state->timer) {
                state->timer->stop();
                state->timer->deleteLater(); // never inside its own signal
            }
            state->waiter.resume();
        };
        state->changed = QObject::connect(m_engine.data(), m_signal, m_engine.data(), resume);
        // Connected without a context object, so that the engine's own destruction still delivers
        // it.
        state->gone = QObject::connect(m_engine.data(), &QObject::destroyed, resume);
        // Without a parent, so the timeout does not go away with the engine.
        auto* timer = new QTimer;
        state->timer = timer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, resume);
        // A negative timeout counts as zero, which fires on the next turn of the event loop.
        timer->start(std::max(m_timeout, std::chrono::milliseconds(0)));
    }
    void await_resume() const noexcept {}

private:
    struct State {
        std::coroutine_handle<> waiter;
        QMetaObject::Connection changed;
        QMetaObject::Connection gone;
        QPointer<QTimer> timer;
        bool resumed = false;
    };
    QPointer<PlaybackEngine> m_engine;
    void (PlaybackEngine::*m_signal)();
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Returning does not tell what happened: a status change, the engine's end and the timeout look
// alike, so the caller checks its condition again.
QCoro::Task<void> nextChange(PlaybackEngine* engine, std::chrono::milliseconds timeout) {
    // A named awaiter: g++ 12 mishandles non-trivial temporaries in co_await.
    EngineChange change(engine, &PlaybackEngine::statusChanged, timeout);
    co_await change;
}

QCoro::Task<void> nextDuration(PlaybackEngine* engine, std::chrono::milliseconds timeout) {
    EngineChange change(engine, &PlaybackEngine::durationChanged, timeout);
    co_await change;
}

// Loading is over, for better or worse: invalid counts too, so whoever waits for this must still
// tell success from failure.
bool isSettled(PlaybackEngine::Status status) {
    using S = PlaybackEngine::Status;
    return status == S::loaded || status == S::buffered || status == S::buffering || status == S::ended ||
           status == S::invalid;
}

// Leaves out loaded, where the pipeline may not be paused yet; attach() pauses the engine to get
// past it.
bool canSeek(PlaybackEngine::Status status) {
    using S = PlaybackEngine::Status;
    return status == S::buffered || status == S::buffering || status == S::ended;
}

} // namespace

TrainingVideoPlayback::TrainingVideoPlayback(PlaybackEngine* engine, QObject* parent)
    : QObject(parent), sleep(sleepFor), m_engine(engine ? engine : new MediaPlayerEngine(this)),
      m_metrics(new VideoPlaybackMetrics(this)) {
    // An engine passed in without a parent is adopted and destroyed with this object; one that has
    // a parent stays its parent's.
    if (!m_engine->parent())
        m_engine->setParent(this);
    connect(m_engine, &PlaybackEngine::statusChanged, this, [this] { refreshState(); });
    // The signal carries no reason, so refreshState() reads the status and reports a failure when
    // that is invalid.
    connect(m_engine, &PlaybackEngine::failed, this, [this] { refreshState(); });
    connect(m_engine, &PlaybackEngine::positionChanged, this, [this] {
        if (!m_attached)
            return;
        const double seconds = double(m_engine->position()) / 1000.0;
        // Within half a second counts as arrived: for a target of 12.0 s a report of 11.7 s ends
        // the seek, 11.4 s does not. While a seek is still held back, reports belong to the old
        // position and are ignored.
        if (m_seeking && !m_pendingSeek && std::abs(seconds - m_seekTarget) < 0.5) {
            finishSeek(m_seekID, m_generation);
            return;
        }
        // While scrubbing, seeking or resting at the end, m_time holds a chosen value that a late
        // report must not overwrite.
        if (!m_isScrubbing && !m_seeking && !m_atEnd && std::isfinite(seconds))
            set(m_time, seconds);
    });
    // The decoded size sets the ratio only where no upright size was given; that one takes
    // precedence.
    connect(m_engine, &PlaybackEngine::videoSizeChanged, this, [this] {
        const QSize size = m_engine->videoSize();
        if (m_attached && size.width() > 0 && size.height() > 0 && !uprightKnown)
            set(m_aspectRatio, double(size.width()) / double(size.height()));
    });
}

TrainingVideoPlayback::~TrainingVideoPlayback() {
    // Done in the destructor's body, while the members that guarded loads refer to still exist.
    m_liveness.end();
}

void TrainingVideoPlayback::showPicture(QObject* output) {
    if (!output) {
        releasePicture(m_pictureOutput);
        return;
    }
    m_pictureOutput = output;
    m_engine->setVideoOutput(output);
}

// Only the current output can be released: if surface B has taken the picture from A, a late
// release by A leaves B's picture alone.
void TrainingVideoPlayback::releasePicture(QObject* output) {
    if (!output || output != m_pictureOutput)
        return;
    m_pictureOutput = nullptr;
    m_engine->setVideoOutput(nullptr);
}

// Reads the engine directly for a finer time than the last report, but keeps to m_time where that
// holds a target or the end.
double TrainingVideoPlayback::position() const {
    if (!m_attached || m_seeking || m_isScrubbing || m_atEnd)
        return m_time;
    const double seconds = double(m_engine->position()) / 1000.0;
    // The clamp matters at the end: 60001 ms gives a length of 60.0 s, and a position of 60.001 s
    // must not pass it.
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, m_duration) : m_time;
}

double TrainingVideoPlayback::lengthOf(qint64 ms) {
    // Lengths come measured to different grains: a container's milliseconds, a playlist's six
    // decimals, the media player's nanoseconds cut to whole milliseconds. Taken to the
    // nearest hundredth of a second, one video reads the same length from its file, its
    // review copy and its stream (60.001 s and 59.999 s are both 60 s, read 1:00).
    const double hundredths = std::round(double(ms) / 10.0) / 100.0;
    // A very short length must not round to zero, which would read as no length: 4 ms rounds to 0
    // hundredths and is returned as 0.004 s.
    return hundredths > 0 ? hundredths : double(ms) / 1000.0;
}

// A failure outranks the rest, and buffering counts only during playback, so a paused video does
// not show as loading.
bool TrainingVideoPlayback::isLoading() const {
    if (m_failure)
        return false;
    if (m_preparing || m_seeking)
        return true;
    return m_playing && m_buffering;
}

bool TrainingVideoPlayback::isOpenable(const QUrl& url) {
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        return info.isFile() && info.isReadable();
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("http")) {
        const QHostAddress address(url.host());
        return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
    }
    return false;
}

QCoro::Task<void> TrainingVideoPlayback::load(QUrl url) {
    // The suffix is taken from the path, so a query after index.m3u8 does not hide that it is a
    // stream.
    if (QFileInfo(url.path()).suffix().toLower() == QLatin1String("m3u8"))
        co_await loadStream(url);
    else
        co_await loadFile(url);
}

// Returns normally when the load was replaced, the source is invalid or no length came; only
// running out of time before the status settles throws. Callers therefore check the token, the
// status and the duration afterwards.
QCoro::Task<void> TrainingVideoPlayback::waitForLoad(QUuid token, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (token == m_generation && !isSettled(m_engine->status())) {
        if (deadline.hasExpired())
            throw LoadFailure(QString::fromUtf8(streamFailureText));
        // Each wait gets what remains of one deadline, so a run of status changes cannot prolong
        // the load.
        co_await m_liveness.guard(nextChange(m_engine, std::chrono::milliseconds(deadline.remainingTime())));
    }
    // The duration may follow the status by a moment.
    const QDeadlineTimer durationDeadline(std::chrono::seconds(2));
    // Gives the length up to two seconds more; still having none is left for the caller to judge.
    while (token == m_generation && m_engine->status() != PlaybackEngine::Status::invalid && m_engine->duration() <= 0 &&
           !durationDeadline.hasExpired())
        co_await m_liveness.guard(nextDuration(m_engine, std::chrono::milliseconds(durationDeadline.remainingTime())));
}

QCoro::Task<void> TrainingVideoPlayback::loadFile(QUrl url) {
    // Must come before the token is taken, since unload() renews m_generation.
    unload();
    m_metrics->start(url.isLocalFile() ? QStringLiteral("local") : QStringLiteral("mp4"));
    set(m_preparing, true);
    const QUuid token = m_generation;
    try {
        if (!isOpenable(url))
            throw LoadFailure(QString::fromUtf8(invalidVideoText));
        m_engine->setSource(url);
        co_await m_liveness.guard(waitForLoad(token, streamTimeout));
        if (token != m_generation)
            co_return;
        // A file without a picture is refused here, while loadStream() does not ask for one.
        if (m_engine->status() == PlaybackEngine::Status::invalid || m_engine->duration() <= 0 || !m_engine->hasVideo())
            throw LoadFailure(QString::fromUtf8(invalidVideoText));
        QSize upright;
        if (url.isLocalFile() && uprightSize) {
            // A copy in the coroutine's frame stays usable through the wait even if the member is
            // replaced meanwhile.
            const UprightSize measure = uprightSize;
            const QString path = url.toLocalFile();
            upright = co_await m_liveness.guard(measure(path));
            if (token != m_generation)
                co_return;
            if (upright.width() <= 0 || upright.height() <= 0)
                throw LoadFailure(QString::fromUtf8(invalidVideoText));
        }
        // A default QSize is invalid, so a file that was not measured falls back to the decoded
        // size.
        uprightKnown = upright.isValid();
        if (uprightKnown)
            set(m_aspectRatio, std::abs(double(upright.width()) / double(upright.height())));
        else if (m_engine->videoSize().isValid())
            set(m_aspectRatio, double(m_engine->videoSize().width()) / double(m_engine->videoSize().height()));
        set(m_duration, lengthOf(m_engine->duration()));
        // Comes after the length is set, because attaching may find the video ended and then takes
        // m_duration as the time.
        attach();
        set(m_failure, std::optional<QString>());
    } catch (const CancelledError&) {
    } catch (const LoadFailure& failure) {
        // After a newer load the engine holds that load's source, which this failure must not
        // unload.
        if (token == m_generation) {
            m_engine->setSource(QUrl());
            set(m_failure, std::optional<QString>(failure.text));
        }
    }
    // m_preparing belongs to the newest load; a replaced one must not clear it.
    if (token == m_generation)
        set(m_preparing, false);
}

QCoro::Task<void> TrainingVideoPlayback::loadComposition(CompositeSource source) {
    unload();
    m_metrics->start(QStringLiteral("local"));
    set(m_preparing, true);
    const QUuid token = m_generation;
    try {
        // One segment that is not a readable local file fails the whole composition before the
        // engine is touched.
        for (const CompositeSource::Segment& segment : std::as_const(source.segments))
            if (!segment.url.isLocalFile() || !isOpenable(segment.url))
                throw LoadFailure(QString::fromUtf8(invalidVideoText));
        // PlaybackEngine::setComposite() returns false by default, so an engine that does not
        // override it ends here as a failed load.
        if (!source.hasVideo() || !m_engine->setComposite(source))
            throw LoadFailure(QString::fromUtf8(invalidVideoText));
        co_await m_liveness.guard(waitForLoad(token, streamTimeout));
        if (token != m_generation)
            co_return;
        if (m_engine->status() == PlaybackEngine::Status::invalid || m_engine->duration() <= 0)
            throw LoadFailure(QString::fromUtf8(invalidVideoText));
        // The source states its upright size itself, so nothing is measured here.
        uprightKnown = source.uprightSize.isValid();
        if (uprightKnown)
            set(m_aspectRatio, double(source.uprightSize.width()) / double(source.uprightSize.height()));
        else if (m_engine->videoSize().isValid())
            set(m_aspectRatio, double(m_engine->videoSize().width()) / double(m_engine->videoSize().height()));
        set(m_duration, lengthOf(m_engine->duration()));
        attach();
        set(m_failure, std::optional<QString>());
    } catch (const CancelledError&) {
    } catch (const LoadFailure& failure) {
        if (token == m_generation) {
            m_engine->setSource(QUrl());
            set(m_failure, std::optional<QString>(failure.text));
        }
    }
    if (token == m_generation)
        set(m_preparing, false);
}

QCoro::Task<void> TrainingVideoPlayback::loadStream(QUrl url) {
    unload();
    m_metrics->start(QStringLiteral("hls"));
    set(m_preparing, true);
    const QUuid token = m_generation;
    bool failedToOpen = false;
    try {
        if (streamAddress) {
            const auto address = streamAddress;
            // The address to open is asked for first and replaces the one passed in; the check
            // below applies to the result.
            url = co_await m_liveness.guard(address(url));
            if (token != m_generation)
                co_return;
        }
        if (!isOpenable(url))
            throw LoadFailure(QString::fromUtf8(streamFailureText));
        m_engine->setSource(url);
        co_await m_liveness.guard(waitForLoad(token, streamTimeout));
        if (token != m_generation)
            co_return;
        if (m_engine->status() == PlaybackEngine::Status::invalid || m_engine->duration() <= 0)
            throw LoadFailure(QString::fromUtf8(streamFailureText));
        set(m_duration, lengthOf(m_engine->duration()));
        uprightKnown = false;
        // A stream may settle before its first frame. 16:9 then stands in until videoSizeChanged
        // brings the real size, which is accepted because uprightKnown is false.
        const QSize size = m_engine->videoSize();
        set(m_aspectRatio, size.width() > 0 && size.height() > 0 ? double(size.width()) / double(size.height())
                                                                 : 16.0 / 9.0);
        attach();
        set(m_failure, std::optional<QString>());
    } catch (const CancelledError&) {
    } catch (const LoadFailure&) {
        failedToOpen = true;
    }
    if (failedToOpen && token == m_generation) {
        // unload() clears m_failure, so the failure is set after it. It also renews m_generation
        // and clears m_preparing itself, so the token check below no longer matches.
        unload();
        set(m_failure, std::optional<QString>(QString::fromUtf8(streamFailureText)));
    }
    if (token == m_generation)
        set(m_preparing, false);
}

QCoro::Task<void> TrainingVideoPlayback::loadStartingAt(QUrl url, double start) {
    set(m_loops, false);
    co_await m_liveness.guard(load(url));
    if (m_failure)
        co_return;
    if (start > 0)
        seek(start);
    // Toggling would pause a video that already plays.
    if (!m_playing)
        togglePlayback();
}

void TrainingVideoPlayback::attach() {
    m_attached = true;
    m_metrics->observe(m_engine);
    // Prerolled and paused, the engine can seek before playback starts (GStreamer ignores
    // a position set before its pipeline is paused).
    if (!canSeek(m_engine->status()))
        m_engine->pause();
    // The status usually settled before attaching, when refreshState() ignored it, so it is taken
    // over now.
    refreshState();
}

void TrainingVideoPlayback::refreshState() {
    if (!m_attached)
        return;
    const auto status = m_engine->status();
    set(m_buffering, status == PlaybackEngine::Status::buffering);
    if (status == PlaybackEngine::Status::invalid) {
        m_engine->pause();
        set(m_playing, false);
        set(m_seeking, false);
        set(m_failure, std::optional<QString>(QString::fromUtf8(playbackFailureText)));
        return;
    }
    // A seek held by applySeek() goes out once the engine can take it. It is cleared before the
    // call, so a status change caused by setPosition() cannot send it again.
    if (m_pendingSeek && canSeek(status)) {
        const double target = *std::exchange(m_pendingSeek, std::nullopt);
        m_engine->setPosition(qint64(std::llround(target * 1000)));
    }
    if (status == PlaybackEngine::Status::ended)
        itemDidEnd();
}

void TrainingVideoPlayback::itemDidEnd() {
    // A loop restarts only during playback; while scrubbing, reaching the end stops like a video
    // that does not loop.
    if (m_loops && m_playing && !m_isScrubbing) {
        m_engine->setPosition(0);
        m_engine->play(m_speed);
        return;
    }
    m_engine->pause();
    set(m_playing, false);
    // During a seek m_time already shows the target, which the end must not replace.
    if (!m_seeking) {
        // Pins position() to the full length even if the engine stops slightly before it, until a
        // seek or a new start clears it.
        m_atEnd = true;
        set(m_time, m_duration);
    }
}

void TrainingVideoPlayback::startEngine() {
    m_atEnd = false;
    m_engine->play(m_speed);
    set(m_playing, true);
}

void TrainingVideoPlayback::pause() {
    m_engine->pause();
    set(m_playing, false);
}

void TrainingVideoPlayback::togglePlayback() {
    if (m_playing) {
        pause();
        return;
    }
    // Starting within 0.05 s of the end rewinds first: at 59.96 s of 60 s, play begins again at 0.
    if (m_time >= m_duration - 0.05)
        seek(0);
    startEngine();
}

void TrainingVideoPlayback::play(double from) {
    // Seeking first moves m_time, which togglePlayback() then tests: playing from the very end
    // starts over at 0. A video already playing just jumps.
    seek(from);
    if (!m_playing)
        togglePlayback();
}

void TrainingVideoPlayback::seek(double seconds) {
    // Without a length there is no range to seek in; written this way, the test also turns away
    // NaN.
    if (!(m_duration > 0))
        return;
    // NaN goes to the start, as clamp cannot order it; values outside the video go to the nearer
    // end.
    const double target = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, m_duration);
    m_atEnd = false;
    set(m_time, target);
    // A fresh id makes the timeout of an earlier seek stale, so it cannot end this one.
    m_seekID = QUuid::createUuid();
    m_seekTarget = target;
    m_seekStarted.start();
    set(m_seeking, true);
    applySeek(target, m_seekID, m_generation);
}

void TrainingVideoPlayback::applySeek(double target, QUuid seekID, QUuid generation) {
    // Once attached the engine is prerolled (paused or playing) and takes a position.
    if (m_attached && (canSeek(m_engine->status()) || m_engine->status() == PlaybackEngine::Status::loaded)) {
        // A target still held from before would otherwise be sent later and undo this newer seek.
        m_pendingSeek.reset();
        m_engine->setPosition(qint64(std::llround(target * 1000)));
    } else {
        // refreshState() sends it when the status allows; a further seek before then overwrites
        // it, so only the last target counts.
        m_pendingSeek = target;
    }
    // The engine reports no completion of its own: the seek is done when the engine
    // reports a position at the target, or after a moment without one.
    QPointer<TrainingVideoPlayback> self(this);
    // Copied so that the task does not depend on this object, which may be gone when the wait
    // ends; self tells whether it is.
    const auto wait = sleep;
    m_seekTimeout = TaskHandle([self, wait, seekID, generation](CancellationToken cancel) -> QCoro::Task<void> {
        co_await wait(std::chrono::milliseconds(1500), cancel);
        if (self)
            self->finishSeek(seekID, generation, false);
    });
}

void TrainingVideoPlayback::finishSeek(QUuid seekID, QUuid generation, bool completed) {
    // Turns away a newer seek's predecessor, a seek of another source, and the timeout of a seek
    // that a position report already finished.
    if (seekID != m_seekID || generation != m_generation || !m_seeking)
        return;
    if (m_metrics->enabled()) {
        // Positive when the engine landed past the target: 12040 ms for a target of 12.0 s gives
        // 40.
        const double errorMs = double(m_engine->position()) - m_seekTarget * 1000.0;
        m_metrics->log(QStringLiteral("seek_ms=") + QString::number(m_seekStarted.elapsed()) +
                       QStringLiteral(" target_s=") + VideoPlaybackMetrics::decimal(m_seekTarget) +
                       QStringLiteral(" error_ms=") + VideoPlaybackMetrics::decimal(errorMs) +
                       QStringLiteral(" completed=") + (completed ? QStringLiteral("true") : QStringLiteral("false")));
    }
    set(m_seeking, false);
}

void TrainingVideoPlayback::beginScrubbing() {
    set(m_isScrubbing, true);
    // Playback stays paused after the scrub too, since endScrubbing() does not resume it.
    pause();
}

void TrainingVideoPlayback::scrub(double seconds) {
    if (!m_isScrubbing)
        return;
    QPointer<TrainingVideoPlayback> self(this);
    const auto wait = sleep;
    // Each move replaces the task of the one before, so a quick drag does not send the engine a
    // seek for every step.
    m_scrubTask = TaskHandle([self, wait, seconds](CancellationToken cancel) -> QCoro::Task<void> {
        co_await wait(scrubDelay, cancel);
        if (self && !cancel.isCancelled())
            self->seek(seconds);
    });
}

void TrainingVideoPlayback::endScrubbing(double seconds) {
    // Drops a seek still waiting from the drag, which would otherwise land after the final one.
    m_scrubTask = TaskHandle();
    // Comes before scrubbing ends, so that m_seeking already protects m_time from position reports
    // of the old place.
    seek(seconds);
    set(m_isScrubbing, false);
}

void TrainingVideoPlayback::setSpeed(double speed) {
    set(m_speed, speed);
    // The engine takes a rate only through play(), which would start a paused video; when paused,
    // the speed waits for startEngine().
    if (m_playing)
        m_engine->play(speed);
}

void TrainingVideoPlayback::unload() {
    // A network delivery that was attached and counted tells what it transferred.
    std::optional<qint64> transferred;
    // Read first, while m_attached and the delivery still describe the video being closed.
    if (m_attached && m_metrics->delivery() != QLatin1String("local") && transferredBytes)
        transferred = transferredBytes();
    m_metrics->close(transferred);
    // Makes the tokens held by waiting loads and seek timeouts stale.
    m_generation = QUuid::createUuid();
    m_seekID = QUuid::createUuid();
    m_scrubTask = TaskHandle();
    m_seekTimeout = TaskHandle();
    // Cleared before the engine is paused and emptied below, so that the signals this causes do
    // not change the state being reset.
    m_attached = false;
    m_atEnd = false;
    m_pendingSeek.reset();
    set(m_preparing, false);
    set(m_seeking, false);
    set(m_buffering, false);
    set(m_failure, std::optional<QString>());
    m_engine->pause();
    set(m_playing, false);
    set(m_isScrubbing, false);
    m_engine->setSource(QUrl());
    set(m_duration, 0.0);
    set(m_time, 0.0);
}
