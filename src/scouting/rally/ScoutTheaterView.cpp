/*
 * Stacks the match video and the stage in one widget and keeps the stage lying over the picture. A
 * size change runs fitVideo, which sizes the scene and the item and then calls placeStage. A new
 * video size or a layout request from the stage needs placeStage alone. Until the item has
 * reported a usable size, m_picture is empty and the stage covers the whole widget.
 */
#include "scouting/rally/ScoutTheaterView.h"

#include "scouting/rally/ScoutTheaterStage.h"

#include "video/player/VideoPicture.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QStackedLayout>
#include <algorithm>

ScoutTheaterView::ScoutTheaterView(TheaterVideoSource* source, ScoutTheaterStage* stage, QWidget* parent)
    : QWidget(parent), m_source(source), m_stage(stage) {
    setObjectName(QStringLiteral("scoutTheaterView"));
    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(Qt::black);
    auto* item = new VideoPictureItem;
    m_item = item;
    m_scene->addItem(m_item);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("scoutTheaterVideo"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setBackgroundBrush(Qt::black);
    layers->addWidget(m_view);
    // The stage is placed over the picture by hand (placeStage), above the view.
    stage->setParent(this);
    stage->raise();
    stage->installEventFilter(this); // its least size may change (the text size)
    m_view->viewport()->installEventFilter(this);
    // Connected before the source gets the item, so a size reported during setVideoOutput is not
    // missed.
    connect(item, &VideoPictureItem::nativeSizeChanged, this, &ScoutTheaterView::pictureSized);
    if (m_source)
        m_source->setVideoOutput(m_item);
}

// Child objects are deleted after this body has run, so the scene and its item still exist while
// the source detaches.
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
    else if (watched == m_stage && event->type() == QEvent::LayoutRequest)
        placeStage();
    return QWidget::eventFilter(watched, event);
}

// The item fills the viewport; it keeps the picture's aspect.
void ScoutTheaterView::fitVideo() {
    const QSizeF size = m_view->viewport()->size();
    // With the scene rect equal to the viewport, one scene unit is one pixel and nothing is left
    // to scroll.
    m_scene->setSceneRect(QRectF(QPointF(0, 0), size));
    m_item->setPos(0, 0);
    m_item->setProperty("size", size);
    placeStage();
}

void ScoutTheaterView::pictureSized(const QSizeF& size) {
    m_picture = size;
    placeStage();
}

QSize ScoutTheaterView::stageLeast() const {
    return m_stage->minimumSizeHint().expandedTo(m_stage->minimumSize());
}

QSize ScoutTheaterView::minimumSizeHint() const { return QWidget::minimumSizeHint().expandedTo(stageLeast()); }

void ScoutTheaterView::placeStage() {
    const QRect all = rect();
    QRect at = all;
    if (!m_picture.isEmpty()) {
        const QRectF shown(m_view->geometry());
        // A 1920 x 1080 picture in a 1600 x 1000 view becomes 1600 x 900, with its top at 50 and a
        // band of 50 above and below.
        QRectF picture(QPointF(), m_picture.scaled(shown.size(), Qt::KeepAspectRatio));
        picture.moveCenter(shown.center());
        at = picture.toRect() & all;
        // Where the picture is smaller than the stage's least size, the stage reaches past it,
        // about its middle.
        const QSize least = stageLeast().boundedTo(all.size());
        if (at.width() < least.width())
            at = QRect(at.center().x() - least.width() / 2, at.top(), least.width(), at.height());
        if (at.height() < least.height())
            at = QRect(at.left(), at.center().y() - least.height() / 2, at.width(), least.height());
        // QRect::right() is left + width - 1, hence the + 1. The least size was bounded to the
        // widget, so the upper limit cannot fall below the lower one, which std::clamp requires.
        at.moveLeft(std::clamp(at.left(), all.left(), all.right() + 1 - at.width()));
        at.moveTop(std::clamp(at.top(), all.top(), all.bottom() + 1 - at.height()));
    }
    if (m_stage->geometry() != at)
        m_stage->setGeometry(at);
}
