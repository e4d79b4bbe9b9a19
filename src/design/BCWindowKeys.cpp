#include "design/BCWindowKeys.h"

#include "design/BCButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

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

bool pressesLikeSpace(QWidget* focused) {
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (!button || qobject_cast<BCButton*>(button) || qobject_cast<QCheckBox*>(button) ||
        qobject_cast<QRadioButton*>(button) || !button->isEnabled())
        return false;
    // In a dialog a push button answers Return by its own rule: it presses itself when it may
    // be the default, and one that may not (a destructive answer) is never pressed by Return.
    return !(qobject_cast<QPushButton*>(button) && qobject_cast<QDialog*>(button->window()));
}

} // namespace

bool BCWindowKeys::handleKeyPress(QObject* receiver, QKeyEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    // A key travels from the focus widget up to its parents: answer it once, where it starts.
    QWidget* focus = QApplication::focusWidget();
    if (!widget || (widget != focus && !(focus == nullptr && widget->isWindow())))
        return false;
    if (isCloseKey(event))
        return closeLikeEscape(widget->window());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !pressesLikeSpace(widget))
        return false;
    if (!event->isAutoRepeat()) {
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
