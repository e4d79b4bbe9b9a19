#include "design/BCPanes.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

const char* const kPaneProperty = "bc.pane";

// What each pane remembers: the control the keyboard last had in it.
class BCPaneMemory : public QObject {
public:
    explicit BCPaneMemory(QWidget* pane) : QObject(pane) { setObjectName(QStringLiteral("bc.paneMemory")); }
    QPointer<QWidget> last;
    std::function<QWidget*(QWidget* last)> choose;
};

BCPaneMemory* paneMemory(QWidget* pane) {
    return pane->findChild<BCPaneMemory*>(QStringLiteral("bc.paneMemory"), Qt::FindDirectChildrenOnly);
}

QWidget* innermostPane(const QWidget* widget) {
    // Within the widget's own window: a sheet's controls are no pane's of the window below.
    for (auto* at = const_cast<QWidget*>(widget); at; at = at->isWindow() ? nullptr : at->parentWidget())
        if (BCPanes::isPane(at))
            return at;
    return nullptr;
}

bool takesTab(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Follows the keyboard once for the program: each pane keeps the control it had last.
void watchFocus() {
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        QWidget* pane = innermostPane(now);
        if (!pane || pane == now)
            return;
        if (BCPaneMemory* memory = paneMemory(pane))
            memory->last = now;
    });
}

} // namespace

void BCPanes::mark(QWidget* pane) {
    pane->setProperty(kPaneProperty, true);
    if (!paneMemory(pane))
        new BCPaneMemory(pane);
    watchFocus();
}

void BCPanes::setEntry(QWidget* pane, std::function<QWidget*(QWidget* last)> entry) {
    mark(pane);
    paneMemory(pane)->choose = std::move(entry);
}

bool BCPanes::isPane(const QWidget* widget) {
    return widget && widget->property(kPaneProperty).toBool();
}

QList<QWidget*> BCPanes::panes(QWidget* scope) {
    QList<QWidget*> shown;
    if (!scope)
        return shown;
    if (isPane(scope) && scope->isVisible())
        shown.append(scope);
    // In the order they are made within their parents, depth first: the sidebar before the
    // content, a screen's main column before its side pane.
    for (QWidget* w : scope->findChildren<QWidget*>())
        if (isPane(w) && w->isVisible())
            shown.append(w);
    return shown;
}

QWidget* BCPanes::paneOf(QWidget* scope, const QWidget* widget) {
    QWidget* pane = innermostPane(widget);
    return pane && (pane == scope || scope->isAncestorOf(pane)) ? pane : nullptr;
}

QWidget* BCPanes::entry(QWidget* pane) {
    if (!pane)
        return nullptr;
    if (BCPaneMemory* memory = paneMemory(pane)) {
        QWidget* last = memory->last;
        if (last && !(innermostPane(last) == pane && takesTab(last)))
            last = nullptr;
        if (memory->choose)
            last = memory->choose(last);
        if (last && innermostPane(last) == pane && takesTab(last))
            return last;
    }
    // The first control of the pane in Tab order that is not another pane's.
    QWidget* start = pane;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (pane->isAncestorOf(w) && innermostPane(w) == pane && takesTab(w))
            return w;
    return nullptr;
}

bool BCPanes::step(QWidget* scope, bool forward) {
    const QList<QWidget*> all = panes(scope);
    if (all.isEmpty())
        return false;
    const qsizetype count = all.size();
    const qsizetype from = all.indexOf(paneOf(scope, QApplication::focusWidget()));
    for (qsizetype n = 1; n <= count; ++n) {
        qsizetype at = from < 0 ? (forward ? n - 1 : count - n) : from + (forward ? n : -n);
        at = ((at % count) + count) % count;
        if (at == from)
            break;
        if (QWidget* target = entry(all.at(at))) {
            target->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}
