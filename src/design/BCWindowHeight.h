#pragma once
// Keeps a window at least as tall as its layout needs at the window's width.
//
// Qt raises a window's minimum size to its layout's minimum, which leaves out text that
// wraps: once a wrapped text gets longer (a message shown after a send, a bigger text
// size, a narrower window), the window stays short and the layout pushes its fields
// under one another. A window that follows this grows (and may not be shrunk) to the
// height its layout needs for its current width, and never below `floor`, but never taller
// than its screen's available height: the bottom of a taller window is off the screen, so
// what does not fit scrolls inside it. A window over the main window, or over a
// secondary window of the application (the settings), starts below the main window's menu
// bar: its room is what the screen has under it. A window that grows while it shows moves up
// as far as its bottom would leave the screen. A minimum width its owner set never makes it narrower
// than its layout needs.
class QWidget;

namespace BCWindowHeight {
void follow(QWidget* window, int floor = 0);
// The height the window's layout needs at `width` (0 without a layout).
int needed(const QWidget* window, int width);
// The tallest the window may be on its screen (its frame left out), below the menu bar of the
// main window it belongs to; 0 when not known.
int screenRoom(const QWidget* window);
} // namespace BCWindowHeight
