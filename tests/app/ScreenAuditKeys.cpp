// The keys check: what the keyboard does on every control, as a person without a mouse meets it.
// - A key pressed on a Tab stop reaches that stop (Return, Space and Down): no window-wide
//   command takes it from the control beside it, which would trap the keyboard there.
// - Every button shown can be pressed by the keyboard: it is a Tab stop, or stands in a group
//   or a control that is one, or its command has a key or a place in the window's menus.
// - A group of choices, and a grid of cells that is one stop, is walked by the arrows.
// - A list or table answers Down or Up where the user sees it, its Home and End land on a row
//   that can be chosen, and a row that a double-click opens opens by Return too.
#include "ScreenAudit.h"

#include "design/BCPaintedTable.h"
#include "design/BCDrawnRows.h"


#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace screenaudit {

namespace {

// Notes the key presses that reach the watched control, and keeps them from it: the check
// asks only where a key goes, not what it does there.
class ScreenAuditKeyProbe : public QObject {
public:
    explicit ScreenAuditKeyProbe(QWidget* stop) : m_stop(stop) { stop->installEventFilter(this); }
    ~ScreenAuditKeyProbe() override {
        if (m_stop)
            m_stop->removeEventFilter(this);
    }
    QSet<int> reached;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_stop && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            if (event->type() == QEvent::KeyPress)
                reached.insert(static_cast<QKeyEvent*>(event)->key());
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_stop;
};

// How many receivers a signal of `object` has (QObject keeps the question to its subclasses).
struct ScreenAuditSignalPeek : QObject {
    static int receiversOf(const QObject* object, const char* signal) {
        return (object->*(&ScreenAuditSignalPeek::receivers))(signal);
    }
};

// What a double-click on a row and what Return (the view's activation) are connected to, beside
// the item widgets' own connections of the view's signals to their item signals.
std::pair<int, int> screenAuditRowOpeners(const QAbstractItemView* view) {
    const bool itemWidget = qobject_cast<const QListWidget*>(view) || qobject_cast<const QTableWidget*>(view) ||
                            qobject_cast<const QTreeWidget*>(view);
    const int own = itemWidget ? 1 : 0;
    int doubleClicks = ScreenAuditSignalPeek::receiversOf(view, SIGNAL(doubleClicked(QModelIndex))) - own;
    int activations = ScreenAuditSignalPeek::receiversOf(view, SIGNAL(activated(QModelIndex))) - own;
    if (qobject_cast<const QTableWidget*>(view)) {
        doubleClicks += ScreenAuditSignalPeek::receiversOf(view, SIGNAL(cellDoubleClicked(int, int))) +
                        ScreenAuditSignalPeek::receiversOf(view, SIGNAL(itemDoubleClicked(QTableWidgetItem*)));
        activations += ScreenAuditSignalPeek::receiversOf(view, SIGNAL(cellActivated(int, int))) +
                       ScreenAuditSignalPeek::receiversOf(view, SIGNAL(itemActivated(QTableWidgetItem*)));
    } else if (qobject_cast<const QListWidget*>(view)) {
        doubleClicks += ScreenAuditSignalPeek::receiversOf(view, SIGNAL(itemDoubleClicked(QListWidgetItem*)));
        activations += ScreenAuditSignalPeek::receiversOf(view, SIGNAL(itemActivated(QListWidgetItem*)));
    } else if (qobject_cast<const QTreeWidget*>(view)) {
        doubleClicks += ScreenAuditSignalPeek::receiversOf(view, SIGNAL(itemDoubleClicked(QTreeWidgetItem*, int)));
        activations += ScreenAuditSignalPeek::receiversOf(view, SIGNAL(itemActivated(QTreeWidgetItem*, int)));
    }
    return {doubleClicks, activations};
}

QString screenAuditKeyName(int key) { return QKeySequence(key).toString(); }

// The commands of the window's menu bar and of their submenus.
QSet<const QAction*> screenAuditMenuCommands(QWidget* window) {
    QSet<const QAction*> commands;
    auto* main = qobject_cast<QMainWindow*>(window);
    QMenuBar* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar)
        return commands;
    QList<QMenu*> menus;
    for (QAction* a : bar->actions())
        if (a->menu())
            menus.append(a->menu());
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* a : menu->actions()) {
            commands.insert(a);
            if (a->menu())
                menus.append(a->menu());
        }
    }
    return commands;
}

