// Two coaches on one member's page against the development backend: Sam's change of a field
// Ben did not touch keeps Ben's change, and where both changed the birth year Sam is asked,
// on the page, which one the member keeps.
#include "support/devbackend/DevBackendViewTest.h"

#include "api/contracts/MemberContracts.h"
#include "design/BCAlert.h"
#include "members/TeamMemberView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kClashNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kClashWait = std::chrono::seconds(10);
const QString kAna = QStringLiteral("player-ana");

class MemberEditClash : public devbackendtest::DevBackendViewTest {
protected:
    MemberEditClash() : DevBackendViewTest(kClashNow) {}

    // Ana as the server holds her now.
    TeamMember savedAna() {
        const auto roster = testsupport::await(store->api().get<APIContracts::Roster>(
            QStringLiteral("teams/") + store->activeTeam()->id + QStringLiteral("/members")));
        for (const TeamMember& m : roster.members)
            if (m.userId == kAna)
                return m;
        ADD_FAILURE() << "Ana is not in the team";
        return {};
    }

    // Picks the year after (or before) the one shown, as a coach does with the keyboard.
    static qint64 pickAnotherYear(QComboBox* year, qint64 avoid) {
        const int at = year->currentIndex();
        int next = at + 1 < year->count() ? at + 1 : at - 1;
        if (year->itemData(next).toLongLong() == avoid)
            next = next > at ? next + 1 : next - 1;
        year->setFocus();
        year->setCurrentIndex(next);
        emit year->activated(next);
        return year->itemData(next).toLongLong();
    }
};

TEST_F(MemberEditClash, AChangeOfAnotherFieldKeepsTheOthersAndOneFieldBothChangedIsAsked) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QString teamID = store->activeTeam()->id;
    const QList<TeamMember> members = testsupport::await(store->fetchTeamMembers(teamID));
    const auto benMember =
        std::find_if(members.cbegin(), members.cend(), [](const TeamMember& m) { return m.userId == u"player-ben"; });
    ASSERT_NE(benMember, members.cend());
    testsupport::await(store->makeCoach(*benMember, teamID));
    const auto ben = signInPerson(QStringLiteral("ben@brindlecot.test"));
    ASSERT_TRUE(ben->store->isCoach());
    testsupport::await(store->loadRoster());
    testsupport::await(ben->store->loadRoster());

    TeamMemberView page(*store, kAna);
    page.resize(600, 900);
    page.show();
    settle();
    // The page may build its controls anew after a save: the box is looked up each time.
    const auto year = [&page] { return page.findChild<QComboBox*>("member-birth-year"); };
    ASSERT_TRUE(year());

    // Ben adds Libero to what Ana covers; Sam, whose page still shows the old covers, changes
    // her birth year. No question, and both changes are kept.
    TeamMember ana = savedAna();
    QList<QString> covers = ana.secondaryPositions.value_or(QList<QString>());
    covers.append(QStringLiteral("LIBERO"));
    testsupport::await(ben->store->updatePositions(kAna, ana.position, covers));
    const qint64 samsYear = pickAnotherYear(year(), 0);
    ASSERT_TRUE(waitFor([&] { return store->rosterWrites().isEmpty() && savedAna().birthYear == samsYear; }, kClashWait));
    settle();
    EXPECT_FALSE(page.findChild<QMessageBox*>("clash-question"));
    EXPECT_TRUE(savedAna().secondaryPositions.value_or(QList<QString>()).contains(QStringLiteral("LIBERO")));

    // Both change the birth year: Sam is asked, and Keep theirs leaves Ben's year, shown.
    const qint64 bensYear = samsYear - 3;
    testsupport::await(ben->store->updateBirthYear(kAna, bensYear));
    const qint64 samsNext = pickAnotherYear(year(), bensYear);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = page.findChild<QMessageBox*>("clash-question")) && box->isVisible(); },
                        kClashWait));
    EXPECT_EQ(box->text(), "Someone else changed the birth year");
    EXPECT_EQ(box->informativeText(), QStringLiteral("While you edited, the birth year was saved as %1. You changed it "
                                                     "to %2. Which should the member keep?")
                                          .arg(bensYear)
                                          .arg(samsNext));
    ASSERT_TRUE(BCAlert::button(box, QStringLiteral("Keep mine")));
    BCAlert::button(box, QStringLiteral("Keep theirs"))->click();
    ASSERT_TRUE(waitFor([&] { return store->rosterWrites().isEmpty() && year()->currentData().toLongLong() == bensYear; },
                        kClashWait));
    EXPECT_EQ(savedAna().birthYear, bensYear);

    // Once more, and Keep mine saves Sam's year over Ben's.
    const qint64 bensLast = bensYear - 2;
    testsupport::await(ben->store->updateBirthYear(kAna, bensLast));
    const qint64 samsLast = pickAnotherYear(year(), bensLast);
    ASSERT_TRUE(waitFor([&] { return (box = page.findChild<QMessageBox*>("clash-question")) && box->isVisible(); },
                        kClashWait));
    BCAlert::button(box, QStringLiteral("Keep mine"))->click();
    ASSERT_TRUE(waitFor([&] { return store->rosterWrites().isEmpty() && savedAna().birthYear == samsLast; }, kClashWait));
    settle();
    EXPECT_EQ(year()->currentData().toLongLong(), samsLast);
}

} // namespace
