#pragma once
// The media framework under the video player: one source at a time, play at a rate,
// pause, seek, and what it reports back. The application's form is a QMediaPlayer
// (GStreamer) in the media host; tests drive a scripted double.
#include "video/player/CompositeSource.h"

#include <QObject>
#include <QSize>
#include <QUrl>

class PlaybackEngine : public QObject {
    Q_OBJECT
public:
    enum class Status { empty, loading, loaded, buffering, buffered, ended, invalid };

    using QObject::QObject;

    virtual void setSource(const QUrl& url) = 0; // an empty URL unloads
    // A source is on its way (its address still being asked for): what the engine needs
    // before any source (a process to play in) may be made ready meanwhile.
    virtual void prepare() {}
    // Several files as one timeline; false when this engine cannot play them so.
    virtual bool setComposite(const CompositeSource&) { return false; }
    virtual void play(double rate) = 0;
    virtual void pause() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual Status status() const = 0;
    virtual qint64 duration() const = 0; // ms
    virtual qint64 position() const = 0; // ms
    virtual bool hasVideo() const = 0;
    virtual bool isPlaying() const = 0;
    // The picture size as decoded; empty until the first frame.
    virtual QSize videoSize() const = 0;
    // Where the picture is drawn (a VideoPictureWidget, as MediaPlayerEngine::makeVideoWidget
    // makes, or a VideoPictureItem).
    virtual void setVideoOutput(QObject* output) = 0;

Q_SIGNALS:
    void statusChanged();
    void durationChanged();
    void positionChanged();
    void playingChanged();
    void videoSizeChanged();
    void failed();
};
