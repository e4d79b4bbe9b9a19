#pragma once
// Keys every window of the program answers alike, whatever builds it:
// - F10 opens the first menu of the window's menu bar; Alt pressed and let go alone puts the
//   keyboard on the menu bar, and Alt with a menu's underlined letter opens that menu (the
//   style's menu bar keys); Escape in one of the bar's menus closes it and gives the keyboard
//   back to where it was;
// - Ctrl+W (and the platform's Close key) closes the dialog, sheet or secondary window in
//   front as Escape does (a sheet that refuses dismissal stays); the main window stays;
// - Return and Enter press a focused stock button as Space does (a designed button takes
//   them itself; a check box or radio button keeps Space for its choice; a dialog keeps its
//   own rule, under which a destructive answer never takes Return; a screen whose bare keys
//   are typed commands sets the property "bc.typedKeys" and keeps Return for them).
class QAbstractButton;
class QDialog;
class QWidget;
class QObject;
class QKeyEvent;

namespace BCWindowKeys {

// Acts on a key press delivered to `receiver` (F10, Ctrl+W); true when it took the key.
bool handleKeyPress(QObject* receiver, QKeyEvent* event);

// Lets `button` take Return and Enter. The key reaches it after the application's own
// filters (the scouting keys), which keep a Return they claim.
void watchButton(QAbstractButton* button);

// A dialog that shows with the keyboard on a button (its default one) or on nothing, and holds
// a text or choice field, gives the keyboard to its first field once shown.
void openOnFirstField(QDialog* dialog);
// A text or choice field (line, text area, spin or combo box): where a dialog opens.
bool isField(const QWidget* widget);

} // namespace BCWindowKeys
