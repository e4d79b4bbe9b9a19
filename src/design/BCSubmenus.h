#pragma once
// A submenu with no item that can be chosen is greyed out itself, so it does not open onto
// a list of greyed items.

class QMenu;

namespace BCSubmenus {

// Enables every submenu of `menu`, at any depth, that has a shown, enabled item (an enabled
// submenu counts) and disables the others. Returns whether `menu` has such an item.
bool settle(QMenu* menu);

// Settles `menu`'s submenus each time it opens, after what was connected to its aboutToShow
// before (the owner's own refresh of its items).
void keepSettled(QMenu* menu);

} // namespace BCSubmenus
