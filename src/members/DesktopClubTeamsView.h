#pragma once
// The desktop window's club teams: the club's teams with their coaches and member counts,
// creating a team and adding a coach (for those who may edit the club), and the club's
// administrators in an inspector beside the table.
#include "api/contracts/ClubOrganization.h"
#include "design/BCRender.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCDesktopTable;
class BCEmptyState;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class QMenu;
class QMessageBox;
class QAbstractButton;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace desktopclub {

// The name when it is not blank (shown untrimmed), else "Unnamed".
QString displayName(const std::optional<QString>& name);
// "1 team" / "N teams", or the club's name while none is loaded; " · View only" without edit rights.
QString subtitle(const std::optional<Club>& club, const QString& clubName);

enum class SortKey { name, coach, members };
struct SortComparator {
    SortKey key = SortKey::name;
    bool ascending = true;
    bool operator==(const SortComparator&) const = default;
};
QList<Club::TeamRow> sortedTeams(const QList<Club::TeamRow>& teams, const QList<SortComparator>& order);

} // namespace desktopclub

// The administrators of the club, in the teams screen's inspector.
class DesktopClubAdministrators : public QWidget {
    Q_OBJECT
public:
    struct Model {
        QList<Club::Person> administrators;
        bool editable = false;
        bool lastAdministrator = false;
        QList<Club::Member> candidates;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const std::optional<Club>& club);

    DesktopClubAdministrators(AppStore& store, std::function<void(const Club::Person&)> remove,
                              std::function<void(std::function<QCoro::Task<void>()>)> run, QWidget* parent = nullptr);
    QToolButton* makeAdministratorButton() const { return m_make; }

private:
    void apply(const Model& model);

    AppStore& m_store;
    std::function<void(const Club::Person&)> m_remove;
    std::function<void(std::function<QCoro::Task<void>()>)> m_run;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_makeSection = nullptr;
    QToolButton* m_make = nullptr;
    BCRender<Model> m_render;
};

class DesktopClubTeamsView : public QWidget {
    Q_OBJECT
public:
    enum class Content { loading, failed, loaded };
    struct Model {
        Content content = Content::loading;
        QString error;
        QString subtitle;
        bool canEdit = false;
        QList<Club::TeamRow> rows;
        bool empty = false;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QList<desktopclub::SortComparator>& order);

    explicit DesktopClubTeamsView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopClubTeamsView() override;

    Model model() const { return m_render.model(); }
    void sortBy(desktopclub::SortKey key);
    void toggleInspector();
    // "New team": opens the name dialog with an empty field.
    void newTeam();
    // Why the New team sheet cannot create a team with this name yet, or nothing.
    static std::optional<QString> newTeamRefusal(const QString& typed);
    void createTeam(const QString& name);
    void confirmRemoval(const Club::Person& person);
    // The row menu of a team: "Add coach" with the team's candidates; empty without edit rights.
    QMenu* contextMenuFor(const QString& teamID, QWidget* parent);
    void retry();

    QTableWidget* table() const { return m_table; }
    QWidget* inspectorPane() const { return m_inspector; }
    DesktopClubAdministrators* administrators() const { return m_administrators; }
    QPointer<QWidget> presented() const { return m_presented; }
    std::optional<QString> actionError() const { return m_actionError; }

    // Whether the administrators lie beside the teams (else, in a pane too narrow for both,
    // below them).
    bool isInspectorBeside() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInspector();
    void apply(const Model& model);
    void run(std::function<QCoro::Task<void>()> operation);
    static QCoro::Task<void> runOperation(QPointer<DesktopClubTeamsView> self, std::function<QCoro::Task<void>()> operation);
    void showError(const QString& text);
    void present(QWidget* dialog);

    AppStore& m_store;
    QProperty<QList<desktopclub::SortComparator>> m_sortOrder{
        QList<desktopclub::SortComparator>{desktopclub::SortComparator{}}};
    QString m_newTeamName;
    std::optional<QString> m_actionError;
    BCViewTasks* m_tasks = nullptr;
    QAbstractButton* m_newTeam = nullptr;
    QStackedWidget* m_content = nullptr;
    BCEmptyState* m_failed = nullptr;
    QTableWidget* m_table = nullptr;
    BCDesktopTable* m_tableKit = nullptr;
    BCEmptyState* m_empty = nullptr;
    QWidget* m_inspector = nullptr;
    class QSplitter* m_split = nullptr;
    DesktopClubAdministrators* m_administrators = nullptr;
    QPointer<QWidget> m_presented;
    QPointer<QMessageBox> m_errorBox;
    BCRender<Model> m_render;
};
