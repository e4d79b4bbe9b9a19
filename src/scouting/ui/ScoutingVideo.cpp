/*
 * Works out which recording a scout is shown with, and reads and moves the player's position in
 * whole milliseconds through the virtual calls of the concrete player.
 */
#include "scouting/ui/ScoutingVideo.h"

#include "video/MatchVideoStore.h"

#include <cmath>

void ScoutingVideo::setAssociation(const ScoutVideoAssociation& association) {
    if (m_association == association)
        return;
    m_association = association;
    emit associationChanged();
}

std::optional<QString> ScoutingVideo::recordingID(const MatchVideoStore& videos) const {
    if (m_association.localJobID) {
        for (const auto& job : videos.jobs())
            if (job.id == *m_association.localJobID && job.videoID)
                return job.videoID;
    }
    // Also reached when the local job is not listed or has no video ID yet.
    return m_association.remoteVideoID;
}

std::optional<qint64> ScoutingVideo::currentMilliseconds() const {
    if (!isUsable())
        return std::nullopt;
    return std::max<qint64>(0, qint64(std::llround(currentSeconds() * 1000)));
}

void ScoutingVideo::showFrame(qint64 ms) {
    if (!isUsable())
        return;
    pause();
    seek(double(ms) / 1000.0);
}
