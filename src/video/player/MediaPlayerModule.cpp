// The media player library: QMediaPlayer with an audio output behind MediaPlayerCore,
// and the video widget the surfaces draw into. Only this library links Qt Multimedia.
#include "video/player/MediaPlayerCore.h"

#include <QAudioOutput>
#include <QGraphicsVideoItem>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <optional>
#include <utility>

namespace {

class QtMediaPlayerCore final : public MediaPlayerCore {
public:
    explicit QtMediaPlayerCore(Events events) : m_events(std::move(events)) {
        m_player.setAudioOutput(&m_audio);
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
            if (error != QMediaPlayer::NoError && m_events.failed)
                m_events.failed();
        });
    }

    ~QtMediaPlayerCore() override {
        QObject::disconnect(m_sinkConnection);
        m_player.disconnect();
        m_player.stop();
    }

    void setSource(const QUrl& url) override {
        m_size = QSize();
        m_framed = false;
        m_heldPosition.reset();
        m_player.setSource(url);
    }
    void play(double rate) override {
        m_player.setPlaybackRate(rate);
        m_player.play();
    }
    void pause() override { m_player.pause(); }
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

    void setVideoOutput(QObject* output) override {
        if (!output) {
            m_player.setVideoSink(&m_ownSink);
            followSink(&m_ownSink);
            return;
        }
        m_player.setVideoOutput(output);
        if (auto* widget = qobject_cast<QVideoWidget*>(output))
            followSink(widget->videoSink());
        else if (auto* item = qobject_cast<QGraphicsVideoItem*>(output))
            followSink(item->videoSink());
        else if (auto* sink = qobject_cast<QVideoSink*>(output))
            followSink(sink);
    }

private:
    void followSink(QVideoSink* sink) {
        QObject::disconnect(m_sinkConnection);
        if (!sink)
            return;
        m_sinkConnection =
            QObject::connect(sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame& frame) {
                if (frame.isValid() && !m_framed) {
                    m_framed = true;
                    // Not from inside the sink's delivery: the seek waits for the sink.
                    if (m_heldPosition)
                        QMetaObject::invokeMethod(&m_player, [this] {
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
    QSize m_size;
    bool m_framed = false; // the sink has shown a picture of this source
    std::optional<qint64> m_heldPosition;
};

} // namespace

extern "C" Q_DECL_EXPORT MediaPlayerCore* brindlecot_make_media_player_core(MediaPlayerCore::Events events) {
    return new QtMediaPlayerCore(std::move(events));
}

// Fits the whole picture into its bounds (letterboxed, never cropped or stretched).
extern "C" Q_DECL_EXPORT QWidget* brindlecot_make_video_widget(QWidget* parent) {
    auto* widget = new QVideoWidget(parent);
    widget->setAspectRatioMode(Qt::KeepAspectRatio);
    return widget;
}
