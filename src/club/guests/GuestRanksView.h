#pragma once
// A guest's place on a team's leaderboard (guest mode's Ranks tab, or one fixed team), and
// the card that greets a team whose leaderboard the guest has newly reached.
#include "base/async/Cancellation.h"
#include "design/BCRender.h"
#include "design/BCSurface.h"
#include "events/GuestHome.h"
#include "events/GuestPool.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCGroupedList;
class BCTextLabel;
class BCViewTasks;
class QComboBox;
class QVBoxLayout;

class GuestRanksView : public QWidget {
    Q_OBJECT
public:
    GuestRanksView(AppStore& store, std::optional<QString> teamID, QWidget* parent = nullptr);

    struct Model {
        std::optional<GuestTeam> team;
        QList<GuestTeam> menuTeams; // non-empty: the "Team" menu shows
        std::optional<GuestLeaderboard> board;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };
    // The team shown: the fixed one, else the one picked, else the first leaderboard team.
    static std::optional<GuestTeam> shownTeam(const std::optional<GuestHome>& home, const std::optional<QString>& teamID,
                                              const std::optional<QString>& selected);
    static Model compute(const AppStore& store, const std::optional<QString>& teamID,
                         const std::optional<QString>& selected, const std::optional<GuestLeaderboard>& board,
                         const std::optional<QString>& error);

    // Loads the shown team's board (the refresh command, the retry and the keyed task).
    QCoro::Task<void> loadBoard(CancellationToken token = {});
    void selectTeam(const QString& teamID);
    QComboBox* teamMenu() const { return m_menu; }

private:
    void apply(const Model& model);

    AppStore& m_store;
    std::optional<QString> m_teamID;
    QProperty<std::optional<QString>> m_selected;
    QProperty<std::optional<GuestLeaderboard>> m_board;
    QProperty<std::optional<QString>> m_error;
    BCViewTasks* m_tasks;
    QWidget* m_empty;
    QWidget* m_shown;
    QComboBox* m_menu;
    BCTextLabel* m_teamName;
    QWidget* m_errorSlot;
    QVBoxLayout* m_errorLayout;
    std::optional<QString> m_shownError;
    BCGroupedList* m_rows;
    std::optional<GuestLeaderboard> m_shownBoard;
    QWidget* m_loading;
    BCRender<Model> m_render;
};

class RanksUnlockedView : public QWidget {
    Q_OBJECT
public:
    RanksUnlockedView(GuestTeam team, std::function<void()> onOpen, std::function<void()> onLater,
                      QWidget* parent = nullptr);

    const GuestTeam& team() const { return m_team; }
    // The trophy has come on screen (at once under reduce motion).
    bool isShown() const { return m_shown; }
    BCButton* openButton() const { return m_open; }
    BCButton* laterButton() const { return m_later; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    GuestTeam m_team;
    bool m_shown = false;
    bool m_announced = false;
    QWidget* m_trophy;
    BCButton* m_open;
    BCButton* m_later;
};
