// A coach at the desktop against the development backend makes the demo team's guests team
// members from the Guests screen: the pool's guests who never had a place, and the demo
// guest who signs in with her own account.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCAlert.h"
#include "members/DesktopGuestsView.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTableView>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The instant handed to the base fixture. Being a constant, it gives the journey the same starting
// time on whatever day it runs.
const QDateTime kGuestsJourneyNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kGuestsJourneyWait = std::chrono::seconds(10);

class DesktopGuestsJourney : public devbackendtest::DevBackendViewTest {
protected:
    DesktopGuestsJourney() : DevBackendViewTest(kGuestsJourneyNow) {}
};

// One local list supplies both iterators, so the search holds whether model() returns a copy or a
// reference. An empty pool gives false.
bool guestsJourneyPools(const DesktopGuestsView& view, const QString& id) {
    const QList<GuestPoolMember> guests = view.model().guests;
    return std::any_of(guests.cbegin(), guests.cend(), [&](const GuestPoolMember& g) { return g.id == id; });
}

// Finds the row by user id and then the section by its column identity, so the result does not
// depend on sort order or on where the account column stands. A missing row, a missing column or a
// model of another type ends in the marker text, which can match neither "Claimed" nor
// "Unclaimed".
QString guestsJourneyAccountCell(const DesktopRosterView& roster, const QString& userId) {
    const QAbstractItemModel* model = roster.table()->model();
    const auto* columns = qobject_cast<const DesktopRosterModel*>(model);
    for (int row = 0; row < model->rowCount(); ++row) {
        // The id comes from a role on section 0, not from displayed text, so two people with the
        // same name cannot be confused.
        if (model->index(row, 0).data(DesktopRosterModel::userIdRole).toString() != userId)
            continue;
        for (int section = 0; section < model->columnCount(); ++section)
            if (columns && columns->columnAt(section) == DesktopRosterModel::account)
                return model->index(row, section).data().toString();
    }
    return QStringLiteral("<not on the roster>");
}

} // namespace

TEST_F(DesktopGuestsJourney, EveryGuestOfThePoolBecomesATeamMemberAndLeavesThePool) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopGuestsView guests(*store);
    guests.resize(1100, 700);
    guests.show();
    // The pool is read straight after this, so the test stops here when it never loads.
    ASSERT_TRUE(waitFor([&] { return guests.model().content == DesktopGuestsView::Content::loaded; }, kGuestsJourneyWait));

    struct Case {
        const char* id;
        const char* account; // the roster's account column once a member
    };
    const Case cases[] = {
        {"guest-malik", "Unclaimed"},
        {"guest-lena", "Unclaimed"},
        {"guest-walk-in", "Unclaimed"},
        {"guest-noor", "Claimed"}, // she signs in with her own account
    };
    // The cases share one view and one store, so each conversion works on the pool the previous
    // one left. A failed ASSERT ends the whole test, not just its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // Proves the guest is in the pool beforehand. Otherwise the later wait for the guest to be
        // gone would succeed without a conversion.
        ASSERT_TRUE(guestsJourneyPools(guests, id));
        QAbstractButton* convert = nullptr;
        // The button is looked up afresh on each try, and the lambda leaves the pointer in
        // `convert` for the click below.
        ASSERT_TRUE(waitFor([&] {
            settle();
            return (convert = guests.findChild<QAbstractButton*>(QStringLiteral("mac-guest-convert-") + id)) != nullptr;
        }, kGuestsJourneyWait));
        convert->click();
        auto* box = qobject_cast<QMessageBox*>(guests.presented().data());
        ASSERT_TRUE(box);
        BCAlert::button(box, "Make team member")->click();
        // Ends on an error as well as on success, so a refused conversion fails on the next line
        // with its message instead of running out the wait.
        ASSERT_TRUE(waitFor([&] { return guests.model().actionError || !guestsJourneyPools(guests, id); },
                            kGuestsJourneyWait));
        // The streamed text is evaluated only when the assertion fails, which is when actionError
        // holds a value to dereference.
        ASSERT_FALSE(guests.model().actionError) << guests.model().actionError->toStdString();
        const QList<TeamMember> members = store->teamMembers();
        const auto member = std::find_if(members.cbegin(), members.cend(),
                                         [&](const TeamMember& m) { return m.userId == id; });
        ASSERT_NE(member, members.cend()) << "the store adds the new member to its roster";
        EXPECT_EQ(member->status, "ACTIVE");
        EXPECT_FALSE(member->user.isGuest);
    }
    // A later Refresh still finds none of them in the pool.
    guests.refresh();
    // Checks the loading flag as well as the content state, because content alone could still read
    // loaded from before the refresh.
    ASSERT_TRUE(waitFor([&] { return !guests.model().loading && guests.model().content != DesktopGuestsView::Content::loading; },
                        kGuestsJourneyWait));
    for (const Case& c : cases)
        EXPECT_FALSE(guestsJourneyPools(guests, QString::fromLatin1(c.id))) << c.id;

    // Built after the conversions, so its rows come from a roster that already has the new
    // members.
    DesktopRosterView roster(*store);
    roster.resize(1100, 700);
    roster.show();
    ASSERT_TRUE(waitFor([&] { return roster.model().content == DesktopRosterView::Content::loaded; }, kGuestsJourneyWait));
    settle();
    for (const Case& c : cases)
        EXPECT_EQ(guestsJourneyAccountCell(roster, QString::fromLatin1(c.id)), QString::fromLatin1(c.account)) << c.id;
}
