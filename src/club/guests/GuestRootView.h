#pragma once
// Guest mode: the whole application for an account that trains with teams only as a guest.
// Invites, Ranks (once a team's leaderboard is open to the guest) and Profile tabs, each in
// a navigation stack of its own, and the greeting of each newly reached leaderboard.
#include "club/guests/GuestRanksView.h"
#include "design/BCRender.h"
#include "events/GuestHome.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCSegmentedControl;
class BCViewTasks;
class QHBoxLayout;
class QTabWidget;

class GuestRootView : public QWidget {
    Q_OBJECT
public:
    enum class GuestTab { invites, ranks, profile };

    // What the application shell lends guest mode: a navigation stack around a tab's
    // content, and the profile screen. Without them the content stands alone.
    struct Parts {
        std::function<QWidget*(std::function<QWidget*()> content)> stack;
        std::function<QWidget*()> profile;
    };

    GuestRootView(AppStore& store, Parts parts = {}, QWidget* parent = nullptr);

    struct Model {
        bool showsRanks = false;
        std::optional<GuestTeam> pending;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store);

    GuestTab selection() const;
    void select(GuestTab tab);
    QTabWidget* tabs() const { return m_tabs; }
    // The tab switcher over the content: the design's segmented control, centred.
    BCSegmentedControl* switcher() const { return m_switcher; }
    std::optional<GuestTeam> unlock() const { return m_unlock; }
    RanksUnlockedView* unlockCard() const { return m_card; }
    // The card's two buttons.
    void openUnlockedRanks();
    void later();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(const Model& model);
    void showCard(const GuestTeam& team);
    void closeCard();
    QWidget* stacked(std::function<QWidget*()> content);
    // Makes the switcher again for the tabs present now.
    void rebuildSwitcher();

    AppStore& m_store;
    Parts m_parts;
    BCViewTasks* m_tasks;
    QTabWidget* m_tabs;
    QHBoxLayout* m_switcherRow;
    BCSegmentedControl* m_switcher = nullptr;
    QWidget* m_invites;
    QWidget* m_ranks = nullptr;
    QWidget* m_profile;
    std::optional<GuestTeam> m_unlock;
    QWidget* m_overlay = nullptr;
    QPointer<RanksUnlockedView> m_card;
    BCRender<Model> m_render;
};
