#include "design/BCSidewaysStrip.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

BCSidewaysStrip::BCSidewaysStrip(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
}

BCSidewaysStrip::BCSidewaysStrip(QWidget* content, QWidget* parent) : BCSidewaysStrip(parent) { setContent(content); }

void BCSidewaysStrip::setContent(QWidget* content) {
    setWidget(content);
    // setWidget fills the content's background; the band shows the page it stands on.
    if (content)
        content->setAutoFillBackground(false);
    updateGeometry();
}

int BCSidewaysStrip::leastContentWidth() const {
    // The width the scroll area lays the content out at, at the least: its own least width, or
    // its preferred one where it may not shrink.
    const QWidget* content = widget();
    if (!content)
        return 0;
    if (content->minimumWidth() > 0)
        return content->minimumWidth();
    const QSizePolicy::Policy policy = content->sizePolicy().horizontalPolicy();
    if (policy == QSizePolicy::Ignored)
        return 0;
    const int least = content->minimumSizeHint().width();
    return (policy & QSizePolicy::ShrinkFlag) ? least : std::max(least, content->sizeHint().width());
}

bool BCSidewaysStrip::scrollsAt(int width) const { return leastContentWidth() > width - 2 * frameWidth(); }

int BCSidewaysStrip::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (!content)
        return 2 * frameWidth();
    const int inside = width - 2 * frameWidth();
    const int laidOut = std::max(inside, leastContentWidth());
    int height = content->hasHeightForWidth() ? content->heightForWidth(laidOut) : content->sizeHint().height();
    height = std::clamp(height, content->minimumHeight(), content->maximumHeight());
    return height + 2 * frameWidth() + (scrollsAt(width) ? horizontalScrollBar()->sizeHint().height() : 0);
}

QSize BCSidewaysStrip::sizeHint() const {
    const int wide = widget() ? widget()->sizeHint().width() + 2 * frameWidth() : QScrollArea::sizeHint().width();
    return {wide, heightForWidth(width())};
}

QSize BCSidewaysStrip::minimumSizeHint() const { return {0, heightForWidth(width())}; }

bool BCSidewaysStrip::event(QEvent* event) {
    // The content asks its viewport to lay it out again (its rows changed, it grew with the
    // text), which the scroll area hears: the band takes the content's new height.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::event(event);
}

void BCSidewaysStrip::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (heightForWidth(width()) != height())
        updateGeometry(); // the scroll bar comes or goes, or the content wraps otherwise
}
