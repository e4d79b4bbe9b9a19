#pragma once
// The playback engine on Qt Multimedia's QMediaPlayer with an audio output. The picture
// size comes from a video sink of its own unless a surface supplies one.
#include "video/player/PlaybackEngine.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

class MediaPlayerEngine : public PlaybackEngine {
    Q_OBJECT
public:
    explicit MediaPlayerEngine(QObject* parent = nullptr);
    ~MediaPlayerEngine() override;

    void setSource(const QUrl& url) override;
    void play(double rate) override;
    void pause() override;
    void setPosition(qint64 ms) override;
    Status status() const override;
    qint64 duration() const override;
    qint64 position() const override;
    bool hasVideo() const override;
    bool isPlaying() const override;
    QSize videoSize() const override { return m_size; }
    void setVideoOutput(QObject* output) override;

    QMediaPlayer* player() const { return m_player; }

private:
    void followSink(QVideoSink* sink);
    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    QVideoSink* m_ownSink = nullptr;
    QMetaObject::Connection m_sinkConnection;
    QSize m_size;
};
