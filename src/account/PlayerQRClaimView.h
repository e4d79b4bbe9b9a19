#pragma once
// A player QR invitation: whose profile it opens, and joining as that player at once (an
// account is made without an e-mail; the e-mail follows later). All state is the store's;
// the view only re-checks whether somebody counts as signed in.
#include "account/AccountPage.h"
#include "records/PlayerQR.h"

#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;
class PlayerConfirmationCard;
class RecoveryView;

class PlayerQRClaimView : public AccountPage {
    Q_OBJECT
public:
    explicit PlayerQRClaimView(AppStore& store, QWidget* parent = nullptr);

    BCButton* closeButton() const { return m_close; }
    BCEmptyState* placeholder() const;
    BCProgressBar* progress() const;
    PlayerConfirmationCard* card() const;
    RecoveryView* errorBox() const;
    bool countsAsSignedIn() const { return m_signedIn; }

    // "Close": drops the invitation (not a pending claim in the stored session).
    void closeInvitation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Mode { nothing, signedIn, loading, card, unavailable };
    void refresh();
    void recheck();

    AppStore& m_store;
    BCButton* m_close;
    AccountSlot* m_main;
    AccountSlot* m_error;
    bool m_signedIn = false;
    Mode m_mode = Mode::nothing;
    std::optional<PlayerQRLanding> m_shownLanding;
    std::optional<QString> m_shownError;
};
