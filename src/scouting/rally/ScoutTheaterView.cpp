#include "scouting/rally/ScoutTheaterView.h"

#include "scouting/rally/ScoutTheaterStage.h"

#include "base/OnDemandLibrary.h"

#include "TheaterVideoPath.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QStackedLayout>

namespace {

// The video item from the theater's video library, opened when theater mode first shows.
QGraphicsObject* makeTheaterVideoItem() {
    static OnDemandLibrary library(QStringLiteral("libbrindlecot-video.so"),
                                   QStringLiteral(BC_THEATER_VIDEO_BUILD_PATH));
    using Make = QGraphicsObject* (*)();
    if (const QFunctionPointer make = library.resolve("brindlecot_make_video_item"))
        if (QGraphicsObject* item = reinterpret_cast<Make>(make)())
            return item;
    return new QGraphicsWidget; // no picture, but the stage still works
}

} // namespace

ScoutTheaterView::ScoutTheaterView(TheaterVideoSource* source, ScoutTheaterStage* stage, QWidget* parent)
    : QWidget(parent), m_source(source), m_stage(stage) {
    setObjectName(QStringLiteral("scoutTheaterView"));
    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(Qt::black);
    m_item = makeTheaterVideoItem();
    m_item->setProperty("aspectRatioMode", QVariant::fromValue(Qt::KeepAspectRatio));
    m_scene->addItem(m_item);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("scoutTheaterVideo"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setBackgroundBrush(Qt::black);
    stage->setParent(this);
    layers->addWidget(stage);
    layers->addWidget(m_view);
    stage->raise();
    m_view->viewport()->installEventFilter(this);
    if (m_source)
        m_source->setVideoOutput(m_item);
}

ScoutTheaterView::~ScoutTheaterView() {
    if (m_source)
        m_source->releaseVideoOutput(m_item);
}

void ScoutTheaterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitVideo();
}

bool ScoutTheaterView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitVideo();
    return QWidget::eventFilter(watched, event);
}

// The picture fills the viewport, its aspect kept by the item.
void ScoutTheaterView::fitVideo() {
    const QSizeF size = m_view->viewport()->size();
    m_scene->setSceneRect(QRectF(QPointF(0, 0), size));
    m_item->setPos(0, 0);
    m_item->setProperty("size", size);
}
