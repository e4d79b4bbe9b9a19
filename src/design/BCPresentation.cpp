#include "design/BCPresentation.h"

#include <QApplication>

BCPresentationCore::BCPresentationCore(QWidget* host) : QObject(host), m_host(host) {}

void BCPresentationCore::present(QDialog* dialog) {
    // A dialog in place of another keeps the first one's opener.
    QPointer<QWidget> opener = m_dialog ? m_opener : QPointer<QWidget>(m_host ? m_host->window()->focusWidget() : nullptr);
    dismiss();
    if (!dialog)
        return;
    m_opener = opener;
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

void BCPresentationCore::restoreFocus() {
    // Closing a window hands activation back only where a window manager does so, and never
    // to a chosen control: the window that opened the dialog takes it back, with its opener.
    QWidget* opener = m_opener;
    m_opener = nullptr;
    if (!opener || !opener->isVisible() || !opener->isEnabled() || opener->focusPolicy() == Qt::NoFocus)
        return;
    QWidget* window = opener->window();
    QWidget* active = QApplication::activeWindow();
    const auto* dialog = qobject_cast<QDialog*>(active);
    // Another window of the program took the keyboard meanwhile: it keeps it.
    if (active && active != window && !(dialog && !dialog->isVisible()))
        return;
    if (!window->isActiveWindow())
        window->activateWindow();
    opener->setFocus(Qt::OtherFocusReason);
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
