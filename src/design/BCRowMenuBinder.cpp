#include "design/BCRowMenuBinder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

bool rowMenuIsShiftF10(const QKeyEvent* key) {
    return key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

bool rowMenuIsReturn(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Shift+F10 anywhere: the focused widget is asked for its menu as the Menu key asks it, and the
// key is taken only where a menu answered (a window's own Shift+F10 stays where none does).
class RowMenuShiftF10 : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!rowMenuIsShiftF10(key))
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || watched != focus)
            return false;
        if (event->type() == QEvent::KeyPress) {
            // The override before it opened the menu already.
            if (m_taken == focus) {
                m_taken = nullptr;
                return true;
            }
            return false;
        }
        m_taken = nullptr;
        // Where the Menu key places it: a field's caret, another widget's middle.
        const QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = focus->testAttribute(Qt::WA_InputMethodEnabled) && caret.isValid()
                              ? caret.center()
                              : focus->rect().center();
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), Qt::NoModifier);
        QApplication::sendEvent(focus, &asked);
        if (!asked.isAccepted())
            return false;
        m_taken = focus;
        event->accept();
        return true;
    }

private:
    QPointer<QWidget> m_taken;
};

// The item of `menu` named `mainItem` when it offers it enabled.
QAction* rowMenuMainItem(const QMenu* menu, const QString& mainItem) {
    QAction* chosen = nullptr;
    if (menu)
        for (QAction* action : menu->actions())
            if (action->text() == mainItem && action->isEnabled() && action->isVisible())
                chosen = action;
    return chosen;
}

// Runs the item of `menu` named `mainItem` when it offers it enabled, and lets the menu go.
void rowMenuRunItem(QMenu* menu, const QString& mainItem) {
    if (!menu)
        return;
    if (QAction* chosen = rowMenuMainItem(menu, mainItem))
        chosen->trigger();
    menu->deleteLater();
}

} // namespace

void BCRowMenuBinder::shiftF10Everywhere() {
    static QPointer<RowMenuShiftF10> installed;
    if (installed || !qApp)
        return;
    installed = new RowMenuShiftF10(qApp);
    qApp->installEventFilter(installed);
}

BCRowMenuBinder::BCRowMenuBinder(QWidget* owner) : QObject(owner) {}

BCRowMenuBinder* BCRowMenuBinder::install(QAbstractItemView* view, MenuFor menuFor, Action main) {
    auto* rows = new BCRowMenuBinder(view);
    rows->m_view = view;
    rows->m_viewObject = view;
    rows->m_viewport = view->viewport();
    rows->m_menuFor = std::move(menuFor);
    rows->m_main = std::move(main);
    // The menu is this one's: no signal of the view's opens a second one at the pointer.
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
    view->installEventFilter(rows);
    view->viewport()->installEventFilter(rows);
    return rows;
}

BCRowMenuBinder* BCRowMenuBinder::install(QAbstractItemView* view, MenuFor menuFor, const QString& mainItem) {
    const MenuFor build = menuFor;
    BCRowMenuBinder* rows = install(view, std::move(menuFor));
    rows->m_main = [rows, view, build, mainItem](const QModelIndex& index) {
        // The item as the menu would offer it now, enabled or not.
        QMenu* menu = build(index, view);
        QAction* chosen = rowMenuMainItem(menu, mainItem);
        if (chosen && chosen->menu())
            rows->openSubmenu(menu, chosen->menu());
        else
            rowMenuRunItem(menu, mainItem);
    };
    return rows;
}

void BCRowMenuBinder::openSubmenu(QMenu* menu, QMenu* submenu) {
    // The row's menu never shows: it goes when its submenu closes, after the chosen item ran.
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(submenu, &QMenu::aboutToHide, menu, [menu] { menu->deleteLater(); });
    m_menu = submenu;
    submenu->popup(keyboardPlace());
}

BCRowMenuBinder* BCRowMenuBinder::install(QWidget* row, std::function<QMenu*(QWidget*)> menuFor) {
    auto* rows = new BCRowMenuBinder(row);
    rows->m_row = row;
    rows->m_rowMenuFor = std::move(menuFor);
    row->setContextMenuPolicy(Qt::DefaultContextMenu);
    row->installEventFilter(rows);
    return rows;
}

