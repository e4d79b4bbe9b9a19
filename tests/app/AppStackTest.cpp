// The tab stack: pushes, the fresh root after a team switch, requests taken only by the
// stack of their tab, and the destination builder behind every push.
#include "account/DevicesView.h"
#include "account/NotificationSettingsView.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "app/ui/AppStack.h"
#include "support/ui/TextChecks.h"
#include "events/ui/AttendanceView.h"
#include "matches/ui/MatchPlanView.h"
#include "events/ui/EventDetailView.h"
#include "app/ui/DestinationScreens.h"
#include "app/ui/PhaseScreens.h"
#include "app/ui/PlaceholderScreen.h"
#include "members/DeletionViews.h"
#include "members/TeamMemberView.h"
#include "members/TeamRosterView.h"
#include "players/ui/PlayerPage.h"
#include "players/ui/RanksView.h"
#include "squad/ui/SideQuestViews.h"
#include "squad/ui/SquadRouteView.h"
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "playercards/ui/BenchmarkDetailScreen.h"
#include "playercards/ui/TeamBenchmarksScreen.h"
#include "playercards/ui/TestDayScreen.h"
#include "playercards/desktop/DesktopClubBenchmarksView.h"
#include "squad/ui/DutyRewardsView.h"
#include "reports/desktop/DesktopReportsView.h"
#include "reports/ui/ReportView.h"
#include "reports/ui/ReportsView.h"
#include "video/review/ui/DesktopVideoReviewsView.h"
#include "video/review/ui/PlayerMatchView.h"
#include "video/review/ui/VideoReviewScreen.h"
#include "video/ui/MatchVideoImportView.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/SessionTokens.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include "app/ui/DesktopSidebar.h"
#include <QMap>
#include <QTemporaryDir>
#include "events/ui/PointAwardsView.h"
#include "events/ui/TrainingGroupsView.h"
#include "club/leagues/ui/LeagueView.h"
#include "club/ui/FineCatalogView.h"
#include "club/ui/TeamFinesView.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using C = Destination::Case;

// The id doubles as the name, so two calls with the same id describe the same team. The team
// switch test counts on this: setting "t1" twice is no switch, "t1" followed by "t2" is one.
Team stackTeam(const QString& id) {
    Team t;
    t.id = id;
    t.name = id;
    t.membership.role = "PLAYER";
    t.membership.status = "ACTIVE";
    return t;
}

// GoogleTest builds a new fixture for each test, so the store, the tokens and the root counter
// start afresh. Member order matters: the client is built from the tokens and the transport, and
// the store from the client and the folder, so each has to be declared after what it takes.
class AppStackTest : public testsupport::ui::ViewTest {
protected:
    // Declared ahead of the store that is given its path. Members are destroyed in reverse order,
    // so the directory is removed from disk after the store has gone.
    QTemporaryDir folder;
    // Screens take the store's client when they are made, as the app's store always has
    // one; signed in, so that what a shown screen loads is answered (not found) instead of
    // signing the store out under the stack.
    std::shared_ptr<testsupport::FakeTransport> transport = std::make_shared<testsupport::FakeTransport>();
    // Shared with the client and also held here, because SetUp puts a session into the storage
    // after the client has been built on it.
    std::shared_ptr<InMemoryTokenStorage> tokens = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> client =
        std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
    // Takes the client and the temporary folder's path when the fixture is constructed, which is
    // before SetUp runs. The sign-in therefore happens on a client the store already holds.
    AppStore store{client, nullptr, nullptr, folder.path()};

    // The order counts: the base fixture first, then the replies and the stored session, and
    // restoreSession last, so that the restore finds them in place. A failed ASSERT in SetUp makes
    // GoogleTest skip the test body, so no test goes on with a client that is not signed in.
    void SetUp() override {
        ViewTest::SetUp();
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return testsupport::FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"},
                                                                 {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return testsupport::FakeReply::json(200, QJsonObject{{"access_token", "access-1"},
                                                                 {"refresh_token", "refresh-1"}});
        });
        // The session goes straight into the storage in encoded form, as if an earlier run had
        // left it there. That spares the tests a sign-in with a code.
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        ASSERT_TRUE(testsupport::await(client->restoreSession()));
    }
    // Counts the roots that content has built. The number becomes part of the label's object name,
    // so a test can tell a rebuilt root from the earlier one: the first is "root-1", the next
    // "root-2".
    int roots = 0;
    // Returns a new label without a parent on each call; the stack that asks for it takes it in.
    // The lambda captures the fixture to reach the counter, so a stack using it must not outlive
    // the test.
    AppStack::Content content = [this] {
        ++roots;
        auto* label = new QLabel(QStringLiteral("root"));
        label->setObjectName(QStringLiteral("root-%1").arg(roots));
        return label;
    };
};

