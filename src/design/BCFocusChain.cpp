#include "design/BCFocusChain.h"

#include <QList>
#include <QWidget>

namespace {

bool movable(const QWidget* widget, const QWidget* place) {
    return widget && place && widget != place && !widget->isAncestorOf(place) && widget->window() == place->window();
}

bool within(const QWidget* widget, const QWidget* w) { return w == widget || widget->isAncestorOf(w); }

// `widget`'s stops in the order its window's chain has them.
QList<QWidget*> stopsOf(QWidget* widget) {
    QWidget* window = widget->window();
    QList<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (within(widget, w) && w->focusPolicy() != Qt::NoFocus)
            stops.append(w);
    return stops;
}

// Moves `stops` one after another after `anchor`.
void moveAfter(const QList<QWidget*>& stops, QWidget* anchor) {
    // One that takes no focus (the window, a pane) is given it for the move alone: setTabOrder
    // moves a widget only after one that takes it.
    const bool lent = anchor->focusPolicy() == Qt::NoFocus;
    if (lent)
        anchor->setFocusPolicy(Qt::TabFocus);
    QWidget* after = anchor;
    for (QWidget* stop : std::as_const(stops)) {
        QWidget::setTabOrder(after, stop);
        after = stop;
    }
    if (lent)
        anchor->setFocusPolicy(Qt::NoFocus);
}

} // namespace

namespace BCFocusChain {

void placeBefore(QWidget* widget, QWidget* before) {
    if (!movable(widget, before))
        return;
    const QList<QWidget*> stops = stopsOf(widget);
    if (stops.isEmpty())
        return;
    // The first stop goes after what precedes `before` (of what stays where it is).
    QWidget* anchor = before->previousInFocusChain();
    while (anchor != before &&
           (within(widget, anchor) || (anchor->focusPolicy() == Qt::NoFocus && anchor->focusProxy())))
        anchor = anchor->previousInFocusChain();
    if (anchor != before)
        moveAfter(stops, anchor);
}

void placeAfter(QWidget* widget, QWidget* after) {
    if (!movable(widget, after) || (after->focusPolicy() == Qt::NoFocus && after->focusProxy()))
        return;
    const QList<QWidget*> stops = stopsOf(widget);
    if (!stops.isEmpty())
        moveAfter(stops, after);
}

} // namespace BCFocusChain
