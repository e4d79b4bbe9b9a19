#pragma once
// The playback engine on Qt Multimedia's QMediaPlayer (silent where the sound system
// offers no device), opened from the media player library on first use (see
// MediaPlayerCore.h). The player draws into a video sink of its own, which gives the
// picture size; the surface shown passes its frames on. Without the library the engine
// plays nothing and reports the source invalid.
#include "video/player/PlaybackEngine.h"

#include <memory>

class MediaPlayerCore;
class QWidget;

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
    QSize videoSize() const override;
    void setVideoOutput(QObject* output) override;

    // A video widget (from the library: a plain widget painting the frames of its own sink,
    // the whole picture fitted into its bounds, so that widgets over it show) to pass to
    // setVideoOutput(); a plain black widget without the library.
    static QWidget* makeVideoWidget(QWidget* parent);

private:
    std::unique_ptr<MediaPlayerCore> m_core;
    bool m_missingSource = false; // a source was set without the library
    bool m_hasSource = false;     // the core was given a source (a pipeline)
};
