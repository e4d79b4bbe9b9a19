#include "scouting/rally/ScoutTheaterView.h"

#include "scouting/rally/ScoutTheaterStage.h"

#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QGraphicsView>
#include <QMediaPlayer>
#include <QStackedLayout>

void MediaPlayerTheaterSource::setVideoOutput(QObject* output) {
    if (m_player)
        m_player->setVideoOutput(output);
}

ScoutTheaterView::ScoutTheaterView(TheaterVideoSource* source, ScoutTheaterStage* stage, QWidget* parent)
    : QWidget(parent), m_source(source), m_stage(stage) {
    setObjectName(QStringLiteral("scoutTheaterView"));
    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(Qt::black);
    m_item = new QGraphicsVideoItem;
    m_item->setAspectRatioMode(Qt::KeepAspectRatio);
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
        m_source->setVideoOutput(nullptr);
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
    m_item->setSize(size);
}
