#pragma once
// Keeps a top-level window on its screen: it opens at its preferred size (or the size the
// user last left it at, where that fits), within the screen's available area, and never
// below its least size unless the screen is smaller. When the screen changes under it (a
// smaller screen, a change of resolution, the window moved to another screen) it is made
// to fit again and kept on that screen.
#include <QSize>
#include <QString>

class QSettings;
class QWidget;

namespace WindowPlacement {

// The room for `window` on its screen: the available area less the frame the window system
// puts round it (known once the window shows). Empty when the window has no screen.
QSize room(const QWidget* window);

// What the window system adds round `window` (its title bar and borders): known once it shows
// and a window manager has framed it; none before.
QSize frame(const QWidget* window);

// Moves `window`, where it shows, so that its frame lies within its screen's available area
// (its top-left corner first where it is larger).
void keepOnScreen(QWidget* window);

// `preferred` bounded by `room`, `saved` in its place when it is valid, fits the room and is at
// least `least` (bounded by the room). Pure: the rule the window follows.
QSize openingSize(QSize preferred, QSize least, QSize saved, QSize room);

// Sizes `window` before it shows and follows its screen from then on. With `storage`, the
// window's size is kept under `key` as it changes and read back at the next start.
void follow(QWidget* window, QSize preferred, QSize least, QSettings* storage = nullptr, const QString& key = {});

} // namespace WindowPlacement
