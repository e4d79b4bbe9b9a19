#include "account/ClaimSheet.h"

#include "account/AccountWatch.h"
#include "account/ClaimLinkView.h"
#include "account/PlayerEmailView.h"
#include "account/PlayerQRClaimView.h"
#include "store/AppStore.h"

#include <QVBoxLayout>

ClaimSheet::ClaimSheet(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    AccountWatch::follow(this, store,
                         {&AppStore::qrTokenChanged, &AppStore::claimLinkChanged, &AppStore::showEmailPromptChanged},
                         [this] { refresh(); });
    refresh();
}

ClaimSheet::Shown ClaimSheet::shownFor(const AppStore& store) {
    if (store.qrToken())
        return Shown::playerQR;
    if (store.claimLink())
        return Shown::claimLink;
    if (store.showEmailPrompt())
        return Shown::playerEmail;
    return Shown::none;
}

void ClaimSheet::refresh() {
    const Shown next = shownFor(m_store);
    // A claim link replaced by another keeps its page: the view follows the store's invitation.
    if (next == m_shown && m_current)
        return;
    m_shown = next;
    delete m_current;
    m_current = nullptr;
    switch (next) {
    case Shown::none:
        break;
    case Shown::playerQR:
        m_current = new PlayerQRClaimView(m_store);
        break;
    case Shown::claimLink:
        m_current = new ClaimLinkView(m_store);
        break;
    case Shown::playerEmail:
        m_current = new PlayerEmailView(m_store);
        break;
    }
    if (m_current) {
        m_layout->addWidget(m_current);
        m_current->show();
    }
}
