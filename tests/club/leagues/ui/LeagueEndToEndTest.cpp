// A coach follows, unlinks and links the team's league against the loopback development
// backend, and a team switch loads the other team's league.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/leagues/ui/LeagueLinkSheet.h"
#include "club/leagues/ui/LeagueView.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Drives one LeagueView over a signed-in store through four stages that build on each other:
// unlinking needs the linked league of the start, and the link sheet needs the unlinked state this
// leaves behind. The fixture hands its base a fixed time, so the run does not depend on today's
// date. Answers come asynchronously, so most checks on loaded data poll with waitFor, settling in
// each round, for up to ten seconds.
class LeagueEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    LeagueEndToEndTest() : DevBackendViewTest(QDateTime(QDate(2026, 11, 12), QTime(10, 0), Qt::UTC)) {}
};

} // namespace

TEST_F(LeagueEndToEndTest, ACoachFollowsUnlinksAndLinksTheLeague) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_EQ(store->activeTeam()->id, "team-first");
    LeagueView view(*store);
    view.resize(700, 1600);
    view.show();

    // 1. The table and the next match.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "league-next-match").isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(findAll(&view, "league-row-").size(), 10);
    EXPECT_EQ(store->league()->link->leagueName, "Regional League North");

    // 2. A matchday back, and a team's sheet.
    const QString before = find<BCSectionHeader>(&view, "league-matchday-title")->title();
    find<QAbstractButton>(&view, "league-matchday-previous")->click();
    settle();
    // The header is looked up again after the click instead of being kept in a pointer, so the
    // check also holds if the view replaces the widget.
    EXPECT_NE(find<BCSectionHeader>(&view, "league-matchday-title")->title(), before);
    find<QAbstractButton>(&view, "league-row-1")->click();
    settle();
    ASSERT_TRUE(view.teamSheet());
    EXPECT_FALSE(findAll(view.teamSheet(), "league-history-").isEmpty());
    view.teamSheet()->confirmButton()->click();
    settle();

    // 3. Unlink, then link again through the sheet with zones.
    view.confirmUnlink();
    settle();
    BCAlert::button(view.alert(), "Unlink")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "league-link-button").isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked);
    find<BCButton>(&view, "league-link-button")->click();
    settle();
    LeagueLinkSheet* sheet = view.linkSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet->shownLeagues().isEmpty(); }, std::chrono::seconds(10)));
    // The search must narrow the list to exactly one league before the click on its identifier
    // below.
    sheet->searchField()->setText("north");
    ASSERT_EQ(sheet->shownLeagues().size(), 1);
    find<QAbstractButton>(sheet, "league-link-league-sams-league-1")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(sheet, "league-link-team-sams-team-0").isEmpty(); },
                        std::chrono::seconds(10)));
    find<QAbstractButton>(sheet, "league-link-team-sams-team-0")->click();
    settle();
    sheet->promotion()->setValue(2);
    sheet->playoff()->setValue(0);
    sheet->relegation()->setValue(3);
    // The sheet may be deleted once it closes. The QPointer then turns null, so the wait accepts
    // either a deleted or a hidden sheet without touching a dangling pointer.
    QPointer<LeagueLinkSheet> open(sheet);
    sheet->link();
    ASSERT_TRUE(waitFor([&] { settle(); return !open || !open->isVisible(); }, std::chrono::seconds(10)));
    // The sheet closing does not prove that the table is back, so the ten rows get a wait of their
    // own before the zones are read.
    ASSERT_TRUE(waitFor([&] { settle(); return findAll(&view, "league-row-").size() == 10; }, std::chrono::seconds(10)));
    EXPECT_EQ(store->league()->link->promotionPlaces, 2);
    EXPECT_EQ(store->league()->link->relegationPlaces, 3);
    // With ten rows and three relegation places, ranks 8, 9 and 10 form the zone, so 8 sits on its
    // upper edge.
    EXPECT_EQ(store->league()->zone(8), TeamLeague::Zone::relegation);

    // 4. Another team: its own league load (this one has no link).
    const auto boot = store->bootstrap(); // a copy: the loop must not outlive it
    for (const Team& team : boot->teams)
        if (team.id == "team-u18")
            await(store->selectTeam(team));
    // The loop above does nothing when no team has this id, so this check is what proves that the
    // switch took place.
    ASSERT_EQ(store->activeTeam()->id, "team-u18");
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "league-not-linked").isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked);
}
