#pragma once
// The scouts kept on this device for one event, opened for scouting while the account
// cannot be loaded from the server, under a fresh offline grant of that event. The
// access is checked again at every opening.
#include "scouting/library/MatchScoutDraft.h"
#include "scouting/lists/ui/ScoutListParts.h"
#include "video/LocalVideoGrant.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class BCTextLabel;
class QStackedWidget;
class QVBoxLayout;

class OfflineMatchScoutsView : public QWidget {
    Q_OBJECT
public:
    OfflineMatchScoutsView(AppStore& store, LocalVideoGrant grant, std::function<void()> onClose = {},
                           ScoutListParts parts = ScoutListParts::shared(), QWidget* parent = nullptr);

    QCoro::Task<void> loadDrafts();
    QCoro::Task<void> open(MatchScoutDraft draft);
    void close();
    // Leaves the scouting screen (its back action).
    void closeScouting();

    const QList<MatchScoutDraft>& drafts() const { return m_drafts; }
    const std::shared_ptr<QObject>& opened() const { return m_opened; }
    const std::optional<QString>& failure() const { return m_failure; }

signals:
    void draftsLoaded();
    // No onClose was given: whoever shows the screen takes it away.
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void setOpened(std::shared_ptr<QObject> workspace);

    AppStore& m_store;
    LocalVideoGrant m_grant;
    std::function<void()> m_onClose;
    ScoutListParts m_parts;
    QList<MatchScoutDraft> m_drafts;
    std::shared_ptr<QObject> m_opened;
    std::optional<QString> m_failure;
    bool m_started = false;

    QStackedWidget* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_rows = nullptr;
    BCTextLabel* m_failureLine = nullptr;
    QWidget* m_scoutingPage = nullptr;
};
