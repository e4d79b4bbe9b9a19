#pragma once
// Draws a 1 px edge round a secondary window (a sheet, the settings) in the kit's separator
// colour while no window manager frames it. A manager gives such a window its border and
// shadow; without one (a plain X session, a kiosk) it would have none and melt into the
// window under it, whose page has the same colour.
class QWidget;

namespace BCWindowEdge {
// The edge goes with the window; it shows only while the window has no frame round it.
void follow(QWidget* window);
} // namespace BCWindowEdge
