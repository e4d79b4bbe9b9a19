// Team context header: when it shows, when it switches, the team sheet's rows, choosing a
// team and opening a guest team's leaderboard.
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "design/views/TeamContextView.h"
#include "design/views/ViewsFixture.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>

namespace {

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

// Tests the team header against a store filled by each test: own teams, guest teams and the active
// team decide whether the header shows and whether its name is a button. That button opens a sheet
// of teams, where a choice either switches the active team, just closes the sheet, or opens a
// guest team's leaderboard inside it. Widgets are found by accessible or object name and clicked
// as a user would. The store and the sheet change through events, so checks often follow settle()
// or waitFor().
class TeamContextViewTest : public viewstest::SmallViewTest {
protected:
    // Each pair is a team id and whether its leaderboard is open. The call replaces the whole
    // guest home, so teams from an earlier call do not remain.
    void guestTeams(QList<std::pair<QString, bool>> teams) {
        GuestHome home;
        for (const auto& [id, open] : teams) {
            GuestTeam guest;
            guest.id = id;
            guest.name = "Guest " + id;
            guest.leaderboardUnlocked = open;
            home.teams.append(guest);
        }
        store->setGuestHome(home);
    }
    // Needs an active team, whose name it reads without a check, and gives null while the name is
    // plain text and not a button.
    static QAbstractButton* headerButton(TeamContextView& view) {
        return buttonNamed(&view, "Team, " + view.model().activeTeam->name);
    }
    // Opens the sheet directly, without a click on the header, so it does not depend on the
    // button. The pointer is good only while the sheet is open, since a closed sheet is deleted.
    static BCSheet* openSheet(TeamContextView& view) {
        view.showTeams();
        BCSheet* sheet = view.teamSheet();
        EXPECT_NE(sheet, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        settle();
        return sheet;
    }
    // The one button with this accessible name (its label carries the name too).
    static QAbstractButton* buttonNamed(QWidget* root, const QString& name) {
        QAbstractButton* hit = nullptr;
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
            if (button->accessibleName() == name) {
                // Reports a second match instead of quietly taking one, as a click could otherwise
                // go to the wrong button.
                EXPECT_EQ(hit, nullptr) << "two buttons named " << name.toStdString();
                hit = button;
            }
        return hit;
    }
};

TEST_F(TeamContextViewTest, NoActiveTeamTakesNoSpace) {
    ownTeams({team("t1", "Falcons"), team("t2", "Hawks")});
    // The view is a child here, so showing the screen would show it as well unless it had hidden
    // itself. That is the case being tested.
    QWidget screen;
    auto* view = new TeamContextView(*store, false, &screen);
    screen.show();
    settle();
    EXPECT_FALSE(view->isVisible());
    // It appears with a team, and goes again without one.
    store->setActiveTeam(team("t1", "Falcons"));
    settle();
    EXPECT_TRUE(view->isVisible());
    store->setActiveTeam(std::nullopt);
    settle();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(TeamContextViewTest, WhenTheNameBecomesAButton) {
    struct Row {
        const char* what;
        QList<Team> own;
        QList<std::pair<QString, bool>> guests;
        bool canSwitch;
    };
    // The name becomes a button when there is somewhere else to go: a second own team or an open
    // guest leaderboard. A closed leaderboard does not count, and missing bootstrap data does not
    // prevent it.
    const Row rows[] = {
        {"one own team", {team("t1", "Falcons")}, {}, false},
        {"two own teams", {team("t1", "Falcons"), team("t2", "Hawks")}, {}, true},
        {"one own team and an open guest leaderboard", {team("t1", "Falcons")}, {{"g1", true}}, true},
        {"a guest leaderboard that is not open", {team("t1", "Falcons")}, {{"g1", false}}, false},
        {"no bootstrap, an open guest leaderboard", {}, {{"g1", true}}, true},
    };
    for (const Row& row : rows) {
        // An empty list stands for no bootstrap at all, not for a bootstrap without teams.
        if (row.own.isEmpty())
            store->setBootstrap(std::nullopt);
        else
            ownTeams(row.own);
        // All rows share one store, so the guests of the row before would otherwise count in this
        // one.
        store->setGuestHome(std::nullopt);
        if (!row.guests.isEmpty())
            guestTeams(row.guests);
        store->setActiveTeam(team("t1", "Falcons"));
        for (bool membershipRow : {false, true}) {
            TeamContextView view(*store, membershipRow);
            view.resize(360, 60);
            view.show();
            settle();
            EXPECT_TRUE(view.isVisible()) << row.what;
            EXPECT_EQ(view.model().canSwitch(), row.canSwitch) << row.what;
            QAbstractButton* named = buttonNamed(&view, "Team, Falcons");
            EXPECT_EQ(named != nullptr, row.canSwitch) << row.what;
            // The height holds for plain text as well, so the header does not jump when switching
            // becomes possible.
            EXPECT_GE(view.height(), 44) << row.what;
            // Without switching there is no button, and named is null.
            if (row.canSwitch) {
                EXPECT_EQ(named->accessibleDescription(), "Choose another team");
            }
        }
    }
}

TEST_F(TeamContextViewTest, SheetListsOwnTeamsWithTheActiveOneCheckedAndTheGuestSection) {
    ownTeams({team("t1", "Falcons"), team("t2", "Hawks")});
    guestTeams({{"abc", true}, {"closed", false}});
    store->setActiveTeam(team("t1", "Falcons"));
    TeamContextView view(*store, true);
    view.show();
    settle();
    // Goes through the real header button, where most other tests call openSheet().
    QTest::mouseClick(headerButton(view), Qt::LeftButton);
    ASSERT_TRUE(view.isShowingTeams());
    BCSheet* sheet = view.teamSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowTitle(), "Your teams");
    EXPECT_EQ(sheet->cancelButton()->title(), "Done");
    QWidget* falcons = buttonNamed(sheet, "Falcons");
    QWidget* hawks = buttonNamed(sheet, "Hawks");
    ASSERT_TRUE(falcons && hawks);
    EXPECT_TRUE(falcons->property("bc.a11y.selected").toBool());
    EXPECT_FALSE(hawks->property("bc.a11y.selected").toBool());
    // The check mark exists only in the active team's row; it is not merely hidden in the others.
    // The selected property tells assistive tools the same.
    EXPECT_NE(falcons->findChild<QWidget*>("team-picker-check"), nullptr);
    EXPECT_EQ(hawks->findChild<QWidget*>("team-picker-check"), nullptr);
    EXPECT_GE(hawks->height(), 44);
    find<QWidget>(sheet, "team-picker-guest-section");
    find<QAbstractButton>(sheet, "team-picker-guest-abc");
    // A guest team whose leaderboard is closed gets no row at all, not a disabled one.
    EXPECT_TRUE(testsupport::ui::findAll(sheet, "team-picker-guest-closed").isEmpty());

    // "Done" closes the sheet.
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view.isShowingTeams());
}

TEST_F(TeamContextViewTest, TwoOwnTeamsHaveNoGuestSection) {
    ownTeams({team("t1", "Falcons"), team("t2", "Hawks")});
    store->setActiveTeam(team("t1", "Falcons"));
    TeamContextView view(*store, false);
    view.show();
    settle();
    EXPECT_TRUE(testsupport::ui::findAll(openSheet(view), "team-picker-guest").isEmpty());
}

TEST_F(TeamContextViewTest, ChoosingTheActiveTeamOnlyClosesTheSheet) {
    ownTeams({team("t1", "Falcons"), team("t2", "Hawks")});
    store->setActiveTeam(team("t1", "Falcons"));
    TeamContextView view(*store, false);
    view.show();
    settle();
    // The sheet is deleted some time after it closes. QPointer turns null when that happens, so
    // the wait below can watch for it where a plain pointer would dangle.
    QPointer<BCSheet> sheet = openSheet(view);
    QTest::mouseClick(buttonNamed(sheet, "Falcons"), Qt::LeftButton);
    EXPECT_FALSE(view.isShowingTeams());
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    settle();
    EXPECT_EQ(store->activeTeam()->id, "t1");
    // Choosing the team that is already active must not count as a switch, so nothing is sent.
    EXPECT_TRUE(transport->requests.isEmpty());
}

TEST_F(TeamContextViewTest, ChoosingAnotherTeamSwitchesAndTheHeaderFollows) {
    ownTeams({team("t1", "Falcons"), team("t2", "Hawks")});
    store->setActiveTeam(team("t1", "Falcons"));
    TeamContextView view(*store, false);
    view.show();
    settle();
    QTest::mouseClick(buttonNamed(openSheet(view), "Hawks"), Qt::LeftButton);
    EXPECT_FALSE(view.isShowingTeams()) << "the sheet closes at once";
    // The sheet closes first and the switch finishes later, so the test waits for it. The lambda
    // checks that a team is set before reading its id.
    ASSERT_TRUE(waitFor([&] { return store->activeTeam() && store->activeTeam()->id == "t2"; }));
    settle();
    // The header's button is named after the active team, so finding it under the new name shows
    // that the view followed the store.
    EXPECT_NE(buttonNamed(&view, "Team, Hawks"), nullptr);
}

TEST_F(TeamContextViewTest, GuestTeamOpensItsLeaderboardInsideTheSheet) {
    std::optional<QString> opened;
    // The factory is static and shared by all views, and this one holds a reference to a local
    // variable. It is therefore cleared at the end of the test, before that variable goes away.
    TeamContextView::setGuestRanksFactory([&opened](std::optional<QString> id) {
        opened = id;
        auto* page = new QWidget;
        page->setObjectName("guest-ranks-page");
        return page;
    });
    ownTeams({team("t1", "Falcons")});
    guestTeams({{"abc", true}});
    store->setActiveTeam(team("t1", "Falcons"));
    TeamContextView view(*store, false);
    view.show();
    settle();
    QTest::mouseClick(find<QAbstractButton>(openSheet(view), "team-picker-guest-abc"), Qt::LeftButton);
    // The factory receives the bare team id, not the row's object name or the shown name.
    EXPECT_EQ(opened, "abc");
    auto* stack = view.teamSheet()->findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    // The page is looked for below the current widget, because the sheet wraps it in a page of its
    // own.
    EXPECT_EQ(stack->currentWidget()->findChild<QWidget*>("guest-ranks-page") != nullptr, true);
    // Looking at a guest leaderboard is not a switch, so the own team stays active.
    EXPECT_EQ(store->activeTeam()->id, "t1");
    QTest::mouseClick(find<BCButton>(view.teamSheet(), "team-picker-back"), Qt::LeftButton);
    settle();
    // Index 0 is the team list: going back returns to it within the same sheet.
    EXPECT_EQ(stack->currentIndex(), 0);
    TeamContextView::setGuestRanksFactory({});
}

} // namespace

namespace {

// The guest home belongs to the account that was signed in, so keeping it would show those teams
// to the next person on the device.
TEST_F(TeamContextViewTest, SignOutForgetsTheGuestHome) {
    guestTeams({{"abc", true}});
    store->resetToSignedOut();
    EXPECT_EQ(store->guestHome(), std::nullopt);
}

} // namespace
