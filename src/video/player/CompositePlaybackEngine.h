#pragma once
// A playback engine that plays a composite source on another engine: it loads one file
// at a time, maps the timeline onto the file playing, moves to the next file at the end
// of each, and reports the whole timeline's duration and position. A plain source
// passes straight through.
#include "video/player/PlaybackEngine.h"

#include <QTimer>
#include <optional>

class CompositePlaybackEngine : public PlaybackEngine {
    Q_OBJECT
public:
    // Takes `inner`.
    explicit CompositePlaybackEngine(PlaybackEngine* inner, QObject* parent = nullptr);

    PlaybackEngine& inner() const { return *m_inner; }
    const std::optional<CompositeSource>& composite() const { return m_composite; }
    // The segment playing (composite only).
    qsizetype segmentIndex() const { return m_index; }

    void setSource(const QUrl& url) override;
    void prepare() override { m_inner->prepare(); }
    bool setComposite(const CompositeSource& source) override;
    void play(double rate) override;
    void pause() override;
    void setPosition(qint64 ms) override;
    Status status() const override;
    qint64 duration() const override;
    qint64 position() const override;
    bool hasVideo() const override;
    bool isPlaying() const override;
    QSize videoSize() const override;
    void setVideoOutput(QObject* output) override;

private:
    void innerStatusChanged();
    void handleInnerStatus();
    void switchTo(qsizetype index, qint64 offsetMs);
    void settlePending();
    void applyPending();

    PlaybackEngine* m_inner;
    std::optional<CompositeSource> m_composite;
    qsizetype m_index = -1;
    std::optional<qint64> m_pendingOffset; // applied once the segment's file can seek
    bool m_loadedOnce = false;
    QTimer m_settleTimer;
    bool m_handling = false;
    bool m_again = false;
    bool m_wantPlaying = false;
    double m_rate = 1;
};