// The stack is found from the widget handed in, once from the root and once from the screen on
// top. The same destination opened twice stays in the path twice, so one pop leaves exactly one
// entry.
TEST_F(AppStackTest, OpenDestinationPushesOntoTheEnclosingStack) {
    AppStack stack(store, content);
    stack.show();
    AppStack::openDestination(stack.rootContent(), Destination::event("e1"));
    AppStack::openDestination(stack.topScreen(), Destination::event("e1"));
    EXPECT_EQ(stack.path(), (QList<Destination>{Destination::event("e1"), Destination::event("e1")}));
    EXPECT_EQ(stack.topScreen()->property("destinationID").toString(), "e1");
    stack.pop();
    EXPECT_EQ(stack.path().size(), 1);

    // Outside any stack nothing happens.
    QLabel loose;
    // The label has no parent, so there is no enclosing stack to be found from it. The call has to
    // return quietly, and the stack that happens to exist keeps its single entry.
    AppStack::openDestination(&loose, Destination::event("e2"));
    EXPECT_EQ(stack.path().size(), 1);
}

// The root counter carries the proof. One root comes with the stack, a second with the change from
// no team to "t1", and a third with the change to "t2". Setting "t1" again in between must add
// none, or the last root would be called "root-4".
TEST_F(AppStackTest, TeamSwitchReturnsToAFreshRoot) {
    AppStack stack(store, content);
    stack.show();
    for (const char* id : {"e1", "e2", "e3"})
        stack.push(Destination::event(id));
    // Three screens are on the stack here, so the check below covers a return over several levels
    // and not just a single pop.
    store.setActiveTeam(stackTeam("t1")); // from no team to a team
    testsupport::ui::settle();
    EXPECT_TRUE(stack.path().isEmpty());
    EXPECT_EQ(roots, 2);
    stack.push(Destination::make(C::ranks));
    // This is a newly made team object with the same id, so the stack has to judge by the team's
    // content and not by the fact that it was set. The pushed ranks screen must still be there
    // afterwards.
    store.setActiveTeam(stackTeam("t1")); // same team: nothing changes
    testsupport::ui::settle();
    EXPECT_EQ(stack.path().size(), 1);
    store.setActiveTeam(stackTeam("t2"));
    testsupport::ui::settle();
    EXPECT_TRUE(stack.path().isEmpty());
    // The name shows two things at once: the switch to "t2" built a new root, and the repeated
    // "t1" before it did not.
    EXPECT_EQ(stack.rootContent()->objectName(), "root-3");
}

// The three stacks share one navigator, which is declared before them and so is destroyed after
// them. The request is for the events tab and is set before any stack exists, so a stack has to
// look for a pending request and cannot rely on being told of a change.
TEST_F(AppStackTest, RequestsAreTakenOnlyByTheStackOfTheirTab) {
    AppNavigator navigator;
    navigator.setRequest(NavigationRequest::make(AppTab::events, Destination::event("e9")));
    AppStack home(store, content, AppTab::home, &navigator);
    AppStack untabbed(store, content, std::nullopt, &navigator);
    home.show();
    untabbed.show();
    testsupport::ui::settle();
    // The request must still be there after both stacks have been shown. A stack of another tab,
    // or of none, that cleared it would take it away from the events stack made below.
    EXPECT_TRUE(navigator.request());
    EXPECT_TRUE(home.path().isEmpty());
    EXPECT_TRUE(untabbed.path().isEmpty());

    AppStack events(store, content, AppTab::events, &navigator);
    // Two screens are pushed before the stack is shown, to see what a request does to an existing
    // path. It replaces it: the result is e9 alone, not roster, fines and e9.
    events.push(Destination::make(C::roster));
    events.push(Destination::make(C::fines));
    events.show(); // shown while a request for its tab is pending: taken at once
    // Taking a request also clears it in the navigator, so it is not carried out a second time. No
    // settle is needed here, as show() itself takes the pending request.
    EXPECT_FALSE(navigator.request());
    EXPECT_EQ(events.path(), QList<Destination>{Destination::event("e9")});

    // The same destination again, with a new id, is taken again.
    navigator.setRequest(NavigationRequest::make(AppTab::events, Destination::event("e9")));
    testsupport::ui::settle();
    // The cleared request shows that the stack took it, and the path of one shows that e9 replaced
    // the e9 already there. Had it been added, the path would hold two.
    EXPECT_FALSE(navigator.request());
    EXPECT_EQ(events.path().size(), 1);
}

