// Where the keyboard is after what a person does, and row menus the keyboard opens.
// - kept: after an action (a save, a sheet closed, an add, Escape, opening an item) the
//   keyboard is on a control of the window, in the pane it was acted in: not on nothing (the
//   next Tab then starts at the window's first control, far from the work) and not thrown to
//   another pane (the sidebar is one).
// - rowMenu: a table, list or row whose menu the pointer opens opens it from the keyboard too:
//   the Menu key (a context menu event of reason Keyboard, sent to the window as the window
//   system does) shows a menu for the current row.
#include "ScreenAudit.h"


#include "design/BCPaintedTable.h"
#include "design/BCPanes.h"
#include "design/BCRowMenuBinder.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QTest>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace screenaudit {

namespace {

QString keptPaneName(const QWidget* pane) {
    return pane ? describe(pane) : QStringLiteral("no pane");
}

// Notes and closes the menus that show while it lives, also those opened by a blocking exec().
class ScreenAuditKeptMenuCatcher : public QObject {
public:
    ScreenAuditKeptMenuCatcher() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { closeShown(); });
        m_timer.start();
    }
    ~ScreenAuditKeptMenuCatcher() override { closeShown(); }
    bool shown() {
        closeShown();
        return m_shown;
    }

private:
    void closeShown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (qobject_cast<QMenu*>(top) || top == QApplication::activePopupWidget())) {
                m_shown = true;
                top->close();
            }
    }
    QTimer m_timer;
    bool m_shown = false;
};

// The widget a context menu of the pointer at the current row (or at `stop`'s middle) goes to,
// and where.
std::pair<QWidget*, QPoint> keptPointerTarget(QWidget* stop) {
    if (auto* view = qobject_cast<QAbstractItemView*>(stop)) {
        const QRect row = view->visualRect(view->currentIndex());
        if (row.isValid())
            return {view->viewport(), row.center()};
        return {nullptr, {}};
    }
    if (auto* surface = qobject_cast<BCPaintedTable*>(stop)) {
        if (surface->selectedRow() < 0)
            return {nullptr, {}};
        return {surface->viewport(), surface->cellRect(surface->selectedRow(), surface->currentColumn()).center()};
    }
    return {stop, stop->rect().center()};
}

} // namespace

void Auditor::checkKept(QWidget* window, QWidget* from, const QString& state, const QString& screen,
                        const QString& action, const std::function<void()>& act,
                        std::chrono::milliseconds settleWithin) {
    m_state = state;
    m_screen = screen;
    const QPointer<QWidget> pane = from ? BCPanes::paneOf(window, from) : nullptr;
    const QString paneName = pane ? pane->objectName() : QString();
    const bool hadPane = pane;
    // The panes round it, nearest first: where the action takes its pane away (Back from a
    // pushed screen's inspector), the keyboard belongs in the one that held it.
    QList<std::pair<QPointer<QWidget>, QString>> outer;
    for (QWidget* p = pane ? pane->parentWidget() : nullptr; p; p = p->parentWidget())
        if (QWidget* around = BCPanes::paneOf(window, p); around) {
            outer.append({around, around->objectName()});
            p = around;
        }
    act();
    const auto onControl = [window] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == window && !focus->isWindow() && focus->isVisible() && focus->isEnabled();
    };
    // A rebuilt pane is the same pane where it carries the name the acted one had.
    const auto shownNamed = [window](const QPointer<QWidget>& p, const QString& name) {
        if (p && p->isVisible())
            return true;
        if (name.isEmpty())
            return false;
        for (QWidget* w : window->findChildren<QWidget*>(name))
            if (w->isVisible())
                return true;
        return false;
    };
    const auto samePane = [&](QWidget* focus) {
        QWidget* now = BCPanes::paneOf(window, focus);
        if (!hadPane)
            return now == nullptr;
        if (now && (now == pane.data() || (!paneName.isEmpty() && now->objectName() == paneName)))
            return true;
        if (shownNamed(pane, paneName))
            return false;
        // The pane went with what the action closed: the nearest pane round it that still shows.
        for (const auto& [around, name] : outer)
            if (shownNamed(around, name))
                return now && (now == around.data() || (!name.isEmpty() && now->objectName() == name));
        return false;
    };
    testsupport::ui::waitFor([&] { return onControl() && samePane(QApplication::focusWidget()); }, settleWithin);
    QWidget* focus = QApplication::focusWidget();
    if (!onControl()) {
        fault(Check::kept, nullptr,
              QStringLiteral("after %1 the keyboard is on no control (%2)")
                  .arg(action, focus ? describe(focus) : QStringLiteral("nothing has the focus")));
        return;
    }
    if (!samePane(focus))
        fault(Check::kept, focus,
              QStringLiteral("after %1 the keyboard left %2 for %3")
                  .arg(action, hadPane ? (pane ? describe(pane) : paneName) : QStringLiteral("the screen"),
                       keptPaneName(BCPanes::paneOf(window, focus))));
}

