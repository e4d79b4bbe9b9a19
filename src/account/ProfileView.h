#pragma once
// The signed-in person's own page: who they are, their membership in the active team,
// their referee licences and duties, appearance and language, the account's links and
// signing out. Everything shown is the store's; the page keeps a few view states.
#include "account/AccountPage.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCTextLabel;
class DisclosureButton;
class LanguagePicker;
class QCheckBox;

namespace ProfileText {
// "_" to a blank, then each word capitalised: "COACH" reads "Coach".
QString readable(const QString& code);
// The position's name; a code outside the table reads like a role.
QString position(const QString& code);
// Whether the dark-mode switch is on for a stored appearance and the system's scheme.
bool darkModeOn(const QString& preferredAppearance, bool systemIsDark);
} // namespace ProfileText

class ProfileView : public AccountPage {
    Q_OBJECT
public:
    // Pages the profile opens in its navigation stack.
    enum class Link { playerPage, devices, deleteAccount };
    using Open = std::function<void(Link link, QString identifier)>;

    ProfileView(AppStore& store, Open open, QWidget* parent = nullptr);

    static QString displayName(const AppStore& store);
    static bool emailPromptCondition(const AppStore& store);
    // The calendar feed address may be handed on only over https (plain http only on this machine).
    static bool calendarAddressAllowed(const QUrl& address);

    void setOpenURL(std::function<void(QUrl)> open) { m_openURL = std::move(open); }
    QCoro::Task<void> subscribeToCalendar();
    QCoro::Task<void> signOut();

    QWidget* header() const { return m_header; }
    BCTextLabel* nameLabel() const { return m_name; }
    BCTextLabel* emailLabel() const { return m_email; }
    QWidget* teamBlock() const { return m_team->widget(); }
    BCTextLabel* roleValue() const { return m_role; }
    BCTextLabel* positionValue() const { return m_position; }
    BCTextLabel* membershipValue() const { return m_membership; }
    DisclosureButton* playerPageButton() const { return m_playerPage; }
    QCheckBox* darkModeToggle() const { return m_darkMode; }
    LanguagePicker* languagePicker() const { return m_language; }
    BCButton* emailPromptButton() const { return m_emailPrompt; }
    DisclosureButton* row(const QString& identifier) const;
    DisclosureButton* devicesRow() const { return m_devicesRow; }
    BCTextLabel* calendarError() const { return m_calendarError; }
    BCButton* signOutButton() const { return m_signOut; }
    BCTextLabel* signOutError() const { return m_signOutError; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildTeamBlock();
    QUrl legalURL(const QString& page) const;

    AppStore& m_store;
    Open m_open;
    std::function<void(QUrl)> m_openURL;
    bool m_subscribingToCalendar = false;
    std::optional<QString> m_calendarErrorText;
    std::optional<QString> m_signOutErrorText;
    QWidget* m_header;
    QWidget* m_avatarHolder;
    BCTextLabel* m_name;
    BCTextLabel* m_email;
    AccountSlot* m_team;
    QString m_teamKey;
    BCTextLabel* m_role = nullptr;
    BCTextLabel* m_position = nullptr;
    BCTextLabel* m_membership = nullptr;
    QWidget* m_playerPageCard;
    DisclosureButton* m_playerPage;
    QCheckBox* m_darkMode;
    LanguagePicker* m_language;
    BCButton* m_emailPrompt;
    DisclosureButton* m_devicesRow = nullptr;
    DisclosureButton* m_calendarRow = nullptr;
    BCTextLabel* m_calendarError;
    BCButton* m_signOut;
    BCTextLabel* m_signOutError;
    bool m_loadedOnce = false;
};
