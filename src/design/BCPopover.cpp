/*
 * Sizes a frameless popup to its contents, centres it over its anchor or a part of it, moves it
 * back within the screen's available area and reports each hide through dismissed().
 */
#include "design/BCPopover.h"

#include <QPainter>
#include <QScreen>

BCPopover::BCPopover(QWidget* anchor) : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint), m_anchor(anchor) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void BCPopover::popUp() { popUp(m_anchor->rect()); }

void BCPopover::popUp(const QRect& part) {
    adjustSize();
    QPoint topLeft = m_anchor->mapToGlobal(part.center()) - QPoint(width() / 2, height() / 2);
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner std::max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow: a panel wider than the screen starts at its left edge.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
    show();
}

void BCPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit dismissed();
}

void BCPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette().mid().color(), 0.5));
    painter.setBrush(palette().window());
    painter.drawRoundedRect(body, 10, 10);
}
