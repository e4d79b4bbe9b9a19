#pragma once
// The keyboard focus ring of a large painted control (a grid, a table of numbers) that lies in
// scrolling panes which may show only part of it: drawn inside the part that shows, so that a
// ring cut off by a pane's edge never leaves the focus unseen. The control calls follow() from
// its event() and paint() at the end of its paintEvent(); the style then draws no ring of its
// own round it ("bc.innerFocusRing").
#include <QRectF>

class QEvent;
class QPainter;
class QWidget;

namespace BCInnerFocusRing {
// The part of `widget` its ancestors let show, in its own coordinates.
QRectF shownRect(const QWidget* widget);
// Marks `widget` as ringing itself, and repaints it whenever a pane it lies in scrolls while it
// has the focus (the ring moves with what shows), and as the focus comes and goes.
void follow(QWidget* widget, const QEvent* event);
// The ring, three points wide, inside the shown part; nothing without the focus.
void paint(QPainter& painter, const QWidget* widget, double radius);
// That ring inside `shown` (in the painter's coordinates), in `widget`'s appearance.
void draw(QPainter& painter, const QRectF& shown, double radius, const QWidget* widget);
// Whether `widget` rings itself this way.
bool ringsItself(const QWidget* widget);
// `widget`'s ring inside `shown` (in the painter's coordinates), at the radius it last drew its
// own with (a small one until it has): for what draws a widget's ring over it elsewhere.
void drawOver(QPainter& painter, const QRectF& shown, const QWidget* widget);
} // namespace BCInnerFocusRing
