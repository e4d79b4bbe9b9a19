#pragma once
// The touch log's list: a list view that lays its rows out one by one as they come and
// go, where Qt's list measures every row again whenever one is added. Rows stand as in
// a plain top-to-bottom list with spacing (each row `spacing` in from the left, as wide
// as the viewport, rows 2 × spacing apart) and scroll per pixel. The rows' offsets are
// kept from the bottom row up, so a row added at the top (the newest touch) costs one
// row. Only what the log uses is supported: one column, no root, no grid, no wrapping.
#include <QListView>

class ScoutTouchLogList : public QListView {
    Q_OBJECT
public:
    explicit ScoutTouchLogList(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

protected:
    void rowsInserted(const QModelIndex& parent, int first, int last) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    QSize viewportSizeHint() const override;
    // Qt's list names rows by its own layout in what it tells assistive technologies.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int measure(int row) const;
    int band(qsizetype slot) const { return m_heights.at(slot) + 2 * spacing(); }
    bool laidOut() const;
    // The top of a row's band (the row with the spacing around it) in the contents.
    qint64 bandTop(int row) const;
    qint64 contentsHeight() const { return m_upTo.isEmpty() ? 0 : m_upTo.constLast(); }
    // The row whose band holds contents offset y, or -1.
    int rowAtContents(qint64 y) const;
    void sumFrom(qsizetype slot);
    int pageFrom(int row, bool down) const;
    void rowsGone(const QModelIndex& parent, int first, int last);
    // The ring round the current row while the list has the keyboard: a child of the
    // viewport above the rows, so it shows over rows that are widgets too.
    void placeCurrentMark();

    QWidget* m_currentMark = nullptr;

    // Slot k holds row count - 1 - k: slot 0 is the bottom row.
    QList<int> m_heights;
    // The height of the rows in slots 0 to k, each with 2 × spacing.
    QList<qint64> m_upTo;
    QList<QMetaObject::Connection> m_modelConnections;
    int m_laidOutWidth = -1;
};