// Walks the enum by number from 0 to caseCount - 1, so the cases have to be numbered without gaps.
// Each branch checks one case or a small group and then continues; a case without a branch ends at
// the placeholder check at the bottom. A destination that gets a real screen therefore needs a
// branch here too.
TEST_F(AppStackTest, EveryDestinationOpensItsScreen) {
    for (int i = 0; i < Destination::caseCount; ++i) {
        const auto c = C(i);
        // A case that takes an identifier gets one made from its own number, for instance "id-3"
        // for case 3. As it differs from case to case, a screen that was handed the wrong
        // identifier shows up in the comparisons below.
        const Destination destination = Destination::takesIdentifier(c) ? Destination::withID(c, "id-" + QString::number(i))
                                                                        : Destination::make(c);
        // The builder returns a widget without a parent, and the caller owns it. The unique_ptr
        // deletes it at the end of the turn, also when a branch leaves through continue or an
        // ASSERT returns from the test.
        std::unique_ptr<QWidget> screen(destinationScreen(destination, store));
        ASSERT_TRUE(screen);
        // The builder marks the screen with the case name and the identifier, whatever class the
        // screen has. These two checks stand before the branches so that they run for every case.
        EXPECT_EQ(screen->property("destination").toString(), Destination::caseName(c));
        EXPECT_EQ(screen->property("destinationID").toString(), destination.identifier());
        if (c == C::event) {
            EXPECT_TRUE(qobject_cast<EventDetailView*>(screen.get()));
            continue;
        }
        if (c == C::attendance) {
            EXPECT_TRUE(qobject_cast<AttendanceView*>(screen.get()));
            continue;
        }
        if (c == C::devices) {
            EXPECT_TRUE(qobject_cast<DevicesView*>(screen.get()));
            continue;
        }
        if (c == C::notifications) {
            EXPECT_TRUE(qobject_cast<NotificationSettingsView*>(screen.get()));
            continue;
        }
        if (c == C::roster) {
            EXPECT_TRUE(qobject_cast<TeamRosterView*>(screen.get()));
            continue;
        }
        if (c == C::teamMember) {
            auto* page = qobject_cast<TeamMemberView*>(screen.get());
            ASSERT_TRUE(page);
            // The class alone would not show that the identifier reached the page, so the page is
            // asked for it. The player page and the match plan are checked in the same way.
            EXPECT_EQ(page->memberID(), destination.identifier());
            continue;
        }
        if (c == C::reports) {
            EXPECT_TRUE(qobject_cast<ReportsView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Reports");
            continue;
        }
        // Three destinations lead to one view class. The class cannot tell them apart here; the
        // destination property compared above does.
        if (c == C::report || c == C::myReport || c == C::sharedReport) {
            EXPECT_TRUE(qobject_cast<ReportView*>(screen.get()));
            continue;
        }
        if (c == C::match) {
            EXPECT_TRUE(qobject_cast<PlayerMatchView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Match");
            continue;
        }
        if (c == C::playerPage) {
            auto* page = qobject_cast<PlayerPageView*>(screen.get());
            ASSERT_TRUE(page);
            EXPECT_EQ(page->playerID(), destination.identifier());
            continue;
        }
        if (c == C::squadRoute) {
            EXPECT_TRUE(qobject_cast<SquadRouteView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "This week");
            continue;
        }
        if (c == C::sideQuests) {
            EXPECT_TRUE(qobject_cast<SideQuestsView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Side Quests");
            continue;
        }
        if (c == C::dutyRewards) {
            EXPECT_TRUE(qobject_cast<DutyRewardsView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Duty rewards");
            continue;
        }
        if (c == C::ranks) {
            EXPECT_TRUE(qobject_cast<RanksView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Ranks");
            continue;
        }
        if (c == C::videoReview) {
            EXPECT_TRUE(qobject_cast<VideoReviewScreen*>(screen.get()));
            continue;
        }
        if (c == C::matchPlan) {
            auto* plan = qobject_cast<MatchPlanView*>(screen.get());
            ASSERT_TRUE(plan);
            EXPECT_EQ(plan->eventID(), destination.identifier());
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Match plan");
            continue;
        }
        if (c == C::pointAwards) {
            EXPECT_TRUE(qobject_cast<PointAwardsView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Team Points");
            continue;
        }
        if (c == C::trainingGroups) {
            EXPECT_TRUE(qobject_cast<TrainingGroupsView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Groups");
            continue;
        }
        if (c == C::fines) {
            EXPECT_TRUE(qobject_cast<TeamFinesView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Team fines");
            continue;
        }
        if (c == C::benchmarkDetail) {
            EXPECT_TRUE(qobject_cast<BenchmarkDetailScreen*>(screen.get()));
            continue;
        }
        if (c == C::teamBenchmarks) {
            EXPECT_TRUE(qobject_cast<TeamBenchmarksScreen*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Team benchmarks");
            continue;
        }
        if (c == C::testDay) {
            EXPECT_TRUE(qobject_cast<TestDayScreen*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Test Day");
            continue;
        }
        if (c == C::fineCatalog) {
            EXPECT_TRUE(qobject_cast<FineCatalogView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "Fine catalog");
            continue;
        }
        // Two cases share this branch, and the condition picks the class to expect. Each cast is
        // compared with nullptr so that both arms are a bool, as pointers to two unrelated classes
        // could not stand in one conditional expression.
        if (c == C::deleteAccount || c == C::deleteTeam) {
            EXPECT_TRUE(c == C::deleteAccount ? qobject_cast<DeleteAccountView*>(screen.get()) != nullptr
                                              : qobject_cast<DeleteTeamView*>(screen.get()) != nullptr);
            continue;
        }
        if (c == C::league) {
            EXPECT_TRUE(qobject_cast<LeagueView*>(screen.get()));
            EXPECT_EQ(screen->property("navigationTitle").toString(), "League");
            continue;
        }
        EXPECT_EQ(screen->property("navigationTitle").toString(), c == C::ranks ? "Ranks" : "");
        // Reached by the destinations that no branch above has taken. They have to show the
        // placeholder with exactly this sentence, so a destination cannot open an empty widget
        // unnoticed.
        EXPECT_EQ(testsupport::ui::find<QLabel>(screen.get(), "placeholderScreen-text")->text(),
                  "This screen is not available yet.");
    }
}

// Sections of the sidebar have a builder of their own beside the one for destinations. It too
// hands back a widget the caller owns, here checked without a stack by its class and by the title
// property it carries.
TEST_F(AppStackTest, TheVideoReviewsSectionOpensTheReviewsList) {
    std::unique_ptr<QWidget> screen(sectionScreen(DesktopSection::videoReviews, store));
    EXPECT_TRUE(qobject_cast<DesktopVideoReviewsView*>(screen.get()));
    EXPECT_EQ(screen->property("navigationTitle").toString(), "Video reviews");
}

TEST_F(AppStackTest, TheClubBenchmarksSectionOpensTheMatrix) {
    std::unique_ptr<QWidget> screen(sectionScreen(DesktopSection::clubBenchmarks, store));
    EXPECT_TRUE(qobject_cast<DesktopClubBenchmarksView*>(screen.get()));
    EXPECT_EQ(screen->property("navigationTitle").toString(), "Club benchmarks");
}

// The page stands alone here, so it cannot push the team page onto a stack. It has to answer the
// request itself, by opening a sheet.
TEST_F(AppStackTest, AccountDeletionOutsideAStackOpensTheTeamPageInASheet) {
    std::unique_ptr<QWidget> page(PhaseScreens::deleteAccount(store));
    auto* account = qobject_cast<DeleteAccountView*>(page.get());
    ASSERT_TRUE(account);
    // The signal is emitted by hand in place of a click, with the destination's name and the team
    // id as plain strings. Slots on the same thread run during the emit by default, so the sheet
    // is looked up straight after it.
    emit account->destinationRequested("deleteTeam", "t1");
    // findChild looks through the page's descendants, so the sheet must be parented to the page as
    // well as carry this name. That parent also ties the sheet's lifetime to the page.
    auto* sheet = page->findChild<QWidget*>("deleteAccount-deleteTeamSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<DeleteTeamView*>());
    sheet->close();
}

// Here the title is what counts and the view class is left open. The title is streamed into the
// message as well, since the four sections share one EXPECT line.
TEST_F(AppStackTest, TheTeamAdministrationSectionsOpenTheirScreens) {
    const QList<std::pair<DesktopSection, QString>> sections{{DesktopSection::roster, "Roster"},
                                                             {DesktopSection::guests, "Guests"},
                                                             {DesktopSection::fines, "Fines"},
                                                             {DesktopSection::clubTeams, "Teams"}};
    for (const auto& [section, title] : sections) {
        std::unique_ptr<QWidget> screen(sectionScreen(section, store));
        EXPECT_EQ(screen->property("navigationTitle").toString(), title) << title.toStdString();
    }
}

// The stack shows a screen's subtitle under its title; the screen does not show it again.
TEST_F(AppStackTest, ASectionsSubtitleShowsOnce) {
    for (const DesktopSection section : {DesktopSection::calendar, DesktopSection::attendance, DesktopSection::videoReviews}) {
        // The lambda captures the loop's section by reference. That holds because the stack is
        // created and destroyed within the same turn of the loop.
        AppStack stack(store, [&] { return sectionScreen(section, store); });
        SCOPED_TRACE(stack.topScreen()->objectName().toStdString());
        stack.resize(1200, 800);
        stack.show();
        testsupport::ui::settle();
        const QString subtitle = testsupport::ui::find<QLabel>(&stack, "appStack-subtitle")->text();
        // Has to come before the count. With an empty subtitle, any visible label without text
        // would match and the number would mean nothing.
        ASSERT_FALSE(subtitle.isEmpty());
        int shown = 0;
        // Searches the whole tree under the stack, the bar and the screen alike. The bar's own
        // label accounts for the one match that is expected; a screen that repeats its subtitle
        // brings the count to two.
        for (QLabel* label : stack.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == subtitle)
                ++shown;
        EXPECT_EQ(shown, 1) << subtitle.toStdString();
    }
}

TEST_F(AppStackTest, ThePlayerCardsSectionOpensItsWorkspace) {
    std::unique_ptr<QWidget> screen(sectionScreen(DesktopSection::playerCards, store));
    EXPECT_TRUE(qobject_cast<DesktopPlayerCardsView*>(screen.get()));
    EXPECT_EQ(screen->property("navigationTitle").toString(), "Player cards");
}

} // namespace

namespace {

// A screen taller than the window scrolls inside it; a screen pushed over it (scouting, which
// fills the window) gets the window's height, not the tall one's.
TEST_F(AppStackTest, EachScreenScrollsOnItsOwnInsteadOfGrowingTheWindow) {
    // The window is 600 high and the first screen insists on 3000. The screen must get its 3000
    // inside a scroll area while the stack stays at 600.
    AppStack stack(store, content);
    stack.resize(800, 600);
    stack.show();
    auto* tall = new QLabel(QStringLiteral("tall"));
    tall->setMinimumHeight(3000);
    AppStack::openScreen(stack.rootContent(), tall);
    testsupport::ui::settle();
    ASSERT_EQ(stack.topScreen(), tall);
    // A window cannot be made smaller than its content's minimum. If the tall screen's 3000
    // reached the stack's size hint, the window would be forced to grow, so the hint has to stay
    // below 600.
    EXPECT_LT(stack.minimumSizeHint().height(), 600);
    EXPECT_EQ(stack.height(), 600);
    EXPECT_GE(tall->height(), 3000);

    auto* filling = new QLabel(QStringLiteral("filling"));
    // Opened from the tall screen and not from the root, so the stack also has to be found from
    // inside a scrolled page.
    AppStack::openScreen(tall, filling);
    testsupport::ui::settle();
    ASSERT_EQ(stack.topScreen(), filling);
    // The two limits together say that the screen fills the window: at most 600, as the bar takes
    // its share, and more than 400, so it is not shrunk to the height of its one line of text.
    EXPECT_LE(filling->height(), 600);
    EXPECT_GT(filling->height(), 400);
    stack.pop();
    testsupport::ui::settle();
    EXPECT_EQ(stack.topScreen(), tall);

    // The way back from a pushed screen still finds the stack.
    AppStack::openDestination(tall, Destination::event("e1"));
    // A screen opened as a ready widget counts in the path like a destination does: the tall
    // screen and e1 make two.
    EXPECT_EQ(stack.path().size(), 2);
}

// The widgets Tab stops on, once round the window from `start`.
QList<QWidget*> tabRound(QWidget* window, QWidget* start) {
    // Keyboard focus needs an active window. Without showing and activating it first,
    // focusWidget() could be null, and the key clicks below would have no target.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    start->setFocus(Qt::TabFocusReason);
    // Starts with the widget that really received the focus, which need not be `start` itself if
    // that passes its focus on to another widget.
    QList<QWidget*> stops{QApplication::focusWidget()};
    // The limit of 200 steps ends the walk if the keyboard gets caught in a loop that does not
    // include the first stop.
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // The round is complete when the first stop comes up again, and it is not added twice:
        // with three controls A, B and C the list is A, B, C. It also ends if the focus is lost
        // altogether.
        if (!now || now == stops.first())
            break;
        stops.append(now);
    }
    return stops;
}

TEST_F(AppStackTest, TabNeverStopsOnAScrollAreaAndStillReachesAndShowsTheControlsInside) {
    // A pushed screen taller than the window: its buttons are all reached, the last one
    // scrolled into view, and the page around them is no stop.
    AppStack stack(store, content);
    // Twelve buttons of at least 80 each need 960 or more, against a window of 400, so the lower
    // ones start out of view and have to be scrolled to.
    stack.resize(600, 400);
    auto* screen = new QWidget;
    auto* column = new QVBoxLayout(screen);
    QList<QWidget*> buttons;
    for (int i = 0; i < 12; ++i) {
        buttons.append(new QPushButton(QStringLiteral("Button %1").arg(i)));
        buttons.last()->setMinimumHeight(80);
        column->addWidget(buttons.last());
    }
    stack.show();
    AppStack::openScreen(stack.rootContent(), screen);
    testsupport::ui::settle();
    const QList<QWidget*> pageStops = tabRound(&stack, buttons.first());
    for (QWidget* stop : pageStops)
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << stop->metaObject()->className();
    for (QWidget* button : buttons)
        EXPECT_TRUE(pageStops.contains(button)) << button->objectName().toStdString();
    // The focus is put on the last button but one, and a real Tab key then makes the final step.
    // That way the scrolling is tested as the result of a Tab and not of a direct setFocus on the
    // last button.
    buttons[buttons.size() - 2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), buttons.last());
    // visibleRegion leaves out what the surrounding widgets clip. It would be empty for a button
    // that has the focus but is still scrolled out of sight.
    EXPECT_FALSE(buttons.last()->visibleRegion().isEmpty());

    // The sidebar: its section rows sit in a scroll area that is no stop either.
    store.setActiveTeam(stackTeam("t1"));
    // The change of team also sends the stack above back to a fresh root, so the pushed screen and
    // its buttons must not be used from here on.
    testsupport::ui::settle();
    DesktopSidebar sidebar(store);
    sidebar.resize(260, 700);
    const QList<QWidget*> sidebarStops = tabRound(&sidebar, sidebar.teamSwitcher());
    // Guards the checks below: a round that ends after one or two stops would pass the scroll area
    // loop without having tested much.
    ASSERT_GT(sidebarStops.size(), 2);
    for (QWidget* stop : sidebarStops)
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << stop->metaObject()->className();
    // Climbs from each stop through its parents. One stop with a scroll area above it is enough to
    // show that Tab gets into the list of sections and does not merely skip the area.
    EXPECT_TRUE(std::any_of(sidebarStops.begin(), sidebarStops.end(), [](QWidget* stop) {
        for (QWidget* up = stop->parentWidget(); up; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(up))
                return true;
        return false;
    })) << "no section row reached";
}

// A pushed screen opens with the keyboard on its first control; Escape (that no control takes)
// and Alt+Left go back, as Back does, and the keyboard is back on the row it was opened from.
TEST_F(AppStackTest, APushedScreenTakesTheKeyboardAndGivesItBackOnTheWayBack) {
    // Builds a root with three named buttons. The names let the test find the row that opens the
    // screen.
    const auto rootWithRows = [] {
        auto* root = new QWidget;
        auto* column = new QVBoxLayout(root);
        for (int i = 0; i < 3; ++i) {
            auto* row = new QPushButton(QStringLiteral("Row %1").arg(i), root);
            row->setObjectName(QStringLiteral("row-%1").arg(i));
            column->addWidget(row);
        }
        return root;
    };
    // One way of going back: a name for the trace and an action that is given the stack. The key
    // actions send to whatever has the keyboard at that moment, as a user's key press would.
    struct Way {
        const char* name;
        std::function<void(AppStack&)> back;
    } const ways[] = {
        {"Escape", [](AppStack&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"Alt+Left", [](AppStack&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier); }},
        {"Alt+Left beside the stack", [](AppStack& stack) {
             // The keyboard in another part of the window (a sidebar's row).
             auto* beside = stack.window()->findChild<QPushButton*>(QStringLiteral("beside"));
             // Takes the focus out of the stack before the key is sent. The shortcut has to work
             // for the whole window, and the keyboard must still return to the opening row and not
             // stay here.
             beside->setFocus();
             QTest::keyClick(beside, Qt::Key_Left, Qt::AltModifier);
         }},
        {"Back", [](AppStack& stack) {
             // Uses Space on the focused button, so this way too is done by keyboard. The focus
             // has left the pushed screen by then, and it still has to end on the opening row.
             auto* back = stack.findChild<QAbstractButton*>(QStringLiteral("appStack-back"));
             back->setFocus();
             QTest::keyClick(back, Qt::Key_Space);
         }},
    };
    // Builds a new window, stack and screen for each way, so that the focus left by one way cannot
    // make the next one pass.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* beside = new QPushButton(QStringLiteral("Calendar"), &window);
        beside->setObjectName(QStringLiteral("beside"));
        row->addWidget(beside);
        auto* held = new AppStack(store, rootWithRows, std::nullopt, nullptr, &window);
        row->addWidget(held, 1);
        AppStack& stack = *held;
        window.resize(800, 400);
        window.show();
        window.activateWindow();
        // The focus checks mean nothing in a window that is not active, so the test stops here if
        // the platform does not activate it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The middle row is chosen on purpose. If the stack merely focused the root's first
        // control on the way back, that would be row-0, and the check at the end would fail.
        auto* opener = stack.rootContent()->findChild<QPushButton*>(QStringLiteral("row-1"));
        opener->setFocus();
        auto* screen = new QWidget;
        auto* column = new QVBoxLayout(screen);
        auto* first = new QPushButton(QStringLiteral("Edit"), screen);
        column->addWidget(first);
        AppStack::openScreen(opener, screen);
        // Waits for the focus instead of reading it once, as it may arrive only after openScreen
        // has returned.
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == first; }))
            << "the pushed screen's first control has the keyboard";
        way.back(stack);
        testsupport::ui::settle();
        EXPECT_TRUE(stack.path().isEmpty());
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == opener; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

// A screen whose controls come with its data: the keyboard waits on Back (or where it was,
// with Back hidden), never on the page, and goes to the first control once it shows, unless
// the user has moved it meanwhile.
TEST_F(AppStackTest, AScreenThatLoadsGetsTheKeyboardOnItsFirstControlOnceItShows) {
    // Runs the same steps twice: once the keyboard is left waiting on Back, once it is moved to
    // the control beside the stack before the screen's own control appears.
    for (const bool userMoves : {false, true}) {
        SCOPED_TRACE(userMoves ? "the user moves the keyboard meanwhile" : "the keyboard waits");
        // The sidebar's control comes after the stack in the window, so a control of the
        // screen that goes hands the keyboard to it.
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* stack = new AppStack(
            store, [] { return new QPushButton(QStringLiteral("Row")); }, std::nullopt, nullptr, &window);
        row->addWidget(stack, 1);
        auto* beside = new QPushButton(QStringLiteral("Calendar"), &window);
        row->addWidget(beside);
        window.resize(800, 400);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The root is itself the button here, so the content doubles as the widget the screen is
        // opened from.
        auto* opener = qobject_cast<QPushButton*>(stack->rootContent());
        opener->setFocus();
        // The screen starts with just a label, which takes no keyboard focus. This stands for a
        // page whose data is still on its way.
        auto* screen = new QWidget;
        auto* column = new QVBoxLayout(screen);
        column->addWidget(new QLabel(QStringLiteral("Loading…"), screen));
        AppStack::openScreen(opener, screen);
        auto* back = stack->findChild<QAbstractButton*>(QStringLiteral("appStack-back"));
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == back; }))
            << "Back holds the keyboard while the screen has no control";
        if (userMoves)
            beside->setFocus(Qt::TabFocusReason);
        auto* first = new QPushButton(QStringLiteral("Edit"), screen);
        column->addWidget(first);
        // Gives the stack time to react to the new button. In the run where the user has moved,
        // this is what makes the check count: a stack that pulled the keyboard back would have
        // done so by now.
        testsupport::ui::settle();
        QWidget* expected = userMoves ? static_cast<QWidget*>(beside) : first;
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == expected; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        // The rebuild below needs the keyboard on the screen's first button, which is so only in
        // the run where the user did not move it.
        if (userMoves)
            continue;
        // The screen rebuilds itself: the control with the keyboard goes, its successor takes it.
        auto* rebuilt = new QPushButton(QStringLiteral("Edit again"), screen);
        // The new button goes above the old one and becomes the screen's first control, which is
        // where the keyboard is expected afterwards.
        column->insertWidget(0, rebuilt);
        QWidget::setTabOrder(rebuilt, first); // nothing after the old one: Qt passes the keyboard on
        testsupport::ui::settle();
        // Hiding the focused button makes Qt move the keyboard elsewhere by itself. The stack has
        // to notice this and bring it back into the screen, to the new button.
        first->hide();
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return QApplication::focusWidget() == rebuilt; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

// The screen asks for this through its navigationBackHidden property, set before it is opened. An
// ordinary screen is opened first to show that Back is normally visible, and the pop at the end
// checks that the hiding goes with the screen that asked for it.
TEST_F(AppStackTest, AScreenWithItsOwnWayBackHidesTheBarsBack) {
    AppStack stack(store, content);
    stack.show();
    auto* back = testsupport::ui::find<QWidget>(&stack, "appStack-back");
    auto* own = new QLabel(QStringLiteral("scouting"));
    own->setProperty("navigationTitle", QStringLiteral("Match scout"));
    own->setProperty("navigationBackHidden", true);
    AppStack::openScreen(stack.rootContent(), new QLabel(QStringLiteral("list")));
    EXPECT_TRUE(back->isVisible());
    AppStack::openScreen(stack.rootContent(), own);
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(testsupport::ui::find<QLabel>(&stack, "appStack-title")->text(), "Match scout");
    stack.pop();
    EXPECT_TRUE(back->isVisible());
}

// Pushed, every screen names itself in the bar, not just "Back".
TEST_F(AppStackTest, EveryPushedScreenTitlesTheBar) {
    // Only these destinations are held to an exact title. For the others it is enough that the bar
    // shows something other than blanks.
    const QMap<C, QString> titles{{C::benchmarkDetail, "Benchmark"},   {C::teamMember, "Team member"},
                                   {C::roster, "Team members"},          {C::devices, "Logged-in devices"},
                                   {C::notifications, "Notifications"}};
    AppStack stack(store, content);
    stack.show();
    auto* title = testsupport::ui::find<QLabel>(&stack, "appStack-title");
    for (int i = 0; i < Destination::caseCount; ++i) {
        const auto c = C(i);
        stack.push(Destination::takesIdentifier(c) ? Destination::withID(c, "id-" + QString::number(i))
                                                   : Destination::make(c));
        testsupport::ui::settle();
        const std::string name = Destination::caseName(c).toStdString();
        // A placeholder carries no title, so it is left out. It still has to be popped first, or
        // the path would grow by one with each such destination.
        if (qobject_cast<PlaceholderScreen*>(stack.topScreen())) {
            stack.pop();
            continue;
        }
        EXPECT_TRUE(title->isVisible()) << name;
        EXPECT_FALSE(title->text().trimmed().isEmpty()) << name;
        // Asks contains first, because value() returns an empty string for a missing key and would
        // then demand an empty title.
        if (titles.contains(c)) {
            EXPECT_EQ(title->text(), titles.value(c)) << name;
        }
        stack.pop();
    }
    // A page that draws its own title bar hands the title to the stack instead of showing it twice.
    stack.push(Destination::make(C::notifications));
    auto* page = qobject_cast<NotificationSettingsView*>(stack.topScreen());
    ASSERT_TRUE(page);
    // isVisibleTo asks whether the label would show if the page did. The answer is false only if
    // the label, or something between it and the page, is hidden, whatever the state of the
    // window.
    EXPECT_FALSE(page->titleLabel()->isVisibleTo(page));
    stack.pop();

    // This view is opened as a ready widget and not through a destination, so the loop above does
    // not cover it. Its title must be in the bar as soon as openScreen returns.
    auto* video = new MatchVideoImportView(store, QStringLiteral("e1"));
    AppStack::openScreen(stack.rootContent(), video);
    EXPECT_EQ(title->text(), "Match video");
}

// The bar has to listen for changes of the title property and not just read it when a screen
// opens. Qt delivers the change event within setProperty, which is why the checks follow at once
// without a settle.
TEST_F(AppStackTest, TheBarFollowsATitleThatChangesOnScreen) {
    AppStack stack(store, content);
    stack.show();
    auto* event = new QLabel(QStringLiteral("event"));
    event->setProperty("navigationTitle", QStringLiteral("Training"));
    AppStack::openScreen(stack.rootContent(), event);
    auto* title = testsupport::ui::find<QLabel>(&stack, "appStack-title");
    EXPECT_EQ(title->text(), "Training");
    // The event is renamed while it is shown.
    event->setProperty("navigationTitle", QStringLiteral("Evening training"));
    EXPECT_EQ(title->text(), "Evening training");
    // A screen below the top never writes the bar.
    auto* above = new QLabel(QStringLiteral("attendance"));
    above->setProperty("navigationTitle", QStringLiteral("Attendance"));
    AppStack::openScreen(event, above);
    event->setProperty("navigationTitle", QStringLiteral("Late training"));
    EXPECT_EQ(title->text(), "Attendance");
}

} // namespace

// A long title and subtitle over a narrow screen at the largest text size: both wrap and
// show whole, the bar as high as their lines.
TEST_F(AppStackTest, ALongTitleAndSubtitleWrapInANarrowBar) {
    // Set before the stack is built, so its labels are created at this size. The environment is
    // shared by the whole process, which is why the size is set again at the end.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    // Held to its width by the window around it, as the window's split holds it.
    QWidget window;
    window.resize(480, 600);
    auto* stack = new AppStack(store, [] {
        auto* screen = new QWidget;
        screen->setProperty("navigationTitle", QStringLiteral("Serve and receive, latest match"));
        screen->setProperty("navigationSubtitle", QStringLiteral("Video Review · 1 match · 2 filters"));
        return screen;
    }, std::nullopt, nullptr, &window);
    // Placed by hand and not by a layout. A layout would pass the stack's minimum width on to the
    // window, which could then grow past 480 and hide a title that does not wrap.
    stack->setGeometry(0, 0, 480, 600);
    window.show();
    testsupport::ui::settle();
    for (const char* line : {"appStack-title", "appStack-subtitle"}) {
        auto* label = testsupport::ui::find<QLabel>(stack, line);
        // The two checks belong together: the label stays within the 480 of the stack, and its
        // text still fits inside it. Cutting the text would meet the first and fail the second.
        EXPECT_LE(label->width(), stack->width()) << line;
        EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << line;
    }
    // Without this, tests that run later in the same process would be laid out at the largest
    // size. The loop above uses EXPECT and not ASSERT, so a failed check there does not skip this
    // line.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}
