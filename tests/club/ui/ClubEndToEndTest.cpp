// The club's administration against the development backend on a loopback port: hall times
// from week to season, a new hall and hall time linked to a series, a closure checked, saved
// and lifted; a licence and a refereed match with an assigned candidate; a fine issued to two
// members, edited, paid and reopened; and what a member then owes.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/FineMoney.h"
#include "club/desktop/DesktopClubHallTimesView.h"
#include "club/desktop/DesktopHallEditors.h"
#include "club/desktop/DesktopHallSlotInspector.h"
#include "club/desktop/DesktopRefereeSheets.h"
#include "club/desktop/DesktopRefereesView.h"
#include "club/ui/FineSheets.h"
#include "club/ui/TeamFinesView.h"
#include "design/BCAlert.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Drives the club's views as a user would, with the store as the witness: each step opens a sheet
// or editor through its view, fetches it back with presented(), fills it, submits it and then
// polls the store until the change has arrived. The steps share one backend world, so order
// matters: the hall added first lends its section to the hall time, and the fine left open at the
// end is what the member owes. The coach's views live in an inner block, and only the chosen
// members' identifiers leave it for the second sign-in. The fixed clock agrees with the "today"
// handed to the hall times view.
const QDateTime kClubE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
// Upper limit for each single wait, not for the whole test; a wait ends as soon as its condition
// holds.
constexpr auto kClubE2EWait = std::chrono::seconds(10);

class ClubEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    ClubEndToEndTest() : DevBackendViewTest(kClubE2ENow) {}

    // A failed ASSERT leaves only this helper, not the calling test. The caller still goes on to
    // its next wait, and that wait is what stops the test if the click never happened.
    void press(QMessageBox* box, const QString& title) {
        ASSERT_TRUE(box);
        QAbstractButton* button = BCAlert::button(box, title);
        ASSERT_TRUE(button);
        button->click();
        settle();
    }
    // The text must match exactly, and a label that is hidden within root does not count, so a
    // text that is built but not shown gives false.
    bool textShown(const QWidget* root, const QString& text) {
        for (const BCTextLabel* label : root->findChildren<BCTextLabel*>())
            if (label->isVisibleTo(root) && label->text() == text)
                return true;
        return false;
    }
};

