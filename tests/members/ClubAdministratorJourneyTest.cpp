// The club's administrator leaves against the development backend: the coach hands her
// first team to Ben (who takes over the club) and gives the under-18s a second coach, then
// deletes her account on its page. Ben, now the club's only administrator, finds her
// licence gone from the register and her duty open again, the same member count on the
// club's teams and on his team's deletion page, and cannot delete his only team, which
// would leave the club without an administrator in any of its teams.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/desktop/DesktopRefereesView.h"
#include "design/BCButton.h"
#include "members/DeletionPage.h"
#include "members/DeletionViews.h"
#include "members/DesktopClubTeamsView.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kAdministratorNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kAdministratorWait = std::chrono::seconds(10);

class ClubAdministratorJourney : public devbackendtest::DevBackendViewTest {
protected:
    ClubAdministratorJourney() : DevBackendViewTest(kAdministratorNow) {}

    std::optional<QString> deletionCode(const QString& email) const {
        const QString prefix = QStringLiteral("Deletion code for ") + email + QStringLiteral(": ");
        for (auto it = printed.lines.crbegin(); it != printed.lines.crend(); ++it)
            if (it->startsWith(prefix))
                return it->mid(prefix.size());
        return std::nullopt;
    }

    // Types the e-mailed code into the page's confirmation sheet and confirms.
    void confirmWithCode(ConfirmDeletionSheet& sheet, const QString& email) {
        ASSERT_TRUE(waitFor([&] { return sheet.email().has_value(); }, kAdministratorWait));
        const std::optional<QString> code = deletionCode(email);
        ASSERT_TRUE(code);
        QTest::keyClicks(find<QLineEdit>(&sheet, "deletion-code"), *code);
        settle();
        auto* confirm = find<BCButton>(&sheet, "confirm-deletion");
        ASSERT_TRUE(confirm->isEnabled());
        confirm->click();
    }

    // The first duty of the earliest refereed match.
    RefereeDuties::Duty firstDuty() const { return store->refereeDuties()->matches.first().duties.first(); }

    // The coach, who holds that duty, hands the first team to Ben (who takes over the club
    // with it), gives the under-18s a second coach and deletes her account on its page;
    // then Ben signs in.
    void coachLeavesTheClubToBen() {
        const QString coachEmail = QString::fromLatin1(DemoWorld::coachEmail);
        signIn(coachEmail);
        await(store->loadClub());
        await(store->loadRefereeDuties());
        ASSERT_TRUE(store->refereeDuties() && !store->refereeDuties()->matches.isEmpty());
        heldDuty = firstDuty();
        ASSERT_TRUE(heldDuty.assignee && heldDuty.assignee->userId == QStringLiteral("coach-sam"));

        const QList<TeamMember> firstMembers = await(store->fetchTeamMembers(first));
        const auto ben = std::find_if(firstMembers.cbegin(), firstMembers.cend(),
                                      [](const TeamMember& m) { return m.userId == u"player-ben"; });
        ASSERT_NE(ben, firstMembers.cend());
        await(store->makeCoach(*ben, first));
        await(store->addCoach(QStringLiteral("team-u18"), QStringLiteral("player-grace")));

        DeleteAccountView page(*store);
        page.resize(800, 900);
        page.show();
        ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }, kAdministratorWait));
        settle();
        auto* proceed = find<BCButton>(&page, "delete-account-continue");
        ASSERT_TRUE(proceed->isEnabled());
        proceed->click();
        auto* sheet = qobject_cast<ConfirmDeletionSheet*>(page.presented().data());
        ASSERT_TRUE(sheet);
        confirmWithCode(*sheet, coachEmail);
        ASSERT_TRUE(waitFor([&] { return store->accountDeleted(); }, kAdministratorWait))
            << sheet->error().value_or(QString()).toStdString();

        signIn(QStringLiteral("ben@brindlecot.test"));
        ASSERT_TRUE(store->isClubAdministrator());
    }

    // The account's deletion page stops at its first step: "Continue" asks for no code and the
    // footnote says why in the words of the server's refusal.
    void expectStoppedAtTheFirstStep(const QString& email) {
        DeleteAccountView page(*store);
        page.resize(800, 900);
        page.show();
        ASSERT_TRUE(waitFor([&] { return page.summary().has_value(); }, kAdministratorWait));
        settle();
        EXPECT_TRUE(page.summary()->soleCoachTeams.isEmpty());
        auto* proceed = find<BCButton>(&page, "delete-account-continue");
        EXPECT_FALSE(proceed->isEnabled());
        EXPECT_EQ(find<QLabel>(&page, "deletion-footnote")->text(),
                  "Your club needs an administrator. Make someone else administrator first.");
        EXPECT_TRUE(find<QWidget>(&page, "close-club")->isVisible());
        proceed->click();
        settle();
        EXPECT_FALSE(page.presented());
        EXPECT_FALSE(deletionCode(email));
    }

    const QString first = QStringLiteral("team-first");
    RefereeDuties::Duty heldDuty;
};

