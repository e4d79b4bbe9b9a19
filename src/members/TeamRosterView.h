#pragma once
// The coach's roster of the active team: search, membership filter, one row per member
// (opening the member page) in a lazily drawn list, and "Add player".
#include "design/BCRender.h"
#include "records/TeamMember.h"

#include <QHash>
#include <QProperty>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;
class BCTextField;
class BCViewTasks;
class QComboBox;
class QListView;
class QVBoxLayout;
class RecoveryView;
class SurfaceSection;

class TeamRosterView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString id;
        QString userId;
        QString name;
        std::optional<QUrl> imageURL;
        QStringList positions;
        QString detail;
        bool isCurrentUser = false;
        bool operator==(const Row&) const = default;
    };
    struct Model {
        bool coach = false;
        bool canAdd = false;
        std::optional<QString> error;
        bool progress = false;
        bool noMembers = false;
        bool section = false;
        bool noMatches = false;
        QList<Row> rows;
        bool operator==(const Model&) const = default;
    };
    // The rows last built and what they were built from: a model computed again from the same
    // members, filter, search, covers and signed-in user (the show, the queued first step) takes
    // them as they are.
    struct RowsMemo {
        QList<TeamMember> members;
        QHash<QString, QUrl> covers;
        QString filter;
        QString query;
        std::optional<QString> ownUserID;
        QList<Row> rows;
        bool built = false;
    };
    static Model compute(const AppStore& store, const QString& filter, const QString& query, RowsMemo* memo = nullptr);

    explicit TeamRosterView(AppStore& store, QWidget* parent = nullptr);
    ~TeamRosterView() override;

    void setQuery(const QString& query) { m_query = query; }
    void setFilter(const QString& filter) { m_filter = filter; }
    QWidget* presentedSheet() const { return m_sheet; }
    // The lazily drawn list of the shown rows.
    QListView* list() const { return m_listView; }
    const QList<Row>& shownRows() const { return m_shownRows; }

signals:
    // A row was chosen: the member page of this user id.
    void memberRequested(const QString& userID);

private:
    void apply(const Model& model);
    void fitList();
    void openAddPlayer();

    AppStore& m_store;
    QProperty<QString> m_filter{QStringLiteral("ALL")};
    QProperty<QString> m_query;
    BCViewTasks* m_tasks;
    BCButton* m_add = nullptr;
    BCTextField* m_search = nullptr;
    QWidget* m_recoverySlot = nullptr;
    RecoveryView* m_recovery = nullptr;
    std::optional<QString> m_shownError;
    QWidget* m_progressSlot = nullptr;
    BCProgressBar* m_progress = nullptr;
    QWidget* m_noMembersSlot = nullptr;
    BCEmptyState* m_noMembers = nullptr;
    SurfaceSection* m_section = nullptr;
    QComboBox* m_picker = nullptr;
    QWidget* m_noMatchesSlot = nullptr;
    BCEmptyState* m_noMatches = nullptr;
    QWidget* m_list = nullptr;
    QListView* m_listView = nullptr;
    QList<Row> m_shownRows;
    QWidget* m_sheet = nullptr;
    RowsMemo m_rowsMemo;
    BCRender<Model> m_render;
};
