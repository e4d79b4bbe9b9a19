#pragma once
// The media player under MediaPlayerEngine, a plain interface with two forms: the media
// host runs Qt Multimedia's player (QtMediaPlayerCore.h), and the program talks to that
// host (HostedMediaPlayerCore.h). The program loads neither Qt Multimedia nor the sound
// and codec libraries behind it.
#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>

class MediaPlayerCore {
public:
    // PlaybackEngine::Status, in the same order (checked where they meet).
    enum class Status { empty, loading, loaded, buffering, buffered, ended, invalid };
    // Called on the thread the core lives on.
    struct Events {
        std::function<void()> statusChanged, durationChanged, positionChanged, playingChanged, videoSizeChanged,
            failed;
    };

    virtual ~MediaPlayerCore() = default;
    virtual void setSource(const QUrl& url) = 0;
    virtual void play(double rate) = 0;
    virtual void pause() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual Status status() const = 0;
    virtual qint64 duration() const = 0;
    virtual qint64 position() const = 0;
    virtual bool hasVideo() const = 0;
    virtual bool isPlaying() const = 0;
    virtual QSize videoSize() const = 0;
    // Shows the picture in `output` (the host's: a QVideoSink; the program's: a
    // VideoPictureWidget or VideoPictureItem); none: nowhere.
    virtual void setVideoOutput(QObject* output) = 0;
};
