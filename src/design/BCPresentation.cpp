#include "design/BCPresentation.h"

BCPresentationCore::BCPresentationCore(QWidget* host) : QObject(host), m_host(host) {}

void BCPresentationCore::setFocusStandIn(std::function<QWidget*()> standIn) {
    m_standIn = std::move(standIn);
    m_return.setStandIn(m_standIn);
}

void BCPresentationCore::present(QDialog* dialog) {
    // A dialog in place of another keeps the first one's opener.
    BCFocusReturn opener;
    if (m_dialog && m_return.remembers())
        opener = m_return;
    else if (m_host)
        opener.remember(m_host->window());
    opener.setStandIn(m_standIn);
    dismiss();
    if (!dialog)
        return;
    m_return = opener;
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setProperty("bcPresentationReturnsFocus", true);
    if (m_host && !dialog->parentWidget())
        dialog->setParent(m_host->window(), dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (m_dialog != dialog)
            return;
        m_dialog = nullptr;
        // Closing a window hands activation back only where a window manager does so, and
        // never to a chosen control: the window that opened the dialog takes it back, with
        // its opener.
        m_return.restore();
        if (!m_closing)
            emit finished(result);
    });
    dialog->open();
}

void BCPresentationCore::dismiss() {
    if (!m_dialog)
        return;
    QDialog* dialog = m_dialog;
    m_dialog = nullptr;
    m_closing = true;
    dialog->done(QDialog::Rejected);
    m_closing = false;
    m_return.restore();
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
