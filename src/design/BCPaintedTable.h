#pragma once
// The kit's painted table: one surface that draws its header and the rows in view straight from
// a table model, with a delegate for its cells and the style's header sections, and no widget
// per part. It holds what every such table does alike: the selection and the current cell, the
// pointer (hover, clicks, the row menu), the keys (the rows' keys, Left and Right through the
// cells, Return, the sort key, Shift+F10, a search by typing), the scroll bars by whole rows and
// columns, the columns' widths given by a drag of a title's edge or fitted by a double-click
// there, the columns kept at the start edge while the rest scrolls sideways, right to left,
// tips on cut cells and titles, and the table assistive technologies read. A table made of it
// gives its cells (the delegate, the rows' height) and its columns' widths.
//
// It is a surface of drawn rows of the kit (BCDrawnRows), read through that base as every other:
// its rows, the selected row as the current one and the current cell as where it rings; it reads
// its rows to assistive technologies as a table of its own (BCPaintedTableAccessible.cpp).
//
// Nothing calls into a table once its destruction has begun: its header, its accessible parts,
// its model's and the environment's signals are let go as the base's destructor starts, before
// its parts go (after it), so a paint, a deactivation or an assistive technology's question
// that reaches them then finds no table.
#include "design/BCDrawnRows.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStyleOptionHeaderV2>
#include <QStyleOptionViewItem>
#include <QVariantList>

#include <functional>
#include <utility>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QMenu;
class QPainter;
class QPixmap;
class BCPaintedTableAccessible;

class BCPaintedTable : public QAbstractScrollArea, public BCDrawnRows {
    Q_OBJECT
public:
    // How a table is made: its columns kept at the start edge while the rest scrolls, whether
    // its rows alternate, and whether its cells show their decoration selected with the rest
    // (else as the style says).
    struct Shape {
        int keptColumns = 1;
        bool alternatingRows = false;
        bool decorationSelected = false;
    };
    ~BCPaintedTable() override;

    QAbstractItemModel* model() const { return m_model.data(); }

    // The sort indicator on `column`'s title (none: -1).
    void setSortIndicator(int column, Qt::SortOrder order);
    int sortColumn() const { return m_header.sortColumn; }
    Qt::SortOrder sortOrder() const { return m_header.sortOrder; }

    // The selected row (none: -1), drawn in the selection's tint, its current cell the first;
    // the rows stay where they are scrolled (scrollToRow() brings it into view). Set here, it
    // says nothing; the keyboard and the pointer choose a row with rowChosen().
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // The column of the current cell in the selected row: the one the pointer or Left and Right
    // last went to, marked while the surface has the keyboard.
    int currentColumn() const { return m_currentColumn; }
    // The row under the pointer (none: -1).
    int hoveredRow() const { return m_hover.first; }
    // Brings `row` into view, scrolling by as little as it takes.
    void scrollToRow(int row);

    // A row's height at the surface's font.
    virtual int rowHeight() const = 0;
    int headerHeight() const;
    // The columns' widths and where each starts, in the content (before the sideways scroll).
    int columnWidth(int column) const;
    int columnLeft(int column) const;
    // A width given as a person gives it by dragging the title's edge: kept at every text size
    // and width of the view, never less than the table's least; the last column still fills
    // what the others leave.
    void setColumnWidth(int column, int width);
    // Whether a person may drag `column`'s edge (every column but the last, unless the table
    // keeps some at their widths).
    virtual bool isInteractive(int column) const;
    // The header the titles are drawn in, above the viewport.
    QWidget* header() const;
    // A cell's place in the viewport, as shown now (right to left: mirrored).
    QRect cellRect(int row, int column) const;
    // The width of the columns kept at the start edge while the rest scrolls sideways (0 while
    // it is not scrolled, or where they would take more than half the view): whole, the last
    // narrowed to what is left of half the view, its texts elided.
    int keptWidth() const;
    // Where the kept columns are drawn in the viewport, their edge line with them: at its start
    // edge (the right, right to left); empty while none are kept.
    QRect keptBand() const;
    // The row and column drawn at a point of the viewport; -1 outside.
    int rowAt(int y) const;
    int columnAt(int x) const;

    QSize sizeHint() const override;
    // The widest of the cells of `column` in the rows the item views measure for it: those in
    // view, then the rows after and before them, a thousand at most.
    int sizeHintForColumn(int column) const;
    // What a cell's contents need, as its cells are measured for their columns.
    QSize cellSizeHint(int row, int column) const;

