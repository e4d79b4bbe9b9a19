// A coach at the desktop against the development backend: a member opened in the roster's
// inspector shows that member's page, and a walk-in guest of the pool gets a sign-in link;
// a new player's QR shown in person beside a player link to share; a team handed over on
// the way to deleting the account.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCButton.h"
#include "members/DeletionViews.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterView.h"
#include "members/PlayerQRSection.h"
#include "members/TeamMemberView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kRosterJourneyNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kRosterJourneyWait = std::chrono::seconds(10);

class DesktopRosterJourney : public devbackendtest::DevBackendViewTest {
protected:
    DesktopRosterJourney() : DevBackendViewTest(kRosterJourneyNow) {}
};

TEST_F(DesktopRosterJourney, ACoachOpensAMemberAndIssuesAGuestLink) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRosterView roster(*store);
    roster.resize(1100, 700);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kRosterJourneyWait));
    settle();
    ASSERT_GT(roster.table()->model()->rowCount(), 0);
    const QModelIndex first = roster.table()->model()->index(0, 0);
    roster.table()->selectRow(0);
    settle();
    auto* page = qobject_cast<TeamMemberView*>(roster.memberPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->memberID(), first.data(DesktopRosterModel::userIdRole).toString());
    const TeamMemberView::Model shown = TeamMemberView::compute(*store, page->memberID(), {});
    ASSERT_TRUE(shown.member);
    EXPECT_EQ(shown.member->id, first.data(DesktopRosterModel::idRole).toString());

    DesktopGuestsView guests(*store);
    guests.show();
    ASSERT_TRUE(waitFor([&] { return guests.model().content == DesktopGuestsView::Content::loaded; }, kRosterJourneyWait));
    const QList<GuestPoolMember> pool = guests.model().guests;
    const auto walkIn = std::find_if(pool.cbegin(), pool.cend(), [](const GuestPoolMember& g) { return !g.hasAccount; });
    ASSERT_NE(walkIn, pool.cend());
    guests.openLink(*walkIn);
    auto* sheet = qobject_cast<DesktopGuestLinkSheet*>(guests.presented().data());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->link().has_value() || sheet->error().has_value(); }, kRosterJourneyWait));
    ASSERT_FALSE(sheet->error()) << sheet->error()->toStdString();
    EXPECT_GT(sheet->link()->expiresAt, kRosterJourneyNow);
    EXPECT_TRUE(sheet->qrLabel()); // the QR to scan now
    sheet->setShared(true);
    ASSERT_TRUE(waitFor([&] { return sheet->link().has_value(); }, kRosterJourneyWait));
    EXPECT_FALSE(sheet->qrLabel());
    sheet->close();
}

TEST_F(DesktopRosterJourney, ShowPlayerQRShowsTheQRAndCreatePlayerLinkALinkToShare) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    testsupport::await(store->loadRoster());
    struct Case {
        const char* button;
        const char* shown;
        const char* absent;
        qint64 shortestSeconds, longestSeconds; // how long the invitation lasts
    };
    const Case cases[] = {
        {"qr-coach-show", "Player invitation QR", "qr-coach-share", 1, 3600},
        {"qr-coach-link", "qr-coach-share", "Player invitation QR", 7 * 24 * 3600, 7 * 24 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const TeamMember added =
            testsupport::await(store->addPlayer(QStringLiteral("Ivo Marsh"), QStringLiteral("SETTER"), "", ""));
        TeamMemberView page(*store, added.userId);
        page.resize(700, 900);
        page.show();
        settle();
        auto* section = page.findChild<PlayerQRSection*>("player-qr-section");
        ASSERT_TRUE(section);
        auto* button = section->findChild<BCButton*>(c.button);
        ASSERT_TRUE(button);
        button->click();
        ASSERT_TRUE(waitFor([&] { return section->findChild<QWidget*>(c.shown) != nullptr; }, kRosterJourneyWait));
        EXPECT_FALSE(section->findChild<QWidget*>(c.absent));
        EXPECT_FALSE(section->findChild<QWidget*>("qr-coach-error"));
        std::optional<PlayerQRInvitation> issued;
        for (const TeamMember& m : store->teamMembers())
            if (m.userId == added.userId)
                issued = m.qrInvitation;
        ASSERT_TRUE(issued);
        const qint64 left = kRosterJourneyNow.secsTo(issued->expiresAt);
        EXPECT_GE(left, c.shortestSeconds);
        EXPECT_LE(left, c.longestSeconds);
    }
}

TEST_F(DesktopRosterJourney, TheNewCoachOfTheHandOverTakesOverTheClub) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const Team team = store->bootstrap()->teams.first();
    {
        DeleteAccountView page(*store);
        page.resize(800, 900);
        page.show();
        ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }, kRosterJourneyWait));
        settle();
        auto* hand = page.findChild<BCButton*>(QStringLiteral("hand-over-") + team.id);
        ASSERT_TRUE(hand);
        hand->click();
        QPointer<NewCoachSheet> sheet = qobject_cast<NewCoachSheet*>(page.presented().data());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->members().has_value(); }, kRosterJourneyWait));
        settle();
        auto* ben = sheet->findChild<QAbstractButton*>("coach-candidate-player-ben");
        ASSERT_TRUE(ben);
        ben->click();
        settle();
        auto* make = sheet->findChild<BCButton*>("make-coach");
        ASSERT_TRUE(make && make->isVisible());
        EXPECT_EQ(make->text(), "Make Ben coach");
        make->click();
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }, kRosterJourneyWait));
        ASSERT_TRUE(waitFor(
            [&] {
                const auto summary = page.summary();
                return summary && std::none_of(summary->soleCoachTeams.cbegin(), summary->soleCoachTeams.cend(),
                                               [&](const auto& t) { return t.id == team.id; });
            },
            kRosterJourneyWait));
    }

    signIn(QStringLiteral("ben@brindlecot.test"));
    EXPECT_TRUE(store->isClubAdministrator());
    EXPECT_TRUE(store->canManageClub());
}

} // namespace
