#include "scouting/rally/MediaPlayerTheaterSource.h"

#include <QMediaPlayer>

void MediaPlayerTheaterSource::setVideoOutput(QObject* output) {
    if (m_player)
        m_player->setVideoOutput(output);
}
