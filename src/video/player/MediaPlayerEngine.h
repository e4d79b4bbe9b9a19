#pragma once
// The playback engine on Qt Multimedia's QMediaPlayer (silent where the sound system
// offers no device), run by the media host, a process of its own started for the first
// source and ended with the engine (see HostedMediaPlayerCore.h). The surface shown paints
// the host's pictures. Without a host that runs the engine plays nothing and reports the
// source invalid.
#include "video/player/PlaybackEngine.h"

#include <memory>

class HostedMediaPlayerCore;
class QWidget;

class MediaPlayerEngine : public PlaybackEngine {
    Q_OBJECT
public:
    explicit MediaPlayerEngine(QObject* parent = nullptr);
    ~MediaPlayerEngine() override;

    void setSource(const QUrl& url) override;
    // Starts the host now where none runs (it ends after a while without a source).
    void prepare() override;
    void play(double rate) override;
    void pause() override;
    void setPosition(qint64 ms) override;
    Status status() const override;
    qint64 duration() const override;
    qint64 position() const override;
    bool hasVideo() const override;
    bool isPlaying() const override;
    QSize videoSize() const override;
    void setVideoOutput(QObject* output) override;

    // A video widget (a VideoPictureWidget: a plain widget painting the newest picture,
    // the whole picture fitted into its bounds, so that widgets over it show) to pass to
    // setVideoOutput().
    static QWidget* makeVideoWidget(QWidget* parent);

    // The media host's process id while one runs; 0 otherwise.
    qint64 hostProcessId() const;

private:
    std::unique_ptr<HostedMediaPlayerCore> m_core;
};
