#pragma once
// The signed-in sessions of the account, with revoking for every other active session.
// All data and both requests belong to the store; the screen keeps only the session the
// confirmation alert is about.
#include "api/AccountRecords.h"
#include "design/RecoveryView.h"

#include <QMessageBox>

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;
class ScreenContent;

namespace DeviceText {
// "Active_Pending" style codes made readable: "_" → space, each word capitalised.
QString readableStatus(const QString& status);
// A past moment relative to now, named where a name exists ("yesterday", "3 hours ago").
QString relative(const QDateTime& date, const QDateTime& now);
} // namespace DeviceText

class DeviceRow : public QWidget {
    Q_OBJECT
public:
    DeviceRow(const DeviceSession& session, bool isCurrent, const QDateTime& now, QWidget* parent = nullptr);

    static QString symbolName(const DeviceSession& session, bool isCurrent = false);
    BCTextLabel* nameLabel() const { return m_name; }
    BCTextLabel* lastActiveLabel() const { return m_lastActive; }
    BCTextLabel* statusLabel() const { return m_status; }
    QWidget* badge() const { return m_badge; }

private:
    BCTextLabel* m_name;
    BCTextLabel* m_lastActive;
    BCTextLabel* m_status = nullptr;
    QWidget* m_badge = nullptr;
};

class DevicesView : public QWidget {
    Q_OBJECT
public:
    explicit DevicesView(AppStore& store, QWidget* parent = nullptr);
    ~DevicesView() override;

    QString title() const;
    // The clock of the "Last active" texts (tests give a fixed one).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); refresh(); }

    BCProgressBar* progress() const { return m_progress; }
    RecoveryView* recovery() const { return m_recovery; }
    BCTextLabel* emptyText() const { return m_empty; }
    BCTextLabel* footnote() const { return m_footnote; }
    QList<QWidget*> cards() const;
    DeviceRow* row(const QString& sessionID) const;
    BCButton* revokeButton(const QString& sessionID) const;
    QMessageBox* alert() const { return m_alert; }
    std::optional<DeviceSession> selected() const { return m_selected; }

    void confirmRevoke(const DeviceSession& session);
    void refresh();

private:
    void scheduleRefresh();

    AppStore& m_store;
    std::function<QDateTime()> m_now;
    ScreenContent* m_content;
    BCProgressBar* m_progress;
    QWidget* m_recoverySlot;
    QVBoxLayout* m_recoveryLayout;
    QPointer<RecoveryView> m_recovery;
    std::optional<QString> m_recoveryMessage;
    QWidget* m_list;
    QVBoxLayout* m_cards;
    BCTextLabel* m_empty;
    BCTextLabel* m_footnote;
    QHash<QString, QWidget*> m_cardByID;
    std::optional<DeviceSession> m_selected;
    QPointer<QMessageBox> m_alert;
    BCViewTasks* m_tasks;
    bool m_scheduled = false;
};
