#pragma once
// The calendar's event table as one painted surface: the header and the rows in view drawn
// straight from the table model, with the calendar's cells (CalendarCellDelegate) and the
// style's header sections, and no widget per part. It lays its columns out as the calendar's
// kit table does (BCDesktopTable): widths given at the normal text size and grown with it, the
// event's title narrowing down to half its width before the counts scroll out of view, and
// the last column filling what the others leave, never less than 60.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <QPointer>

#include <utility>

class CalendarCellDelegate;
class QAbstractItemModel;
class QPainter;
class QPixmap;
class QStyleOptionHeaderV2;
class QStyleOptionViewItem;

class DesktopCalendarTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DesktopCalendarTable(QWidget* parent = nullptr);
    ~DesktopCalendarTable() override;

    // The calendar's table model (DesktopCalendarTableModel), or another of its columns.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }

    // The sort indicator on `column`'s title (none: -1).
    void setSortIndicator(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The selected row (none: -1), drawn in the selection's tint. Set here, it says nothing;
    // the keyboard and the pointer choose a row with rowChosen().
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // The column of the current cell in the selected row: the one the pointer or Left and
    // Right last went to, marked while the surface has the keyboard (a new row starts at the date).
    int currentColumn() const { return m_currentColumn; }
    // The row under the pointer (none: -1).
    int hoveredRow() const { return m_hover.first; }
    // Brings `row` into view, scrolling by as little as it takes.
    void scrollToRow(int row);

    // A row's height at the surface's font: two lines and their padding, at least 40.
    int rowHeight() const;
    // What a cell's contents need, as its cells are measured for their columns.
    QSize cellSizeHint(int row, int column) const;
    int headerHeight() const;
    // The columns' widths and where each starts, in the content (before the sideways scroll).
    int columnWidth(int column) const;
    // A width given as a person gives it by dragging the title's edge: kept at every text size
    // and width of the view (the event's title no longer narrows), never less than 60; the
    // last column still fills what the others leave.
    void setColumnWidth(int column, int width);
    // The header the titles are drawn in, above the viewport.
    QWidget* header() const { return m_header; }
    int columnLeft(int column) const;
    // A cell's place in the viewport, as shown now (right to left: mirrored).
    QRect cellRect(int row, int column) const;
    // The width of the date kept at the leading edge while the rest scrolls sideways (0 while
    // it is not scrolled, or where the date would take more than half the view), as the kit's
    // kept column keeps it: the date whole, or narrowed to half the view, its texts elided.
    int keptWidth() const;
    // The row and column drawn at a point of the viewport; -1 outside.
    int rowAt(int y) const;
    int columnAt(int x) const;

    QSize sizeHint() const override;

    // The same choice as a click's: selects `row`, brings it into view and says so.
    void chooseRow(int row) { choose(row); }
    // The table for assistive technologies: the columns' titles, then each row with its cells.
    // A part is made once and kept until the rows change.
    QAccessibleInterface* accessiblePart(int row, int column) const;

    // The texts it draws, for checks that read drawn text without a label each: a map per cell
    // shown whole, with "text", "rect" (in this widget), "font" and, where the model gives
    // one, "color".
    Q_INVOKABLE QVariantList drawnTextCells() const;

signals:
    // A person chose `row` by a click or a key (it is selected already).
    void rowChosen(int row);
    // A double-click or Return on `row`: it is to open.
    void rowActivated(int row);
    // A click on `column`'s title, or the kit's sort key with the keyboard in that column.
    void sortRequested(int column);
    // The row menu asked for on `row` (a right click or the menu key), at `global`.
    void rowMenuRequested(int row, const QPoint& global);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Fits the columns to the viewport's width and the scroll bars to the content.
    void layOut();
    void applyPalette();
    // The normal-size width of `column` grown with the text size, by no more than its title
    // and cells need.
    int grownWidth(int column, int normal) const;
    // The rows a column is measured by for its contents, first and last.
    std::pair<int, int> measuredRows() const;
    QSize sectionSize(int column) const;
    int titleWidth(int column) const;
    // The widest word of the events' titles, in their font: measured once until the rows,
    // their titles or the font change.
    int widestTitleWord() const;
    int contentWidth() const;
    int xOf(int contentX, int width) const; // a content span's left in the viewport
    // How far the content lies scrolled, in pixels, for the scroll bars' rows and columns.
    int horizontalOffset() const;
    int verticalOffset() const;
    void paintHeader(QPainter& painter);
    void paintRows(QPainter& painter, const QRect& exposed);
    // The kept date's header section and cells, at the viewport's left edge over what scrolled.
    void paintKept(QPainter& painter, bool header);
    // The section of `column` drawn into `rect`.
    void paintSection(QPainter& painter, int column, const QRect& rect);
    // The section `option` gives as the style draws it, kept for the program; none where the
    // painter would not draw it on whole pixels.
    const QPixmap* keptSection(const QPainter& painter, const QStyleOptionHeaderV2& option) const;
    QStyleOptionViewItem cellOption() const;
    // Selects `row`, brings it into view and says so where it is another; the current cell
    // goes to `column` there (-1: where it is).
    void choose(int row, int column = -1);
    // Makes (`row`, `column`) the selected row and current cell, redrawn and told where it moved.
    void setCurrent(int row, int column);
    // Moves the current cell in the selected row to `column` and brings it into view.
    void setCurrentColumn(int column);
    void scrollToColumn(int column);
    // Tells assistive technologies of the current cell (focus) and of a selection's change.
    void announceCurrent();
    void announceSelection(int previous);
    void setHover(int row, int column);
    // The header's section at a point of the header; -1 outside.
    int sectionAt(const QPoint& point) const;
    bool headerEvent(QEvent* event);
    // The column whose edge a point of the header is on, to be dragged; -1 elsewhere.
    int sectionEdgeAt(int x) const;
    static void installAccessibility();
    void dropAccessibleParts();

    QPointer<QAbstractItemModel> m_model;
    CalendarCellDelegate* m_delegate = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_ring = nullptr; // the keyboard's ring round the whole surface
    QList<int> m_widths;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_selectedRow = -1;
    int m_currentColumn = 0;
    std::pair<int, int> m_hover{-1, -1}; // row and column
    QHash<int, int> m_givenWidths; // by a drag of a title's edge
    int m_pressedSection = -1; // the title under the pressed button
    struct Drag {
        int column = -1;
        int from = 0; // where it started in the header
        int width = 0; // the column's width then
    } m_drag;
    mutable QHash<std::pair<int, int>, QAccessible::Id> m_accessibleParts;
    bool m_applyingPalette = false;
    bool m_viewportResizing = false;
    mutable int m_widestTitleWord = -1;
};
