#include "design/BCPaintedTable.h"

#include <QPainter>

#include <algorithm>

namespace BCPaintedTable {

Header::Header(QWidget* table, std::function<void(QPainter&)> paint, std::function<bool(QEvent*)> handle)
    : QWidget(table), m_paint(std::move(paint)), m_handle(std::move(handle)) {
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void Header::release() {
    m_paint = nullptr;
    m_handle = nullptr;
}

void Header::paintEvent(QPaintEvent*) {
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter);
}

bool Header::event(QEvent* event) { return (m_handle && m_handle(event)) || QWidget::event(event); }

int chosenRow(int key, int at, int rows, int page) {
    switch (key) {
    case Qt::Key_Up:
        return at < 0 ? 0 : std::max(0, at - 1);
    case Qt::Key_Down:
        return at < 0 ? 0 : std::min(rows - 1, at + 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return rows - 1;
    case Qt::Key_PageUp:
        return at < 0 ? 0 : std::max(0, at - page);
    case Qt::Key_PageDown:
        return at < 0 ? std::min(page, rows - 1) : std::min(rows - 1, at + page);
    default:
        return -1;
    }
}

} // namespace BCPaintedTable
