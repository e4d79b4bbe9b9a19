/*
 * Puts one timeline over an inner engine that holds one file at a time. A seek into another file,
 * or the end of the current one, goes to switchTo, which loads the file and keeps the offset in
 * m_pendingOffset. The inner engine's status reports then lead through innerStatusChanged and
 * settlePending to applyPending, which seeks and resumes play. While an offset is pending, status
 * and position answer from it. Without a composite, calls and signals pass straight to and from
 * the inner engine.
 */
#include "video/player/CompositePlaybackEngine.h"

namespace {

using S = PlaybackEngine::Status;

bool compositeCanSeek(S status) {
    return status == S::buffered || status == S::buffering || status == S::ended;
}

} // namespace

CompositePlaybackEngine::CompositePlaybackEngine(PlaybackEngine* inner, QObject* parent)
    : PlaybackEngine(parent), m_inner(inner) {
    m_inner->setParent(this);
    connect(m_inner, &PlaybackEngine::statusChanged, this, [this] { innerStatusChanged(); });
    connect(m_inner, &PlaybackEngine::durationChanged, this, [this] {
        if (!m_composite)
            emit durationChanged();
    });
    // While an offset is pending, the inner position belongs to a file not yet at its target;
    // applyPending reports once it is.
    connect(m_inner, &PlaybackEngine::positionChanged, this, [this] {
        if (!m_composite || !m_pendingOffset)
            emit positionChanged();
    });
    // The inner engine may stop between two files while the wish to play stands, so its changes
    // are held back and play and pause report instead.
    connect(m_inner, &PlaybackEngine::playingChanged, this, [this] {
        if (!m_composite)
            emit playingChanged();
    });
    connect(m_inner, &PlaybackEngine::videoSizeChanged, this, [this] {
        if (!m_composite || !m_composite->uprightSize.isValid())
            emit videoSizeChanged();
    });
    connect(m_inner, &PlaybackEngine::failed, this, &PlaybackEngine::failed);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(150);
    // The timer fires outside a status report, so the change from pending to the inner status must
    // be announced here.
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        applyPending();
        emit statusChanged();
    });
}

void CompositePlaybackEngine::setSource(const QUrl& url) {
    // The composite state goes first, so that a report sent from within the inner setSource
    // already passes as a plain source's.
    m_settleTimer.stop();
    m_composite.reset();
    m_index = -1;
    m_pendingOffset.reset();
    m_loadedOnce = false;
    m_wantPlaying = false;
    m_inner->setSource(url);
}

bool CompositePlaybackEngine::setComposite(const CompositeSource& source) {
    // Leading files without length are skipped: lengths 0 and 5000 start at index 1. With no file
    // of any length, the current source stays.
    const CompositeSource::Place first = source.locate(0);
    if (first.index < 0)
        return false;
    m_composite = source;
    m_loadedOnce = false;
    m_wantPlaying = false;
    switchTo(first.index, 0);
    emit durationChanged();
    return true;
}

void CompositePlaybackEngine::switchTo(qsizetype index, qint64 offsetMs) {
    m_settleTimer.stop();
    // Index and offset are set before the load because the inner engine may report from within
    // setSource. During handling the signal is left to innerStatusChanged, which sends it once at
    // the end.
    m_index = index;
    m_pendingOffset = offsetMs;
    m_inner->setSource(m_composite->segments[index].url);
    if (!m_handling)
        emit statusChanged();
}

void CompositePlaybackEngine::settlePending() {
    if (!m_pendingOffset)
        return;
    const S status = m_inner->status();
    if (status == S::loaded) {
        // Paused, the file prerolls; GStreamer ignores a position set before its pipeline
        // has paused, which it does not report: a position waits a moment.
        m_inner->pause();
        if (!m_pendingOffset)
            return; // the pause's own report settled it
        // Offset 0 needs no seek and is applied at once; 4000 waits for the 150 ms timer.
        if (*m_pendingOffset > 0) {
            m_settleTimer.start();
            return;
        }
    } else if (!compositeCanSeek(status)) {
        return;
    }
    applyPending();
}

