#pragma once
// The video player as the Rally Check store drives it: load a stream at a time,
// play from a time, pause. The application's player object implements it; tests
// use a recording fake.
#include <QCoro/QCoroTask>
#include <QUrl>

class MatchVideoPlayer {
public:
    virtual ~MatchVideoPlayer() = default;
    // Loads the video, seeks to `seconds` when above 0 and plays. A load failure stays
    // in the player (its view shows it); nothing is thrown.
    virtual QCoro::Task<void> load(QUrl url, double seconds) = 0;
    // Seeks to `seconds` (clamped to the video) and plays unless already playing.
    virtual void play(double seconds) = 0;
};

class RallyCheckVideo : public MatchVideoPlayer {
public:
    virtual void pause() = 0;
};
