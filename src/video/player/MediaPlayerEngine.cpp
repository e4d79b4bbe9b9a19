#include "video/player/MediaPlayerEngine.h"

#include "video/player/MediaPlayerCore.h"

#include "base/OnDemandLibrary.h"
#include "platform/FreedMemory.h"

#include "MediaPlayerPath.h"

#include <QWidget>

namespace {

QFunctionPointer mediaPlayerSymbol(const char* name) {
    static OnDemandLibrary library(QStringLiteral("libbrindlecot-media-player.so"),
                                   QStringLiteral(BC_MEDIA_PLAYER_BUILD_PATH));
    return library.resolve(name);
}

using CoreStatus = MediaPlayerCore::Status;
using EngineStatus = PlaybackEngine::Status;
static_assert(int(CoreStatus::empty) == int(EngineStatus::empty) && int(CoreStatus::loading) == int(EngineStatus::loading) &&
              int(CoreStatus::loaded) == int(EngineStatus::loaded) &&
              int(CoreStatus::buffering) == int(EngineStatus::buffering) &&
              int(CoreStatus::buffered) == int(EngineStatus::buffered) && int(CoreStatus::ended) == int(EngineStatus::ended) &&
              int(CoreStatus::invalid) == int(EngineStatus::invalid));

} // namespace

MediaPlayerEngine::MediaPlayerEngine(QObject* parent) : PlaybackEngine(parent) {
    if (const auto make = reinterpret_cast<MakeMediaPlayerCore>(mediaPlayerSymbol("brindlecot_make_media_player_core"))) {
        MediaPlayerCore::Events events;
        events.statusChanged = [this] { emit statusChanged(); };
        events.durationChanged = [this] { emit durationChanged(); };
        events.positionChanged = [this] { emit positionChanged(); };
        events.playingChanged = [this] { emit playingChanged(); };
        events.videoSizeChanged = [this] { emit videoSizeChanged(); };
        events.failed = [this] { emit failed(); };
        m_core.reset(make(std::move(events)));
    }
}

// The pipeline ends with the core: what its threads freed goes back to the system.
MediaPlayerEngine::~MediaPlayerEngine() {
    if (m_core) {
        m_core.reset();
        FreedMemory::giveBack();
    }
}

QWidget* MediaPlayerEngine::makeVideoWidget(QWidget* parent) {
    if (const auto make = reinterpret_cast<MakeVideoWidget>(mediaPlayerSymbol("brindlecot_make_video_widget")))
        if (QWidget* widget = make(parent))
            return widget;
    auto* plain = new QWidget(parent);
    QPalette black = plain->palette();
    black.setColor(QPalette::Window, Qt::black);
    plain->setPalette(black);
    plain->setAutoFillBackground(true);
    return plain;
}

void MediaPlayerEngine::setSource(const QUrl& url) {
    if (m_core) {
        const bool ended = m_hasSource && url.isEmpty();
        m_hasSource = !url.isEmpty();
        m_core->setSource(url);
        // No source after one: its pipeline has ended, and its picture buffers with it.
        if (ended)
            FreedMemory::giveBack();
        return;
    }
    m_missingSource = !url.isEmpty();
    emit statusChanged();
    if (m_missingSource)
        emit failed();
}

void MediaPlayerEngine::play(double rate) {
    if (m_core)
        m_core->play(rate);
}

void MediaPlayerEngine::pause() {
    if (m_core)
        m_core->pause();
}

void MediaPlayerEngine::setPosition(qint64 ms) {
    if (m_core)
        m_core->setPosition(ms);
}

PlaybackEngine::Status MediaPlayerEngine::status() const {
    if (!m_core)
        return m_missingSource ? Status::invalid : Status::empty;
    // The two enumerations list the same states in the same order.
    return static_cast<Status>(m_core->status());
}

qint64 MediaPlayerEngine::duration() const {
    return m_core ? m_core->duration() : 0;
}

qint64 MediaPlayerEngine::position() const {
    return m_core ? m_core->position() : 0;
}

bool MediaPlayerEngine::hasVideo() const {
    return m_core && m_core->hasVideo();
}

bool MediaPlayerEngine::isPlaying() const {
    return m_core && m_core->isPlaying();
}

QSize MediaPlayerEngine::videoSize() const {
    return m_core ? m_core->videoSize() : QSize();
}

void MediaPlayerEngine::setVideoOutput(QObject* output) {
    if (m_core)
        m_core->setVideoOutput(output);
}
