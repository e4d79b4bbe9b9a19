// The screens after a deletion: the account-deleted screen's "Done", and the team-deleted
// screen's texts, its way back to onboarding and the deletion of the empty club.
#include "store/StoreFixture.h"

#include "app/ui/OutcomeScreens.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QMessageBox>

using storetest::FakeReply;
using storetest::FakeTransport;
using storetest::held;
using storetest::kApi;
using storetest::serverError;
using storetest::StoreTest;
using testsupport::spinUntil;
using testsupport::ui::find;

namespace {

// Starts each test with a signed-in store in the onboarding phase and a scripted backend, whose
// answer to the club's deletion the two flags choose.
class OutcomeScreens : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The flags are read when a request arrives, not when the route is set, so a test can
        // change them after SetUp.
        transport->on("DELETE", kApi + "organization", [this](const HTTPRequest&) {
            const FakeReply reply = refuse ? serverError(409, "OrganizationHasTeams")
                                           : FakeReply::json(200, QJsonObject{{"deleted", true}});
            return hold ? held(reply) : reply;
        });
        // This refusal is what brings the store to onboarding, both at start and when it asks
        // again after the club is deleted.
        transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return serverError(409, "OnboardingRequired"); });
        transport->on("GET", kApi + "auth/me", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"email", "u1@example.test"}}}});
        });
        storeTokens();
        testsupport::await(store->start());
        ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    }
    // True answers the deletion with a 409 saying the club still has teams; false reports it
    // deleted.
    bool refuse = false;
    // True keeps the reply back until transport->release(), which lets a test look at the screen
    // while the request is under way.
    bool hold = false;
};

TEST_F(OutcomeScreens, AccountDeletedDoneLeavesForSignIn) {
    // Sets the outcome directly, so no deletion has to run first.
    store->setAccountDeleted(true);
    AccountDeletedView view(*store);
    EXPECT_EQ(find<QLabel>(&view, "outcome-title")->text(), "Your account is deleted");
    view.doneButton()->click();
    EXPECT_FALSE(store->accountDeleted());
}

TEST_F(OutcomeScreens, TextsWithAndWithoutAClubName) {
    {
        TeamDeletedView view(*store, DeletedLastTeam{"Falcons", QString("Harbour VC")});
        EXPECT_EQ(find<QLabel>(&view, "outcome-title")->text(), "Falcons is deleted");
        // Plain text keeps a team's name from being read as markup; the "<b>Falcons</b>" below
        // must appear with its tags.
        EXPECT_EQ(find<QLabel>(&view, "outcome-title")->textFormat(), Qt::PlainText);
        EXPECT_EQ(find<QLabel>(&view, "outcome-message")->text(),
                  "Harbour VC has no teams left. Start a fresh one, or close the club too.");
        EXPECT_EQ(view.deleteButton()->title(), "Delete Harbour VC too");
    }
    TeamDeletedView view(*store, DeletedLastTeam{"<b>Falcons</b>", std::nullopt});
    EXPECT_EQ(find<QLabel>(&view, "outcome-title")->text(), "<b>Falcons</b> is deleted");
    EXPECT_TRUE(find<QLabel>(&view, "outcome-message")->text().startsWith("Your club has no teams left."));
    EXPECT_EQ(view.deleteButton()->title(), "Delete the club too");
    view.deleteButton()->click();
    ASSERT_TRUE(view.confirmation());
    EXPECT_EQ(view.confirmation()->text(), "Delete the club?");
}

TEST_F(OutcomeScreens, StartANewTeamSendsNothing) {
    store->setDeletedLastTeam(DeletedLastTeam{"Falcons", std::nullopt});
    TeamDeletedView view(*store, *store->deletedLastTeam());
    // SetUp has already sent requests, so the count is compared with this one rather than with
    // zero.
    const auto before = transport->requests.size();
    find<BCButton>(&view, "start-new-team")->click();
    EXPECT_FALSE(store->deletedLastTeam());
    EXPECT_EQ(transport->requests.size(), before);
}

TEST_F(OutcomeScreens, DeletingTheClubAsksFirstThenShowsARefusal) {
    store->setDeletedLastTeam(DeletedLastTeam{"Falcons", QString("Harbour VC")});
    TeamDeletedView view(*store, *store->deletedLastTeam());
    view.show();
    // "Cancel" changes nothing.
    view.deleteButton()->click();
    ASSERT_TRUE(view.confirmation());
    BCAlert::button(view.confirmation(), "Cancel")->click();
    testsupport::ui::settle();
    EXPECT_EQ(sent("DELETE", "organization"), 0);
    EXPECT_FALSE(view.closing());

    // While the deletion runs: "Start a new team" is disabled and the delete button pending.
    refuse = true;
    hold = true;
    view.deleteButton()->click();
    // The first confirmation was cancelled, so this waits for the one now on screen before
    // pressing its button.
    ASSERT_TRUE(spinUntil([&] { return view.confirmation() != nullptr && view.confirmation()->isVisible(); }));
    BCAlert::button(view.confirmation(), "Delete club")->click();
    // One held reply means the request has reached the transport and is unanswered, the moment at
    // which the pending state can be checked.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(view.closing());
    EXPECT_FALSE(view.startButton()->isEnabled());
    EXPECT_TRUE(view.deleteButton()->isPending());
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), QJsonObject{});
    transport->release();
    // The released 409 ends the closing state; its code, OrganizationHasTeams, is shown as the
    // sentence below.
    ASSERT_TRUE(spinUntil([&] { return !view.closing(); }));
    EXPECT_EQ(view.error(), "The club still has teams. Delete them first.");
    EXPECT_EQ(find<BCBanner>(&view, "teamDeleted-error")->titleLabel()->text(), "The club still has teams. Delete them first.");
    EXPECT_TRUE(view.startButton()->isEnabled());
    EXPECT_FALSE(view.deleteButton()->isPending());
    // The deleted team stays recorded after a refusal; only a successful deletion or a new start
    // clears it in these tests.
    EXPECT_TRUE(store->deletedLastTeam());
}

TEST_F(OutcomeScreens, ADeletedClubReturnsToOnboarding) {
    store->setDeletedLastTeam(DeletedLastTeam{"Falcons", QString("Harbour VC")});
    TeamDeletedView view(*store, *store->deletedLastTeam());
    // Calls the deletion itself, without the confirmation, and waits for it to finish.
    testsupport::await(view.closeClub());
    EXPECT_EQ(sent("DELETE", "organization"), 1);
    EXPECT_FALSE(store->deletedLastTeam());
    // One request comes from start() in SetUp, the other follows the deletion.
    EXPECT_EQ(sent("GET", "bootstrap"), 2);
    EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);
    EXPECT_FALSE(view.error());
}

} // namespace
