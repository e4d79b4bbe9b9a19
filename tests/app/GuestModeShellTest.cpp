// Guest mode in the real window against the development backend: the guest-only account
// opens guest mode, whose Profile tab lists its guest team and opens its pages in the tab's
// own navigation stack, and whose calendar holds every training she is on.
#include "ShellFixture.h"

#include "account/DevicesView.h"
#include "account/ProfileView.h"
#include "app/ui/AppStack.h"
#include "club/guests/GuestInvitesView.h"
#include "club/guests/GuestRootView.h"
#include "club/guests/GuestTeamsSection.h"
#include "design/BCSegmentedControl.h"
#include "design/views/DisclosureRow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace shelltest;
using testsupport::ui::waitFor;

namespace {

TEST_F(ShellTest, AGuestOnlyAccountUsesGuestModeWithItsProfileTab) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::guestEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::guestRoot; }));
    auto* guest = app->mainWindow()->findChild<GuestRootView*>();
    ASSERT_TRUE(guest);
    ASSERT_TRUE(waitFor([&] { return store().guestHome().has_value(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(guest->findChild<GuestInvitesView*>());
    EXPECT_TRUE(waitFor([&] { testsupport::ui::settle(); return guest->tabs()->count() == 3; }))
        << "Invites, Ranks and Profile";
    // Its menu bar offers no scouting and no court editor; View's Refresh reloads its tabs.
    QStringList menus;
    for (QAction* menu : app->mainWindow()->menuBar()->actions())
        if (menu->isVisible())
            menus << menu->text().remove(QLatin1Char('&'));
    EXPECT_EQ(menus, QStringList({"Brindlecot", "Edit", "View"}));

    // The tabs switch with the design's segmented control, centred over the content: no stock
    // tab bar, and no small title of the tab's own under it.
    BCSegmentedControl* switcher = guest->switcher();
    ASSERT_TRUE(switcher && switcher->isVisible());
    EXPECT_FALSE(guest->tabs()->tabBar()->isVisible());
    QStringList titles;
    for (int i = 0; i < switcher->segmentCount(); ++i)
        titles << switcher->segment(i)->text();
    EXPECT_EQ(titles, QStringList({"Invites", "Ranks", "Profile"}));
    const int middle = switcher->mapTo(guest, QPoint(switcher->width() / 2, 0)).x();
    EXPECT_LE(std::abs(middle - guest->width() / 2), 1) << "centred over the content";
    auto* invites = qobject_cast<AppStack*>(guest->tabs()->widget(0));
    ASSERT_TRUE(invites);
    for (auto* title : invites->findChildren<QLabel*>(QStringLiteral("appStack-title")))
        EXPECT_FALSE(title->isVisibleTo(guest)) << title->text().toStdString();
    QTest::mouseClick(switcher->segment(1), Qt::LeftButton);
    testsupport::ui::settle();
    EXPECT_EQ(guest->selection(), GuestRootView::GuestTab::ranks);
    guest->select(GuestRootView::GuestTab::invites);
    testsupport::ui::settle();
    EXPECT_EQ(switcher->selectedIndex(), 0);

    guest->select(GuestRootView::GuestTab::profile);
    testsupport::ui::settle();
    auto* profile = guest->findChild<ProfileView*>();
    ASSERT_TRUE(profile);
    auto* section = profile->findChild<GuestTeamsSection*>();
    ASSERT_TRUE(section);
    ASSERT_TRUE(waitFor([&] { testsupport::ui::settle(); return section->findChildren<QWidget*>("leave-guests-team-first").size() == 1; }));

    // The profile's pages open in the Profile tab's own stack.
    auto* stack = qobject_cast<AppStack*>(guest->tabs()->currentWidget());
    ASSERT_TRUE(stack);
    profile->devicesRow()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<DevicesView*>(stack->topScreen()) != nullptr; }));
}

// A guest a coach made a team member leaves guest mode with the window's Refresh, without a
// restart (she stayed a guest until the program started again).
TEST_F(ShellTest, AGuestMadeAMemberJoinsTheTeamOnARefresh) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::guestEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::guestRoot; }));
    // The coach makes her a member of the team she is a guest of.
    const auto account = backend->world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::guestEmail));
    ASSERT_TRUE(account);
    bool made = false;
    for (auto& team : backend->world().teams)
        for (auto& member : team.members)
            if (member.status == u"GUEST" && member.userId == *account) {
                member.status = QStringLiteral("ACTIVE");
                member.role = QStringLiteral("PLAYER");
                member.user.isGuest = false;
                made = true;
            }
    ASSERT_TRUE(made);
    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    QTest::keyClick(app->mainWindow(), Qt::Key_F5);
    EXPECT_TRUE(waitFor([&] { return root().screen() != RootView::Screen::guestRoot; }, std::chrono::seconds(10)));
}

// A training the coach put her on without sending an invitation is on her calendar too, under
// Coming up with her answer.
TEST_F(ShellTest, AGuestSeesATrainingTheCoachPutHerOn) {
    const auto account = backend->world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::guestEmail));
    ASSERT_TRUE(account);
    QString putOn;
    int upcoming = 0;
    for (const Event& event : backend->world().events)
        if (event.teamId == u"team-first" && event.type == u"TRAINING" && event.date > backend->now() &&
            ++upcoming == 2) // the first is the one she is invited to
            putOn = event.id;
    ASSERT_FALSE(putOn.isEmpty());
    backend->world().setResponse(
        devbackend::DemoResponse{putOn, *account, ResponseStatus::going, std::nullopt, backend->now()});
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::guestEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::guestRoot; }));
    auto* guest = app->mainWindow()->findChild<GuestRootView*>();
    ASSERT_TRUE(guest);
    EXPECT_TRUE(waitFor([&] {
        testsupport::ui::settle();
        auto* row = guest->findChild<QWidget*>(QStringLiteral("guest-coming-up-") + putOn);
        return row && row->isVisible();
    }, std::chrono::seconds(10))) << "on her calendar under Coming up";
}

} // namespace