// The buttons of `button`'s choice: its group, or its auto-exclusive siblings.
QList<QPointer<QAbstractButton>> screenAuditChoiceOf(QAbstractButton* button) {
    QList<QAbstractButton*> all;
    if (QButtonGroup* group = button->group())
        all = group->buttons();
    else if (button->autoExclusive() && button->parentWidget())
        for (QAbstractButton* sibling : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (sibling->autoExclusive())
                all.append(sibling);
    QList<QPointer<QAbstractButton>> members;
    for (QAbstractButton* b : std::as_const(all))
        if (b->isVisible() && b->isEnabled())
            members.append(b);
    return members.size() >= 2 ? members : QList<QPointer<QAbstractButton>>();
}

// Whether the control's own frame holds buttons that are its parts, which it moves through itself
// (a tab bar's scroll arrows, a line edit's clear button).
bool screenAuditPartOfControl(const QWidget* button) {
    const QWidget* parent = button->parentWidget();
    return qobject_cast<const QTabBar*>(parent) || qobject_cast<const QLineEdit*>(parent) ||
           qobject_cast<const QAbstractItemView*>(parent) ||
           (parent && qobject_cast<const QAbstractItemView*>(parent->parentWidget()));
}

// The rows of `view` that can be chosen, in order.
QList<int> screenAuditChoosableRows(const QAbstractItemView* view) {
    QList<int> rows;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if ((index.flags() & Qt::ItemIsEnabled) && (index.flags() & Qt::ItemIsSelectable))
            rows.append(row);
    }
    return rows;
}

} // namespace

QString drawnFocusCell(QWidget* control) {
    QAccessibleInterface* self = control && control->hasFocus() && BCDrawnRows::of(control)
                                     ? QAccessible::queryAccessibleInterface(control)
                                     : nullptr;
    QAccessibleInterface* cell = self ? self->focusChild() : nullptr;
    if (!cell || cell == self || cell->object())
        return QString();
    const QRect at = cell->rect();
    return cell->text(QAccessible::Name) + QStringLiteral("@%1,%2").arg(at.x()).arg(at.y());
}

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const QPointer<QWidget> guard = widget;
    QTest::keyPress(widget, key, modifiers);
    if (guard)
        QTest::keyRelease(guard.data(), key, modifiers);
}

