/*
 * Renders the store's invitation state into two slots, one for the main content and one for an
 * error. Each followed store signal leads to recheck(), which refreshes at once and again when the
 * sign-in check answers. refresh() reduces the state to a Mode and replaces a slot's widget only
 * when its content has changed. The view never joins a team itself: the card and the error box
 * call back into the store, whose signals then bring the result here.
 */
#include "account/PlayerQRClaimView.h"

#include "account/AccountWatch.h"
#include "account/PlayerConfirmationCard.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"

#include <QPointer>

// The slots must exist before recheck(), because its first refresh() fills them.
PlayerQRClaimView::PlayerQRClaimView(AppStore& store, QWidget* parent)
    : AccountPage(tr("Player invitation"), parent), m_store(store) {
    m_close = new BCButton(tr("Close"), {}, BCButton::Variant::ghost, BCButton::Size::medium);
    m_close->setAction([this] { closeInvitation(); });
    setCancellationButton(m_close);
    m_main = new AccountSlot;
    m_error = new AccountSlot;
    content()->addWidget(m_main);
    content()->addWidget(m_error);
    AccountWatch::follow(this, store,
                         {&AppStore::qrTokenChanged, &AppStore::qrLandingChanged, &AppStore::qrLoadingChanged,
                          &AppStore::qrClaimingChanged, &AppStore::qrErrorChanged, &AppStore::phaseChanged,
                          &AppStore::authenticatingChanged, &AppStore::bootstrapChanged},
                         [this] { recheck(); });
    recheck();
}

// The main slot holds one widget at a time, so at most one of placeholder(), progress() and card()
// is non-null. The signed-in and unavailable modes both show a BCEmptyState and are not told apart
// by placeholder().
BCEmptyState* PlayerQRClaimView::placeholder() const { return qobject_cast<BCEmptyState*>(m_main->widget()); }
BCProgressBar* PlayerQRClaimView::progress() const { return qobject_cast<BCProgressBar*>(m_main->widget()); }
PlayerConfirmationCard* PlayerQRClaimView::card() const { return qobject_cast<PlayerConfirmationCard*>(m_main->widget()); }
RecoveryView* PlayerQRClaimView::errorBox() const { return qobject_cast<RecoveryView*>(m_error->widget()); }

void PlayerQRClaimView::showEvent(QShowEvent* event) {
    AccountPage::showEvent(event);
    AccountWatch::adoptSheet(this, m_store.qrClaiming());
}

// Refused while a claim runs, matching the disabled button. Token, landing and error are cleared
// separately because any of them may be present without the others, for example a token whose
// landing has not loaded.
void PlayerQRClaimView::closeInvitation() {
    if (m_store.qrClaiming())
        return;
    if (m_store.qrToken())
        m_store.setQrToken(std::nullopt);
    if (m_store.qrLanding())
        m_store.setQrLanding(std::nullopt);
    if (m_store.qrError())
        m_store.setQrError(std::nullopt);
}

// The first refresh() uses the last known m_signedIn, so store changes show without waiting for
// the check. The second corrects the mode once the answer is there.
void PlayerQRClaimView::recheck() {
    AppStore* store = &m_store;
    refresh();
    AccountWatch::check(this, [store] { return store->isSignedInForPlayerQR(); }, [this](bool signedIn) {
        m_signedIn = signedIn;
        refresh();
    });
}

void PlayerQRClaimView::refresh() {
    const auto landing = m_store.qrLanding();
    const bool claiming = m_store.qrClaiming();
    // The order of the tests sets the priority: signed in hides everything else, and loading hides
    // a landing that is still held. A landing with status "EXPIRED" while nothing loads gives
    // unavailable.
    Mode mode = Mode::nothing;
    if (m_signedIn)
        mode = Mode::signedIn;
    else if (m_store.qrLoading())
        mode = Mode::loading;
    else if (landing)
        mode = landing->status == u"VALID" ? Mode::card : Mode::unavailable;
    // A guest's link signs its opener in as a guest: no player invitation.
    setTitle(landing && landing->isGuest.value_or(false) ? tr("Guest invitation") : tr("Player invitation"));
    // Rebuilding only on a difference keeps the card alive during its own claim. When claiming
    // turns true, mode and landing are unchanged, so the same card stays and merely gets
    // setConfirming(true) below.
    if (mode != m_mode || landing != m_shownLanding) {
        m_mode = mode;
        m_shownLanding = landing;
        QPointer<AppStore> guard(&m_store);
        switch (mode) {
        case Mode::nothing:
            m_main->set(nullptr);
            break;
        case Mode::signedIn:
            m_main->set(new BCEmptyState(
                tr("Already signed in"),
                tr("Your current account stays signed in. Close this invitation and sign out first to join as this player."),
                QStringLiteral("person.crop.circle")));
            break;
        case Mode::loading:
            m_main->set(new BCProgressBar(tr("Loading player invitation…"), std::nullopt));
            break;
        case Mode::card: {
            auto* shown = new PlayerConfirmationCard(landing->playerName, landing->teamName, landing->organizationName,
                                                     {}, claiming, [guard]() -> QCoro::Task<void> {
                                                         if (guard)
                                                             co_await guard->claimPlayerQR();
                                                     });
            shown->setForGuest(landing->isGuest.value_or(false));
            m_main->set(shown);
            break;
        }
        case Mode::unavailable:
            // Only "EXPIRED" has its own text; every other status except "VALID" gets the
            // used-or-revoked one.
            m_main->set(new BCEmptyState(tr("Invitation unavailable"),
                                         landing->status == u"EXPIRED"
                                             ? tr("This invitation expired. Ask your coach for a fresh one.")
                                             : tr("This invitation has been used or revoked. Ask your coach for a fresh one."),
                                         QStringLiteral("qrcode")));
            break;
        }
    }
    if (PlayerConfirmationCard* shown = card())
        shown->setConfirming(claiming);

    // Somebody already signed in cannot act on a join error, so it is hidden, not cleared: the
    // store keeps it.
    const std::optional<QString> error = m_signedIn ? std::nullopt : m_store.qrError();
    if (error != m_shownError) {
        m_shownError = error;
        QPointer<AppStore> guard(&m_store);
        // The retry reads the store when it runs, not when the box is built. A valid landing means
        // the claim is repeated. Without one, a token "abc" is turned back into a link ending in
        // player-qr/abc and the invitation is loaded again. With neither, nothing happens.
        m_error->set(error ? new RecoveryView(tr("Couldn’t join the team"), *error, [guard]() -> QCoro::Task<void> {
            if (!guard)
                co_return;
            const auto held = guard->qrLanding();
            if (held && held->status == u"VALID") {
                co_await guard->claimPlayerQR();
            } else if (const auto token = guard->qrToken()) {
                const QUrl link = AccountWatch::appendingPath(guard->api().webURL(), QStringLiteral("player-qr/") + *token);
                co_await guard->openPlayerQR(link);
            }
        })
                           : nullptr);
    }
    m_close->setEnabled(!claiming);
    AccountWatch::adoptSheet(this, claiming);
}
