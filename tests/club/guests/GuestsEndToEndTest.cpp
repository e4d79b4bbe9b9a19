// Guests against the development backend on a loopback port: a coach invites two guests to
// the next training with a message and copies the message and link for the one without the
// app; the demo guest signs in, answers "I’m in", is greeted by the ranks and sees them,
// and leaves the team's guests.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/guests/GuestInvitationCard.h"
#include "club/guests/GuestInvitesView.h"
#include "club/guests/GuestRanksView.h"
#include "club/guests/GuestRootView.h"
#include "club/guests/GuestTeamsSection.h"
#include "club/guests/InviteGuestsParts.h"
#include "club/guests/InviteGuestsSheet.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCRows.h"
#include "design/BCSheet.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <gtest/gtest.h>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The fixed present of these tests: the fixture's base gets it, and the searches for an upcoming
// training compare event dates with it rather than with the real clock.
const QDateTime kGuestsE2ENow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
// Limit for the waits that depend on the backend answering; the waits for an answer sheet to open
// leave it out and take waitFor's default.
constexpr auto kGuestsE2EWait = std::chrono::seconds(10);

class GuestsEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    GuestsEndToEndTest() : DevBackendViewTest(kGuestsE2ENow) {}

    // Signs in, then gives the store a settings file named after the email. The guest test signs
    // in twice, as coach and as guest, and separate files keep the setup defaults of one account
    // from reaching the other.
    void signInWithOwnDefaults(const char* email) {
        signIn(QString::fromLatin1(email));
        store->setSetupDefaults(
            std::make_shared<QSettings>(support.filePath(QString::fromLatin1(email) + ".ini"), QSettings::IniFormat));
    }
};

// "Players of other teams" lists no one who is a member of this team already (a player of two
// teams), and each player once.
TEST_F(GuestsEndToEndTest, PlayersOfOtherTeamsLeaveOutThisTeamsOwn) {
    signInWithOwnDefaults(devbackend::DemoWorld::coachEmail);
    QString training;
    // Takes the first match in the store's own order, not the earliest by date: the loop runs on
    // to the end, and the isEmpty() test keeps later trainings from replacing the one found.
    for (const Event& event : store->events())
        if (event.type == "TRAINING" && event.date > kGuestsE2ENow && training.isEmpty())
            training = event.id;
    ASSERT_FALSE(training.isEmpty());
    const QString team = store->activeTeam()->id;
    // A player of another team joins this one as well.
    std::optional<TeamMember> both;
    // Copies the first active non-coach found outside this team. The !both tests stop later
    // members from overwriting it, and the copy stays valid when a member list is changed below.
    for (const auto& other : backend->world().teams)
        if (other.id != team && !both)
            for (const TeamMember& m : other.members)
                if (!both && m.status == u"ACTIVE" && m.role != u"COACH")
                    both = m;
    ASSERT_TRUE(both);
    TeamMember joined = *both;
    // The membership gets an id of its own, team id plus user id, while userId stays the same.
    // That shared userId is what makes the two memberships one person.
    joined.id = team + u'-' + joined.userId;
    joined.jerseyNumber.reset();
    // Written straight into the backend's data and before the sheet is presented, because the
    // sheet loads its candidates when it opens.
    backend->world().team(team)->members.append(joined);
    auto* sheet = InviteGuestsSheet::present(*store, training, nullptr);
    // An ASSERT, since draft() is dereferenced right after and is only relied on once the content
    // is editing.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->content() == InviteGuestsSheet::Content::editing; }, kGuestsE2EWait));
    QStringList ids;
    for (const GuestCandidate& c : sheet->draft()->otherTeamCandidates())
        ids << c.id;
    EXPECT_FALSE(ids.contains(both->userId)) << "a member of this team is no guest of it";
    // removeDuplicates() returns how many entries it took out: x, y, x would give 1, so 0 means
    // that no id came twice.
    EXPECT_EQ(ids.removeDuplicates(), 0) << "each player once";
    // The sheet was presented without a parent, so the test closes it itself and lets pending
    // events run before the fixture is torn down.
    sheet->close();
    settle();
}

