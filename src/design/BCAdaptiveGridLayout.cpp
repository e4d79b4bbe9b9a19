/*
 * Lays child items out in equal-width columns, as many as fit the available width at a minimum
 * column width, and wraps the rest onto further rows. Both measuring and placing run through
 * doLayout: heightForWidth calls it without applying, setGeometry calls it to move the items, so
 * the reported height and the real rows follow the same arithmetic. Columns are recomputed from
 * the width on each pass rather than stored. The size queries build on heightForWidth, so their
 * height already includes wrapping and margins.
 */
#include "design/BCAdaptiveGridLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

BCAdaptiveGridLayout::BCAdaptiveGridLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

BCAdaptiveGridLayout::~BCAdaptiveGridLayout() {
    // The layout owns its items; takeAt hands each one over and returns null once the list is
    // empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int BCAdaptiveGridLayout::columnCount(double width, double minimum, double spacing) {
    // Written as negated comparisons so that a NaN also lands here and gives one column, never a
    // division by zero.
    if (!(minimum > 0) || !(width > 0))
        return 1;
    // n * minimum + (n - 1) * spacing <= width  <=>  n <= (width + spacing) / (minimum + spacing)
    const double n = std::floor((width + spacing) / (minimum + spacing) + 1e-9);
    // With width 320, minimum 100 and spacing 10, 330 / 110 gives exactly 3; the small epsilon
    // keeps a quotient that rounds just below 3 from losing a column.
    if (n < 1)
        return 1;
    // The cap comes before the cast because converting a double too large for int is undefined.
    return n > 10000 ? 10000 : static_cast<int>(n);
}

void BCAdaptiveGridLayout::setMinimumColumnWidth(double width) {
    m_minimumColumnWidth = width;
    invalidate();
}

void BCAdaptiveGridLayout::setColumnSpacing(double spacing) {
    m_columnSpacing = spacing;
    invalidate();
}

void BCAdaptiveGridLayout::setRowSpacing(double spacing) {
    m_rowSpacing = spacing;
    invalidate();
}

void BCAdaptiveGridLayout::setItemAlignment(RowAlignment alignment) {
    m_alignment = alignment;
    invalidate();
}

int BCAdaptiveGridLayout::currentColumnCount() const {
    // Reads the rectangle stored by the last setGeometry, so before the first layout pass the
    // answer is 1.
    const QRect r = contentsRect();
    return columnCount(r.width(), m_minimumColumnWidth, m_columnSpacing);
}

void BCAdaptiveGridLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

int BCAdaptiveGridLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* BCAdaptiveGridLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* BCAdaptiveGridLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations BCAdaptiveGridLayout::expandingDirections() const {
    return Qt::Horizontal;
}

int BCAdaptiveGridLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize BCAdaptiveGridLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    width = std::max(width, static_cast<int>(std::ceil(m_minimumColumnWidth)));
    // Margins are added before asking for the height because doLayout takes them off again.
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize BCAdaptiveGridLayout::sizeHint() const {
    int width = 0;
    int visible = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        ++visible;
        width = std::max(width, item->sizeHint().width());
    }
    width = std::max(width, static_cast<int>(std::ceil(m_minimumColumnWidth)));
    const QMargins m = contentsMargins();
    // Ask for a single row of everything; the parent decides the real width.
    const int total =
        visible > 0 ? visible * width + static_cast<int>((visible - 1) * m_columnSpacing) : width;
    // Three visible items of width 100 with spacing 10 ask for 320 plus the margins.
    const int w = total + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

void BCAdaptiveGridLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that currentColumnCount later reads.
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int BCAdaptiveGridLayout::doLayout(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int columns = columnCount(area.width(), m_minimumColumnWidth, m_columnSpacing);
    const double cellWidth = std::max(0.0, (area.width() - (columns - 1) * m_columnSpacing) / columns);

    // Empty items, such as hidden widgets, are dropped first so they leave no gap in the grid.
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            visible.append(item);

    double y = area.y();
    for (int start = 0; start < visible.size(); start += columns) {
        int rowHeight = 0;
        const int end = std::min<int>(start + columns, visible.size());
        for (int i = start; i < end; ++i) {
            QLayoutItem* item = visible.at(i);
            const int w = static_cast<int>(std::floor(cellWidth));
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (int i = start; i < end; ++i) {
                QLayoutItem* item = visible.at(i);
                const int column = i - start;
                // Both edges are rounded from the exact position, so fractions don't accumulate:
                // width 100 in three columns without spacing gives cells of 33, 34 and 33.
                const int x0 =
                    static_cast<int>(std::round(area.x() + column * (cellWidth + m_columnSpacing)));
                const int x1 = static_cast<int>(
                    std::round(area.x() + column * (cellWidth + m_columnSpacing) + cellWidth));
                const int cell = x1 - x0;
                const bool expands = item->expandingDirections() & Qt::Horizontal;
                int w = expands
                            ? cell
                            : std::min(cell, std::max(item->sizeHint().width(), item->minimumSize().width()));
                w = std::min(w, cell);
                int x = x0;
                if (!expands && m_alignment == RowAlignment::center)
                    x = x0 + (cell - w) / 2;
                const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
                // Expanding items stretch to the row's height; others keep their own height at the
                // top of the row.
                item->setGeometry(QRect(x, static_cast<int>(std::round(y)), w, expands ? rowHeight : h));
            }
        }
        y += rowHeight;
        // Spacing goes only between rows: two rows of 40 with spacing 8 make 88.
        if (end < visible.size())
            y += m_rowSpacing;
    }
    return static_cast<int>(std::ceil(y - area.y())) + m.top() + m.bottom();
}
