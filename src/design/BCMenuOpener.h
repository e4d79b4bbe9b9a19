#pragma once
// A button of another kind than a menu button (a kit symbol or titled button) that opens a
// menu under itself on click. Pressed by the keyboard (Space, Return, Enter) the menu starts on
// its first item that can be chosen, as a menu button's does; by the pointer, on nothing.
class QAbstractButton;
class QMenu;

namespace BCMenuOpener {
void opensMenu(QAbstractButton* button, QMenu* menu);
} // namespace BCMenuOpener
