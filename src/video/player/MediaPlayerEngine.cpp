#include "video/player/MediaPlayerEngine.h"

#include <QAudioOutput>
#include <QGraphicsVideoItem>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

MediaPlayerEngine::MediaPlayerEngine(QObject* parent)
    : PlaybackEngine(parent), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this)) {
    m_player->setAudioOutput(m_audio);
    m_ownSink = new QVideoSink(this);
    m_player->setVideoSink(m_ownSink);
    followSink(m_ownSink);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &PlaybackEngine::statusChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &PlaybackEngine::durationChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &PlaybackEngine::positionChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &PlaybackEngine::playingChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            emit failed();
    });
}

MediaPlayerEngine::~MediaPlayerEngine() {
    disconnect(m_sinkConnection);
    m_player->stop();
}

void MediaPlayerEngine::followSink(QVideoSink* sink) {
    disconnect(m_sinkConnection);
    if (!sink)
        return;
    m_sinkConnection = connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        const QSize size = frame.size();
        if (size.isValid() && size != m_size) {
            m_size = size;
            emit videoSizeChanged();
        }
    });
}

void MediaPlayerEngine::setSource(const QUrl& url) {
    m_size = QSize();
    m_player->setSource(url);
}

void MediaPlayerEngine::play(double rate) {
    m_player->setPlaybackRate(rate);
    m_player->play();
}

void MediaPlayerEngine::pause() {
    m_player->pause();
}

void MediaPlayerEngine::setPosition(qint64 ms) {
    m_player->setPosition(ms);
}

PlaybackEngine::Status MediaPlayerEngine::status() const {
    switch (m_player->mediaStatus()) {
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

qint64 MediaPlayerEngine::duration() const {
    return m_player->duration();
}

qint64 MediaPlayerEngine::position() const {
    return m_player->position();
}

bool MediaPlayerEngine::hasVideo() const {
    return m_player->hasVideo();
}

bool MediaPlayerEngine::isPlaying() const {
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaPlayerEngine::setVideoOutput(QObject* output) {
    if (!output) {
        m_player->setVideoSink(m_ownSink);
        followSink(m_ownSink);
        return;
    }
    m_player->setVideoOutput(output);
    if (auto* widget = qobject_cast<QVideoWidget*>(output))
        followSink(widget->videoSink());
    else if (auto* item = qobject_cast<QGraphicsVideoItem*>(output))
        followSink(item->videoSink());
    else if (auto* sink = qobject_cast<QVideoSink*>(output))
        followSink(sink);
}
