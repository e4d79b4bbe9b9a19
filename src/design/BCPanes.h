#pragma once
// The panes of a window that F6 steps between, as desktop programs do: the sidebar, the
// screen's main pane, its side pane or inspector. A screen names a region a pane with
// `mark`; a pane inside another is its own stop (what it holds is not the outer pane's).
// Entering a pane puts the keyboard on the control it last had there (or on the one the pane
// chooses instead, as a sidebar its current section), else on its first.
#include <QList>
#include <functional>

class QWidget;

namespace BCPanes {
void mark(QWidget* pane);
bool isPane(const QWidget* widget);
// The pane chooses where it takes the keyboard, given the control it had last (or none); it
// may choose none, and the pane's first control takes it.
void setEntry(QWidget* pane, std::function<QWidget*(QWidget* last)> entry);
// The shown panes within `scope`, in the order F6 takes them.
QList<QWidget*> panes(QWidget* scope);
// The innermost pane within `scope` that holds `widget`; null when none does.
QWidget* paneOf(QWidget* scope, const QWidget* widget);
// The control the keyboard goes to on entering `pane`; null when it has none.
QWidget* entry(QWidget* pane);
// Moves the keyboard to the next (or the previous) pane of `scope` that has a control; the
// last wraps to the first. Returns false when no pane takes it.
bool step(QWidget* scope, bool forward);
} // namespace BCPanes
