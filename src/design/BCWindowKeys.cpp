#include "design/BCWindowKeys.h"

#include "design/BCButton.h"
#include "design/BCMenuButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>

namespace {

bool isCloseKey(const QKeyEvent* event) {
    const QKeyCombination pressed = event->keyCombination();
    if (pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_W))
        return true;
    return event->matches(QKeySequence::Close);
}

// What Escape does in `window`: a dialog (a sheet, a message box) is sent Escape itself, so
// that its own rule answers (a refused dismissal, a message box's escape button); any other
// secondary window closes.
bool closeLikeEscape(QWidget* window) {
    if (!window || qobject_cast<QMainWindow*>(window) || !window->isVisible())
        return false;
    if (qobject_cast<QDialog*>(window)) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &escape);
        return true;
    }
    return window->close();
}

// F10 opens the first menu of the window's menu bar, as on every Linux desktop.
bool opensFirstMenu(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    QMenuBar* bar = main ? main->menuWidget() ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr : nullptr;
    if (!bar || !bar->isVisible())
        return false;
    const QList<QAction*> menus = bar->actions();
    const auto first = std::find_if(menus.begin(), menus.end(),
                                    [](QAction* a) { return a->isVisible() && a->isEnabled() && a->menu(); });
    if (first == menus.end())
        return false;
    bar->setActiveAction(*first);
    return true;
}

// Escape in a menu of the menu bar closes it and leaves the bar too, giving the keyboard back
// to the control that had it (Qt leaves the bar holding the keys, in front of nothing). A
// submenu's Escape only closes the submenu.
void leavesBarAfterEscape(QMenu* menu) {
    for (QObject* holder : menu->menuAction()->associatedObjects()) {
        auto* bar = qobject_cast<QMenuBar*>(holder);
        if (!bar)
            continue;
        // Once the menu has closed (and the bar taken the keys): the bar's own Escape leaves it.
        QMetaObject::invokeMethod(
            bar,
            [bar] {
                if (!bar->hasFocus() || QApplication::activePopupWidget())
                    return;
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(bar, &escape);
            },
            Qt::QueuedConnection);
    }
}

bool pressesLikeSpace(QWidget* focused) {
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (!button || qobject_cast<BCButton*>(button) || qobject_cast<QCheckBox*>(button) ||
        qobject_cast<QRadioButton*>(button) || !button->isEnabled())
        return false;
    // A dialog answers Return by its own rule: a push button that may be the default presses
    // itself, one that may not (a destructive answer) never does, and on any other control
    // (a row to choose) Return presses the dialog's default button.
    return !qobject_cast<QDialog*>(button->window());
}

// Return and Enter on a watched button, as Space.
class BCButtonKeys : public QObject {
public:
    static BCButtonKeys* instance() {
        static BCButtonKeys* keys = new BCButtonKeys;
        return keys;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !widget ||
            widget != QApplication::focusWidget() || !pressesLikeSpace(widget))
            return false;
        if (!key->isAutoRepeat()) {
            // Space down and up: the button shows pressed, then clicks (or opens its menu).
            const QPointer<QWidget> guard(widget);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(widget, &down);
            if (guard) {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(widget, &up);
            }
        }
        return true;
    }
};

} // namespace

bool BCWindowKeys::handleKeyPress(QObject* receiver, QKeyEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && event->key() == Qt::Key_Escape &&
                                                    (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        leavesBarAfterEscape(menu);
        return false;
    }
    // A key travels from the focus widget up to its parents: answer it once, where it starts.
    QWidget* focus = QApplication::focusWidget();
    if (!widget || (widget != focus && !(focus == nullptr && widget->isWindow())))
        return false;
    if (event->keyCombination() == QKeyCombination(Qt::Key_F10))
        return opensFirstMenu(widget->window());
    return isCloseKey(event) && closeLikeEscape(widget->window());
}

void BCWindowKeys::watchButton(QAbstractButton* button) {
    if (button && !qobject_cast<BCButton*>(button))
        button->installEventFilter(BCButtonKeys::instance());
    if (button)
        BCMenuButton::watchKeys(button);
}

bool BCWindowKeys::isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

void BCWindowKeys::openOnFirstField(QDialog* dialog) {
    // Once the dialog has placed the keyboard itself (a sheet already opens on its first field).
    QTimer::singleShot(0, dialog, [dialog] {
        QWidget* focused = dialog->focusWidget();
        if (focused && !qobject_cast<QAbstractButton*>(focused))
            return;
        for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
            if (isField(w) && dialog->isAncestorOf(w) && w->window() == dialog && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}
