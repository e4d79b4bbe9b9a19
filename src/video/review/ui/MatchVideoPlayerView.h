#pragma once
// The player bar of a match video: the picture of the shared player, clicked to play or
// pause, and a position slider between the position and the length. It loads nothing:
// whoever owns the player decides what plays. A failed player shows "Video unavailable".
#include <QPointer>
#include <QWidget>

class BCEmptyState;
class BCTextLabel;
class MatchVideoPicture;
class QSlider;
class QStackedWidget;
class QAbstractButton;
class TrainingVideoPlayback;

class MatchVideoPlayerView : public QWidget {
    Q_OBJECT
public:
    // The player must outlive the view.
    explicit MatchVideoPlayerView(TrainingVideoPlayback& playback, QWidget* parent = nullptr);
    ~MatchVideoPlayerView() override;

    bool scrubbing() const { return m_scrubbing; }
    double scrubTime() const { return m_scrubTime; }
    // "59 of 125 seconds".
    static QString positionValue(double scrubTime, double duration);

    QAbstractButton* playButton() const { return m_play; }
    QSlider* slider() const { return m_slider; }
    BCTextLabel* positionLabel() const { return m_position; }
    BCTextLabel* lengthLabel() const { return m_length; }
    QWidget* loadingOverlay() const { return m_loading; }
    BCEmptyState* unavailable() const { return m_unavailable; }
    bool showsUnavailable() const;
    // The picture as wide as the view, as high as the video's ratio makes that width (a
    // page's player bar); otherwise it is fitted into the room the view is given.
    void setFillsWidth(bool fills);
    bool fillsWidth() const;

    // The drag of the slider, as its signals drive it.
    void beginDrag();
    void dragTo(double seconds);
    void endDrag();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layOutPicture();

    QPointer<TrainingVideoPlayback> m_playback;
    bool m_scrubbing = false;
    double m_scrubTime = 0;
    QStackedWidget* m_states = nullptr;
    QWidget* m_content = nullptr;
    MatchVideoPicture* m_picture = nullptr;
    QWidget* m_surface = nullptr;
    QAbstractButton* m_play = nullptr;
    QWidget* m_loading = nullptr;
    QSlider* m_slider = nullptr;
    BCTextLabel* m_position = nullptr;
    BCTextLabel* m_length = nullptr;
    BCEmptyState* m_unavailable = nullptr;
    QString m_failure;
    double m_ratio = 0; // the picture's ratio its height was asked for
};
