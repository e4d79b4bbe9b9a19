#pragma once
// Keys every window of the program answers alike, whatever builds it:
// - Ctrl+W (and the platform's Close key) closes the dialog, sheet or secondary window in
//   front as Escape does (a sheet that refuses dismissal stays); the main window stays;
// - Return and Enter press a focused stock button as Space does (a designed button takes
//   them itself; a check box or radio button keeps Space for its choice; a push button in a
//   dialog keeps the dialog's rule, under which a destructive answer never takes Return).
class QObject;
class QKeyEvent;

namespace BCWindowKeys {

// Acts on a key press delivered to `receiver`; true when it took the key.
bool handleKeyPress(QObject* receiver, QKeyEvent* event);

} // namespace BCWindowKeys
