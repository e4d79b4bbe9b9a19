#pragma once
// The part of the media player that needs Qt Multimedia, made by the media player
// library (libbrindlecot-media-player.so) when a video is first played or shown: the
// program links no Qt Multimedia, and its start loads neither it nor the sound and
// codec libraries behind it. A plain interface: no meta-object crosses into the library.
#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>

class QWidget;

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
    // Shows the picture in the library's video widget, a QVideoWidget, QGraphicsVideoItem
    // or QVideoSink; none: nowhere. The core keeps drawing into its own sink.
    virtual void setVideoOutput(QObject* output) = 0;
};

// What the library exports (C names, resolved by MediaPlayerEngine).
using MakeMediaPlayerCore = MediaPlayerCore* (*)(MediaPlayerCore::Events events);
using MakeVideoWidget = QWidget* (*)(QWidget* parent);
