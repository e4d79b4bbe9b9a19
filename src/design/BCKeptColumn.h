#pragma once
// The leading part of content that scrolls sideways, kept in place: a table's first columns
// with their header (its names), or the names at the start of a drawn grid in a sideways band.
// Once the content has scrolled sideways, a band at the area's leading edge shows that part as
// it lies unscrolled, following the vertical scroll, with a hairline at its trailing edge (the
// leading edge is the right one where the area lays out right to left, as its content does); a
// click, a double-click, a context menu or a tool tip on it reaches what lies there, as if the
// content were not scrolled. It keeps half the view at most. A table's kept columns wider than
// that keep those that fit whole, and the first that does not is shown narrowed to the rest of
// that half, its texts (the header's, the cells', the labels of a widget in a cell) ending in
// "…" with the whole text as the tool tip: the names stay in view at any text size and with
// any pane beside the table. Drawn content wider than half the view scrolls whole. While the
// content is not scrolled sideways the band is hidden and the content shows itself. A table's
// current cell that the keyboard moves under the band is scrolled out from under it.
//
// Drawn content of several tables side by side (keepEach) keeps the names of the table that
// lies at the leading edge: once a table's start has scrolled under the edge, its names stand
// there; the next table's names push them out as they arrive, as they then take the place.
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QScrollArea;
class QTableView;

class BCKeptColumn : public QWidget {
    Q_OBJECT
public:
    // Keeps the first `columns` columns of `table` (in the order shown); owned by the table.
    static BCKeptColumn* keep(QTableView* table, int columns);
    // Keeps the leading `width()` pixels of `area`'s content; owned by the area.
    static BCKeptColumn* keep(QScrollArea* area, std::function<int()> width);
    // A stretch of drawn content that is kept: `width` pixels from `start`, measured from the
    // content's start edge (its left, or its right where the area lays out right to left): one
    // table's names in a row of tables.
    struct Part {
        int start = 0;
        int width = 0;
    };
    // Keeps each of `parts()` (in the order they lie) while it is the last to have scrolled
    // past the leading edge; owned by the area.
    static BCKeptColumn* keepEach(QScrollArea* area, std::function<QList<Part>()> parts);
    static BCKeptColumn* of(const QAbstractScrollArea* area);

    // The width the band keeps of the view: a table's kept columns, the last of them narrowed
    // where they would take more than half the view; the part of drawn content kept now (0
    // where nothing is).
    int keptWidth() const;
    // What the kept columns or the part would take whole.
    int wholeWidth() const;
    // Whether the band shows now (the content has scrolled sideways under it).
    bool isShowing() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A kept column of a table as the band shows it: its logical index and the width shown.
    struct Shown {
        int column = -1;
        int width = 0;
        bool narrowed = false;
    };
    BCKeptColumn(QAbstractScrollArea* area, QTableView* table, int columns, std::function<QList<Part>()> parts);
    void follow();
    QList<Shown> shownColumns() const;
    // The part of drawn content kept at the scroll offset now: where it is taken from and how
    // wide it shows (pushed by the next part); a width of 0 where none is.
    Part shownPart() const;
    // The whole text of a narrowed cell or header section at `point` (in the band), where the
    // band cuts it; empty elsewhere.
    QString cutTextAt(const QPoint& point) const;
    void paintTable(QPainter& painter);
    void paintContent(QPainter& painter);
    void paintFocusRing(QPainter& painter);
    int headerHeight() const;
    // Where a stretch `size` wide at `position` from the start edge (a kept column in the header's
    // order) stands in the band: from its left, or from its right where it lays out right to left.
    int bandLeft(int position, int size) const;
    // Where a stretch of drawn content `size` wide at `start` from its start edge lies in the
    // content's own coordinates (the start edge is its right one, right to left).
    int contentLeft(int start, int size) const;
    // What lies under `point` (in the band) unscrolled, and where on it.
    std::pair<QWidget*, QPoint> reach(const QPoint& point) const;
    void keepCurrentInView();
    // Follows what `widget` and the widgets in it draw.
    void watch(QWidget* widget);

    QAbstractScrollArea* m_area;
    QPointer<QTableView> m_table;
    int m_columns = 0;
    std::function<QList<Part>()> m_parts;
    // Where the part shown now is taken from, in the content's coordinates.
    int m_source = 0;
    bool m_following = false;
    // A mouse event of the band is on its way to what lies there.
    bool m_forwarding = false;
    bool m_painting = false;
};
