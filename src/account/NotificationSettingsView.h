#pragma once
// "Notifications": whether this computer may show the application's notifications (asked
// for when undecided), and one switch per kind of notification the server sends to the
// account, each saved at once. The switches belong to the account, the permission to the
// device.
#include "account/AccountPage.h"
#include "api/Notifications.h"
#include "platform/NotificationPermission.h"

#include <QHash>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class QCheckBox;
class RecoveryView;

class NotificationSettingsView : public AccountPage {
    Q_OBJECT
public:
    explicit NotificationSettingsView(AppStore& store, QWidget* parent = nullptr);

    // What "Open Settings" does: the desktop's notification settings when a settings program
    // is installed, else nothing, and the card then offers no button (a test gives its own).
    void setOpenSettings(std::function<void()> open);
    bool canOpenSettings() const { return bool(m_openSettings); }

    QWidget* permissionCard() const { return m_permissionCard; }
    BCTextLabel* permissionTitle() const { return m_permissionTitle; }
    BCTextLabel* permissionMessage() const { return m_permissionMessage; }
    BCButton* permissionButton() const { return m_permissionButton; }
    RecoveryView* errorBox() const;
    QWidget* settingsSection() const { return m_section; }
    BCTextLabel* footnote() const { return m_footnote; }
    BCProgressBar* progress() const { return m_progress; }
    QCheckBox* toggle(NotificationKind kind) const { return m_toggles.value(kind); }
    QList<NotificationKind> shownKinds() const { return m_shownKinds; }
    // The divider above a row (none for the first).
    QWidget* dividerAbove(NotificationKind kind) const { return m_dividers.value(kind); }

    QCoro::Task<void> turnOn();

private:
    void refresh();
    void rebuildToggles();

    AppStore& m_store;
    std::function<void()> m_openSettings;
    QWidget* m_permissionCard;
    BCTextLabel* m_permissionTitle;
    BCTextLabel* m_permissionMessage;
    BCButton* m_permissionButton;
    std::optional<NotificationAuthorization> m_shownAuthorization;
    AccountSlot* m_error;
    std::optional<QString> m_shownError;
    QWidget* m_section;
    QWidget* m_list;
    BCTextLabel* m_footnote;
    BCProgressBar* m_progress;
    QList<NotificationKind> m_shownKinds;
    QHash<NotificationKind, QCheckBox*> m_toggles;
    QHash<NotificationKind, QWidget*> m_dividers;
    BCViewTasks* m_tasks;
};
