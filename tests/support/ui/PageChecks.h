#pragma once
// Checks of a screen's width as people meet it: a page that scrolls down inside its pane must
// not be laid out wider than the pane (the pane would scroll sideways or cut it). A strip that
// only scrolls sideways (a table's own band) is made to and is left out.
#include <QSize>
#include <QStringList>

class QWidget;

namespace testsupport::ui {

// The least size a layout gives `widget`, by its size policy, hints and minimum size.
QSize leastSize(const QWidget* widget);

// The visible pages under `root` (the widget of a resizing scroll area that scrolls down,
// `root` itself included) laid out wider than their area, described for a failure message
// ("macRunSheet asks 681, has 588"). Empty when every page fits its pane.
QStringList widePages(QWidget* root);

// The buttons under `root` shown as the stock style draws them (a plain tool button, or a push
// button with a body of its own: neither flat nor an option of a row), described by object name,
// class and text ("scoutClose [QToolButton] \"Back\""). Empty when every button shown is the
// kit's or paints itself. With `toolSubclasses`, a tool button of any class but the kit's menu
// button counts too (where the screen has no tool button that paints itself, so that a subclass
// that only sets up its menu is found).
QStringList stockButtonsShown(QWidget* root, bool toolSubclasses = false);

} // namespace testsupport::ui
