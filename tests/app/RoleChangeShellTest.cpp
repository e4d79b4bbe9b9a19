// A role that changes elsewhere reaches a signed-in window on its Refresh: a player the
// coach hands the team to gets the coach's sections, and a Refresh with nothing changed
// reloads nothing more than the screens' own. A player the coach takes off the team is told
// so above the screen that follows.
#include "ShellFixture.h"

#include "app/ui/DesktopSection.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"

#include <QTest>
#include <QToolButton>

using namespace shelltest;
using testsupport::ui::waitFor;

namespace {

TEST_F(ShellTest, APlayerMadeCoachGetsTheCoachsSectionsOnARefresh) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QString email = QStringLiteral("ana@brindlecot.test");
    signIn(email);
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    ASSERT_FALSE(store().isCoach());
    const QList<DesktopSection> asPlayer = DesktopRootView::allowedSections(store());
    const QString team = store().activeTeam()->id;

    // Elsewhere the coach makes her coach of the team.
    const auto account = backend->world().accountForEmail(email);
    ASSERT_TRUE(account);
    bool made = false;
    for (auto& demo : backend->world().teams)
        if (demo.id == team)
            for (auto& member : demo.members)
                if (member.userId == *account) {
                    member.role = QStringLiteral("COACH");
                    made = true;
                }
    ASSERT_TRUE(made);
    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    QTest::keyClick(app->mainWindow(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return store().isCoach(); }, std::chrono::seconds(10)));
    EXPECT_EQ(store().activeTeam()->id, team);
    const QList<DesktopSection> asCoach = DesktopRootView::allowedSections(store());
    ASSERT_GT(asCoach.size(), asPlayer.size());
    for (DesktopSection section : asCoach)
        EXPECT_TRUE(waitFor([&] {
            auto* row = main->findChild<QToolButton*>("macSidebar-" + DesktopSections::rawValue(section));
            return row && row->isVisible();
        })) << DesktopSections::rawValue(section).toStdString();
}

TEST_F(ShellTest, APlayerTakenOffTheTeamIsToldOnTheNextRefresh) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QString email = QStringLiteral("ana@brindlecot.test");
    signIn(email);
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    ASSERT_TRUE(mainView());
    const QString team = store().activeTeam()->name;
    auto* notice = root().findChild<QWidget*>(QStringLiteral("left-teams-notice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());

    // Elsewhere the coach takes her off the team, her only one.
    const auto account = backend->world().accountForEmail(email);
    ASSERT_TRUE(account);
    for (auto& demo : backend->world().teams)
        demo.members.removeIf([&](const TeamMember& m) { return m.userId == *account; });
    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    QTest::keyClick(app->mainWindow(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::onboarding; }, std::chrono::seconds(10)));
    BCBanner* told = nullptr;
    ASSERT_TRUE(waitFor([&] {
        testsupport::ui::settle();
        const auto banners = notice->findChildren<BCBanner*>();
        told = banners.isEmpty() ? nullptr : banners.first();
        return told && told->isVisible();
    }));
    EXPECT_EQ(told->titleLabel()->text(), QStringLiteral("You’re no longer in ") + team + QStringLiteral("."));
    ASSERT_TRUE(told->dismissButton());
    told->dismissButton()->click();
    EXPECT_TRUE(waitFor([&] { testsupport::ui::settle(); return !notice->isVisible(); }));
}

} // namespace
