#include "design/BCPresentation.h"

BCPresentationCore::BCPresentationCore(QWidget* host) : QObject(host), m_host(host) {}

void BCPresentationCore::present(QDialog* dialog) {
    dismiss();
    if (!dialog)
        return;
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_host && !dialog->parentWidget())
        dialog->setParent(m_host->window(), dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (m_dialog != dialog)
            return;
        m_dialog = nullptr;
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