// The coach gives each team a second coach from the club's panel, so no team needs her, but the
// server would still refuse her deletion for the club's sake: she is its only administrator;
// then Ana, made an administrator too, leaves her team and holds no team place, so the
// coach is still the only administrator who reaches the club. Each time her deletion page
// stops at its first step, in the words of the server's refusal, and asks for no code.
TEST_F(ClubAdministratorJourney, TheLastAdministratorWhoReachesTheClubIsStoppedBeforeAnyCodeIsSent) {
    const QString coachEmail = QString::fromLatin1(DemoWorld::coachEmail);
    signIn(coachEmail);
    await(store->loadClub());
    for (const QString& team : {first, QStringLiteral("team-u18")})
        await(store->addCoach(team, QStringLiteral("player-grace")));
    {
        SCOPED_TRACE("the only administrator");
        expectStoppedAtTheFirstStep(coachEmail);
    }
    await(store->changeAdministrator(QStringLiteral("player-ana"), QStringLiteral("PUT")));
    for (DemoTeam& team : backend->world().teams)
        team.members.removeIf([](const TeamMember& m) { return m.userId == u"player-ana"; });
    {
        SCOPED_TRACE("the other administrator holds no team place");
        expectStoppedAtTheFirstStep(coachEmail);
    }
}

TEST_F(ClubAdministratorJourney, TheDeletedCoachLeavesNoLicenceAndTheCountsAgree) {
    coachLeavesTheClubToBen();
    ASSERT_FALSE(HasFatalFailure());

    // Her licence left the register with her; the duty it held waits for a referee.
    {
        DesktopRefereesView referees(*store);
        referees.resize(1200, 800);
        referees.show();
        ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences() && store->refereeDuties(); },
                            kAdministratorWait));
        settle();
        auto* table = find<QTableWidget>(&referees, "referees-licences");
        ASSERT_GT(table->rowCount(), 0);
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_FALSE(table->item(row, 0) && table->item(row, 0)->text().contains(QStringLiteral("Unnamed")));
        const std::optional<RefereeLicences> register_ = store->refereeLicences();
        for (const RefereeLicences::Licence& licence : register_->licences)
            EXPECT_NE(licence.holder.userId, std::optional<QString>(QStringLiteral("coach-sam")));
        EXPECT_FALSE(firstDuty().assignee);
        EXPECT_TRUE(referees.findChild<QWidget*>(QStringLiteral("duty-open-") + heldDuty.id));
    }

    // The club's teams and the team's deletion page count the same members (the team's
    // guest is none of them).
    QString counted;
    {
        DesktopClubTeamsView teams(*store);
        teams.resize(1100, 700);
        teams.show();
        ASSERT_TRUE(waitFor([&] { settle(); return teams.model().content == DesktopClubTeamsView::Content::loaded; },
                            kAdministratorWait));
        settle();
        auto* table = find<QTableWidget>(&teams, "macClubTeams-table");
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->data(Qt::UserRole).toString() == first)
                counted = table->item(row, 2)->text();
    }
    ASSERT_FALSE(counted.isEmpty());
    DeleteTeamView page(*store, first);
    page.resize(800, 900);
    page.show();
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto* subject = page.findChild<QWidget*>("deletion-subject");
        return subject && subject->accessibleName().contains(QStringLiteral(" members"));
    }, kAdministratorWait));
    const QString subject = find<QWidget>(&page, "deletion-subject")->accessibleName();
    EXPECT_TRUE(subject.endsWith(QStringLiteral(" \u00b7 ") + counted + QStringLiteral(" members")))
        << subject.toStdString() << " beside " << counted.toStdString();
}

// Ben is the club's only administrator and the first team his only team: deleting it would
// leave the under-18s with no administrator who can reach the club. The sheet says why and
// he stays in the club, signed in with his team.
TEST_F(ClubAdministratorJourney, TheLastAdministratorCannotDeleteHisOnlyTeam) {
    coachLeavesTheClubToBen();
    ASSERT_FALSE(HasFatalFailure());
    DeleteTeamView page(*store, first);
    page.resize(800, 900);
    page.show();
    // The page is built again once the team's members are counted: the button is pressed on that page.
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto* subject = page.findChild<QWidget*>("deletion-subject");
        return subject && subject->accessibleName().contains(QStringLiteral(" members"));
    }, kAdministratorWait));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    find<BCButton>(&page, "delete-team-continue")->click();
    auto* sheet = qobject_cast<ConfirmDeletionSheet*>(page.presented().data());
    ASSERT_TRUE(sheet);
    confirmWithCode(*sheet, QStringLiteral("ben@brindlecot.test"));
    ASSERT_TRUE(waitFor([&] { return sheet->error().has_value(); }, kAdministratorWait));
    EXPECT_EQ(*sheet->error(), "Your club needs an administrator. Make someone else administrator first.");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_TRUE(backend->world().team(first));
    ASSERT_TRUE(store->bootstrap());
    ASSERT_EQ(store->bootstrap()->teams.size(), 1);
    EXPECT_EQ(store->bootstrap()->teams.first().id, first);
    sheet->close();
}

} // namespace
