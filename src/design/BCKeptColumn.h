#pragma once
// The leading part of content that scrolls sideways, kept in place: a table's first columns
// with their header (its names), or the names at the start of a drawn grid in a sideways band.
// Once the content has scrolled sideways, a band at the area's leading edge shows that part as
// it lies unscrolled, following the vertical scroll, with a hairline at its trailing edge; a
// click, a double-click, a context menu or a tool tip on it reaches what lies there, as if the
// content were not scrolled. It keeps half the view at most; wider, the content scrolls whole. While the content is not scrolled sideways the band is hidden and
// the content shows itself. A table's current cell that the keyboard moves under the band is
// scrolled out from under it.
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
    static BCKeptColumn* of(const QAbstractScrollArea* area);

    // The width kept, in the content's unscrolled coordinates (0 where nothing is).
    int keptWidth() const;
    // Whether the band shows now (the content has scrolled sideways under it).
    bool isShowing() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BCKeptColumn(QAbstractScrollArea* area, QTableView* table, int columns, std::function<int()> width);
    void follow();
    void paintTable(QPainter& painter);
    void paintContent(QPainter& painter);
    void paintFocusRing(QPainter& painter);
    int headerHeight() const;
    // What lies under `point` (in the band) unscrolled, and where on it.
    std::pair<QWidget*, QPoint> reach(const QPoint& point) const;
    void keepCurrentInView();
    // Follows what `widget` and the widgets in it draw.
    void watch(QWidget* widget);

    QAbstractScrollArea* m_area;
    QPointer<QTableView> m_table;
    int m_columns = 0;
    std::function<int()> m_width;
    bool m_following = false;
    bool m_painting = false;
};
