#pragma once
// "Is this you?": a coach already added a player profile that waits for this person. The
// person confirms it (and takes over its team history) or answers "Not me", which signs out
// and leaves the profile free. All state is the store's.
#include "account/AccountPage.h"
#include "api/AccountRecords.h"

#include <optional>

class AppStore;
class BCButton;
class BCTextLabel;
class PlayerConfirmationCard;
class RecoveryView;

class MemberTakeoverView : public AccountPage {
    Q_OBJECT
public:
    explicit MemberTakeoverView(AppStore& store, QWidget* parent = nullptr);

    BCTextLabel* headline() const { return m_headline; }
    PlayerConfirmationCard* card() const;
    RecoveryView* errorBox() const;
    BCButton* notMeButton() const { return m_notMe; }

private:
    void refresh();

    AppStore& m_store;
    BCTextLabel* m_headline;
    AccountSlot* m_card;
    AccountSlot* m_error;
    BCButton* m_notMe;
    std::optional<MemberTakeover> m_shownTakeover;
    std::optional<QString> m_shownError;
};