void Auditor::checkRowMenus(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    // Walked afresh, the last walk of the audit: it leaves the panes scrolled as the checks and
    // screens after the audit meet them.
    for (const QPointer<QWidget>& stop : tabStops(window)) {
        if (!stop || !stop->isVisible() || stop->window() != window)
            continue;
        // A table drawn by one surface asks for its rows' menus as a view does.
        QObject* surface = qobject_cast<BCPaintedTable*>(stop.data());
        const bool view = qobject_cast<QAbstractItemView*>(stop.data()) || surface;
        // A row menu of a view (its own, or its policy's), or of a row that asks for one.
        bool asks = view;
        for (const QWidget* up = stop; up && up != window && !asks; up = up->parentWidget())
            asks = up->contextMenuPolicy() == Qt::CustomContextMenu || up->contextMenuPolicy() == Qt::ActionsContextMenu;
        if (!asks)
            continue;
        stop->setFocus(Qt::TabFocusReason);
        testsupport::ui::settle();
        if (!stop || QApplication::focusWidget() != stop)
            continue;
        const auto [target, at] = keptPointerTarget(stop);
        if (!target)
            continue;
        bool byPointer = false;
        {
            ScreenAuditKeptMenuCatcher catcher;
            // Where the pointer rests too, for a menu that asks it which row it is over.
            QCursor::setPos(target->mapToGlobal(at));
            QContextMenuEvent pointer(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &pointer);
            testsupport::ui::settle();
            byPointer = catcher.shown();
        }
        // Away from the window: the keyboard's menu must not lean on where the pointer is.
        QCursor::setPos(window->mapToGlobal(QPoint(-40, -40)));
        if (!byPointer || !stop)
            continue;
        // A row with a menu has a main action, which Return runs: the binder's, or the view's
        // activation (Qt activates the current row on Return).
        if (auto* rows = qobject_cast<QAbstractItemView*>(stop.data())) {
            const BCRowMenuBinder* binder = rows->findChild<BCRowMenuBinder*>(QString(), Qt::FindDirectChildrenOnly);
            // Whether anything listens to the view's activation (Qt keeps the question to the
            // object's own class; a pointer to that member asks it from here).
            struct Listens : QObject {
                using QObject::isSignalConnected;
                using QObject::receivers;
            };
            const auto listens = &Listens::isSignalConnected;
            const auto receivers = &Listens::receivers;
            // The item widgets listen to their view's activation themselves, once, and pass it
            // on as an item's.
            const bool items = qobject_cast<QTableWidget*>(rows) || qobject_cast<QListWidget*>(rows) ||
                               qobject_cast<QTreeWidget*>(rows);
            const QMetaMethod itemActivated =
                qobject_cast<QTableWidget*>(rows)  ? QMetaMethod::fromSignal(&QTableWidget::itemActivated)
                : qobject_cast<QListWidget*>(rows) ? QMetaMethod::fromSignal(&QListWidget::itemActivated)
                : qobject_cast<QTreeWidget*>(rows) ? QMetaMethod::fromSignal(&QTreeWidget::itemActivated)
                                                   : QMetaMethod();
            const bool activates =
                (rows->*receivers)(SIGNAL(activated(QModelIndex))) > (items ? 1 : 0) ||
                (itemActivated.isValid() && (rows->*listens)(itemActivated)) ||
                (qobject_cast<QTableWidget*>(rows) &&
                 (rows->*listens)(QMetaMethod::fromSignal(&QTableWidget::cellActivated)));
            if (!activates && !(binder && binder->hasMainAction()))
                fault(Check::rowMenu, stop, QStringLiteral("the pointer opens a row's menu here, Return does nothing"));
        }
        // A surface's row opens on Return where anything listens to its rows' opening.
        struct SurfaceListens : QObject {
            using QObject::receivers;
        };
        if (surface && (surface->*(&SurfaceListens::receivers))(SIGNAL(rowActivated(int))) <= 0)
            fault(Check::rowMenu, stop, QStringLiteral("the pointer opens a row's menu here, Return does nothing"));
        // Each key from the stop, as a person would be there (the pointer's menu may have moved it).
        QStringList dead;
        for (const bool menuKey : {true, false}) {
            if (!stop)
                break;
            // A window system keeps the window active round a menu; the offscreen one activates
            // the menu as it shows and leaves no window active once it closes, and the window
            // system sends the Menu key to the active window only.
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window, 1000)) {
                fault(Check::rowMenu, stop, QStringLiteral("the window does not become active again after a menu"));
                break;
            }
            stop->setFocus(Qt::TabFocusReason);
            testsupport::ui::settle();
            ScreenAuditKeptMenuCatcher catcher;
            if (menuKey) {
                QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(), QPoint());
                QApplication::sendEvent(handle, &keyboard);
            } else {
                pressKey(stop, Qt::Key_F10, Qt::ShiftModifier);
            }
            testsupport::ui::settle();
            if (!catcher.shown())
                dead << (menuKey ? QStringLiteral("the Menu key") : QStringLiteral("Shift+F10"));
        }
        if (!dead.isEmpty() && stop)
            fault(Check::rowMenu, stop,
                  QStringLiteral("the pointer opens a menu here, %1 open%2 nothing")
                      .arg(dead.join(QStringLiteral(" and ")), dead.size() == 1 ? QStringLiteral("s") : QString()));
    }
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

} // namespace screenaudit
