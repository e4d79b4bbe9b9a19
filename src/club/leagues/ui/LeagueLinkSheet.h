#pragma once
// A coach links the team to its league: searches the season's leagues, picks the own team of
// the chosen league, sets the table zones and links. Everything it loads is its own and goes
// with it; the link itself goes through the store, which replaces the league.
#include "club/leagues/LeagueLinking.h"
#include "design/BCSheet.h"
#include "design/BCSpinEntry.h"

#include <QPointer>
#include <optional>

class AppStore;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class BCTextLabel;

class LeagueLinkSheet : public BCSheet {
    Q_OBJECT
public:
    explicit LeagueLinkSheet(AppStore& store, QWidget* parent = nullptr);

    // The steps: 0 the league list, 1 the team picker, 2 the zones form.
    int step() const;
    QLineEdit* searchField() const { return m_search; }
    BCSpinBox* promotion() const { return m_promotion; }
    BCSpinBox* playoff() const { return m_playoff; }
    BCSpinBox* relegation() const { return m_relegation; }
    // The leagues listed now, in order (tests read them).
    QList<LeagueLinking::League> shownLeagues() const { return m_shown; }
    std::optional<QString> catalogError() const { return m_catalogError; }
    std::optional<QString> teamsError() const { return m_teamsError; }
    std::optional<QString> linkError() const { return m_linkError; }

    void loadCatalog();
    void chooseLeague(const LeagueLinking::League& league);
    void chooseTeam(const TeamLeague::TeamRef& team);
    void back();
    void link();

    // The leading button: "Back" on the later steps, "Cancel" on the first.
    void leadingPressed();

private:
    void renderLeagues();
    void renderTeams();
    void renderZones();
    void loadTeams();
    // Why Link waits: the first zone box that shows no number of its range.
    std::optional<QString> zonesRefusal() const;
    void refreshConfirm();
    QWidget* page(QVBoxLayout*& body);

    AppStore& m_store;
    QStackedWidget* m_steps;
    QLineEdit* m_search;
    QVBoxLayout* m_leagueBody;
    QVBoxLayout* m_teamBody;
    QVBoxLayout* m_zonesBody;
    BCSpinBox* m_promotion = nullptr;
    BCSpinBox* m_playoff = nullptr;
    BCSpinBox* m_relegation = nullptr;
    std::optional<LeagueLinking::Leagues> m_catalog;
    std::optional<QString> m_catalogError;
    QList<LeagueLinking::League> m_shown;
    std::optional<LeagueLinking::League> m_league;
    std::optional<QList<TeamLeague::TeamRef>> m_teams;
    std::optional<QString> m_teamsError;
    quint64 m_teamsLoad = 0;
    std::optional<TeamLeague::TeamRef> m_team;
    std::optional<QString> m_linkError;
};
