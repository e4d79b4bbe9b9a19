#pragma once
// What every painted table of the kit shares (the calendar's and the roster's tables draw their
// header and their rows in view themselves, with their own cells): the header part above the
// rows, its sections as the item views' header draws them, the cells' style option and the keys
// that choose a row.
#include <QStyleOptionHeaderV2>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <functional>

class QAbstractItemModel;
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

// A cell's option as the item views give it for `table`: the focus is the current cell's alone,
// and the cells look active only while the table has the keyboard.
QStyleOptionViewItem cellOption(const QWidget* table);

// How the header stands: the title under the pressed button and the sorted column (none: -1).
struct HeaderState {
    int pressed = -1;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};
// The option `column`'s title is drawn with into `rect` of `header`, in `table`'s style, as the
// item views' header gives it: its title from `model`, elided to the section, its sort mark and
// its place (right to left, the first section is the end).
QStyleOptionHeaderV2 sectionOption(const QWidget* table, const QWidget* header, const QAbstractItemModel& model,
                                   int column, const QRect& rect, const HeaderState& state);
// A title's text at `width`, elided as the item views' header elides it: the same few at every
// paint, shaped once.
QString elidedTitle(const QString& text, const QFont& font, const QFontMetrics& metrics, int width);
// The header of `columns` sections, each at `sectionRect(column)` and drawn by `paintSection`,
// the style's empty header where none reaches.
void paintHeader(QPainter& painter, const QWidget* table, const QWidget* header, int columns,
                 const std::function<QRect(int)>& sectionRect,
                 const std::function<void(int, const QRect&)>& paintSection);

} // namespace BCPaintedTable