BCRowMenuBinder* BCRowMenuBinder::install(QWidget* row, std::function<QMenu*(QWidget*)> menuFor, const QString& mainItem) {
    BCRowMenuBinder* rows = install(row, menuFor);
    rows->m_rowMain = [row, build = std::move(menuFor), mainItem] { rowMenuRunItem(build(row), mainItem); };
    return rows;
}

QPoint BCRowMenuBinder::place(const QContextMenuEvent* event, const QWidget* item) {
    if (event->reason() == QContextMenuEvent::Keyboard)
        return item->mapToGlobal(QPoint(0, item->height()));
    return event->globalPos();
}

QPoint BCRowMenuBinder::keyboardPlace() {
    if (m_row)
        return m_row->mapToGlobal(QPoint(0, m_row->height()));
    const QModelIndex current = m_view->currentIndex();
    m_view->scrollTo(current);
    QWidget* viewport = m_view->viewport();
    const QRect cell = m_view->visualRect(current);
    // Below the row, from its start where that is in view (a wide row scrolled sideways).
    const int x = std::clamp(cell.left(), 0, std::max(0, viewport->width() - 1));
    const int y = std::clamp(cell.bottom(), 0, std::max(0, viewport->height() - 1));
    return viewport->mapToGlobal(QPoint(x, y));
}

bool BCRowMenuBinder::openForCurrent() {
    if (m_row)
        return openRowAt(keyboardPlace());
    const QModelIndex current = chosenRow();
    if (!current.isValid())
        return false;
    return openAt(current, keyboardPlace());
}

QModelIndex BCRowMenuBinder::chosenRow() {
    QModelIndex current = m_view->currentIndex();
    // The row shown as chosen is the one the menu is for: where the current row is not among
    // the selected ones (a reload selected its row again, a click elsewhere moved only the
    // selection), the selected row becomes current first.
    if (QItemSelectionModel* selection = m_view->selectionModel(); selection && selection->hasSelection() &&
                                                                   (!current.isValid() || !selection->isSelected(current))) {
        const QModelIndexList chosen = selection->selectedIndexes();
        if (!chosen.isEmpty()) {
            current = chosen.first();
            selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        }
    }
    return current;
}

bool BCRowMenuBinder::openAt(const QModelIndex& index, QPoint global) {
    if (!index.isValid() || !m_menuFor)
        return false;
    QMenu* menu = m_menuFor(index, m_view);
    if (!menu)
        return false;
    if (menu->isEmpty()) {
        menu->deleteLater();
        return false;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    menu->popup(global);
    return true;
}

bool BCRowMenuBinder::openRowAt(QPoint global) {
    QMenu* menu = m_rowMenuFor ? m_rowMenuFor(m_row) : nullptr;
    if (!menu)
        return false;
    if (menu->isEmpty()) {
        menu->deleteLater();
        return false;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    menu->popup(global);
    return true;
}

bool BCRowMenuBinder::eventFilter(QObject* watched, QEvent* event) {
    const bool onView = m_view && (watched == m_viewObject || watched == m_viewport);
    const bool onRow = m_row && watched == m_row;
    // Return from a control inside the row that left it unused stays unused: the row's main
    // action is for the row itself.
    const bool rowMain = onRow && m_rowMain && m_row->hasFocus();
    if (!onView && !onRow)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto* asked = static_cast<QContextMenuEvent*>(event);
        if (asked->reason() == QContextMenuEvent::Keyboard) {
            openForCurrent();
        } else if (onRow) {
            openRowAt(asked->globalPos());
        } else {
            const QPoint at = m_view->viewport()->mapFromGlobal(asked->globalPos());
            const QModelIndex index = m_view->indexAt(at);
            // The row the menu acts on is the one shown as current.
            if (index.isValid() && m_view->currentIndex().row() != index.row())
                m_view->setCurrentIndex(index);
            openAt(index, asked->globalPos());
        }
        event->accept();
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Shift+F10 is the row menu's here, whatever the window binds it to.
        auto* key = static_cast<QKeyEvent*>(event);
        if (rowMenuIsShiftF10(key) || (((onView && m_main) || rowMain) && rowMenuIsReturn(key))) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (rowMenuIsShiftF10(key)) {
            openForCurrent();
            return true;
        }
        if (onView && m_main && rowMenuIsReturn(key)) {
            // The row shown as chosen, as for the menu.
            const QModelIndex current = chosenRow();
            if (current.isValid())
                m_main(current);
            return true;
        }
        if (rowMain && rowMenuIsReturn(key)) {
            m_rowMain();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
