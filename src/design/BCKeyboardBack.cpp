/*
 * Waits for a control that lost the keyboard by being greyed, then hands the keyboard back. A
 * focus change off a disabled control in the form, or a call to returnTo, records the target
 * through watch, which filters its events. A change of its enabled state queues giveBack, which
 * keeps the record for a later try or clears it and settles the focus.
 */
#include "design/BCKeyboardBack.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

BCKeyboardBack* BCKeyboardBack::follow(QWidget* form) {
    return new BCKeyboardBack(form);
}

BCKeyboardBack::BCKeyboardBack(QWidget* form) : QObject(form), m_form(form) {
    connect(qApp, &QApplication::focusChanged, this, &BCKeyboardBack::taken);
}

void BCKeyboardBack::taken(QWidget* old, QWidget* now) {
    // The toolkit moves the keyboard off a control only as it greys: a person cannot move it from
    // a control that is greyed already.
    if (!m_form || !old || old->isEnabled() || (old != m_form && !m_form->isAncestorOf(old)))
        return;
    QWidget* greyed = old;
    // Climbs while the parent is disabled too, no further than the form: a field in a disabled
    // form whose window is enabled yields the form.
    for (QWidget* up = old->parentWidget(); up && !up->isEnabled(); up = up->parentWidget()) {
        greyed = up;
        if (up == m_form)
            break;
    }
    watch(old, greyed);
    m_movedTo = now;
}

void BCKeyboardBack::returnTo(QWidget* field) {
    if (!m_form || !field || (field != m_form && !m_form->isAncestorOf(field)))
        return;
    // With no greyed part recorded, a field that is still disabled is waited for and no other
    // control stands in for it.
    watch(field, nullptr);
    m_movedTo = QApplication::focusWidget();
    giveBack();
}

void BCKeyboardBack::watch(QWidget* back, QWidget* greyed) {
    for (QWidget* was : {m_back.data(), m_greyed.data()})
        if (was && was != back && was != greyed)
            was->removeEventFilter(this);
    m_back = back;
    m_greyed = greyed;
    for (QWidget* w : {back, greyed})
        if (w)
            w->installEventFilter(this);
}

void BCKeyboardBack::giveBack() {
    QWidget* target = m_back;
    if (!target || !m_form || !m_form->isVisible())
        return;
    if (!target->isEnabled()) {
        // Still greyed though its part is enabled again: the first control of that part.
        if (!m_greyed || !m_greyed->isEnabled())
            return;
        target = nullptr;
        // The focus chain is a ring, so meeting the part again ends the search; if nothing fits,
        // the record and filters stay.
        for (QWidget* next = m_greyed->nextInFocusChain(); next && next != m_greyed; next = next->nextInFocusChain())
            if (m_greyed->isAncestorOf(next) && next->isEnabled() && next->isVisible() &&
                (next->focusPolicy() & Qt::TabFocus)) {
                target = next;
                break;
            }
        if (!target)
            return;
    }
    for (QWidget* w : {m_back.data(), m_greyed.data()})
        if (w)
            w->removeEventFilter(this);
    // Cleared before the check below, so a person's own move ends the wait for good and a second
    // queued call finds no target.
    m_back = nullptr;
    m_greyed = nullptr;
    // Not where the person has since put it (a click elsewhere).
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != target && focused != m_movedTo && focused->isEnabled())
        return;
    target->setFocus(Qt::OtherFocusReason);
}

bool BCKeyboardBack::eventFilter(QObject* watched, QEvent* event) {
    // Queued so that the enabling call has finished with the whole part before giveBack looks at
    // its controls.
    if (event->type() == QEvent::EnabledChange && (watched == m_back || watched == m_greyed))
        QMetaObject::invokeMethod(this, &BCKeyboardBack::giveBack, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
