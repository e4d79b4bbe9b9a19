#pragma once
// The desktop window's roster: one sortable, searchable table of the active team's members
// with shirt numbers, positions, account states, sessions and Team Points. A coach also
// sees the account column, "Add member" and the selected member's page in an inspector;
// everyone else sees the teammates only. The table is one painted surface over a model:
// rows are read and painted only when they come into view. At the largest text in a small
// window the table folds its figures under the names and scrolls its rows by itself, the page
// round it still; with no room for the inspector beside it even then, "Member" shows the
// inspector in the table's place and gives the table back.
#include "club/leagues/Leaderboard.h"
#include "design/BCRender.h"
#include "design/BrindleTokens.h"
#include "records/TeamMember.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <limits>
#include <optional>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class QLineEdit;
class QMenu;
class QAbstractButton;
class QSplitter;
class QStackedWidget;
class DesktopRosterTable;

namespace desktoproster {

// A shown member: a place in the members' list the rows were built from, which every row
// shares (a row copies no member), with the member's Team Points and sessions.
class Row {
public:
    Row() = default;
    Row(QList<TeamMember> members, qsizetype at, std::optional<qint64> points, std::optional<qint64> attendance)
        : points(points), attendance(attendance), m_members(std::move(members)), m_at(at) {}
    const TeamMember& member() const;
    std::optional<qint64> points;
    std::optional<qint64> attendance;
    bool operator==(const Row& other) const {
        return points == other.points && attendance == other.attendance && member() == other.member();
    }

private:
    QList<TeamMember> m_members;
    qsizetype m_at = -1;
};

// The name shown: the user's name unless blank, else the e-mail unless blank, else "Team member".
QString rowName(const TeamMember& member);
qint64 jerseyOrder(const TeamMember& member);
QString positionCode(const TeamMember& member);
// "Guest", "Claimed", "Invite sent" or "Unclaimed", the first that holds.
QString accountLabel(const TeamMember& member);

enum class SortKey { jersey, name, positions, account };
struct SortComparator {
    SortKey key = SortKey::name;
    bool ascending = true;
    bool operator==(const SortComparator&) const = default;
};
// A header click: that key first; the same key again reverses its direction.
QList<SortComparator> sortedBy(QList<SortComparator> order, SortKey key);

// The shown rows: searched by name (case ignored, marks count), joined with the
// leaderboard (the first entry of an id wins) and sorted stably.
QList<Row> rows(const QList<TeamMember>& members, const std::optional<Leaderboard>& leaderboard,
                const QString& search, const QList<SortComparator>& order);
// "12 members", or for a coach with unclaimed places "12 members · 3 not claimed yet".
QString subtitle(const QList<TeamMember>& members, bool coach);

} // namespace desktoproster

// The table's rows as cells. Only the rows in view are asked for their data.
class DesktopRosterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { jersey, name, positions, account, sessions, points };
    static constexpr int idRole = Qt::UserRole + 1;
    static constexpr int userIdRole = Qt::UserRole + 2;
    static constexpr int coachRole = Qt::UserRole + 3;
    static constexpr int ownRole = Qt::UserRole + 4;
    static constexpr int positionRole = Qt::UserRole + 5;
    static constexpr int secondaryRole = Qt::UserRole + 6;

    explicit DesktopRosterModel(QObject* parent = nullptr);
    // Replaces the rows (a reset only when the row identities change) and the columns.
    void setRows(QList<desktoproster::Row> rows, bool coach, const QString& ownUserID);
    const QList<desktoproster::Row>& rows() const { return m_rows; }
    // The column shown at `section`: the account column exists for a coach only.
    Column columnAt(int section) const;
    int sectionOf(Column column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<desktoproster::Row> m_rows;
    bool m_coach = false;
    QString m_ownUserID;
};

