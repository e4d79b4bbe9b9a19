#pragma once
// Which team the application works on, and a way to switch when there is a choice (more
// than one own team, or a guest team whose leaderboard is open to guests). Header style
// for the top of a screen, row style ("Team" row) inside a card.
#include "base/async/TaskKeeper.h"
#include "events/GuestHome.h"
#include "records/Team.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
#include "design/BCSheet.h"
#include <QStackedWidget>

class TeamContextView : public QWidget {
    Q_OBJECT
public:
    TeamContextView(AppStore& store, bool membershipRow, QWidget* parent = nullptr);
    ~TeamContextView() override;

    struct Model {
        std::optional<Team> activeTeam;
        QList<Team> ownTeams;
        QList<GuestTeam> guestTeams;
        bool canSwitch() const { return ownTeams.size() > 1 || !guestTeams.isEmpty(); }
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store);

    // The guest leaderboard pushed inside the team sheet; set by the application.
    using GuestRanksFactory = std::function<QWidget*(std::optional<QString> teamID)>;
    static void setGuestRanksFactory(GuestRanksFactory factory);

    const Model& model() const { return m_model; }
    bool isShowingTeams() const { return m_showingTeams; }
    BCSheet* teamSheet() const { return m_sheet; }
    // Opens the team sheet (what pressing the header does).
    void showTeams();
    void chooseTeam(const Team& team);
    void chooseGuestTeam(const GuestTeam& team);

private:
    void reload();
    void rebuild();
    void closeSheet();
    QWidget* buildTeamList();

    QPointer<AppStore> m_store;
    bool m_membershipRow;
    Model m_model;
    QWidget* m_content = nullptr;
    bool m_showingTeams = false;
    QPointer<BCSheet> m_sheet;
    QPointer<QStackedWidget> m_sheetStack;
    TaskKeeper m_tasks;
};
