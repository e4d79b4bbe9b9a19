#include "design/BCReadingOrder.h"

#include "design/BCPaint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace {

// A widget whose focus goes to a control inside it (a designed field to its text, a tab
// widget to its tab bar): Tab stops on it where it stands, and the control moves with it.
bool isCompound(const QWidget* w) {
    const QWidget* proxy = w->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy && w->isAncestorOf(proxy) && (proxy->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool isStop(const QWidget* w) {
    return isCompound(w) || ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy());
}

// Shown in `window`, for a child of a widget that shows there (or of the window itself): one
// not hidden itself, as QWidget::isVisibleTo() finds it without walking up to the window again.
bool shownChild(const QWidget* w) { return !w->isWindow() && !w->isHidden(); }

// The children in reading order, as their places in `children`: lines from the top (a child
// joins the line when its middle lies above the line's bottom), along each line by column
// (children one above the other in a column by their tops), columns from the left, or from the
// right where their container lays out right to left.
QList<qsizetype> readingOrder(const QList<QWidget*>& children, bool rightToLeft) {
    const auto place = [&children](qsizetype at) { return children.at(at)->geometry(); };
    QList<qsizetype> byTop(children.size());
    std::iota(byTop.begin(), byTop.end(), qsizetype(0));
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&place](qsizetype a, qsizetype b) { return place(a).top() < place(b).top(); });
    QList<qsizetype> ordered;
    ordered.reserve(byTop.size());
    qsizetype at = 0;
    while (at < byTop.size()) {
        QList<qsizetype> line{byTop.at(at)};
        int bottom = place(byTop.at(at)).bottom();
        for (++at; at < byTop.size() && place(byTop.at(at)).center().y() < bottom; ++at) {
            line.append(byTop.at(at));
            bottom = std::max(bottom, place(byTop.at(at)).bottom());
        }
        // Insertion by a rule that needs no total order: after every child before it on the
        // line (left of it, or right of it right to left) or above it in its column.
        QList<qsizetype> sorted;
        for (const qsizetype w : std::as_const(line)) {
            const QRect r = place(w);
            qsizetype into = sorted.size();
            for (qsizetype i = 0; i < sorted.size(); ++i) {
                const QRect s = place(sorted.at(i));
                const bool sameColumn = std::min(r.right(), s.right()) > std::max(r.left(), s.left());
                const bool before = rightToLeft ? r.right() > s.right() : r.left() < s.left();
                if (sameColumn ? r.top() < s.top() : before) {
                    into = i;
                    break;
                }
            }
            sorted.insert(into, w);
        }
        ordered += sorted;
    }
    return ordered;
}

// The stops inside `container` (itself left out), in reading order, appended to `into`. Each
// child's stops are gathered once: a child that holds none, nor is one, is left out of the order.
void collect(const QWidget* container, QList<QWidget*>& into) {
    QList<QWidget*> children;
    QList<QList<QWidget*>> inside; // each child's stops, by its place in `children`
    for (QObject* child : container->children()) {
        auto* cw = qobject_cast<QWidget*>(child);
        if (!cw || !shownChild(cw))
            continue;
        QList<QWidget*> stops;
        if (!cw->children().isEmpty())
            collect(cw, stops);
        // The control a compound's focus goes to moves with it; what else lies inside it (a
        // tab widget's pages beside its tab bar) is read as any other content.
        if (isCompound(cw)) {
            const QWidget* proxy = cw->focusProxy();
            while (proxy->focusProxy())
                proxy = proxy->focusProxy();
            stops.removeAll(proxy);
        } else if (stops.isEmpty() && !isStop(cw)) {
            continue;
        }
        children.append(cw);
        inside.append(std::move(stops));
    }
    for (const qsizetype at : readingOrder(children, container->isRightToLeft())) {
        if (isStop(children.at(at)))
            into.append(children.at(at));
        into += inside.at(at);
    }
}

} // namespace

void BCReadingOrder::install() {
    static BCReadingOrder* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new BCReadingOrder(qApp);
    qApp->installEventFilter(filter);
}

QList<QWidget*> BCReadingOrder::stops(QWidget* window) {
    QList<QWidget*> list;
    if (window)
        collect(window, list);
    return list;
}

void BCReadingOrder::apply(QWidget* window) {
    if (!window || window->property("bc.ownTabOrder").toBool())
        return;
    const QList<QWidget*> ordered = stops(window);
    if (ordered.size() < 2)
        return;
    // Left alone when the chain already reads so (the usual case), so Tab costs no reordering.
    const QSet<QWidget*> isOrdered(ordered.begin(), ordered.end());
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (isOrdered.contains(w))
            chain.append(w);
    if (chain == ordered)
        return;
    for (qsizetype i = 0; i + 1 < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i), ordered.at(i + 1));
}

bool BCReadingOrder::eventFilter(QObject* watched, QEvent* event) {
    // A stop Tab reaches is brought into view by the style (BCStockStyle), for every window.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Once per press: for the widget it goes to first (the focus widget, or the window
        // when nothing has the focus).
        auto* w = qobject_cast<QWidget*>(watched);
        if (tab && w && w == QApplication::focusWidget()) {
            apply(w->window());
        } else if (tab && w && !QApplication::focusWidget() && w->isWindow() &&
                   !w->property("bc.ownTabOrder").toBool()) {
            // Nothing has the focus yet: Tab goes to the first stop the window reads, Shift+Tab
            // to the last, wherever the window itself stands in its chain.
            apply(w);
            QList<QWidget*> ordered = stops(w);
            ordered.removeIf([](const QWidget* stop) { return !stop->isEnabled(); });
            if (ordered.isEmpty())
                return QObject::eventFilter(watched, event);
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (back)
                ordered.last()->setFocus(Qt::BacktabFocusReason);
            else
                ordered.first()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
