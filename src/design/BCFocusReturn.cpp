#include "design/BCFocusReturn.h"

#include "design/BCPresentation.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFocusReturnTickMs = 30;
constexpr int kFocusReturnTicks = 100; // 3 seconds

bool takesFocusNow(const QWidget* widget, const QWidget* window) {
    return widget && widget->window() == window && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

void BCFocusReturn::remember(QWidget* window) {
    m_remembered = false;
    m_window = window;
    QWidget* focused = window ? window->focusWidget() : nullptr;
    m_opener = focused;
    if (!focused)
        return;
    m_name = focused->objectName();
    m_accessibleName = focused->accessibleName();
    m_className = focused->metaObject()->className();
    m_remembered = true;
}

void BCFocusReturn::restore() {
    if (!m_remembered)
        return;
    m_remembered = false;
    QWidget* window = m_opener ? m_opener->window() : m_window.data();
    if (!window)
        return;
    QWidget* active = QApplication::activeWindow();
    const auto* dialog = qobject_cast<QDialog*>(active);
    // Another window of the program took the keyboard meanwhile: it keeps it.
    if (active && active != window && !(dialog && !dialog->isVisible()))
        return;
    if (!window->isActiveWindow())
        window->activateWindow();

    const QPointer<QWidget> opener = m_opener;
    const QString name = m_name;
    const QString accessibleName = m_accessibleName;
    const QByteArray className = m_className;
    const QPointer<QWidget> held(window);
    // The opener, or the control standing in its place; not the window's first control.
    const auto candidate = [=]() -> QWidget* {
        if (takesFocusNow(opener, held))
            return opener;
        QWidget* found = BCPresentationCore::focusTarget(held, name, accessibleName, className);
        const bool standsIn = found && ((!name.isEmpty() && found->objectName() == name) ||
                                        (name.isEmpty() && !accessibleName.isEmpty() &&
                                         found->accessibleName() == accessibleName));
        return standsIn && takesFocusNow(found, held) ? found : nullptr;
    };
    if (QWidget* now = candidate()) {
        now->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Greyed, hidden or rebuilt for a moment: tried again while the window has no focus.
    auto* timer = new QTimer(window);
    timer->setInterval(kFocusReturnTickMs);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* shownWindow = held.data();
        const QWidget* focused = shownWindow ? shownWindow->focusWidget() : nullptr;
        if (!shownWindow || (focused && focused->isVisible() && focused->isEnabled())) {
            timer->deleteLater();
            return;
        }
        if (QWidget* now = candidate()) {
            now->setFocus(Qt::OtherFocusReason);
            timer->deleteLater();
            return;
        }
        if (++*ticks >= kFocusReturnTicks) {
            if (QWidget* first = BCPresentationCore::focusTarget(shownWindow, name, accessibleName, className))
                first->setFocus(Qt::OtherFocusReason);
            timer->deleteLater();
        }
    });
    timer->start();
}
