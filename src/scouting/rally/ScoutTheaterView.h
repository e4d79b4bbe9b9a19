#pragma once
// Theater mode's window-filling picture: the match video drawn through a graphics video
// item, so that the stage's widgets lie over it, and the stage on top.
#include <QWidget>

class QGraphicsObject;
class QGraphicsScene;
class QGraphicsView;
class ScoutTheaterStage;

// Where theater mode gets its picture from (a media player, see
// MediaPlayerTheaterSource; a double in tests).
class TheaterVideoSource {
public:
    virtual ~TheaterVideoSource() = default;
    // Draws the video into `output` (a QGraphicsVideoItem).
    virtual void setVideoOutput(QObject* output) = 0;
    // Detaches `output` while it still shows the video: a surface made since keeps it.
    virtual void releaseVideoOutput(QObject* output) = 0;
};

class ScoutTheaterView : public QWidget {
    Q_OBJECT
public:
    // The source must outlive the view; the view takes the stage.
    ScoutTheaterView(TheaterVideoSource* source, ScoutTheaterStage* stage, QWidget* parent = nullptr);
    ~ScoutTheaterView() override;

    // A QGraphicsVideoItem, made by the theater's video library on first use (the program
    // links no Qt Multimedia); an empty item when that library can't be opened.
    QGraphicsObject* videoItem() const { return m_item; }
    ScoutTheaterStage* stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitVideo();
    TheaterVideoSource* m_source;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QGraphicsObject* m_item;
    ScoutTheaterStage* m_stage;
};
