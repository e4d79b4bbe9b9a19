/*
 * Works depth first: each submenu is settled before its parent's entry, so a chain of nested menus
 * with nothing to choose greys out from the innermost level up.
 */
#include "design/BCSubmenus.h"

#include <QAction>
#include <QMenu>

bool BCSubmenus::settle(QMenu* menu) {
    bool any = false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        bool on = action->isEnabled();
        if (QMenu* sub = action->menu()) {
            // A submenu its owner turned off stays off.
            on = settle(sub) && sub->isEnabled();
            action->setEnabled(on);
        }
        // No early return once this is true: submenus further down still need settling. A hidden
        // item doesn't count, even if enabled.
        any = any || (on && action->isVisible());
    }
    return any;
}

void BCSubmenus::keepSettled(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { settle(menu); });
}
