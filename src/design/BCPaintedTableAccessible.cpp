// What assistive technologies read of a painted table: the table, its columns' titles, its rows
// and their cells, read from the table's model when asked; one part per place, kept so that an
// assistive technology finds the same one again.
#include "design/BCPaintedTable.h"

#include "design/BCAccessible.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <mutex>

namespace {

// What the item views' cells say: the accessible text where the model gives one, else the shown text.
QString cellText(const QModelIndex& index) {
    // The test is on the variant, not on the text: an empty string given as accessible text counts
    // as an answer and is not replaced by the shown text.
    const QVariant own = index.data(Qt::AccessibleTextRole);
    return own.isValid() ? own.toString() : index.data(Qt::DisplayRole).toString();
}

// One element of the table for assistive technologies: a column's title (row -1), a row (column
// -1) or a cell, read from the model when asked.
class PartAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The place is kept as plain numbers, not as a persistent index, so after rows move the part
    // speaks for whatever now sits at that place.
    PartAccessible(BCPaintedTable* table, int row, int column)
        : m_table(table), m_row(row), m_column(column) {}

    // Only the upper bounds are tested, so that -1 can pass as the mark of a title or a row. In a
    // model of 3 rows, row part (2, -1) is valid and (3, -1) is not; a title (-1, 0) stays valid
    // with no rows at all. The answer follows the model, so a part turns invalid when the model
    // shrinks below it.
    bool isValid() const override {
        const QAbstractItemModel* model = m_table ? m_table->model() : nullptr;
        return model && m_row < model->rowCount() && m_column < model->columnCount();
    }
    // With no object of its own, a part cannot be looked up or dropped along with one;
    // accessiblePart() registers it by id and dropAccessibleParts() deletes it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_table && m_table->window() ? m_table->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        if (!m_table)
            return nullptr;
        // A cell hangs from its row, while rows and titles hang from the table: cell (2, 1) gives
        // part (2, -1), whose parent is then the table.
        if (m_row >= 0 && m_column >= 0)
            return m_table->accessiblePart(m_row, -1);
        return QAccessible::queryAccessibleInterface(m_table.data());
    }
    int childCount() const override {
        // Only a row has children. Since isValid() comes first, the count is 0 without a table or
        // model, and child() then returns null before it reaches m_table.
        return isValid() && m_row >= 0 && m_column < 0 ? m_table->model()->columnCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        return m_table->accessiblePart(m_row, index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return BCAccessible::indexOfChild(*this, child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Both the point and each cell's rect() are in screen coordinates, so no mapping is needed
        // here.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const QAbstractItemModel* model = m_table->model();
        // The row is tested before the column because a title is known by row -1 alone; what
        // remains with column -1 is a row.
        if (m_row < 0)
            return t == QAccessible::Name ? model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString()
                                          : QString();
        if (m_column < 0) {
            return t == QAccessible::Name ? m_table->drawnRowName(m_row) : QString();
        }
        const QModelIndex index = model->index(m_row, m_column);
        if (t == QAccessible::Name)
            return cellText(index);
        if (t == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // The box is built in the viewport's coordinates and moved to the screen at the end.
        QRect box;
        if (m_row < 0) {
            const QRect cell = m_table->cellRect(0, m_column);
            // Titles lie above the viewport, hence the negative top: with a header 28 high the box
            // runs from -28 up to the viewport's edge at 0. Its left and width are borrowed from
            // the column's cell in row 0.
            box = QRect(cell.left(), -m_table->headerHeight(), cell.width(), m_table->headerHeight());
        } else if (m_column < 0) {
            // A row takes its top and height from its first cell but spans the whole viewport,
            // however wide the columns are.
            const QRect cell = m_table->cellRect(m_row, 0);
            box = QRect(0, cell.top(), m_table->viewport()->width(), cell.height());
        } else {
            box = m_table->cellRect(m_row, m_column);
        }
        return QRect(m_table->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override {
        return m_row < 0 ? QAccessible::ColumnHeader : m_column < 0 ? QAccessible::Row : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        // Nothing else is reported for a stale part or a hidden table; this also guards the uses
        // of m_table below.
        if (!isValid() || !m_table->isVisible()) {
            state.invisible = true;
            return state;
        }
        const QRect shown = m_table->viewport()->rect();
        // A row has column -1, so std::max makes it stand on its first cell for this test.
        if (m_row >= 0 && !shown.intersects(m_table->cellRect(m_row, std::max(0, m_column))))
            state.offscreen = true;
        if (m_row >= 0) {
            state.selectable = true;
            state.selected = m_row == m_table->selectedRow();
            state.focusable = true;
            // The keyboard is reported on a single cell, never on the row: row 2 selected with
            // current column 1 makes (2, 1) focused, while (2, -1) is only selected.
            state.focused = m_column >= 0 && state.selected && m_column == m_table->currentColumn() &&
                            m_table->hasFocus();
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Titles and rows share this class but must not pass for cells, so they get null. The cast
        // matters: the caller turns the void pointer back into the cell interface, which is a
        // second base and lies at another address than the first.
        if (type == QAccessible::TableCellInterface && m_row >= 0 && m_column >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // As a cell of the table.
    bool isSelected() const override { return isValid() && m_row == m_table->selectedRow(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        return {m_table ? m_table->accessiblePart(-1, m_column) : nullptr};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override {
        return m_table ? QAccessible::queryAccessibleInterface(m_table.data()) : nullptr;
    }

private:
    // Goes null by itself when the table is destroyed, which is what the null tests in the methods
    // above rely on.
    QPointer<BCPaintedTable> m_table;
    int m_row;
    int m_column;
};

} // namespace

// The table: its columns' titles, then a row after another, each holding its cells.
class BCPaintedTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BCPaintedTableAccessible(BCPaintedTable* table)
        : QAccessibleWidget(table, QAccessible::Table), m_table(table) {
        // The table keeps this pointer so that releaseAccessible() can reach the interface before
        // the table goes.
        table->m_accessible = this;
    }
    ~BCPaintedTableAccessible() override {
        // After release() m_table is null, so a late destruction does not write into a table that
        // is gone.
        if (m_table)
            m_table->m_accessible = nullptr;
    }
    // The table going: from here on this answers as an empty table and calls nothing of it.
    void release() { m_table = nullptr; }

    // This and rows() give 0 without a table or a model. The range checks below then refuse every
    // index, which is why they need no null test of their own before using m_table.
    int columns() const { return m_table && m_table->model() ? m_table->model()->columnCount() : 0; }
    int rows() const { return m_table && m_table->model() ? m_table->model()->rowCount() : 0; }

    int childCount() const override { return columns() + rows(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Titles come first, then rows. With 3 columns and 5 rows there are 8 children: index 2 is
        // the title of column 2, index 3 is row 0 and index 7 is row 4.
        return index < columns() ? m_table->accessiblePart(-1, index) : m_table->accessiblePart(index - columns(), -1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return BCAccessible::indexOfChild(*this, child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!m_table)
            return nullptr;
        const QPoint at = m_table->viewport()->mapFromGlobal(QPoint(x, y));
        // Above the viewport lies the header: with a height of 28, y = -10 finds a title and y =
        // -40 finds nothing.
        if (at.y() < 0) {
            const int column = m_table->columnAt(at.x());
            return column >= 0 && at.y() >= -m_table->headerHeight() ? m_table->accessiblePart(-1, column) : nullptr;
        }
        // The row is returned rather than the cell; the row's own childAt() goes one level
        // further.
        const int row = m_table->rowAt(at.y());
        return row >= 0 ? m_table->accessiblePart(row, -1) : nullptr;
    }
    // The cell the keyboard is on, as the table rings it.
    QAccessibleInterface* focusChild() const override {
        // A selected row is not enough: without the keyboard on the table there is no focused cell
        // to give.
        if (!m_table || !m_table->hasFocus() || m_table->selectedRow() < 0)
            return nullptr;
        return m_table->accessiblePart(m_table->selectedRow(), m_table->currentColumn());
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // As a table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Negative numbers must be refused here, since accessiblePart() would take -1 as a request
        // for a title or a row.
        if (row < 0 || row >= rows() || column < 0 || column >= columns())
            return nullptr;
        return m_table->accessiblePart(row, column);
    }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    // Selection goes by whole rows, so one selected row in a table of 4 columns counts as 4 cells
    // and 1 row.
    int selectedCellCount() const override { return selectedRow() >= 0 ? columns() : 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedRow() >= 0 ? 1 : 0; }
    QString columnDescription(int column) const override {
        return m_table && m_table->model() ? m_table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                                           : QString();
    }
    QString rowDescription(int) const override { return {}; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (const int row = selectedRow(); row >= 0)
            for (int column = 0; column < columns(); ++column)
                cells.append(m_table->accessiblePart(row, column));
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return selectedRow() >= 0 ? QList<int>{selectedRow()} : QList<int>{}; }
    bool isColumnSelected(int) const override { return false; }
    // Without a selection selectedRow() is -1, and the first test keeps a question about row -1
    // from being answered with true.
    bool isRowSelected(int row) const override { return row >= 0 && row == selectedRow(); }
    bool selectRow(int row) override {
        if (row < 0 || row >= rows())
            return false;
        // The range check has already shown that the table is there. True means that the row
        // exists and was passed on.
        m_table->chooseRow(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to do: texts and counts are read from the model at each question, so no copy has to
    // be brought up to date.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    int selectedRow() const { return m_table ? m_table->selectedRow() : -1; }

    // A plain pointer, unlike the one in the parts: it holds only until release() clears it, so
    // the table must call releaseAccessible() before it is gone.
    BCPaintedTable* m_table;
};

namespace {

QAccessibleInterface* paintedTableFactory(const QString& key, QObject* object) {
    // Null leaves the object to the other installed factories. Qt asks with the names of the base
    // classes too, so a class derived from the table also arrives here under this key.
    if (key != QLatin1String("BCPaintedTable"))
        return nullptr;
    if (auto* table = qobject_cast<BCPaintedTable*>(object))
        return new BCPaintedTableAccessible(table);
    return nullptr;
}

} // namespace

QString BCPaintedTable::drawnRowName(int row) const {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    QStringList cells;
    // Empty cells are left out so that no bare commas are read: "Mon", "" and "18:00" give "Mon,
    // 18:00".
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (const QString cell = cellText(m_model->index(row, column)); !cell.isEmpty())
            cells.append(cell);
    return cells.join(QStringLiteral(", "));
}

void BCPaintedTable::installAccessibility() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(paintedTableFactory); });
}

QAccessibleInterface* BCPaintedTable::accessiblePart(int row, int column) const {
    const std::pair key(row, column);
    // The id is kept, not the pointer: if the interface was deleted meanwhile, the lookup gives
    // null, and a new part is made whose id replaces the old one under the same key. The returned
    // part belongs to Qt's registry, so callers must not delete it.
    if (const auto found = m_accessibleParts.constFind(key); found != m_accessibleParts.cend())
        if (QAccessibleInterface* part = QAccessible::accessibleInterface(*found))
            return part;
    auto* part = new PartAccessible(const_cast<BCPaintedTable*>(this), row, column);
    m_accessibleParts.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

void BCPaintedTable::dropAccessibleParts() {
    // Pointers handed out earlier by accessiblePart() are dead after this; ask again for a part
    // rather than keep one.
    for (const QAccessible::Id id : std::as_const(m_accessibleParts))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleParts.clear();
}

void BCPaintedTable::releaseAccessible() {
    // The interface is only cut off from the table, not deleted, because the registry still holds
    // it.
    if (m_accessible)
        m_accessible->release();
    m_accessible = nullptr;
}
