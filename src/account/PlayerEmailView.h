#pragma once
// Adding and confirming a sign-in e-mail for an account that joined by QR code, so the
// player can sign in on another device. Optional: "Later" puts it off.
#include "account/AccountPage.h"

#include <QCoro/QCoroTask>
#include <optional>

class AppStore;
class BCButton;
class BCProgressBar;
class BCTextLabel;
class QLineEdit;

class PlayerEmailView : public AccountPage {
    Q_OBJECT
public:
    explicit PlayerEmailView(AppStore& store, QWidget* parent = nullptr);

    // The name in the heading: "player" without an account, else name, e-mail or "Team member".
    static QString displayName(const AppStore& store);

    QCoro::Task<void> sendCode();
    QCoro::Task<void> confirm();
    void changeEmail();
    void later();

    BCButton* laterButton() const { return m_later; }
    BCTextLabel* heading() const { return m_heading; }
    QLineEdit* emailField() const { return m_emailField; }
    QLineEdit* codeField() const { return m_codeField; }
    BCTextLabel* codeText() const { return m_codeText; }
    BCButton* sendButton() const { return m_send; }
    BCButton* confirmButton() const { return m_confirm; }
    BCButton* changeEmailButton() const { return m_change; }
    BCProgressBar* progress() const { return m_progress; }
    BCTextLabel* errorText() const { return m_error; }
    std::optional<QString> confirmingEmail() const { return m_confirmingEmail; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AppStore& m_store;
    std::optional<QString> m_confirmingEmail;
    bool m_writing = false;
    std::optional<QString> m_errorText;
    BCButton* m_later;
    BCTextLabel* m_heading;
    QLineEdit* m_emailField;
    BCTextLabel* m_codeText;
    QLineEdit* m_codeField;
    BCButton* m_send;
    BCButton* m_confirm;
    BCButton* m_change;
    BCProgressBar* m_progress;
    BCTextLabel* m_error;
};
