// The media host's player: QMediaPlayer with an audio output behind MediaPlayerCore,
// drawing into a video sink of the host's. Only the host links Qt Multimedia.
#include "video/player/QtMediaPlayerCore.h"

#include "platform/MediaDeviceProviders.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>
#include <utility>

namespace {

class QtMediaPlayerCore final : public MediaPlayerCore {
public:
    explicit QtMediaPlayerCore(Events events) : m_events(std::move(events)) {
        m_player.setVideoSink(&m_ownSink);
        followSink(&m_ownSink);
        const auto forward = [](const std::function<void()>& event) {
            return [event] {
                if (event)
                    event();
            };
        };
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, forward(m_events.statusChanged));
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player, forward(m_events.durationChanged));
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player, forward(m_events.positionChanged));
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, forward(m_events.playingChanged));
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error error) {
            if (error == QMediaPlayer::NoError)
                return;
            qWarning("The media player failed (%d, %s): %s", int(error), m_soundless ? "silent" : "with sound",
                     qPrintable(m_player.errorString()));
            if (m_events.failed)
                m_events.failed();
        });
    }

    ~QtMediaPlayerCore() override {
        QObject::disconnect(m_forwarding);
        QObject::disconnect(m_sinkConnection);
        m_player.disconnect();
        m_player.stop();
    }

    void setSource(const QUrl& url) override {
        m_size = QSize();
        m_framed = false;
        m_heldPosition.reset();
        connectSound();
        m_player.setSource(url);
    }
    void play(double rate) override {
        dropSilentSound();
        m_player.setPlaybackRate(rate);
        m_player.play();
    }
    // At its end the player has stopped on the last picture. GStreamer's player rewinds to
    // the start when paused there, which would show the first picture under a position at
    // the end: a player stopped at its end is left where it stands.
    void pause() override {
        if (m_player.mediaStatus() == QMediaPlayer::EndOfMedia &&
            m_player.playbackState() == QMediaPlayer::StoppedState)
            return;
        m_player.pause();
    }
    // A seek before the video sink has shown its first picture is held until it has: the
    // sink starts by waiting for this thread, and a flushing seek from here meanwhile blocks
    // on the sink, so the sink gives up after a second and the picture stays black (seen on
    // a busy machine with a seek right after loading).
    void setPosition(qint64 ms) override {
        if (m_player.hasVideo() && !m_framed) {
            m_heldPosition = ms;
            return;
        }
        m_heldPosition.reset();
        m_player.setPosition(ms);
    }

    Status status() const override {
        switch (m_player.mediaStatus()) {
        case QMediaPlayer::NoMedia:
            return Status::empty;
        case QMediaPlayer::LoadingMedia:
            return Status::loading;
        case QMediaPlayer::LoadedMedia:
            return Status::loaded;
        case QMediaPlayer::StalledMedia:
        case QMediaPlayer::BufferingMedia:
            return Status::buffering;
        case QMediaPlayer::BufferedMedia:
            return Status::buffered;
        case QMediaPlayer::EndOfMedia:
            return Status::ended;
        case QMediaPlayer::InvalidMedia:
            return Status::invalid;
        }
        return Status::empty;
    }
    qint64 duration() const override { return m_player.duration(); }
    qint64 position() const override { return m_heldPosition.value_or(m_player.position()); }
    bool hasVideo() const override { return m_player.hasVideo(); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    QSize videoSize() const override { return m_size; }

    // The player draws into its own sink only; an output (a video sink) gets the frames passed on to it.
    // Giving the pipeline another sink while it plays stalls GStreamer (the video stood
    // still once theater mode's item took the picture), so surfaces change without it.
    // A new output shows the newest picture of this source at once (a paused video sends
    // none): no black between two surfaces.
    void setVideoOutput(QObject* output) override {
        QObject::disconnect(m_forwarding);
        QVideoSink* target = sinkOf(output);
        if (!target)
            return;
        if (m_framed)
            target->setVideoFrame(m_ownSink.videoFrame());
        m_forwarding = QObject::connect(&m_ownSink, &QVideoSink::videoFrameChanged, target,
                                        [target](const QVideoFrame& frame) { target->setVideoFrame(frame); });
    }

private:
    static QVideoSink* sinkOf(QObject* output) { return qobject_cast<QVideoSink*>(output); }

    // Sound through the device the sound system offers. With no sound server to reach
    // there is none, and the audio output falls back to a sink that plays nothing: with
    // it, the picture stood still after a seek while the player reported playing. So a
    // video drops the audio output and plays silent; a file without a picture keeps it,
    // as its only clock.
    void connectSound() {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        m_soundless = device.isNull();
        if (!m_soundless)
            m_audio.setDevice(device);
        m_player.setAudioOutput(&m_audio);
    }

    // The audio output goes only while the player is not playing. A video started at once
    // gets its first picture while its pipeline is still on its way from paused to
    // playing: the player reads it as paused, takes the sound sink out without pausing and
    // restarting it, and the video stood still while the player reported playing. (Out of
    // a pipeline that plays, the player pauses it, waiting up to a second on this thread.)
    // So a video known to have a picture drops it as playback starts, before the pipeline
    // plays; a first picture that comes while playing leaves it for the next start.
    void dropSilentSound() {
        if (m_soundless && m_player.hasVideo() && m_player.audioOutput() &&
            m_player.playbackState() != QMediaPlayer::PlayingState)
            m_player.setAudioOutput(nullptr);
    }

    void followSink(QVideoSink* sink) {
        QObject::disconnect(m_sinkConnection);
        if (!sink)
            return;
        m_sinkConnection =
            QObject::connect(sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame& frame) {
                if (frame.isValid() && !m_framed) {
                    m_framed = true;
                    // Not from inside the sink's delivery: the seek waits for the sink.
                    if (m_heldPosition || m_soundless)
                        QMetaObject::invokeMethod(&m_player, [this] {
                            if (m_framed) // still this source's
                                dropSilentSound();
                            if (const auto held = std::exchange(m_heldPosition, std::nullopt))
                                m_player.setPosition(*held);
                        }, Qt::QueuedConnection);
                }
                const QSize size = frame.size();
                if (size.isValid() && size != m_size) {
                    m_size = size;
                    if (m_events.videoSizeChanged)
                        m_events.videoSizeChanged();
                }
            });
    }

    Events m_events;
    // Declared before the player: destroyed after it.
    QAudioOutput m_audio;
    QVideoSink m_ownSink;
    QMediaPlayer m_player;
    QMetaObject::Connection m_sinkConnection;
    QMetaObject::Connection m_forwarding; // the own sink's frames to the output's
    QSize m_size;
    bool m_framed = false; // the sink has shown a picture of this source
    bool m_soundless = false; // the sound system offers no device
    std::optional<qint64> m_heldPosition;
};

} // namespace

// Before the first Qt Multimedia object: its device monitor starts with it.
std::unique_ptr<MediaPlayerCore> makeQtMediaPlayerCore(MediaPlayerCore::Events events) {
    MediaDeviceProviders::leaveOutUnused();
    return std::make_unique<QtMediaPlayerCore>(std::move(events));
}
