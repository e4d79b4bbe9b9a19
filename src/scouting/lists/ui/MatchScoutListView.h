#pragma once
// The scouts of one match and the way into scouting: the coach's private scouts on this
// device, the scouts saved for the team, the team's Rally Check setting and the match's
// video reviews. Scouts are created (by hand or from an AI draft file), opened, deleted,
// retried and restored from saved versions here. All state lives in the view; drafts,
// synchronisation and the server belong to the account's scout library.
#include "base/async/Cancellation.h"
#include "design/BCLink.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/library/MatchScoutOverview.h"
#include "scouting/lists/ui/ScoutListParts.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QUrl>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCTextLabel;
class BCViewTasks;
class MatchScoutLibrary;
class QDialog;
class QMenu;
class QTimer;
class QVBoxLayout;

class MatchScoutListView : public QWidget {
    Q_OBJECT
public:
    // An AI draft that was read and waits in the new-scout sheet.
    struct VideoRead {
        QUuid id;
        MatchScoutDocument document;
    };

    MatchScoutListView(AppStore& store, QString eventID, ScoutListParts parts = ScoutListParts::shared(),
                       QWidget* parent = nullptr);
    ~MatchScoutListView() override;

    const QString& eventID() const { return m_eventID; }
    static QString statusText(const MatchScoutDraft& draft);

    // The screen's operations.
    QCoro::Task<void> load();
    void open(const MatchScoutDraft& draft);
    QCoro::Task<void> deleteDraft(MatchScoutDraft draft);
    QCoro::Task<void> deleteTeamScout(PlayerMatch::Scout scout);
    QCoro::Task<void> finishDeletion(QCoro::Task<void> deletion);
    QCoro::Task<void> edit(PlayerMatch::Scout scout);
    QCoro::Task<void> retrySynchronization(MatchScoutDraft draft);
    // The file chooser's result: a path, or none when the choice failed or was cancelled.
    QCoro::Task<void> importVideoRead(std::optional<QString> path);

    // Context menus of the rows, with named actions.
    QMenu* contextMenuFor(const MatchScoutDraft& draft);
    QMenu* contextMenuFor(const PlayerMatch::Scout& scout);

    const std::optional<MatchScoutOverview>& overview() const { return m_overview; }
    const std::optional<QString>& failure() const { return m_failure; }
    bool isBusy() const { return m_busy; }
    // The sheet, confirmation or file chooser on screen, if any.
    QDialog* currentDialog() const { return m_dialog; }
    // Where "now" comes from for the rows' relative dates.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Words the private rows' ages again while the list stays on screen.
    QTimer* ageTimer() const { return m_ageTimer; }
    // How "Show File" opens the folder of a file set aside (tests).
    void setOpenURL(std::function<void(const QUrl&)> open) { m_openURL = std::move(open); }

signals:
    // The overview was replaced (tests wait for it).
    void overviewChanged();

private:
    void build();
    void render();
    // A send of this computer ended: the drafts as they are stored now.
    void showSent(MatchScoutLibrary& library);
    void renderHeader();
    void setFailure(std::optional<QString> failure);
    void present(QDialog* dialog, std::function<void()> closed);
    void showNewScout(std::optional<MatchScoutDocument> videoRead);
    void showVersions(const MatchScoutDraft& draft);
    void confirmDelete(const MatchScoutDraft& draft);
    void confirmDeleteTeamScout(const PlayerMatch::Scout& scout);
    QStringList setAsidePaths() const;
    void showSetAside();
    void confirmDeleteSetAside();
    void chooseVideoReadFile();
    void openLater(const MatchScoutDraft& draft);
    void watchLibrary();
    void spawn(QCoro::Task<void> task);
    QCoro::Task<void> appear(CancellationToken token);
    QCoro::Task<void> follow(CancellationToken token);
    QString accountID() const;

    AppStore& m_store;
    QString m_eventID;
    ScoutListParts m_parts;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
    QTimer* m_ageTimer = nullptr;
    std::function<void(const QUrl&)> m_openURL = [this](const QUrl& url) { BCLink::open(this, url); };

    std::optional<MatchScoutOverview> m_overview;
    std::optional<QString> m_failure;
    std::optional<MatchScoutDraft> m_created;
    std::optional<MatchScoutDraft> m_chosenVersion;
    std::optional<VideoRead> m_videoRead;
    bool m_busy = false;
    quint64 m_loadGeneration = 0;
    quint64 m_importGeneration = 0;
    QSet<QUuid> m_lastSyncing;
    QMetaObject::Connection m_libraryConnection;

    QPointer<QDialog> m_dialog;
    QWidget* m_header = nullptr;
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_failureLine = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_privateSlot = nullptr;
    QWidget* m_teamSlot = nullptr;
    QWidget* m_checking = nullptr;
    BCTextLabel* m_teamError = nullptr;
    BCTextLabel* m_unreadable = nullptr;
    QWidget* m_setAsideActions = nullptr;
    BCButton* m_showSetAside = nullptr;
    BCButton* m_deleteSetAside = nullptr;
    QWidget* m_reviewsSlot = nullptr;
    QList<BCButton*> m_editButtons;
    BCViewTasks* m_viewTasks = nullptr;
};