    // The row menus, each made by `menuFor` for the row asked for (rowMenuRequested()) and opened
    // where it was asked for; an empty one (or none) opens nothing.
    void setRowMenus(std::function<QMenu*(int row)> menuFor);

    // The same choice as a click's: selects `row`, brings it into view and says so.
    void chooseRow(int row) { choose(row); }
    // The table for assistive technologies: the columns' titles, then each row with its cells.
    // A part is made once and kept until the rows change.
    QAccessibleInterface* accessiblePart(int row, int column) const;

    // The texts it draws, for checks that read drawn text without a label each: a map per cell
    // shown whole, with "text", "rect" (in this widget), "font" and, where the model gives
    // one, "color".
    Q_INVOKABLE QVariantList drawnTextCells() const;

    // The row `key` chooses from the selected row `at` (none: -1) among `rows`, a page being
    // `page` rows: Up, Down, Home, End, Page Up and Page Down as the kit's tables go; -1 for
    // another key.
    static int chosenRow(int key, int at, int rows, int page);
    // A title's text at `width`, elided as the item views' header elides it: the same few at
    // every paint, shaped once.
    static QString elidedTitle(const QString& text, const QFont& font, const QFontMetrics& metrics, int width);

    // --- As a surface of drawn rows -------------------------------------------------------------
    int drawnRowCount() const override;
    // A row is its place in the model: the table's parts are kept by it until the rows change.
    QString drawnRowKey(int row) const override { return QString::number(row); }
    int drawnRowIndex(const QString& key) const override;
    // The row across the viewport, in the table.
    QRect drawnRowRect(int row) const override;
    int currentDrawnRow() const override { return m_selectedRow; }
    // The current cell, as far as it is in view, while the table has the keyboard; the ring goes
    // round the whole table, as round the kit's item tables.
    QRect drawnRingRect() const override;
    bool ringsWholeSurface() const override { return true; }
    // The row's cells that say something, as assistive technologies read the row.
    QString drawnRowName(int row) const override;
    RowState drawnRowState(int row) const override;
    bool offersRowAccessibles() const override { return false; }
    // The keyboard on the table and `row` chosen, as the arrows choose it.
    void walkToDrawnRow(int row, Qt::FocusReason reason) override;

signals:
    // A person chose `row` by a click or a key (it is selected already).
    void rowChosen(int row);
    // A double-click or Return on `row`: it is to open.
    void rowActivated(int row);
    // A click on `column`'s title, or the kit's sort key with the keyboard in that column.
    void sortRequested(int column);
    // The row menu asked for on `row` (a right click, the menu key or Shift+F10), at `global`.
    void rowMenuRequested(int row, const QPoint& global);
    // The columns took other widths (the rows, the text size, the view's width or a drag).
    void columnsResized();

protected:
    BCPaintedTable(QWidget* parent, Shape shape);

    // The model read, and the delegate that draws and measures its cells (a child of the table).
    void setTableModel(QAbstractItemModel* model);
    void setCells(QAbstractItemDelegate* cells) { m_cells = cells; }
    QAbstractItemDelegate* cellDelegate() const { return m_cells; }

    // The table's columns' widths for a view `width` wide, the last filling what the others
    // leave; a width given by a drag is givenWidth()'s.
    virtual QList<int> fittedWidths(int width) const = 0;
    // What the table measured of its rows and texts is stale (the rows, their texts, the font or
    // the text size changed).
    virtual void forgetMeasures() {}
    // The model's cells from `from` to `to` changed; the rows are drawn again.
    virtual void cellsChanged(const QModelIndex& from, const QModelIndex& to);
    // The least width a column takes: the header's least section.
    virtual int leastColumnWidth() const { return leastSection(); }

