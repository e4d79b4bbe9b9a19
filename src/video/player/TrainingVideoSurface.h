#pragma once
// The picture of a video player, and the note that lies over it while the player loads,
// seeks or buffers. The surface fits the whole picture into its bounds on black
// (letterboxed, never cropped or stretched) and follows size changes at once; the
// overlay takes no clicks and, while not loading, no space.
#include <QPointer>
#include <QWidget>

class TrainingVideoPlayback;

// The picture is drawn by a picture widget (MediaPlayerEngine::makeVideoWidget), laid over the
// whole surface.
class TrainingVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit TrainingVideoSurface(TrainingVideoPlayback* playback = nullptr, QWidget* parent = nullptr);
    ~TrainingVideoSurface() override;

    // Shows another player's picture in the same surface.
    void setPlayback(TrainingVideoPlayback* playback);
    TrainingVideoPlayback* playback() const { return m_playback; }

    // What the player draws into.
    QWidget* videoOutput() const { return m_video; }

private:
    QWidget* m_video;
    QPointer<TrainingVideoPlayback> m_playback;
};

class VideoLoadingOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr auto labelText = "Loading video…";
    explicit VideoLoadingOverlay(QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool loading() const { return m_loading; }
    // Keeps itself centred over `host` (usually its parent) as the host changes size.
    void centreOver(QWidget* host);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    bool m_loading = false;
    QPointer<QWidget> m_host;
};
