/*
 * Answers Qt's accessibility queries for a report grid whose lines and values are not widgets of
 * their own. The factory gives Qt a table interface for the view, and the table hands out its
 * lines, and each line its values, through ReportGridView::accessibleChild. That method keeps one
 * registered interface per line and column, with column -1 standing for the whole line. A part
 * stores only its position and reads the view's current model at every query, so it may outlive
 * the line it was made for and then reports itself invalid. Actions travel the other way, from a
 * part into the view's open.
 */
#include "reports/desktop/ReportGridAccessible.h"

#include "design/BCAccessible.h"
#include "reports/desktop/ReportGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <mutex>

namespace {

// The grid itself: a table of lines; hidden grids (a column whose neighbour speaks for the
// lines) have no children.
class ReportGridTableAccessible : public QAccessibleWidget {
public:
    explicit ReportGridTableAccessible(ReportGridView* view) : QAccessibleWidget(view, QAccessible::Table) {}

    const ReportGridView* grid() const { return static_cast<const ReportGridView*>(object()); }

    int childCount() const override {
        if (grid()->model().accessibilityHidden)
            return 0;
        return int(grid()->model().lines.size());
    }
    QAccessibleInterface* child(int index) const override {
        // childCount is 0 for a hidden grid, so this test refuses every index there too.
        if (index < 0 || index >= childCount())
            return nullptr;
        return grid()->accessibleChild(index, -1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return BCAccessible::indexOfChild(*this, child);
    }
    // Only y decides, because a line counts as full width and takes its vertical band from its
    // first value. The band excludes its bottom edge, so a point where two lines touch belongs to
    // the lower one. The answer is the line; its own childAt leads on to the value.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = grid()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            const QRectF first = grid()->valueRect(i, 0);
            if (first.top() <= local.y() && local.y() < first.bottom())
                return child(i);
        }
        return nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (grid()->model().accessibilityHidden)
            state.invisible = true;
        return state;
    }
};

// A line or one of its values.
class ReportGridPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ReportGridPartAccessible(const ReportGridView* view, int line, int column)
        : m_view(view), m_line(line), m_column(column) {}

    // Checked before the model is indexed, since the view may be gone (the QPointer is then null)
    // or its model may have become shorter. In a line with 3 values, columns 0 to 2 and -1 are
    // valid and column 3 is not.
    bool isValid() const override {
        if (!m_view || m_line >= m_view->model().lines.size())
            return false;
        return m_column < 0 || m_column < m_view->model().lines.at(m_line).values.size();
    }
    // A part has no QObject, so Qt can't find its window that way and window() answers through the
    // view.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_view && m_view->window() ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    // Climbs one level at a time: a value leads to its line, a line to the view's table interface.
    QAccessibleInterface* parent() const override {
        if (!m_view)
            return nullptr;
        if (m_column >= 0)
            return m_view->accessibleChild(m_line, -1);
        return QAccessible::queryAccessibleInterface(const_cast<ReportGridView*>(m_view.data()));
    }
    QAccessibleInterface* child(int index) const override {
        if (m_column >= 0 || index < 0 || index >= childCount())
            return nullptr;
        return m_view->accessibleChild(m_line, index);
    }
    int childCount() const override {
        if (m_column >= 0 || !isValid())
            return 0;
        return int(m_view->model().lines.at(m_line).values.size());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return BCAccessible::indexOfChild(*this, child);
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (m_column < 0)
            return t == QAccessible::Name ? m_view->lineAccessibleText(m_line) : QString();
        if (t == QAccessible::Name)
            return m_view->model().lines.at(m_line).values.at(m_column).text;
        if (t == QAccessible::Description)
            return m_view->columnTitle(m_line, m_column);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        QRectF box;
        if (m_column >= 0) {
            box = m_view->valueRect(m_line, m_column);
        } else {
            // A line borrows top and height from its first value, then stretches across the view:
            // a value from x 120 to 180 in a view 400 wide gives a line from 0 to 400.
            box = m_view->valueRect(m_line, 0);
            box.setLeft(0);
            box.setRight(m_view->width());
        }
        return QRect(m_view->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
    }
    QAccessible::Role role() const override { return m_column < 0 ? QAccessible::Row : QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (!isValid() || !m_view->isVisible())
            state.invisible = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The action interface is the second base class, so the cast has to adjust the pointer
        // before it becomes void*.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (!isValid())
            return names;
        if (m_column < 0) {
            for (const auto& action : m_view->lineActions(m_line))
                names.append(action.first);
        } else {
            const ReportGrid::Value& value = m_view->model().lines.at(m_line).values.at(m_column);
            // A value offers the press action only if it opens something, by the same test for the
            // text, the cell and the view's open action.
            if (ReportGrid::opens(value.text, value.cell, m_view->hasOpenAction()))
                names.append(pressAction());
        }
        return names;
    }
    QString localizedActionName(const QString& name) const override { return name; }
    QString localizedActionDescription(const QString& name) const override {
        if (m_column >= 0 && isValid() && name == pressAction())
            if (const auto& cell = m_view->model().lines.at(m_line).values.at(m_column).cell)
                return ReportGrid::showTooltip(*cell);
        return name;
    }
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        auto* view = const_cast<ReportGridView*>(m_view.data());
        if (m_column >= 0) {
            if (name == pressAction())
                view->open(m_line, m_column);
            return;
        }
        // Lines identify an action by its name, so the first match wins if two share one. The
        // pair's second part is the column to open.
        for (const auto& action : m_view->lineActions(m_line))
            if (action.first == name) {
                view->open(m_line, action.second);
                return;
            }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<const ReportGridView> m_view;
    int m_line;
    int m_column;
};

// Qt passes a class name as key; returning null leaves the object to other factories.
QAccessibleInterface* reportGridFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("ReportGridView"))
        return nullptr;
    if (auto* view = qobject_cast<ReportGridView*>(object))
        return new ReportGridTableAccessible(view);
    return nullptr;
}

} // namespace

namespace ReportGridAccessibility {

void install() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(reportGridFactory); });
}

// The result is not registered yet. accessibleChild does that, which hands ownership to Qt's
// accessibility cache.
QAccessibleInterface* make(const ReportGridView* view, int line, int column) {
    return new ReportGridPartAccessible(view, line, column);
}

} // namespace ReportGridAccessibility

QAccessibleInterface* ReportGridView::accessibleChild(int line, int column) const {
    const std::pair<int, int> key{line, column};
    if (const auto found = m_accessibleIDs.constFind(key); found != m_accessibleIDs.constEnd())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface* made = ReportGridAccessibility::make(this, line, column);
    m_accessibleIDs.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}
