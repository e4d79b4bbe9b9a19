#pragma once
// A QMediaPlayer as the source of theater mode's picture. Kept out of the views' library:
// whatever uses it links Qt Multimedia.
#include "scouting/rally/ScoutTheaterView.h"

class QMediaPlayer;

class MediaPlayerTheaterSource final : public TheaterVideoSource {
public:
    explicit MediaPlayerTheaterSource(QMediaPlayer* player) : m_player(player) {}
    void setVideoOutput(QObject* output) override;
    void releaseVideoOutput(QObject* output) override;

private:
    QMediaPlayer* m_player;
};
