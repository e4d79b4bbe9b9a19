/*
 * Brings up a row's context menu from the keyboard, copies what it shows into a KeyedMenu and
 * closes it, then judges where it came up. The copy outlives the menu, so the second function
 * needs no open menu. It maps the row to the screen when called, though, so the row must still
 * stand where it stood when the menu opened.
 */
#include "support/ui/RowMenuChecks.h"

#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace testsupport::ui {

KeyedMenu openRowMenuByKey(QWidget* row, bool shiftF10) {
    KeyedMenu seen;
    QWidget* window = row->window();
    window->activateWindow();
    if (!waitFor([&] { return QApplication::activeWindow() == window; }))
        return seen;
    row->setFocus(Qt::TabFocusReason);
    if (!waitFor([&] { return row->hasFocus(); }))
        return seen;
    // The pointer rests elsewhere while the key opens the menu, and goes back after.
    const QPoint pointer = QCursor::pos();
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 4, 4)));
    // Seen and closed wherever it runs: a menu that waits for its answer runs before the key
    // returns.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Only the first visible menu is recorded; once opened is set, later ticks leave other
        // popups alone.
        if (!menu || !menu->isVisible() || seen.opened)
            return;
        seen.opened = true;
        seen.geometry = menu->geometry();
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                seen.items << action->text();
        menu->close();
    });
    look.start();
    if (shiftF10) {
        QTest::keyClick(row, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        const QPoint middle = row->rect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, row->mapToGlobal(middle));
        QApplication::sendEvent(row, &menuKey);
    }
    // A menu that does not block is still unseen here, since the timer needs a running event loop
    // to tick.
    waitFor([&] { return seen.opened; }, std::chrono::seconds(2));
    look.stop();
    QCursor::setPos(pointer);
    settle();
    return seen;
}

testing::AssertionResult opensBelowRow(const KeyedMenu& menu, const QWidget* row) {
    if (!menu.opened)
        return testing::AssertionFailure() << "no menu opened";
    // The first point below the row: one 40 high at screen y 100 gives 140, so menu tops from 138
    // to 142 pass.
    const QPoint start = row->mapToGlobal(QPoint(0, row->height()));
    if (std::abs(menu.geometry.top() - start.y()) > 2 || std::abs(menu.geometry.left() - start.x()) > 2)
        return testing::AssertionFailure() << "the menu opened at " << menu.geometry.x() << "," << menu.geometry.y()
                                           << ", the row ends at " << start.x() << "," << start.y();
    return testing::AssertionSuccess();
}

} // namespace testsupport::ui
