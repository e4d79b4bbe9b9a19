#pragma once
// Theater mode's window-filling picture: the match video drawn by a graphics item (a
// VideoPictureItem), so that the stage's widgets lie over it, and the stage on top. The picture keeps its
// aspect, with black bands where the view's differs; the stage lies over the picture itself
// (not over the bands), and reaches into them only where the picture is smaller than the
// stage's least size.
#include <QWidget>

class QGraphicsObject;
class QGraphicsScene;
class QGraphicsView;
class ScoutTheaterStage;

// Where theater mode gets its picture from (the scout's video player; a double in tests).
class TheaterVideoSource {
public:
    virtual ~TheaterVideoSource() = default;
    // Draws the video into `output` (a VideoPictureItem).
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

    // The VideoPictureItem the picture is drawn into.
    QGraphicsObject* videoItem() const { return m_item; }
    ScoutTheaterStage* stage() const { return m_stage; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    // The video's own size, once its first frame is known.
    void pictureSized(const QSizeF& size);

private:
    void fitVideo();
    void placeStage();
    // The least size the stage takes, as its layout and its own minimum set it.
    QSize stageLeast() const;
    QSizeF m_picture;
    TheaterVideoSource* m_source;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QGraphicsObject* m_item;
    ScoutTheaterStage* m_stage;
};
