/*
 * Keeps a row of buttons down to one Tab stop by giving a single button TabFocus and the rest
 * NoFocus. The event filter moves that stop when a button gains focus or an arrow is pressed, and
 * refresh() picks it anew when buttons are replaced, enabled, disabled, shown or hidden. Buttons
 * are held by QPointer, so one deleted meanwhile is skipped.
 */
#include "design/BCOneStop.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

BCOneStop::BCOneStop(QObject* owner, std::function<int()> chosen) : QObject(owner), m_chosen(std::move(chosen)) {}

void BCOneStop::setButtons(const QList<QAbstractButton*>& buttons) {
    // Buttons dropped from the row must stop reporting here before the list is replaced.
    for (const auto& b : std::as_const(m_buttons))
        if (b)
            b->removeEventFilter(this);
    m_buttons.clear();
    for (QAbstractButton* b : buttons) {
        m_buttons.append(b);
        b->installEventFilter(this);
        // The row is one stop walked by the arrows: its other options are reached from the stop.
        if (QWidget* row = b->parentWidget())
            row->setProperty("bc.arrowWalked", true);
    }
    m_stop = nullptr;
    refresh();
}

bool BCOneStop::takes(const QAbstractButton* button) const {
    // Hidden by its own choice, not by a hidden window: a row built before its window shows
    // has its stop already.
    return button && button->isEnabled() && !button->isHidden();
}

QAbstractButton* BCOneStop::stop() const {
    return m_stop;
}

// With null, the remaining buttons get NoFocus and Tab passes the row by.
void BCOneStop::makeStop(QAbstractButton* button) {
    m_stop = button;
    for (const auto& b : std::as_const(m_buttons))
        if (b)
            b->setFocusPolicy(b == button ? Qt::TabFocus : Qt::NoFocus);
}

void BCOneStop::refresh() {
    // The chosen callback may enable or hide an option, and the filter would then call back in
    // here.
    if (m_refreshing)
        return;
    m_refreshing = true;
    QAbstractButton* focused = nullptr;
    for (const auto& b : std::as_const(m_buttons))
        if (b && b->hasFocus())
            focused = b;
    // The focused button wins over the chosen one, so the stop is not pulled away from the
    // keyboard. Failing both, the first usable option serves: with option 2 chosen but disabled
    // and option 0 hidden, option 1 becomes the stop.
    QAbstractButton* next = focused;
    if (!next) {
        const int chosen = m_chosen ? m_chosen() : -1;
        if (chosen >= 0 && chosen < m_buttons.size() && takes(m_buttons.at(chosen)))
            next = m_buttons.at(chosen);
    }
    for (qsizetype i = 0; !next && i < m_buttons.size(); ++i)
        if (takes(m_buttons.at(i)))
            next = m_buttons.at(i);
    makeStop(next);
    m_refreshing = false;
}

bool BCOneStop::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const qsizetype at = button ? m_buttons.indexOf(button) : -1;
    if (at < 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_stop != button)
            makeStop(button);
        break;
    case QEvent::EnabledChange:
    // These follow a button's own show or hide even inside a hidden parent, matching the
    // isHidden() test in takes().
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        refresh();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Combinations such as Ctrl+Left are left to others; arrows on the keypad still count.
        if (key->modifiers() & ~Qt::KeypadModifier)
            break;
        int step = 0;
        const bool rtl = button->layoutDirection() == Qt::RightToLeft;
        switch (key->key()) {
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_Down: step = 1; break;
        case Qt::Key_Left: step = rtl ? 1 : -1; break;
        case Qt::Key_Right: step = rtl ? -1 : 1; break;
        default: break;
        }
        if (!step)
            break;
        // Unusable options are stepped over: from 0 with 1 disabled, Right lands on 2. Moving does
        // not choose the option.
        for (qsizetype i = at + step; i >= 0 && i < m_buttons.size(); i += step)
            if (takes(m_buttons.at(i))) {
                // Made the stop before it gets focus, so the FocusIn that follows finds nothing
                // left to change.
                makeStop(m_buttons.at(i));
                m_buttons.at(i)->setFocus(Qt::TabFocusReason);
                break;
            }
        // At either end the key stays with the row: it never walks on to the next control.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
