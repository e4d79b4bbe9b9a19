#pragma once
// Theater mode's window-filling picture: the match video drawn through a graphics video
// item, so that the stage's widgets lie over it, and the stage on top.
#include <QWidget>

class QGraphicsScene;
class QGraphicsVideoItem;
class QGraphicsView;
class QMediaPlayer;
class ScoutTheaterStage;

// Where theater mode gets its picture from (a media player; a double in tests).
class TheaterVideoSource {
public:
    virtual ~TheaterVideoSource() = default;
    // Draws the video into `output` (a QGraphicsVideoItem); none detaches it.
    virtual void setVideoOutput(QObject* output) = 0;
};

// A QMediaPlayer as the source.
class MediaPlayerTheaterSource final : public TheaterVideoSource {
public:
    explicit MediaPlayerTheaterSource(QMediaPlayer* player) : m_player(player) {}
    void setVideoOutput(QObject* output) override;

private:
    QMediaPlayer* m_player;
};

class ScoutTheaterView : public QWidget {
    Q_OBJECT
public:
    // The source must outlive the view; the view takes the stage.
    ScoutTheaterView(TheaterVideoSource* source, ScoutTheaterStage* stage, QWidget* parent = nullptr);
    ~ScoutTheaterView() override;

    QGraphicsVideoItem* videoItem() const { return m_item; }
    ScoutTheaterStage* stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitVideo();
    TheaterVideoSource* m_source;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QGraphicsVideoItem* m_item;
    ScoutTheaterStage* m_stage;
};