TEST_F(ClubEndToEndTest, AnAdministratorPlansHallsRefereesAndFinesAndAMemberSeesWhatTheyOwe) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    // Declared outside the block below because the member's half of the test needs the first
    // identifier after the coach's views are gone.
    QStringList chosenMembers;
    {
    // 1. Hall times, from the week to the season.
    DesktopClubHallTimesView halls(*store, [] { return QStringLiteral("2026-03-11"); });
    halls.resize(1200, 900);
    halls.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes().has_value(); }, kClubE2EWait));
    // The plan may have reached the store in the very pass that ended the wait; one more pass lets
    // the view take it in before its texts are read.
    settle();
    // Only the first eight characters are compared, up to the space after the number. 11 March
    // 2026 lies in ISO week 11, which runs from 9 to 15 March.
    EXPECT_EQ(halls.periodLabel().left(8), "Week 11 ");
    EXPECT_TRUE(find<QWidget>(&halls, "hallGridPanel"));
    halls.showSeasons();
    settle();
    EXPECT_EQ(halls.periodLabel(), "Season 2025/26");
    // The two halls counted here are why the wait after saving a new hall looks for three.
    EXPECT_EQ(halls.subtitle(), store->hallTimes()->organization.name + QString::fromUtf8(" · 2 halls · 2 teams"));

    // 2. A hall, a hall time in it, and a series linked to a hall time.
    halls.addHall();
    auto* hallEditor = qobject_cast<DesktopHallEditor*>(halls.presented().data());
    ASSERT_TRUE(hallEditor);
    hallEditor->setName("Harbour Gym");
    hallEditor->save();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes()->halls.size() == 3; }, kClubE2EWait));
    // A copy, so that the section's identifier stays at hand while the store's plan changes. It
    // relies on the new hall standing last, which the name check confirms.
    const HallTimes::Hall harbour = store->hallTimes()->halls.last();
    EXPECT_EQ(harbour.name, "Harbour Gym");
    // The editor was given only the hall's name; this section comes from the draft a new hall
    // starts with.
    EXPECT_EQ(harbour.sections.first().name, "Halle 1");

    halls.addHallTime();
    auto* slotEditor = qobject_cast<DesktopHallSlotEditor*>(halls.presented().data());
    ASSERT_TRUE(slotEditor);
    // The draft is edited as a copy and handed back whole, so the season dates the editor filled
    // in are kept.
    HallSlotDraft draft = slotEditor->draft();
    EXPECT_EQ(draft.seasonStartsOn, "2025-08-01");
    draft.hallSectionId = harbour.sections.first().id;
    draft.weekday = 5;
    draft.startTime = "07:30";
    draft.endTime = "20:00";
    slotEditor->setDraft(draft);
    EXPECT_TRUE(slotEditor->primaryButton()->isEnabled());
    slotEditor->save();
    // Six hall times are there beforehand, so the saved one makes seven.
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes()->hallSlots.size() == 7; }, kClubE2EWait));

    // The series chosen below goes to the selected hall time, so the selection has to come first.
    halls.select(QStringLiteral("slot-first-thu"));
    settle();
    auto* inspector = halls.findChild<DesktopHallSlotInspector*>();
    ASSERT_TRUE(inspector);
    inspector->chooseSeries(QStringLiteral("series-first-thu"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        // The local copy keeps the list alive and unchanged while the loop runs over it.
        const HallTimes plan = *store->hallTimes();
        for (const auto& slot : plan.hallSlots)
            if (slot.id == "slot-first-thu")
                return slot.series && slot.series->id == "series-first-thu";
        return false;
    }, kClubE2EWait));

    // 3. A closure: the trainings it hits, then closed, then lifted.
    halls.closeHall();
    auto* closureEditor = qobject_cast<DesktopHallClosureEditor*>(halls.presented().data());
    ASSERT_TRUE(closureEditor);
    // The preset start is the "today" passed to the view's constructor, not the machine's date.
    EXPECT_EQ(closureEditor->draft().startsOn, "2026-03-11");
    closureEditor->setHall("hall-riverside");
    closureEditor->setStartsOn("2026-03-17");
    closureEditor->setReason("Leaking roof");
    EXPECT_EQ(closureEditor->primaryButton()->text(), "Check Trainings");
    // The first submit only asks which trainings are hit and closes nothing. The button's text
    // tells the two stages apart: "Check Trainings" before the preview, "Close Hall" once it is
    // there.
    closureEditor->submit();
    ASSERT_TRUE(waitFor([&] { settle(); return closureEditor->preview().has_value(); }, kClubE2EWait));
    ASSERT_EQ(closureEditor->preview()->trainings.size(), 1);
    EXPECT_EQ(closureEditor->preview()->trainings.first().teamId, "team-first");
    EXPECT_EQ(closureEditor->primaryButton()->text(), "Close Hall");
    // Taken after the preview and before the second submit. It serves twice: closing must give one
    // more, and lifting must come back to exactly this number.
    const qsizetype closuresBefore = store->hallTimes()->closures.size();
    closureEditor->submit();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes()->closures.size() == closuresBefore + 1; }, kClubE2EWait));
    const HallTimes::Closure closed = store->hallTimes()->closures.last();
    EXPECT_EQ(closed.reason, "Leaking roof");
    EXPECT_EQ(closed.trainings.size(), 1);

    halls.editClosure(closed);
    auto* lifting = qobject_cast<DesktopHallClosureEditor*>(halls.presented().data());
    ASSERT_TRUE(lifting);
    // This only raises the question; the closure stays until the box is answered.
    lifting->confirmLift();
    press(qobject_cast<QMessageBox*>(lifting->liftQuestion().data()), "Lift Closure");
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes()->closures.size() == closuresBefore; }, kClubE2EWait));

    // 4. Referees: a licence, then a refereed match with a candidate assigned.
    DesktopRefereesView referees(*store);
    referees.resize(1200, 800);
    referees.show();
    // Both must be there, since the counts taken below dereference the licences and the duties.
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences() && store->refereeDuties(); }, kClubE2EWait));
    const qsizetype licencesBefore = store->refereeLicences()->licences.size();
    referees.openLicenceSheet(std::nullopt);
    auto* licenceSheet = qobject_cast<DesktopLicenceSheet*>(referees.presented().data());
    ASSERT_TRUE(licenceSheet);
    licenceSheet->setByName(true);
    // The outer spaces are part of the check: "  Rita Ref " has to be found in the register as
    // "Rita Ref".
    licenceSheet->setName("  Rita Ref ");
    licenceSheet->setLevel(RefereeLicenceLevel::b);
    EXPECT_TRUE(licenceSheet->confirmButton()->isEnabled());
    licenceSheet->submit();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences()->licences.size() == licencesBefore + 1; }, kClubE2EWait));
    // The whole register is searched, so the new licence may stand anywhere in its order.
    bool rita = false;
    const RefereeLicences afterAdd = *store->refereeLicences();
    for (const auto& licence : afterAdd.licences)
        rita = rita || licence.holder.name == QString("Rita Ref");
    EXPECT_TRUE(rita);

    const qsizetype matchesBefore = store->refereeDuties()->matches.size();
    referees.openMatchSheet(std::nullopt);
    auto* matchSheet = qobject_cast<DesktopRefereedMatchSheet*>(referees.presented().data());
    ASSERT_TRUE(matchSheet);
    EXPECT_FALSE(matchSheet->confirmButton()->isEnabled());
    matchSheet->setTitle("Cup final");
    ASSERT_EQ(matchSheet->roleRows().size(), 3);
    DesktopDutyRoleRow* first = matchSheet->roleRows().first();
    // The row's candidates arrive after the sheet is open; until then there is nothing to choose
    // from.
    ASSERT_TRUE(waitFor([&] { settle(); return first->candidates().has_value(); }, kClubE2EWait));
    ASSERT_FALSE(first->qualifiedFree().isEmpty()) << first->statusText().toStdString();
    // The identifier is kept so that the saved duty can be compared with the licence chosen here.
    const QString chosen = first->qualifiedFree().first().licenceId;
    first->setLicence(chosen);
    matchSheet->save();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeDuties()->matches.size() == matchesBefore + 1; }, kClubE2EWait));
    // Only the first duty is examined, because only the first role row was given a licence. The
    // assignee is tested before it is read, as an open duty has none.
    bool assigned = false;
    const RefereeDuties board = *store->refereeDuties();
    for (const auto& match : board.matches)
        if (match.title == "Cup final")
            assigned = match.duties.first().assignee && match.duties.first().assignee->licenceId == chosen;
    EXPECT_TRUE(assigned);

    // 5. A fine to two members, edited, marked as paid and reopened.
    TeamFinesView fines(*store);
    fines.resize(700, 900);
    fines.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineBoard().has_value(); }, kClubE2EWait));
    const qsizetype finesBefore = store->fineBoard()->fines.size();
    fines.openIssueSheet();
    auto* issue = qobject_cast<IssueFineSheet*>(fines.presented().data());
    ASSERT_TRUE(issue);
    // The sheet is already open at this point; its items and members are read only once the
    // catalogue and the roster are loaded.
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineCatalogLoaded() && store->rosterLoaded(); }, kClubE2EWait));
    std::optional<FineCatalogItem> late;
    for (const FineCatalogItem& item : issue->activeItems())
        if (item.title == "Late to training")
            late = item;
    ASSERT_TRUE(late);
    issue->setItemID(late->id);
    const QList<TeamMember> members = issue->members();
    ASSERT_GE(members.size(), 2);
    // Takes the first two members who are neither coaches nor unclaimed. The first of them has to
    // have an email to sign in with later.
    for (const TeamMember& member : members)
        if (member.role != u"COACH" && chosenMembers.size() < 2 && !member.user.isUnclaimed) {
            issue->toggle(member.userId);
            chosenMembers << member.userId;
        }
    settle();
    EXPECT_TRUE(issue->canIssue());
    issue->issue();
    // Each chosen member gets a fine of their own, so two members add two fines.
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineBoard()->fines.size() == finesBefore + 2; }, kClubE2EWait));
    // Starts with an empty identifier, which the assertion after the loop takes as "not found". If
    // several fines fit the filter, the last one on the board is kept.
    FineBoard::Fine issued;
    const FineBoard issuedBoard = *store->fineBoard();
    for (const FineBoard::Fine& fine : issuedBoard.fines)
        if (fine.issuedTo.id == chosenMembers.first() && fine.title == "Late to training" &&
            fine.status == FineBoard::Fine::Status::open && !fine.reason)
            issued = fine;
    ASSERT_FALSE(issued.id.isEmpty());

    fines.openEditSheet(issued);
    auto* edit = qobject_cast<EditFineSheet*>(fines.presented().data());
    ASSERT_TRUE(edit);
    // The note comes back as the fine's reason, without its outer spaces.
    edit->setNote("  Twenty minutes late ");
    edit->save();
    // Reads the fine afresh from the current board, since `issued` stays as it was when copied. If
    // the fine is gone, an empty one is returned.
    const auto fineNow = [&]() -> FineBoard::Fine {
        const FineBoard issuedBoard = *store->fineBoard();
    for (const FineBoard::Fine& fine : issuedBoard.fines)
            if (fine.id == issued.id)
                return fine;
        return {};
    };
    ASSERT_TRUE(waitFor([&] { settle(); return fineNow().reason == QString("Twenty minutes late"); }, kClubE2EWait));
    AppStore* s = store.get();
    // The capture is evaluated here, before perform runs, so the store gets the fine as it stands
    // after the edit. Reopening fetches it again for the same reason and so passes the paid one.
    fines.perform([s, fine = fineNow()]() { return s->markFinePaid(fine); });
    ASSERT_TRUE(waitFor([&] { settle(); return fineNow().status == FineBoard::Fine::Status::paid; }, kClubE2EWait));
    fines.perform([s, fine = fineNow()]() { return s->reopenFine(fine); });
    ASSERT_TRUE(waitFor([&] { settle(); return fineNow().status == FineBoard::Fine::Status::open; }, kClubE2EWait));
    EXPECT_FALSE(fines.actionError());
    } // the administrator's screens go before the next sign-in replaces the store

    // 6. The member sees what they owe.
    const QString member = chosenMembers.first();
    // Looked up in the backend's own world. An unknown person and a person without an email both
    // leave this empty and stop at the assertion.
    QString memberEmail;
    for (const auto& person : backend->world().people)
        if (person.id == member)
            memberEmail = person.email.value_or(QString());
    ASSERT_FALSE(memberEmail.isEmpty());
    signIn(memberEmail);
    // Built after the sign-in, because signing in replaces the store this view refers to.
    TeamFinesView own(*store);
    own.resize(700, 900);
    own.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineBoard().has_value(); }, kClubE2EWait));
    settle();
    const FineBoard board = *store->fineBoard();
    // The reopened fine counts as owed again. The exact sum is left open, as the member may have
    // other open fines.
    EXPECT_GT(board.viewer.openCents, 0);
    EXPECT_TRUE(textShown(&own, "You owe"));
    EXPECT_TRUE(textShown(&own, currencyText(board.viewer.openCents, board.currency)));
    // The button exists in the member's view too, but hidden; find must return it for this line to
    // work.
    EXPECT_FALSE(find<QWidget>(&own, "issue-fine")->isVisibleTo(&own));
}

} // namespace
