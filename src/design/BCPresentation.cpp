#include "design/BCPresentation.h"

#include <QApplication>
#include <QTimer>

BCPresentationCore::BCPresentationCore(QWidget* host) : QObject(host), m_host(host) {}

void BCPresentationCore::present(QDialog* dialog) {
    // A dialog in place of another keeps the first one's opener.
    disconnect(m_openerWatch);
    const bool replacing = m_dialog && m_hasOpener;
    QPointer<QWidget> opener = replacing ? m_opener : QPointer<QWidget>(m_host ? m_host->window()->focusWidget() : nullptr);
    QPointer<QWidget> window = replacing ? m_openerWindow : QPointer<QWidget>(m_host ? m_host->window() : nullptr);
    const QString name = replacing ? m_openerName : opener ? opener->objectName() : QString();
    const QString accessibleName = replacing ? m_openerAccessibleName : opener ? opener->accessibleName() : QString();
    const QByteArray className = replacing ? m_openerClass : opener ? QByteArray(opener->metaObject()->className())
                                                                     : QByteArray();
    dismiss();
    if (!dialog)
        return;
    m_opener = opener;
    m_openerWindow = window;
    m_openerName = name;
    m_openerAccessibleName = accessibleName;
    m_openerClass = className;
    m_hasOpener = true;
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_host && !dialog->parentWidget())
        dialog->setParent(m_host->window(), dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (m_dialog != dialog)
            return;
        m_dialog = nullptr;
        restoreFocus();
        if (!m_closing)
            emit finished(result);
    });
    dialog->open();
}

namespace {

// Shown, or to be shown: a render's new control is shown a turn after it is laid out.
bool presentationShowing(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    return true;
}

bool presentationTakesFocus(const QWidget* widget, const QWidget* window, bool shownOnly) {
    return widget && widget->window() == window && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           !widget->focusProxy() && (widget->isVisible() || (!shownOnly && presentationShowing(widget, window)));
}

// Focuses `target` now, or once it is shown, unless the window found a focus meanwhile.
void presentationFocus(QWidget* target) {
    if (target->isVisible()) {
        target->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTimer::singleShot(0, target, [target] {
        if (target->isVisible() && !target->window()->focusWidget())
            target->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace

QWidget* BCPresentationCore::focusTarget(QWidget* window, const QString& objectName, const QString& accessibleName,
                                         const QByteArray& className) {
    if (!window)
        return nullptr;
    // The focus chain gives the order a person tabs through, so the first match and the
    // first control are the ones seen first.
    QWidget* first = nullptr;
    QWidget* byName = nullptr;
    QWidget* byAccessibleName = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!presentationTakesFocus(w, window, false))
            continue;
        if (!first && w->isVisible())
            first = w;
        const bool sameKind = className.isEmpty() || className == w->metaObject()->className();
        const bool sameAccessibleName = !accessibleName.isEmpty() && w->accessibleName() == accessibleName;
        if (!objectName.isEmpty() && w->objectName() == objectName && sameKind) {
            if (sameAccessibleName || accessibleName.isEmpty())
                return w;
            if (!byName)
                byName = w;
        } else if (objectName.isEmpty() && sameAccessibleName && sameKind && !byAccessibleName) {
            byAccessibleName = w;
        }
    }
    if (byName)
        return byName;
    if (byAccessibleName)
        return byAccessibleName;
    return first;
}

void BCPresentationCore::restoreFocus() {
    // Closing a window hands activation back only where a window manager does so, and never
    // to a chosen control: the window that opened the dialog takes it back, with its opener.
    if (!m_hasOpener)
        return;
    m_hasOpener = false;
    QWidget* opener = m_opener;
    QWidget* window = opener ? opener->window() : m_openerWindow.data();
    m_opener = nullptr;
    if (!window)
        return;
    const bool openerStands = opener && opener->isVisible() && opener->isEnabled() && opener->focusPolicy() != Qt::NoFocus;
    if (!openerStands) {
        // A render rebuilt the opener while the dialog was open (or hid it): the control in its
        // place takes the keyboard, else the window's first one, so that it is never nowhere.
        opener = focusTarget(window, m_openerName, m_openerAccessibleName, m_openerClass);
        if (!opener)
            return;
    }
    QWidget* active = QApplication::activeWindow();
    const auto* dialog = qobject_cast<QDialog*>(active);
    // Another window of the program took the keyboard meanwhile: it keeps it.
    if (active && active != window && !(dialog && !dialog->isVisible()))
        return;
    if (!window->isActiveWindow())
        window->activateWindow();
    presentationFocus(opener);
    // What the dialog did often rebuilds the opener only now, in a render after it closed: its
    // successor then takes the keyboard the deleted control left nowhere.
    disconnect(m_openerWatch);
    m_openerWatch = connect(opener, &QObject::destroyed, this, [this, window = QPointer<QWidget>(window)] {
        QTimer::singleShot(0, this, [this, window] {
            if (!window || window->focusWidget() || m_dialog)
                return;
            if (QWidget* successor = focusTarget(window, m_openerName, m_openerAccessibleName, m_openerClass))
                presentationFocus(successor);
        });
    });
}

void BCPresentationCore::dismiss() {
    if (!m_dialog)
        return;
    QDialog* dialog = m_dialog;
    m_dialog = nullptr;
    m_closing = true;
    dialog->done(QDialog::Rejected);
    m_closing = false;
    restoreFocus();
}

BCFlagPresentation::BCFlagPresentation(QWidget* host, QBindable<bool> flag, Builder build)
    : m_core(new BCPresentationCore(host)), m_flag(flag), m_build(std::move(build)) {
    QObject::connect(m_core, &BCPresentationCore::finished, m_core, [this](int) { m_flag.setValue(false); });
    m_notifier = m_flag.addNotifier([this] { sync(); });
    sync();
}

void BCFlagPresentation::sync() {
    if (!m_flag.value()) {
        m_core->dismiss();
        return;
    }
    if (!m_core->current())
        m_core->present(m_build());
}
