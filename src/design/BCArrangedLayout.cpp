/*
 * Places the items through the subclass's `arrange`, remembers the height it returns when asked
 * to, and sizes a bar from its non-empty items.
 */
#include "design/BCArrangedLayout.h"

#include <QWidget>
#include <algorithm>

BCArrangedLayout::~BCArrangedLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void BCArrangedLayout::insertWidget(int index, QWidget* widget) {
    addWidget(widget);
    // addWidget has just appended the item, so it is taken from the end; index 9 among 3 items is
    // clamped to 2.
    m_items.move(m_items.size() - 1, std::clamp<qsizetype>(index, 0, m_items.size() - 1));
    invalidate();
}

void BCArrangedLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int height = arrange(rect, true);
    // Stopping at an unchanged height keeps the relayout queued below from queueing another
    // without end.
    if (!m_keepsLaidOutHeight || height == m_laidOutHeight)
        return;
    m_laidOutHeight = height;
    QMetaObject::invokeMethod(
        this,
        [this] {
            invalidate();
            if (QWidget* owner = parentWidget())
                owner->updateGeometry();
        },
        Qt::QueuedConnection);
}

QSize BCBarLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : shown())
        size = size.expandedTo(QSize(item->minimumSize().width(), item->sizeHint().height()));
    return size + QSize(horizontal(), vertical());
}

QSize BCBarLayout::sizeHint() const {
    QSize size(0, 0); // an empty QSize is -1 wide, a pixel short of the items' sum
    // A gap is added only once some width is taken: items 20 and 30 wide with a gap of 6 give 20,
    // then 56.
    for (const QLayoutItem* item : shown())
        size = QSize(size.width() + (size.width() > 0 ? m_gap : 0) + item->sizeHint().width(),
                     std::max(size.height(), item->sizeHint().height()));
    return size + QSize(horizontal(), vertical());
}

QList<QLayoutItem*> BCBarLayout::shown() const {
    QList<QLayoutItem*> items;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            items.append(item);
    return items;
}
