#pragma once
// The player the media host runs: Qt Multimedia's QMediaPlayer (GStreamer) behind
// MediaPlayerCore, silent where the sound system offers no device. Its output is a
// QVideoSink that gets every picture the player shows.
#include "video/player/MediaPlayerCore.h"

#include <memory>

std::unique_ptr<MediaPlayerCore> makeQtMediaPlayerCore(MediaPlayerCore::Events events);
