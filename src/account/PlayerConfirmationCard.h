#pragma once
// The card with which a person confirms that a player profile a coach created is theirs.
// It only shows the profile and reports the confirmation; what confirming does is the
// caller's. Server names are shown verbatim, plain text.
#include "design/BCSurface.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <optional>

class BCButton;
class BCTextLabel;
class QVBoxLayout;

class PlayerConfirmationCard : public BCSurface {
    Q_OBJECT
public:
    using Confirm = std::function<QCoro::Task<void>()>;

    PlayerConfirmationCard(std::optional<QString> playerName, std::optional<QString> teamName,
                           std::optional<QString> organizationName, QStringList otherTeamNames, bool confirming,
                           Confirm confirm, QWidget* parent = nullptr);

    void setConfirming(bool confirming);
    // The card of a guest's sign-in link: its opener joins as a guest and takes over no player
    // profile.
    void setForGuest(bool guest);
    BCTextLabel* messageLabel() const { return m_message; }
    bool isConfirming() const { return m_confirming; }

    BCTextLabel* titleLabel() const { return m_title; }
    BCTextLabel* teamLabel() const { return m_team; }
    BCTextLabel* organizationLabel() const { return m_organization; }
    QList<BCTextLabel*> otherTeamLabels() const { return m_others; }
    BCButton* confirmButton() const { return m_button; }

private:
    void press();

    Confirm m_confirm;
    bool m_confirming = false;
    BCTextLabel* m_title;
    BCTextLabel* m_team;
    BCTextLabel* m_message;
    BCTextLabel* m_organization = nullptr;
    QList<BCTextLabel*> m_others;
    BCButton* m_button;
};
