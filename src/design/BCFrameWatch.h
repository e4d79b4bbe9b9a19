#pragma once
// Tells a window's owner when the frame the window system puts round it (a title bar and
// borders) changes. A window manager frames a window only after it shows, and often without
// moving the window itself, so no event of the window's own says so: the watch looks at a
// move or resize, every 50 ms for the two seconds after each show and every 250 ms for the
// next eighteen. The window's own frame geometry follows the frame the watch sees.
#include <functional>

class QWidget;

namespace BCFrameWatch {
// `changed` runs on the window's thread, after the frame has changed; the watch goes with
// the window.
void follow(QWidget* window, std::function<void()> changed);
} // namespace BCFrameWatch