TEST_F(GuestsEndToEndTest, ACoachInvitesGuestsAndTheGuestAnswersSeesTheRanksAndLeaves) {
    // 5. The coach invites two guests to the next training and copies one guest's link.
    signInWithOwnDefaults(devbackend::DemoWorld::coachEmail);
    QString training;
    for (const Event& event : store->events())
        if (event.type == "TRAINING" && event.date > kGuestsE2ENow && training.isEmpty())
            training = event.id;
    ASSERT_FALSE(training.isEmpty());
    {
        auto* sheet = InviteGuestsSheet::present(*store, training, nullptr);
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->content() == InviteGuestsSheet::Content::editing; },
                            kGuestsE2EWait));
        // A copy, taken before the first click, so the checks on the candidates don't shift while
        // the clicks change the sheet's own draft.
        const GuestInvitationDraft draft = *sheet->draft();
        ASSERT_TRUE(sheet->candidateRow("guest-noor")) << "the demo guest is the team's guest";
        EXPECT_TRUE(sheet->candidateRow("guest-noor")->showsBadge()) << "already invited to this training";
        ASSERT_TRUE(sheet->candidateRow("guest-malik"));
        EXPECT_TRUE(sheet->candidateRow("guest-malik")->isVisibleTo(sheet));
        const QList<GuestCandidate> others = draft.otherTeamCandidates();
        ASSERT_FALSE(others.isEmpty());
        // Opens the other teams' group before one of its rows is clicked, as a coach has to,
        // because the group starts collapsed.
        sheet->setShowsOtherTeams(true);
        settle();
        sheet->candidateRow("guest-malik")->click();
        sheet->candidateRow(others.first().id)->click();
        // A text of the test's own: finding it in the clipboard later shows that the edited
        // message, not the drafted one, was sent.
        find<QPlainTextEdit>(sheet, "invite-guests-message")->setPlainText("Two free places tonight, join us!");
        settle();
        EXPECT_EQ(sheet->sendButton()->title(), "Invite 2 guests");
        sheet->sendButton()->click();
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->content() == InviteGuestsSheet::Content::sent; },
                            kGuestsE2EWait));
        // The share row gets a wait of its own, as it may come later than the sent state. The
        // check that the other guest has no row follows it; made earlier, it could pass merely
        // because no row was there yet.
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->shareRow("guest-malik") != nullptr; }, kGuestsE2EWait));
        EXPECT_FALSE(sheet->shareRow(others.first().id)) << "the other team's player has the app";
        WhatsAppShareRow* row = sheet->shareRow("guest-malik");
        row->copyButton()->click();
        // Copying first fetches the guest's link, so the clipboard is read only when the share is
        // there and the loading has ended. Before that it could still hold older text.
        ASSERT_TRUE(waitFor([&] { settle(); return row->share().has_value() && !row->isLoading(); }, kGuestsE2EWait));
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith("Two free places tonight, join us!"));
        EXPECT_TRUE(copied.contains(row->share()->url.toString())) << "the message carries its link";
        EXPECT_EQ(row->share()->kind, GuestShare::Kind::install) << "Malik has no account yet";
        ASSERT_TRUE(sheet->toast());
        EXPECT_EQ(sheet->toast()->message, "Copied");
        // value() gives a default sheet when the training has no entry, so the ASSERT on its
        // invitation also catches a store that was never updated.
        const GuestInvitationSheet sent = store->guestInvitations().value(training);
        ASSERT_TRUE(sent.invitation);
        EXPECT_EQ(sent.invitation->guests.size(), 3) << "Noor before, and the two new guests";
        sheet->close();
        settle();
    }

    // 6. The guest signs in, answers "I’m in", sees the ranks and leaves the team's guests.
    signInWithOwnDefaults(devbackend::DemoWorld::guestEmail);
    ASSERT_TRUE(store->isGuestOnly());
    GuestRootView root(*store);
    root.resize(900, 900);
    root.show();
    // Both conditions are needed: a home can already be present while a reload of it is still
    // running.
    ASSERT_TRUE(waitFor([&] { settle(); return store->guestHome().has_value() && !store->guestHomeLoading(); },
                        kGuestsE2EWait));
    settle();
    auto* invites = root.findChild<GuestInvitesView*>();
    ASSERT_TRUE(invites);
    ASSERT_EQ(invites->cards().size(), 1);
    GuestInvitationCard* card = invites->cards().first();
    EXPECT_EQ(card->event().id, training);
    // The training's hall is closed that day: the invitation says so, as the team's screens do.
    const Event* invitedTo = backend->world().event(training);
    // The expected place and reason come from the backend's data, so the texts below are compared
    // with their source and not with words typed here.
    ASSERT_TRUE(invitedTo && invitedTo->hallClosure) << "the demo's next training waits in a closed hall";
    const BCBanner* closed = card->findChild<BCBanner*>();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(waitFor([&] { settle(); return closed->isVisibleTo(card); }, kGuestsE2EWait));
    EXPECT_EQ(closed->titleLabel()->text(), invitedTo->hallClosure->place + " closed");
    EXPECT_TRUE(closed->messageLabel()->text().startsWith(invitedTo->hallClosure->reason + " \u00B7 "))
        << closed->messageLabel()->text().toStdString();
    // She came to the latest training: the ranks greet her over the tabs.
    ASSERT_TRUE(root.unlock());
    // Putting the greeting off must empty unlock(); the test goes on to the card beneath only
    // after that.
    root.unlockCard()->laterButton()->click();
    settle();
    EXPECT_FALSE(root.unlock());

    // The last use of card: once answered, the training leaves cards() and is looked up again as a
    // coming-up row.
    find<BCButton>(card, "guest-answer-yes")->click();
    // The answer ends once the event and then the home have reloaded.
    ASSERT_TRUE(waitFor([&] { settle(); return store->guestAnswering().isEmpty() && !store->guestHomeLoading(); },
                        kGuestsE2EWait));
    EXPECT_EQ(store->guestEvents().value(training).viewerStatus, ResponseStatus::going);
    settle();
    EXPECT_TRUE(invites->cards().isEmpty()) << "answered: now under coming up";
    auto* comingUp = find<GuestComingUpRow>(invites, "guest-coming-up-" + training);
    ASSERT_TRUE(comingUp);
    EXPECT_TRUE(comingUp->isVisibleTo(invites));
    // Answered, the training is still in a closed hall: the row keeps saying so.
    const auto* stillClosed = comingUp->findChild<BCTextLabel*>("guest-coming-up-closure");
    ASSERT_TRUE(stillClosed) << "the coming-up row names the closed hall";
    EXPECT_TRUE(stillClosed->isVisibleTo(comingUp));
    EXPECT_TRUE(stillClosed->text().startsWith(invitedTo->hallClosure->place + " closed \u00B7 " +
                                               invitedTo->hallClosure->reason))
        << stillClosed->text().toStdString();

    // She changes her mind from the coming-up row: its card, in a sheet, has her answer
    // selected and takes the other one; the row and the team's answers follow.
    auto* change = find<BCButton>(comingUp, "guest-change-answer-" + training);
    ASSERT_TRUE(change && change->isVisibleTo(invites));
    change->click();
    BCSheet* answerSheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        // Looked up again on each round, because the sheet may not exist right after the click,
        // and once found it must also be visible. It is a child of the row that opened it.
        answerSheet = comingUp->findChild<BCSheet*>("guest-answer-sheet");
        return answerSheet && answerSheet->isVisible();
    }));
    EXPECT_EQ(find<BCButton>(answerSheet, "guest-answer-yes")->variant(), BCButton::Variant::primary) << "her answer, selected";
    find<BCButton>(answerSheet, "guest-answer-no")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return store->guestAnswering().isEmpty() && !store->guestHomeLoading(); },
                        kGuestsE2EWait));
    EXPECT_EQ(store->guestEvents().value(training).viewerStatus, ResponseStatus::notGoing);
    // Read from the backend's own data: the store's viewerStatus alone would not show that the
    // answer was saved there.
    const devbackend::DemoResponse* saved = backend->world().response(training, "guest-noor");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, ResponseStatus::notGoing) << "the team's answers show it";
    // The sheet stays open after an answer, and its highlight has to move from yes to no once the
    // new status arrives, hence a wait and not a plain check.
    EXPECT_TRUE(waitFor([&] { settle(); return find<BCButton>(answerSheet, "guest-answer-no")->variant() == BCButton::Variant::primary; }));
    answerSheet->cancelButton()->click();
    settle();
    // And back: "I’m in" again, while there is room.
    change = find<BCButton>(find<GuestComingUpRow>(invites, "guest-coming-up-" + training),
                            "guest-change-answer-" + training);
    ASSERT_TRUE(change);
    change->click();
    ASSERT_TRUE(waitFor([&] {
        settle();
        // Searched from the whole view and not from comingUp: the home has reloaded since that
        // pointer was taken, and the row was looked up afresh for this click.
        answerSheet = invites->findChild<BCSheet*>("guest-answer-sheet");
        return answerSheet && answerSheet->isVisible();
    }));
    find<BCButton>(answerSheet, "guest-answer-yes")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return store->guestAnswering().isEmpty() && !store->guestHomeLoading(); },
                        kGuestsE2EWait));
    EXPECT_EQ(store->guestEvents().value(training).viewerStatus, ResponseStatus::going);
    answerSheet->cancelButton()->click();
    settle();

    root.select(GuestRootView::GuestTab::ranks);
    auto* ranks = root.findChild<GuestRanksView*>();
    ASSERT_TRUE(ranks);
    ASSERT_TRUE(waitFor([&] { settle(); return !ranks->findChildren<BCRankRow*>().isEmpty(); }, kGuestsE2EWait));
    bool viewerShown = false;
    // One row has to meet all three conditions at once; a guest row of someone else plus a
    // non-guest row named Noor would not do.
    for (const BCRankRow* row : ranks->findChildren<BCRankRow*>())
        viewerShown = viewerShown || (row->isCurrentUser() && row->isGuest() && row->name() == "Noor");
    EXPECT_TRUE(viewerShown);

    // The id is kept before she leaves, while the home still lists the team; the button's name is
    // built from it.
    const QString teamID = store->guestHome()->teams.first().id;
    // Shown on its own over the same store, so leaving here acts on the account signed in above.
    GuestTeamsSection section(*store);
    section.show();
    settle();
    find<BCButton>(&section, "leave-guests-" + teamID)->click();
    settle();
    // The first click only raises the question; she leaves the team's guests when the alert's
    // Leave is pressed.
    ASSERT_TRUE(section.confirmation());
    BCAlert::button(section.confirmation(), "Leave")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return store->phase() == AppStore::Phase::onboarding; }, kGuestsE2EWait))
        << "her only team gone, the account starts one of its own";
    EXPECT_TRUE(backend->world().guestTeamsOf("guest-noor").isEmpty());
}

} // namespace
