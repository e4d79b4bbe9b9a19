// A coach at the desktop against the development backend: a member opened in the roster's
// inspector shows that member's page, and a walk-in guest of the pool gets a sign-in link.
#include "support/devbackend/DevBackendViewTest.h"

#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterView.h"
#include "members/TeamMemberView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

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

} // namespace
