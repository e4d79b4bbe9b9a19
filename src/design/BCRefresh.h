#pragma once
// One Refresh command per window: View ▸ Refresh, F5 and Ctrl+R reload every screen the window
// shows that loads from the server, wherever the focus is (in the screen, in the sidebar, in a
// pane beside it). A screen provides its reload; the window's command runs those shown, once
// the person has answered for typed text a shown page holds (BCUnsavedText).
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace BCRefresh {
// `screen` reloads with `reload` while it shows. The first time it shows, its window gets the
// command (once per window) unless the window has it already.
void provide(QWidget* screen, std::function<void()> reload);
// Runs the reload of every shown screen of `window` that provides one; true when one ran.
bool refresh(QWidget* window);
// The window's command ("Refresh", F5 and Ctrl+R, for the whole window), made once: for a
// window's View menu, or put on the window by `provide`.
QAction* command(QWidget* window);
} // namespace BCRefresh
