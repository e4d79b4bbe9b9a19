#pragma once
// What every painted table of the kit shares (the calendar's and the roster's tables draw their
// header and their rows in view themselves, with their own cells): the header part above the
// rows and the keys that choose a row.
#include <QWidget>

#include <functional>

class QPainter;

namespace BCPaintedTable {

// The header above the rows: a part of the table that draws nothing of its own; the table paints
// it and answers its events.
class Header : public QWidget {
public:
    Header(QWidget* table, std::function<void(QPainter&)> paint, std::function<bool(QEvent*)> handle);
    // The table going: its parts outlive its destructor (QWidget deletes them after it), and a
    // window's deactivation or a paint can still reach the header then. Nothing calls into the
    // table from here on.
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::function<void(QPainter&)> m_paint;
    std::function<bool(QEvent*)> m_handle;
};

// The row `key` chooses from the selected row `at` (none: -1) among `rows`, a page being `page`
// rows: Up, Down, Home, End, Page Up and Page Down as the kit's tables go; -1 for another key.
int chosenRow(int key, int at, int rows, int page);

} // namespace BCPaintedTable
