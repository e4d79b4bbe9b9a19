#pragma once
// Places in a window's focus chain. A widget made after those around its place joins its
// window's chain last, and QWidget::setTabOrder (Qt 6.4) moves a widget only after one that
// takes the focus itself: it cannot put a widget before the first stop of a window, nor right
// after a pane that takes no focus.
class QWidget;

namespace BCFocusChain {

// Puts `widget`'s stops (itself and its descendants that take the focus, in the order the
// chain has them) just before `before` in their window's focus chain: Tab reaches them after
// what precedes `before`, and `before` after them.
void placeBefore(QWidget* widget, QWidget* before);
// Puts them just after `after`, a widget that holds no stops of its own: Tab reaches them
// after it, and what followed it after them.
void placeAfter(QWidget* widget, QWidget* after);

} // namespace BCFocusChain