void Auditor::checkKeys(QWidget* window) {
    const QList<QPointer<QWidget>> stops = tabStopsNow(window);
    const auto isStop = [&stops](const QWidget* w) {
        return std::any_of(stops.begin(), stops.end(), [w](const QPointer<QWidget>& s) { return s == w; });
    };

    // Keys reach the focused control.
    for (const QPointer<QWidget>& stop : stops) {
        if (!stop || !stop->isVisible())
            continue;
        for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down}) {
            stop->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != stop)
                break;
            ScreenAuditKeyProbe probe(stop);
            pressKey(stop, Qt::Key(key));
            if (!probe.reached.contains(key) && stop) {
                fault(Check::keys, stop,
                      QStringLiteral("%1 pressed on this Tab stop never reaches it: a command of the window takes it")
                          .arg(screenAuditKeyName(key)));
                break;
            }
        }
    }
    testsupport::ui::settle();

    // Every shown button can be pressed without a mouse.
    const QSet<const QAction*> menuCommands = screenAuditMenuCommands(window);
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window && button->isVisible() && button->isEnabled())
            buttons.append(button);
    for (QAbstractButton* button : std::as_const(buttons)) {
        // A button that takes Tab is the Tab check's (a list that builds its rows as it
        // scrolls makes new ones while Tab walks it).
        if (!button || isStop(button) || (button->focusPolicy() & Qt::TabFocus) || screenAuditPartOfControl(button))
            continue;
        // A typed key of its screen presses it, listed in the window's menus ("bc.typedKey").
        bool reached = button->property("bc.typedKey").toBool();
        // Inside a stop that takes its keys, or a grid of cells that is one stop walked by the
        // arrows ("bc.arrowWalked").
        for (const QWidget* up = button->parentWidget(); up && up != window && !reached; up = up->parentWidget())
            reached = isStop(up) || (up->focusProxy() && isStop(up->focusProxy())) ||
                      (up->property("bc.arrowWalked").toBool() &&
                       std::any_of(stops.begin(), stops.end(),
                                   [up](const QPointer<QWidget>& s) { return s && up->isAncestorOf(s); }));
        if (const QWidget* proxy = button->focusProxy(); proxy && isStop(proxy))
            reached = true;
        for (const QPointer<QAbstractButton>& member : screenAuditChoiceOf(button))
            reached = reached || isStop(member);
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
            reached = reached || menuCommands.contains(tool->defaultAction()) ||
                      !tool->defaultAction()->shortcut().isEmpty();
        reached = reached || !button->shortcut().isEmpty();
        if (!reached)
            fault(Check::keys, button,
                  QStringLiteral("a button the keyboard cannot press: no Tab stop, and its command in no menu and "
                                 "with no key"));
    }

    // Groups of choices walk by the arrows; the choice is put back after.
    QSet<const QObject*> walked;
    for (const QPointer<QAbstractButton>& button : std::as_const(buttons)) {
        if (!button || !button->isVisible())
            continue;
        const QList<QPointer<QAbstractButton>> members = screenAuditChoiceOf(button);
        const QObject* key = button->group() ? static_cast<const QObject*>(button->group()) : button->parentWidget();
        if (members.isEmpty() || walked.contains(key))
            continue;
        walked.insert(key);
        QPointer<QAbstractButton> start;
        for (const QPointer<QAbstractButton>& member : members)
            if (!start && isStop(member))
                start = member;
        if (!start)
            continue;
        QPointer<QAbstractButton> checkedBefore;
        for (const QPointer<QAbstractButton>& member : members)
            if (member->isChecked())
                checkedBefore = member;
        bool moved = false;
        for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            if (!start)
                break;
            start->setFocus(Qt::TabFocusReason);
            pressKey(start, arrow);
            testsupport::ui::settle();
            QWidget* focus = QApplication::focusWidget();
            QAbstractButton* checkedNow = nullptr;
            bool focusInGroup = false;
            for (const QPointer<QAbstractButton>& member : members) {
                if (member && member->isChecked())
                    checkedNow = member;
                focusInGroup = focusInGroup || (member && member == focus && member != start);
            }
            moved = focusInGroup || checkedNow != checkedBefore.data();
            if (moved)
                break;
        }
        if (!moved && start)
            fault(Check::keys, start, QStringLiteral("a group of choices the arrows do not walk"));
        // The choice as it was.
        if (checkedBefore && !checkedBefore->isChecked())
            checkedBefore->click();
        testsupport::ui::settle();
    }

    // A grid that is one stop walked by the arrows moves the keyboard to another of its cells.
    // Held by guards: walking one may rebuild what lies beside it (a detail that follows the choice).
    QList<QPointer<QWidget>> cellGrids;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property("bc.arrowWalked").toBool())
            cellGrids.append(w);
    for (const QPointer<QWidget>& grid : std::as_const(cellGrids)) {
        if (!grid || !grid->isVisible() || grid->window() != window)
            continue;
        QPointer<QWidget> start;
        for (const QPointer<QWidget>& stop : stops)
            if (!start && stop && grid->isAncestorOf(stop))
                start = stop;
        if (!start)
            continue;
        // A grid that draws its cells keeps the keyboard itself: the cell it is on moves.
        bool moved = false;
        for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            if (!start)
                break;
            start->setFocus(Qt::TabFocusReason);
            const QString before = start ? drawnFocusCell(start) : QString();
            pressKey(start, arrow);
            QWidget* focus = QApplication::focusWidget();
            moved = focus && ((focus != start && grid->isAncestorOf(focus)) ||
                              (focus == start && !before.isEmpty() && drawnFocusCell(focus) != before));
            if (moved)
                break;
        }
        if (!moved && start)
            fault(Check::keys, start, QStringLiteral("a grid of cells the arrows do not walk"));
    }
    testsupport::ui::settle();

    // Lists and tables.
    for (const QPointer<QWidget>& stop : stops) {
        auto* view = qobject_cast<QAbstractItemView*>(stop.data());
        if (!view || !view->isVisible() || !view->model())
            continue;
        const QList<int> rows = screenAuditChoosableRows(view);
        if (rows.size() < 2)
            continue;
        if (const auto [doubleClicks, activations] = screenAuditRowOpeners(view); doubleClicks > 0 && activations <= 0)
            fault(Check::keys, view, QStringLiteral("a double-click opens a row, Return does not"));
        view->setFocus(Qt::TabFocusReason);
        testsupport::ui::settle();
        QPointer<QAbstractItemView> guard = view;
        const QPersistentModelIndex before = view->currentIndex();
        bool seen = false;
        for (Qt::Key arrow : {Qt::Key_Down, Qt::Key_Up}) {
            if (!guard)
                break;
            const QImage shown = view->viewport()->grab().toImage();
            pressKey(view, arrow);
            if (!guard)
                break;
            testsupport::ui::settle();
            if (guard && view->viewport()->grab().toImage() != shown) {
                seen = true;
                break;
            }
        }
        if (guard && !seen)
            fault(Check::keys, view, QStringLiteral("the arrows move a current row no one sees"));
        // A list's Home and End (a table's go along the row).
        for (const auto& [jump, row] : {std::pair{Qt::Key_Home, rows.first()}, std::pair{Qt::Key_End, rows.last()}}) {
            if (!guard || !qobject_cast<QListView*>(view))
                break;
            view->setFocus(Qt::TabFocusReason);
            pressKey(view, jump);
            if (guard && view->currentIndex().row() != row)
                fault(Check::keys, view,
                      QStringLiteral("%1 does not reach the %2 row that can be chosen (row %3): the current row is %4")
                          .arg(screenAuditKeyName(jump),
                               jump == Qt::Key_Home ? QStringLiteral("first") : QStringLiteral("last"))
                          .arg(row)
                          .arg(view->currentIndex().row()));
        }
        if (guard && before.isValid())
            view->setCurrentIndex(before);
        testsupport::ui::settle();
    }
    // Tables drawn by one surface: the arrows move a selection that shows.
    const auto arrows = [&](auto* surface) {
        if (!surface || !surface->isVisible() || !surface->model() || surface->model()->rowCount() < 2)
            return;
        surface->setFocus(Qt::TabFocusReason);
        testsupport::ui::settle();
        QPointer<QWidget> guard = surface;
        const int before = surface->selectedRow();
        bool seen = false;
        for (Qt::Key arrow : {Qt::Key_Down, Qt::Key_Up}) {
            if (!guard)
                break;
            const QImage shown = surface->viewport()->grab().toImage();
            pressKey(surface, arrow);
            testsupport::ui::settle();
            if (guard && surface->viewport()->grab().toImage() != shown) {
                seen = true;
                break;
            }
        }
        if (guard && !seen)
            fault(Check::keys, surface, QStringLiteral("the arrows move a current row no one sees"));
        if (guard && before >= 0)
            surface->chooseRow(before);
        testsupport::ui::settle();
    };
    for (const QPointer<QWidget>& stop : stops) {
        if (auto* surface = qobject_cast<BCPaintedTable*>(stop.data()))
            arrows(surface);
    }
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

} // namespace screenaudit
