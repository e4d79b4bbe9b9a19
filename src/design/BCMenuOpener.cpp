/*
 * Opens a menu below a button on click and highlights its first usable item if a key did the
 * pressing. The clicked signal does not tell its cause, so an event filter notes the input on the
 * button as a property, which the click handler reads and resets.
 */
#include "design/BCMenuOpener.h"

#include "design/BCMenuButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>

namespace {
// Notes on a button which input pressed it last: a key or the pointer.
constexpr char kPressedByKeys[] = "bc.pressedByKeys";

class BCMenuOpenerKeys : public QObject {
public:
    static BCMenuOpenerKeys* instance() {
        static BCMenuOpenerKeys* keys = new BCMenuOpenerKeys;
        return keys;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
                watched->setProperty(kPressedByKeys, true);
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // A quick second press arrives as a double click, so both kinds must clear the note.
            watched->setProperty(kPressedByKeys, false);
        }
        return false;
    }
};
} // namespace

void BCMenuOpener::opensMenu(QAbstractButton* button, QMenu* menu) {
    button->installEventFilter(BCMenuOpenerKeys::instance());
    // The menu is the connection's context, so deleting it ends the connection. Calling this twice
    // for one pair would connect twice.
    QObject::connect(button, &QAbstractButton::clicked, menu, [button, menu] {
        const bool byKeys = button->property(kPressedByKeys).toBool();
        // Reset so that a later click made from code does not inherit this key press.
        button->setProperty(kPressedByKeys, false);
        // popup() returns at once, unlike exec(), so the highlight below acts on the open menu.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        if (byKeys)
            BCMenuButton::highlightFirstItem(menu);
    });
}
