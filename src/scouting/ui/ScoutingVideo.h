#pragma once
// The match video beside a scout, as the scouting screen and its commands drive
// it: the player's duration, failure, position and rate, play and pause, seeking,
// and which recording the scout is shown with. The video panel and player of the
// application implement it; until a scout has a video the screen uses the
// unloaded form below, which has no duration (every video command is off).
#include "scouting/ScoutVideoAssociation.h"

#include <QObject>
#include <functional>
#include <optional>

class MatchVideoStore;
class TheaterVideoSource;

class ScoutingVideo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual double duration() const = 0;                // seconds; 0 while nothing is loaded
    virtual std::optional<QString> failure() const = 0; // why the video can't play
    virtual bool isPlaying() const = 0;
    virtual double currentSeconds() const = 0;
    virtual double rate() const = 0;                    // the player's rate (0 while paused)
    virtual void seek(double seconds) = 0;              // clamped to 0 … duration
    virtual void togglePlayback() = 0;
    virtual void pause() = 0;
    // Stops the video for good (the screen is leaving).
    virtual void stop() = 0;
    // Where theater mode draws the picture from; none while there is no player.
    virtual TheaterVideoSource* theaterSource() { return nullptr; }

    // Set by the screen on appear.
    ScoutVideoAssociation association() const { return m_association; }
    void setAssociation(const ScoutVideoAssociation& association);

    // The uploaded video of the associated local job when it has one, else the remote video.
    std::optional<QString> recordingID(const MatchVideoStore& videos) const;

    bool isUsable() const { return duration() > 0 && !failure(); }
    // The position in whole milliseconds (at least 0) while usable.
    std::optional<qint64> currentMilliseconds() const;
    // Pauses and shows the frame at a time.
    void showFrame(qint64 ms);

    // Called when playback starts or stops or the time jumps.
    std::function<void()> moved = [] {};

Q_SIGNALS:
    void associationChanged();
    // Duration, failure or playing changed.
    void playbackChanged();

private:
    ScoutVideoAssociation m_association;
};

// No video loaded: no duration, nothing plays.
class UnloadedScoutingVideo : public ScoutingVideo {
    Q_OBJECT
public:
    using ScoutingVideo::ScoutingVideo;
    double duration() const override { return 0; }
    std::optional<QString> failure() const override { return std::nullopt; }
    bool isPlaying() const override { return false; }
    double currentSeconds() const override { return 0; }
    double rate() const override { return 0; }
    void seek(double) override {}
    void togglePlayback() override {}
    void pause() override {}
    void stop() override {}
};
