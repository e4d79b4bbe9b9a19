#include "design/BCFocusChain.h"

#include <QList>
#include <QWidget>

namespace BCFocusChain {

void placeBefore(QWidget* widget, QWidget* before) {
    if (!widget || !before || widget == before || widget->isAncestorOf(before) || widget->window() != before->window())
        return;
    const auto moved = [widget](const QWidget* w) { return w == widget || widget->isAncestorOf(w); };
    QWidget* window = widget->window();
    QList<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (moved(w) && w->focusPolicy() != Qt::NoFocus)
            stops.append(w);
    if (stops.isEmpty())
        return;
    // The first stop goes after what precedes `before` (of what stays where it is).
    QWidget* anchor = before->previousInFocusChain();
    while (anchor != before && (moved(anchor) || (anchor->focusPolicy() == Qt::NoFocus && anchor->focusProxy())))
        anchor = anchor->previousInFocusChain();
    if (anchor == before)
        return;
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

} // namespace BCFocusChain
