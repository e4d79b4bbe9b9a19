#pragma once
// The team generator page of a training's inspector: a coach takes the members who answered
// Going, leaves out whoever should not be grouped, chooses pairs, trios or quartets and asks
// the server for balanced groups. The page keeps its working lineup in step with the store:
// when the Going members, the event's version or the team scope change, it prunes its copy
// at once and reloads the players.
#include "planner/data/TrainingGroupsDraft.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class CancellationToken;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TrainingGroupsInspector : public QWidget {
    Q_OBJECT
public:
    struct RefreshKey {
        QUuid scope;
        std::optional<QUuid> eventVersion;
        std::optional<QSet<QString>> goingIDs;
        bool operator==(const RefreshKey&) const = default;
    };

    TrainingGroupsInspector(AppStore& app, QString eventID, QWidget* parent = nullptr);

    RefreshKey refreshKey() const;
    bool groupsAvailable() const;
    bool showsGenerator() const;
    std::optional<QString> lineupError() const;
    bool lineupIsReady() const;
    bool isGenerating() const;
    bool canGenerate() const;
    const TrainingGroupsDraft& draft() const { return m_draft; }
    bool refreshing() const { return m_refreshing; }

    void setGroupSize(qint64 size);
    void setSelected(const QString& id, bool selected);
    void toggleSelectAll();
    // The generate button's and the generation retry's action.
    void requestGroups();
    // The lineup's retry; also run when the page first shows.
    void reloadLineup();

private:
    static QCoro::Task<void> runReload(QPointer<TrainingGroupsInspector> self);
    static QCoro::Task<void> firstLoad(QPointer<TrainingGroupsInspector> self);
    static QCoro::Task<void> refreshLineup(QPointer<TrainingGroupsInspector> self);
    static QCoro::Task<void> runGenerate(QPointer<TrainingGroupsInspector> self, TrainingGroupsDraft::Generation generation);
    void applyLoadedPlayers();
    void pruneToKey(const RefreshKey& key);
    void storeChanged();
    bool loadingPlayers() const;
    void scheduleRender();
    void render();

    AppStore& m_app;
    const QString m_eventID;
    TrainingGroupsDraft m_draft;
    bool m_refreshing = false;
    bool m_refreshNeeded = false;
    RefreshKey m_seenKey;
    bool m_seenLoading = false;
    bool m_started = false;
    bool m_renderQueued = false;
    BCViewTasks* m_tasks = nullptr;
    QLabel* m_unavailable = nullptr;
    QWidget* m_generator = nullptr;
    QWidget* m_dynamic = nullptr;
};
