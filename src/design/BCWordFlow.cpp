#include "design/BCWordFlow.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

BCWordFlow::BCWordFlow(double spacing, QWidget* parent) : QLayout(parent), m_gap(int(std::lround(spacing))) {
    setContentsMargins(0, 0, 0, 0);
}

BCWordFlow::~BCWordFlow() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void BCWordFlow::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* BCWordFlow::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* BCWordFlow::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int BCWordFlow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize BCWordFlow::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(QSize(item->minimumSize().width(), item->sizeHint().height()));
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    size.setHeight(std::max(size.height(), m_laidOutHeight));
    return size;
}

QSize BCWordFlow::sizeHint() const {
    // One line when there is room for it.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_gap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void BCWordFlow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int height = arrange(rect, true);
    if (height == m_laidOutHeight)
        return;
    m_laidOutHeight = height;
    // After this layout pass: the new minimum reaches the layouts above.
    QMetaObject::invokeMethod(this, [this] {
        invalidate();
        if (QWidget* owner = parentWidget())
            owner->updateGeometry();
    }, Qt::QueuedConnection);
}

QSize BCWordFlow::offered(const QLayoutItem* item, int width) {
    const QSize hint = item->sizeHint();
    if (hint.width() <= width)
        return hint;
    const int across = std::max(width, item->minimumSize().width());
    return QSize(across, item->hasHeightForWidth() ? std::max(hint.height(), item->heightForWidth(across)) : hint.height());
}

int BCWordFlow::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<QLayoutItem*> line;
    int lineWidth = 0;
    int lineHeight = 0;
    auto flush = [&] {
        if (line.isEmpty())
            return;
        if (apply) {
            int x = m_trailing ? area.x() + std::max(0, area.width() - lineWidth) : area.x();
            for (QLayoutItem* item : line) {
                const QSize size = offered(item, area.width());
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
                x += size.width() + m_gap;
            }
        }
        y += lineHeight + m_gap;
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = offered(item, area.width());
        const int needed = line.isEmpty() ? size.width() : lineWidth + m_gap + size.width();
        if (!line.isEmpty() && needed > area.width())
            flush();
        lineWidth = line.isEmpty() ? size.width() : lineWidth + m_gap + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.append(item);
    }
    flush();
    const int used = y == area.y() ? 0 : y - area.y() - m_gap;
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
