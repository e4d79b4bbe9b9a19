/*
 * Stands in for a media player in tests: the calls made on it are kept in public fields, and its
 * getters answer from those same fields. Status and position signals come only from become, ready
 * and report, except that play and pause move a loaded source on to buffered.
 */
#pragma once
// A playback engine whose answers the test sets: statuses arrive when the test says.
#include "video/player/PlaybackEngine.h"

#include <QList>

namespace testsupport {

class ScriptedPlaybackEngine : public PlaybackEngine {
public:
    QUrl source;
    PlaybackEngine::Status current = PlaybackEngine::Status::empty;
    qint64 length = 0;
    qint64 at = 0;
    bool video = true;
    bool running = false;
    double rate = 1;
    QSize size;
    QList<qint64> seeks;
    QObject* output = nullptr; // where the picture goes
    int prepared = 0; // times told a source is on its way

    void setSource(const QUrl& url) override {
        source = url;
        // No signal goes out here, and length, size, video and seeks keep what the previous source
        // left.
        current = url.isEmpty() ? PlaybackEngine::Status::empty : PlaybackEngine::Status::loading;
        at = 0;
    }
    void prepare() override { ++prepared; }
    void play(double r) override {
        rate = r;
        running = true;
        // Playing while still loading only sets running and rate; the status stays as it is.
        if (current == PlaybackEngine::Status::loaded)
            become(PlaybackEngine::Status::buffered);
    }
    void pause() override {
        running = false;
        if (current == PlaybackEngine::Status::loaded)
            become(PlaybackEngine::Status::buffered);
    }
    void setPosition(qint64 ms) override {
        // Repeated seeks are all kept, in order; positionChanged waits for report.
        seeks << ms;
        at = ms;
    }
    Status status() const override { return current; }
    qint64 duration() const override { return length; }
    qint64 position() const override { return at; }
    bool hasVideo() const override { return video; }
    bool isPlaying() const override { return running; }
    QSize videoSize() const override { return size; }
    void setVideoOutput(QObject* to) override { output = to; }

    void become(PlaybackEngine::Status status) {
        current = status;
        emit statusChanged();
    }
    void ready(qint64 ms) {
        // Set before the signal, so a slot reading duration() already sees it.
        length = ms;
        become(PlaybackEngine::Status::loaded);
    }
    void report(qint64 ms) {
        at = ms;
        emit positionChanged();
    }
};

} // namespace testsupport