    // Fits the columns to the viewport's width and the scroll bars to the content.
    void layOut();
    // A width given by a drag of `column`'s title edge, else `wanted`.
    int givenWidth(int column, int wanted) const { return m_givenWidths.value(column, wanted); }
    bool hasGivenWidth(int column) const { return m_givenWidths.contains(column); }
    // Whether the viewport stands at the width shown: before the surface first shows, it is at
    // a size of its own, and what is measured for it is measured for a width nobody sees.
    bool widthShown() const;
    // The rows a column is measured by for its contents, first and last.
    std::pair<int, int> measuredRows() const;
    // A title's size as the kit's header measures it, and the width it needs.
    QSize sectionSize(int column) const;
    int titleWidth(int column) const;
    // As the item views' header takes its least section: the widest character and its margins.
    int leastSection() const;
    int contentWidth() const;
    QStyleOptionViewItem cellOption() const;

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
    friend class BCPaintedTableAccessible;
    class Header;
    // How the header stands: the title under the pressed button and the sorted column (none: -1).
    struct HeaderState {
        int pressed = -1;
        int sortColumn = -1;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
    };
    // A kept column as shown: its width there, and whether it is narrowed to fit.
    struct Kept {
        int column = -1;
        int width = 0;
        bool narrowed = false;
    };
    QList<Kept> keptColumns() const;
    void applyPalette();
    int xOf(int contentX, int width) const; // a content span's left in the viewport
    int fromStart(int x) const; // a viewport x as its distance from the start edge
    int keptLeft(int start, int width) const; // a span of the kept band's left in the viewport
    // How far the content lies scrolled, in pixels, for the scroll bars' rows and columns.
    int horizontalOffset() const;
    int verticalOffset() const;
    void paintHeader(QPainter& painter);
    void paintRows(QPainter& painter, const QRect& exposed);
    // The kept columns' header sections and cells, at the viewport's start edge over what scrolled.
    void paintKept(QPainter& painter, bool header);
    // The section of `column` drawn into `rect`.
    void paintSection(QPainter& painter, int column, const QRect& rect);
    // The section `option` gives as the style draws it, kept for the program; none where the
    // painter would not draw it on whole pixels.
    const QPixmap* keptSection(const QPainter& painter, const QStyleOptionHeaderV2& option) const;
    // Selects `row`, brings it into view and says so where it is another; the current cell
    // goes to `column` there (-1: where it is).
    void choose(int row, int column = -1);
    // Makes (`row`, `column`) the selected row and current cell, redrawn and told where it moved.
    void setCurrent(int row, int column);
    // Moves the current cell in the selected row to `column` and brings it into view.
    void setCurrentColumn(int column);
    void scrollToColumn(int column);
    // A typed letter goes to the next row whose cell in the current column starts with the
    // letters typed in a row, as the item views search.
    void keyboardSearch(const QString& typed);
    // Tells assistive technologies of the current cell (focus) and of a selection's change.
    void announceCurrent();
    void announceSelection(int previous);
    void setHover(int row, int column);
    // The header's section at a point of the header; -1 outside.
    int sectionAt(const QPoint& point) const;
    bool headerEvent(QEvent* event);
    // The column whose edge a point of the header is on, to be dragged; -1 elsewhere.
    int sectionEdgeAt(int x) const;
    // The width `column` shows at a point `x` of the viewport or the header: narrowed where kept.
    int shownWidth(int column, int x) const;
    // The whole text of a cell at a point of the viewport where the cell cuts it; else empty.
    QString cutTextAt(const QPoint& point) const;
    // The model's rows are others: the selection, the hover and the parts go.
    void renew();
    void dropAccessibleParts();
    // The table's own accessible interface, where one was made, calls nothing of it any more.
    void releaseAccessible();
    static void installAccessibility();

    const Shape m_shape;
    QPointer<QAbstractItemModel> m_model;
    QAbstractItemDelegate* m_cells = nullptr;
    Header* m_headerPart = nullptr;
    QWidget* m_ring = nullptr; // the keyboard's ring round the whole surface
    QList<int> m_widths;
    QHash<int, int> m_givenWidths; // by a drag of a title's edge
    HeaderState m_header;
    int m_selectedRow = -1;
    int m_currentColumn = 0;
    std::pair<int, int> m_hover{-1, -1}; // row and column
    struct Drag {
        int column = -1;
        int from = 0; // where it started in the header
        int width = 0; // the column's width then
    } m_drag;
    struct Typed {
        QString text;
        QElapsedTimer timer;
    } m_typed; // the letters of a search by typing, and when the last came
    mutable QHash<std::pair<int, int>, QAccessible::Id> m_accessibleParts;
    mutable BCPaintedTableAccessible* m_accessible = nullptr; // the table's own, while it lives
    bool m_applyingPalette = false;
    bool m_viewportResizing = false;
};
