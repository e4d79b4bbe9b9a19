#pragma once
// The full-window screens shown after a deletion: the account is gone, or the account's
// last team is gone (which also offers to delete the now empty club).
#include "api/contracts/DeletedLastTeam.h"
#include "design/BCSurface.h"

#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QPointer>
#include <optional>

class AppStore;
class BCBanner;
class BCButton;

class QVBoxLayout;

class AccountDeletedView : public BCCanvas {
    Q_OBJECT
public:
    explicit AccountDeletedView(AppStore& store, QWidget* parent = nullptr);
    BCButton* doneButton() const { return m_done; }

private:
    BCButton* m_done;
};

class TeamDeletedView : public BCCanvas {
    Q_OBJECT
public:
    TeamDeletedView(AppStore& store, DeletedLastTeam deleted, QWidget* parent = nullptr);

    // Sends the club's deletion; on success the store forgets the deleted team and reloads
    // the account.
    QCoro::Task<void> closeClub();

    BCButton* startButton() const { return m_start; }
    BCButton* deleteButton() const { return m_delete; }
    QMessageBox* confirmation() const { return m_confirmation; }
    bool closing() const { return m_closing; }
    std::optional<QString> error() const { return m_error; }

private:
    QString clubText() const;
    void askToDeleteClub();
    void setState(bool closing, std::optional<QString> error);

    AppStore& m_store;
    DeletedLastTeam m_deleted;
    bool m_closing = false;
    std::optional<QString> m_error;
    QVBoxLayout* m_actions;
    QPointer<BCBanner> m_banner;
    BCButton* m_start;
    BCButton* m_delete;
    QPointer<QMessageBox> m_confirmation;
};
