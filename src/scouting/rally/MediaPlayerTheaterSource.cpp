/*
 * Attaches a QMediaPlayer to a given output and detaches it only while that output is still
 * current.
 */
#include "scouting/rally/MediaPlayerTheaterSource.h"

#include <QMediaPlayer>

void MediaPlayerTheaterSource::setVideoOutput(QObject* output) {
    if (m_player)
        m_player->setVideoOutput(output);
}

void MediaPlayerTheaterSource::releaseVideoOutput(QObject* output) {
    if (m_player && output && m_player->videoOutput() == output)
        m_player->setVideoOutput(nullptr);
}
