#pragma once
// The roster's table as one painted surface: the header and the rows in view drawn straight
// from the roster's model with the roster's cells (DesktopRosterCells) and the style's header
// sections, and no widget per part. Its columns start at their widths at the normal text size
// (the name, positions and account as wide as their widest cells) and grow with the text; the
// last fills what the others leave and is never less than it needs. The rows alternate. The
// number and the name stay at the leading edge when the figures scroll sideways, in half the
// view at most (the name narrowed, its texts elided, where both do not fit there).
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include <utility>

class DesktopRosterCells;
class DesktopRosterModel;
class QAbstractItemModel;
class QStyleOptionViewItem;

class DesktopRosterTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DesktopRosterTable(QWidget* parent = nullptr);
    ~DesktopRosterTable() override;

    void setModel(DesktopRosterModel* model);
    // The roster's model (DesktopRosterModel), read as any table's.
    QAbstractItemModel* model() const;
    DesktopRosterCells* cells() const { return m_cells; }

    // The sort indicator on `column`'s title (none: -1).
    void setSortIndicator(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The selected row (none: -1), drawn in the selection's tint and brought into view, its
    // current cell the first. Set here, it says nothing; the keyboard and the pointer choose a
    // row with rowChosen().
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // The column of the current cell in the selected row, marked while the surface has the keyboard.
    int currentColumn() const { return m_currentColumn; }
    // The row under the pointer (none: -1).
    int hoveredRow() const { return m_hover.first; }
    // Brings `row` into view, scrolling by as little as it takes.
    void scrollToRow(int row);

    // A row's height at the surface's font: a line and its padding, at least 34 (the avatar).
    int rowHeight() const;
    int headerHeight() const;
    // The columns' widths and where each starts, in the content (before the sideways scroll).
    int columnWidth(int column) const;
    int columnLeft(int column) const;
    // A width given as a person gives it by dragging the title's edge (the name, positions and
    // account only): kept at every text size and width of the view, never less than the header's
    // least; the last column still fills what the others leave.
    void setColumnWidth(int column, int width);
    // Whether a person may drag `column`'s edge: the number and the figures keep their widths.
    bool isInteractive(int column) const;
    // The header the titles are drawn in, above the viewport.
    QWidget* header() const { return m_header; }
    // A cell's place in the viewport, as shown now (right to left: mirrored).
    QRect cellRect(int row, int column) const;
    // The width of the number and the name kept at the start edge while the rest scrolls
    // sideways (0 while it is not scrolled, or where they would take more than half the view).
    int keptWidth() const;
    // Where the kept columns are drawn in the viewport, their edge line with them: at its start
    // edge (the right, right to left); empty while none are kept.
    QRect keptBand() const;
    // The row and column drawn at a point of the viewport; -1 outside.
    int rowAt(int y) const;
    int columnAt(int x) const;
    // The width the table needs for every column to show whole, the last at its least: an
    // empty inspector beside it gives way before the table is narrower than that.
    int figuresWidth() const;

    QSize sizeHint() const override;
    // The widest of the cells of `column` in the rows the item views measure for it: those in
    // view, then the rows after and before them, a thousand at most.
    int sizeHintForColumn(int column) const;
    // What a cell's contents need, as its cells are measured for their columns.
    QSize cellSizeHint(int row, int column) const;

    // The same choice as a click's: selects `row`, brings it into view and says so.
    void chooseRow(int row) { choose(row); }
    // The table for assistive technologies: the columns' titles, then each row with its cells.
    // Each is made once and kept until the rows change.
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
    // A click on `column`'s title.
    void sortRequested(int column);
    // The row menu asked for on `row` (a right click, the menu key or Shift+F10), at `global`.
    void rowMenuRequested(int row, const QPoint& global);
    // The columns took other widths (the rows, the text size, the view's width or a drag).
    void columnsResized();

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
    // A kept column as shown: its width there, and whether it is narrowed to fit.
    struct Kept {
        int column = -1;
        int width = 0;
        bool narrowed = false;
    };
    QList<Kept> keptColumns() const;
    // Fits the columns to the viewport's width and the scroll bars to the content.
    void layOut();
    void applyPalette();
    // The width `column` starts at at the normal text size (its widest cells for the name,
    // positions and account), measured once until the rows or the text change.
    int normalWidth(int column) const;
    // The normal-size width grown with the text size, by no more than its title and cells need.
    int grownWidth(int column, int normal) const;
    std::pair<int, int> measuredRows() const;
    QSize sectionSize(int column) const;
    int titleWidth(int column) const;
    int leastSection() const;
    int contentWidth() const;
    int xOf(int contentX, int width) const; // a content span's left in the viewport
    int fromStart(int x) const; // a viewport x as its distance from the start edge
    int keptLeft(int start, int width) const; // a span of the kept band's left in the viewport
    int horizontalOffset() const;
    int verticalOffset() const;
    void paintHeader(QPainter& painter);
    void paintRows(QPainter& painter, const QRect& exposed);
    // The kept columns' header sections and cells, at the viewport's start edge over what scrolled.
    void paintKept(QPainter& painter, bool header);
    void paintSection(QPainter& painter, int column, const QRect& rect);
    QStyleOptionViewItem cellOption() const;
    void choose(int row, int column = -1);
    void setCurrent(int row, int column);
    void setCurrentColumn(int column);
    void scrollToColumn(int column);
    void keyboardSearch(const QString& typed);
    void announceCurrent();
    void announceSelection(int previous);
    void setHover(int row, int column);
    int sectionAt(const QPoint& point) const;
    bool headerEvent(QEvent* event);
    int sectionEdgeAt(int x) const;
    // The whole text of a cell at a point of the viewport where the cell cuts it; else empty.
    QString cutTextAt(const QPoint& point) const;
    static void installAccessibility();
    void dropAccessibleParts();
    void forgetWidths();

    QPointer<DesktopRosterModel> m_model;
    DesktopRosterCells* m_cells = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_ring = nullptr; // the keyboard's ring round the whole surface
    QList<int> m_widths;
    mutable QHash<int, int> m_normalWidths; // by column, until the rows or the text change
    mutable QHash<std::pair<int, int>, int> m_grownWidths; // by column and normal width, likewise
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_selectedRow = -1;
    int m_currentColumn = 0;
    std::pair<int, int> m_hover{-1, -1}; // row and column
    QHash<int, int> m_givenWidths; // by a drag of a title's edge
    int m_pressedSection = -1; // the title under the pressed button
    struct Drag {
        int column = -1;
        int from = 0;
        int width = 0;
    } m_drag;
    struct Typed {
        QString text;
        QElapsedTimer timer;
    } m_typed; // the letters of a search by typing, and when the last came
    mutable QHash<std::pair<int, int>, QAccessible::Id> m_accessibleParts;
    bool m_applyingPalette = false;
};
