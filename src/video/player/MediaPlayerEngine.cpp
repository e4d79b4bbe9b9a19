/*
 * Puts the PlaybackEngine interface over a media player that runs in another process. Calls go
 * straight down to the hosted core, and the core's events come back up as this object's signals,
 * so the engine keeps no playback state of its own.
 */
#include "video/player/MediaPlayerEngine.h"

#include "video/player/HostedMediaPlayerCore.h"
#include "video/player/MediaHostPreparation.h"
#include "video/player/VideoPicture.h"

#include "platform/FreedMemory.h"

namespace {

using CoreStatus = MediaPlayerCore::Status;
using EngineStatus = PlaybackEngine::Status;
// status() converts by number alone, so each pair must match: loaded is 2 on both sides. A state
// added to the enumerations needs its own line here, since the check covers just the names it
// lists.
static_assert(int(CoreStatus::empty) == int(EngineStatus::empty) && int(CoreStatus::loading) == int(EngineStatus::loading) &&
              int(CoreStatus::loaded) == int(EngineStatus::loaded) &&
              int(CoreStatus::buffering) == int(EngineStatus::buffering) &&
              int(CoreStatus::buffered) == int(EngineStatus::buffered) && int(CoreStatus::ended) == int(EngineStatus::ended) &&
              int(CoreStatus::invalid) == int(EngineStatus::invalid));

} // namespace

MediaPlayerEngine::MediaPlayerEngine(QObject* parent) : PlaybackEngine(parent) {
    // The callbacks hold a plain pointer to this engine, so the core must not outlive it.
    MediaPlayerCore::Events events;
    events.statusChanged = [this] { emit statusChanged(); };
    events.durationChanged = [this] { emit durationChanged(); };
    events.positionChanged = [this] { emit positionChanged(); };
    events.playingChanged = [this] { emit playingChanged(); };
    events.videoSizeChanged = [this] { emit videoSizeChanged(); };
    events.failed = [this] { emit failed(); };
    m_core = std::make_unique<HostedMediaPlayerCore>(MediaHostPreparation::hostProgram(), std::move(events),
                                                     HostedMediaPlayerCore::idleHost, &MediaHostPreparation::shared());
}

// The host ends with the core: what this side freed of its pictures goes back to the system.
MediaPlayerEngine::~MediaPlayerEngine() {
    // Reset by hand, ahead of the member's own destruction, so that the core's memory is already
    // freed when giveBack() runs.
    m_core.reset();
    FreedMemory::giveBack();
}

// The widget is not connected to the player here: it shows pictures once it is passed to
// setVideoOutput().
QWidget* MediaPlayerEngine::makeVideoWidget(QWidget* parent) { return new VideoPictureWidget(parent); }

// This and prepare() are not in MediaPlayerCore, so the engine has to hold the hosted core by its
// own type.
qint64 MediaPlayerEngine::hostProcessId() const { return m_core->hostProcessId(); }

void MediaPlayerEngine::setSource(const QUrl& url) { m_core->setSource(url); }

void MediaPlayerEngine::prepare() { m_core->prepare(); }

void MediaPlayerEngine::play(double rate) {
    m_core->play(rate);
}

void MediaPlayerEngine::pause() {
    m_core->pause();
}

void MediaPlayerEngine::setPosition(qint64 ms) {
    m_core->setPosition(ms);
}

PlaybackEngine::Status MediaPlayerEngine::status() const {
    // The two enumerations list the same states in the same order.
    return static_cast<Status>(m_core->status());
}

qint64 MediaPlayerEngine::duration() const {
    return m_core->duration();
}

qint64 MediaPlayerEngine::position() const {
    return m_core->position();
}

bool MediaPlayerEngine::hasVideo() const {
    return m_core->hasVideo();
}

bool MediaPlayerEngine::isPlaying() const {
    return m_core->isPlaying();
}

QSize MediaPlayerEngine::videoSize() const {
    return m_core->videoSize();
}

void MediaPlayerEngine::setVideoOutput(QObject* output) {
    m_core->setVideoOutput(output);
}
