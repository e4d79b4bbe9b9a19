#pragma once
// A page that scrolls keeps the control that takes the focus in view. Qt scrolls only the
// innermost scroll area round a control Tab reaches: one inside a nested list (a column that
// scrolls on its own within a page) could take the focus below the page's edge, where nobody
// sees where the focus went.
class QScrollArea;

namespace BCKit {

// From now on a control inside `page` that takes the focus by the keyboard or the program is
// scrolled into view in every scroll area from it out to `page`. A click's focus, and a control
// larger than an area (a whole canvas), leave that area where it is.
void revealFocus(QScrollArea* page);

} // namespace BCKit
