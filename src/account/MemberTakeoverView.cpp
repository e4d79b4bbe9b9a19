/*
 * Shows the pending takeover from the store as a confirmation card and passes the user's answer
 * back. Confirming and declining both run as store coroutines; their outcome returns through the
 * watched signals to refresh(), which swaps the contents of the card and error slots. The last
 * shown takeover and error are remembered only to tell whether a slot needs new contents.
 */
#include "account/MemberTakeoverView.h"

#include "account/AccountTasks.h"
#include "account/AccountWatch.h"
#include "account/PlayerConfirmationCard.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QPointer>

MemberTakeoverView::MemberTakeoverView(AppStore& store, QWidget* parent)
    : AccountPage(tr("Is this you?"), parent), m_store(store) {
    m_headline = new BCTextLabel(tr("Your coach already added you to the team."),
                                 [] { return BC::Typography::headline(); }, BC::Colors::ink);
    m_headline->setAlignment(Qt::AlignLeading);
    m_headline->setWordWrap(true);
    m_card = new AccountSlot;
    m_error = new AccountSlot;
    m_notMe = new BCButton(tr("Not me"), {}, BCButton::Variant::ghost, BCButton::Size::medium, true);
    m_notMe->setMinimumHeight(44);
    m_notMe->setAccessibleDescription(tr("Signs out. The player profile stays free for the right person."));
    QPointer<AppStore> guard(&store);
    // The action holds a guarded store pointer instead of this view, so declining can go on after
    // the page is gone.
    m_notMe->setAction([guard] {
        AccountTasks::start([](QPointer<AppStore> s) -> QCoro::Task<void> {
            if (s)
                co_await s->declineMemberTakeover();
        }(guard));
    });
    content()->addWidget(m_headline);
    content()->addWidget(m_card);
    content()->addWidget(m_error);
    content()->addWidget(m_notMe);
    AccountWatch::follow(this, store,
                         {&AppStore::memberTakeoverChanged, &AppStore::takeoverConfirmingChanged,
                          &AppStore::takeoverErrorChanged, &AppStore::signingOutChanged},
                         [this] { refresh(); });
    refresh();
}

// Null while the slot holds no card, which is the case whenever no takeover is pending.
PlayerConfirmationCard* MemberTakeoverView::card() const {
    return qobject_cast<PlayerConfirmationCard*>(m_card->widget());
}

RecoveryView* MemberTakeoverView::errorBox() const {
    return qobject_cast<RecoveryView*>(m_error->widget());
}

void MemberTakeoverView::refresh() {
    const auto takeover = m_store.memberTakeover();
    const bool confirming = m_store.takeoverConfirming();
    m_headline->setVisible(takeover.has_value());
    // Most watched signals leave the takeover as it was, and the card then stays in place with its
    // keyboard focus. It is rebuilt for a different takeover, or when one is pending and the slot
    // is empty.
    if (takeover != m_shownTakeover || (takeover && !card())) {
        m_shownTakeover = takeover;
        if (takeover) {
            QPointer<AppStore> guard(&m_store);
            m_card->set(new PlayerConfirmationCard(takeover->playerName, takeover->teamName, takeover->organizationName,
                                                   takeover->otherTeamNames(), confirming, [guard]() -> QCoro::Task<void> {
                                                       if (guard)
                                                           co_await guard->confirmMemberTakeover();
                                                   }));
        } else {
            m_card->set(nullptr);
        }
    }
    // A card that was kept learns here that confirming began or ended; a new one already got the
    // value in its constructor.
    if (PlayerConfirmationCard* shown = card())
        shown->setConfirming(confirming);
    const auto error = m_store.takeoverError();
    if (error != m_shownError) {
        m_shownError = error;
        QPointer<AppStore> guard(&m_store);
        // The recovery action repeats the confirmation. An unchanged error text keeps the existing
        // box, and a cleared error empties the slot.
        m_error->set(error ? new RecoveryView(tr("Couldn’t join the team"), *error, [guard]() -> QCoro::Task<void> {
            if (guard)
                co_await guard->confirmMemberTakeover();
        })
                           : nullptr);
    }
    // Declining is locked while a confirmation or a sign-out runs, so the two answers cannot
    // overlap.
    m_notMe->setEnabled(!confirming && !m_store.signingOut());
}