void CompositePlaybackEngine::applyPending() {
    m_settleTimer.stop();
    if (!m_pendingOffset)
        return;
    // The offset is cleared before the calls below, so that reports they cause find nothing
    // pending and are not settled a second time.
    const qint64 offset = *std::exchange(m_pendingOffset, std::nullopt);
    if (offset > 0)
        m_inner->setPosition(offset);
    if (m_wantPlaying)
        m_inner->play(m_rate);
    m_loadedOnce = true;
    emit positionChanged();
}

void CompositePlaybackEngine::innerStatusChanged() {
    if (!m_composite) {
        emit statusChanged();
        return;
    }
    // The inner engine may report again while this handles a report (a pause that
    // prerolls at once): handle it in the same pass and tell listeners once, since a
    // waiter on the status may be gone after the first report.
    if (m_handling) {
        m_again = true;
        return;
    }
    m_handling = true;
    do {
        m_again = false;
        handleInnerStatus();
    } while (m_again);
    m_handling = false;
    emit statusChanged();
}

void CompositePlaybackEngine::handleInnerStatus() {
    const S status = m_inner->status();
    if (status == S::invalid) {
        m_pendingOffset.reset();
        return;
    }
    if (m_pendingOffset) {
        settlePending();
        if (!m_pendingOffset)
            m_loadedOnce = true;
        // Stops here even when settled: the status read above may be out of date by now.
        return;
    }
    if (status == S::ended) {
        // On to the next file that has any length; the last one ends the whole video.
        for (qsizetype next = m_index + 1; next < m_composite->segments.size(); ++next) {
            if (m_composite->segments[next].durationMs > 0) {
                switchTo(next, 0);
                return;
            }
        }
    }
}

void CompositePlaybackEngine::play(double rate) {
    m_rate = rate;
    m_wantPlaying = true;
    // At the very end nothing restarts, but the wish is kept, so a seek into another file plays
    // on.
    if (m_composite && m_inner->status() == S::ended && m_index + 1 >= m_composite->segments.size())
        return;
    if (!m_pendingOffset)
        m_inner->play(rate);
    if (m_composite)
        emit playingChanged();
}

void CompositePlaybackEngine::pause() {
    m_wantPlaying = false;
    m_inner->pause();
    if (m_composite)
        emit playingChanged();
}

void CompositePlaybackEngine::setPosition(qint64 ms) {
    if (!m_composite) {
        m_inner->setPosition(ms);
        return;
    }
    const CompositeSource::Place place = m_composite->locate(ms);
    if (place.index < 0)
        return;
    if (place.index == m_index && !m_pendingOffset) {
        m_inner->setPosition(place.offsetMs);
        return;
    }
    if (place.index == m_index) {
        m_pendingOffset = place.offsetMs;
        settlePending();
        return;
    }
    switchTo(place.index, place.offsetMs);
}

PlaybackEngine::Status CompositePlaybackEngine::status() const {
    const S status = m_inner->status();
    if (!m_composite)
        return status;
    if (status == S::invalid)
        return S::invalid;
    // Loading is reported just until the first file settles; later switches show as buffering, so
    // listeners see one video.
    if (m_pendingOffset)
        return m_loadedOnce ? S::buffering : S::loading;
    return status;
}

qint64 CompositePlaybackEngine::duration() const {
    return m_composite ? m_composite->durationMs() : m_inner->duration();
}

qint64 CompositePlaybackEngine::position() const {
    if (!m_composite)
        return m_inner->position();
    const qint64 start = m_composite->startOf(m_index);
    if (m_pendingOffset)
        return start + *m_pendingOffset;
    // With files of 1000 and 2000 ms, an inner 2040 in the second gives 1000 + 2000 = 3000, not
    // past the end.
    return start + std::clamp<qint64>(m_inner->position(), 0, m_composite->segments[m_index].durationMs);
}

bool CompositePlaybackEngine::hasVideo() const {
    return m_composite ? m_composite->hasVideo() : m_inner->hasVideo();
}

bool CompositePlaybackEngine::isPlaying() const {
    return m_composite ? m_wantPlaying && status() != S::ended : m_inner->isPlaying();
}

QSize CompositePlaybackEngine::videoSize() const {
    if (m_composite && m_composite->uprightSize.isValid())
        return m_composite->uprightSize;
    return m_inner->videoSize();
}

void CompositePlaybackEngine::setVideoOutput(QObject* output) {
    m_inner->setVideoOutput(output);
}