class DesktopRosterView : public QWidget {
    Q_OBJECT
public:
    enum class Content { loading, failed, loaded };
    struct Model {
        bool coach = false;
        Content content = Content::loading;
        QString error;
        QString subtitle;
        QList<desktoproster::Row> rows;
        QString ownUserID;
        bool inspectorShown = false;
        // The inspected member's user id, when the selection names a member of the roster.
        std::optional<QString> inspected;
        // The chosen member's id, which the table shows selected for every role.
        std::optional<QString> selection;
        bool operator==(const Model&) const = default;
    };
    struct State {
        std::optional<QString> selection;
        bool inspector = true;
        QString search;
        QList<desktoproster::SortComparator> sortOrder{desktoproster::SortComparator{}};
    };
    // The rows last built and what they were built from: a model computed again from the same
    // members, leaderboard, search and order (a show, a selection) takes them as they are.
    struct RowsMemo {
        QList<TeamMember> members;
        std::optional<Leaderboard> leaderboard;
        QString search;
        QList<desktoproster::SortComparator> order;
        QList<desktoproster::Row> rows;
        bool built = false;
        // The subtitle and the members and role it was counted for.
        QList<TeamMember> counted;
        bool countedForCoach = false;
        QString subtitle;
        bool subtitled = false;
    };
    static Model compute(const AppStore& store, const State& state, RowsMemo* memo = nullptr);

    explicit DesktopRosterView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopRosterView() override;

    Model model() const { return m_render.model(); }
    void setSearch(const QString& text);
    void sortBy(desktoproster::SortKey key);
    void select(const std::optional<QString>& memberID);
    void toggleInspector();
    void addMember();
    void retry();
    // The row menu of a member id ("Open player page" for an active member) and the
    // primary action (double click or Return) that opens the player page.
    QMenu* contextMenuFor(const QString& memberID, QWidget* parent);
    void openMember(const QString& memberID);

    DesktopRosterTable* table() const { return m_table; }
    DesktopRosterModel* tableModel() const { return m_model; }
    // The inspector, made when a coach's roster first shows it (a teammate's has none).
    QWidget* inspectorPane() const { return m_inspector; }
    QWidget* memberPage() const { return m_page; }
    QWidget* presentedSheet() const { return m_sheet; }
    int heightForWidth(int width) const override;

signals:
    void destinationRequested(const QString& name, const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(const Model& model);
    // The inspector's ideal width: 360 at the normal text size, growing with the text to 440.
    static int inspectorIdeal();
    void sizeInspector();
    void makeInspector();
    // Shows the inspector as `model` asks, where the view leaves the table its room.
    void showInspector(const Model& model);
    // Whether the view is too narrow for every column of the table beside the inspector.
    bool tooNarrowForInspector() const;
    // Whether it is too narrow even for the table's folded rows beside it (an accessibility
    // size in a small window): the inspector then stands in the table's place while asked for.
    bool crampedForInspector() const;
    static constexpr int inspectorWidest = 440;
    // The member list in use: the coach's roster, else the teammates.
    std::optional<TeamMember> findMember(const QString& memberID) const;
    void showPage(const std::optional<QString>& memberID);
    // The pages few rosters show, made when first shown.
    QWidget* loadingPage();
    QWidget* failedPage();

    AppStore& m_store;
    QProperty<std::optional<QString>> m_selection;
    QProperty<bool> m_inspectorWanted{true};
    QProperty<QString> m_search;
    QProperty<QList<desktoproster::SortComparator>> m_sortOrder{
        QList<desktoproster::SortComparator>{desktoproster::SortComparator{}}};
    BCViewTasks* m_tasks = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAbstractButton* m_add = nullptr;
    BCButton* m_inspectorButton = nullptr;
    QStackedWidget* m_content = nullptr; // the table, and the loading and failed pages once made
    QWidget* m_loadingPage = nullptr;
    BCProgressBar* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    BCEmptyState* m_failedState = nullptr;
    DesktopRosterTable* m_table = nullptr;
    DesktopRosterModel* m_model = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_inspector = nullptr;
    BCEmptyState* m_noSelection = nullptr;
    QPointer<QWidget> m_page;
    std::optional<QString> m_pageMemberID;
    QPointer<QWidget> m_sheet;
    bool m_syncingSelection = false;
    bool m_narrow = false;
    bool m_inPlace = false; // cramped, the inspector stands in the table's place
    std::optional<BC::DynamicTypeSize> m_inspectorSizedAt; // where its column was last sized
    RowsMemo m_rowsMemo;
    BCRender<Model> m_render;
};
