// Taking over a player profile offscreen: the confirmation card, the member takeover, the
// player QR invitation, the claim link and the player's e-mail.
#include "AccountFixture.h"

#include "account/ClaimLinkView.h"
#include "account/ClaimSheet.h"
#include "account/MemberTakeoverView.h"
#include "account/PlayerConfirmationCard.h"
#include "account/PlayerEmailView.h"
#include "account/PlayerQRClaimView.h"
#include "account/SignInView.h"
#include "account/AccountTasks.h"
#include "base/async/Cancellation.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// With named false the playerName key is left out altogether, not sent empty or null. That absent
// key is what makes a card fall back to "Join as this player".
QJsonObject claimViewsLanding(const QString& status, bool named = true) {
    QJsonObject o{{"status", status}, {"teamName", "Under 18"}, {"organizationName", "Harbour VC"}};
    if (named)
        o.insert("playerName", "Mila Novak");
    return o;
}

// Owns one view as a window of its own for the length of a scope. The fixture's store outlives
// each of these locals, so a view is destroyed while the store it was built on still exists.
template <typename View>
class Shown {
public:
    // Arguments are perfectly forwarded, so passing *store hands the view's constructor a
    // reference to the fixture's own store. What a test later changes in the store therefore
    // reaches the view.
    template <typename... Args>
    explicit Shown(Args&&... args) : view(std::make_unique<View>(std::forward<Args>(args)...)) {
        view->resize(700, 800);
        view->show();
        // A constructor cannot use the ASSERT macros, because they return from the function. A
        // window that is not exposed in time is recorded as a failure, and the test body still
        // runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    View* operator->() const { return view.get(); }
    View& operator*() const { return *view; }
    std::unique_ptr<View> view;
};

class ClaimViewsTest : public AccountViewTest {};

// ---- Confirmation card ------------------------------------------------------------------

TEST_F(ClaimViewsTest, CardFallsBackListsOtherTeamsAndConfirmsOncePerPress) {
    // One counter serves both cards. The first press raises it to 1, so finding it still at 1 at
    // the end proves that the second card's handler did not run.
    int confirms = 0;
    // With everything absent, the title and the team fall back to general words, while the club
    // has no fallback and gets no label at all. The bool is the confirming state: false leaves the
    // button ready, and true on the second card starts it busy.
    Shown<PlayerConfirmationCard> bare(std::nullopt, std::nullopt, std::nullopt, QStringList{}, false,
                                       [&]() -> QCoro::Task<void> {
                                           ++confirms;
                                           co_return;
                                       });
    EXPECT_EQ(bare->titleLabel()->text(), "Join as this player");
    EXPECT_EQ(bare->teamLabel()->text(), "Your team");
    EXPECT_EQ(bare->organizationLabel(), nullptr);
    EXPECT_TRUE(bare->otherTeamLabels().isEmpty());
    QTest::mouseClick(bare->confirmButton(), Qt::LeftButton);
    // The handler is a coroutine, so the count is polled instead of being read straight after the
    // click.
    ASSERT_TRUE(waitFor([&] { return confirms == 1; }));

    Shown<PlayerConfirmationCard> full(QString(""), QString("Under 18"), QString("Harbour VC"),
                                       QStringList{"Seniors", "Beach", "<b>Mixed</b>"}, true, [&]() -> QCoro::Task<void> {
                                           ++confirms;
                                           co_return;
                                       });
    EXPECT_EQ(full->titleLabel()->text(), "Join as "); // an empty name is shown as it is
    EXPECT_EQ(full->organizationLabel()->text(), "Harbour VC");
    ASSERT_EQ(full->otherTeamLabels().size(), 3);
    EXPECT_EQ(full->otherTeamLabels().at(2)->text(), "<b>Mixed</b>");
    // The text would compare equal even if the label drew it as rich text. Only the PlainText
    // format shows that the tags appear as typed and do not turn the team name bold.
    EXPECT_EQ(full->otherTeamLabels().at(2)->textFormat(), Qt::PlainText);
    EXPECT_EQ(full->confirmButton()->title(), "Joining your team…");
    EXPECT_FALSE(full->confirmButton()->isEnabled());
    QTest::mouseClick(full->confirmButton(), Qt::LeftButton);
    // Something that must not happen cannot be waited for, so the event loop gets time to run a
    // handler started by mistake before the count is compared.
    settle();
    EXPECT_EQ(confirms, 1);
    // The same card leaves the busy state in place: title and enabled state change together, and
    // no new card is built.
    full->setConfirming(false);
    EXPECT_EQ(full->confirmButton()->title(), "That’s me");
    EXPECT_TRUE(full->confirmButton()->isEnabled());
}

// The club's name shows under the team's only where it says something more.
TEST_F(ClaimViewsTest, CardNamesTheClubOnlyWhereItIsNotTheTeamsName) {
    struct Case {
        std::optional<QString> team, club;
        bool clubShown;
    };
    // Case and outer spaces do not count in the comparison: " harbour vc " is the same name as
    // "Harbour VC", so its line is dropped. A missing team is no match, so the club stays visible
    // there.
    const Case cases[] = {
        {QString("Under 18"), QString("Harbour VC"), true},
        {QString("Harbour VC"), QString("Harbour VC"), false},
        {QString("Harbour VC"), QString(" harbour vc "), false},
        {std::nullopt, QString("Harbour VC"), true},
        {QString("Harbour VC"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team.value_or("-").toStdString() + " / " + c.club.value_or("-").toStdString());
        Shown<PlayerConfirmationCard> card(QString("Mila"), c.team, c.club, QStringList{}, false,
                                           []() -> QCoro::Task<void> { co_return; });
        EXPECT_EQ(card->organizationLabel() != nullptr, c.clubShown);
        int named = 0;
        // Counts the labels whose text is exactly the club's. Where both names are "Harbour VC"
        // the team label alone gives 1, and a repeated club line would give 2. In the " harbour vc
        // " row the team label is spelled differently and the count is 0, which is why the check
        // is "at most one".
        for (BCTextLabel* label : card->findChildren<BCTextLabel*>())
            named += c.club && label->text() == *c.club ? 1 : 0;
        EXPECT_LE(named, 1);
    }
}

// ---- Member takeover ---------------------------------------------------------------------

class MemberTakeoverTest : public AccountViewTest {
protected:
    // The teams list repeats t1, the team already named at the top level. The card is expected to
    // leave it out of the other teams, so three entries give two labels.
    QJsonObject takeover{{"playerName", "Mila Novak"},
                         {"teamName", "Under 18"},
                         {"organizationName", "Harbour VC"},
                         {"teams", QJsonArray{QJsonObject{{"teamId", "t1"}, {"teamName", "Under 18"}, {"organizationName", "Harbour VC"}},
                                              QJsonObject{{"teamId", "t2"}, {"teamName", "Seniors"}, {"organizationName", "Harbour VC"}},
                                              QJsonObject{{"teamId", "t3"}, {"teamName", "Beach"}, {"organizationName", "Harbour VC"}}}}};

    // Reaches confirmingMember by the store's own start instead of setting the phase by hand: a
    // stored session exists, bootstrap refuses it with the 409 code, and the store then has a
    // takeover to show. The tokens and both routes must be in place before start() runs.
    void SetUp() override {
        AccountViewTest::SetUp();
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        transport->on("GET", storetest::kApi + "bootstrap",
                      [](const HTTPRequest&) { return storetest::serverError(409, "UnclaimedMemberConfirmationRequired"); });
        transport->on("GET", storetest::kApi + "auth/member-takeover",
                      [this](const HTTPRequest&) { return FakeReply::json(200, takeover); });
        testsupport::await(store->start());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs from the
        // wrong phase.
        ASSERT_EQ(store->phase(), AppStore::Phase::confirmingMember);
    }
};

TEST_F(MemberTakeoverTest, CardGetsTheOtherTeamsAndA404ShowsItsOwnTextAgainAfterRetry) {
    // The 404 is held back until release(), which lets the test look at the view while the
    // confirmation is still in flight.
    transport->on("POST", storetest::kApi + "auth/member-takeover",
                  [](const HTTPRequest&) { return storetest::held(storetest::serverError(404, "NotFound")); });
    Shown<MemberTakeoverView> v(*store);
    EXPECT_EQ(v->titleLabel()->text(), "Is this you?");
    ASSERT_NE(v->card(), nullptr);
    // isVisibleTo asks about visibility relative to the view, and &*v yields the raw View pointer
    // it needs through the wrapper's operator*.
    EXPECT_TRUE(v->headline()->isVisibleTo(&*v));
    ASSERT_EQ(v->card()->otherTeamLabels().size(), 2);
    EXPECT_EQ(v->card()->otherTeamLabels().at(0)->text(), "Seniors");
    EXPECT_EQ(v->card()->otherTeamLabels().at(1)->text(), "Beach");
    EXPECT_EQ(v->notMeButton()->accessibleDescription(), "Signs out. The player profile stays free for the right person.");

    QTest::mouseClick(v->card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    // While the request runs the card is busy and "not me" is disabled, so the member cannot sign
    // out from the view halfway through a takeover.
    EXPECT_TRUE(v->card()->isConfirming());
    EXPECT_FALSE(v->notMeButton()->isEnabled());
    // A decline while the store confirms does nothing.
    testsupport::await(store->declineMemberTakeover());
    EXPECT_EQ(store->phase(), AppStore::Phase::confirmingMember);
    transport->release();
    ASSERT_TRUE(waitFor([&] { return !store->takeoverConfirming(); }));
    settle();
    const QString gone = "This player profile is no longer waiting for you. Ask your coach for an invite link.";
    ASSERT_NE(v->errorBox(), nullptr);
    EXPECT_EQ(v->errorBox()->banner()->messageLabel()->text(), gone);
    // A failed confirmation must give the way out back; without it the member would be left with
    // nothing but the retry.
    EXPECT_TRUE(v->notMeButton()->isEnabled());

    // The retry hides the box while it runs and shows the same text after another 404.
    QTest::mouseClick(v->errorBox()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    // errorBox() gives null while the retry is in flight. The box therefore has to be fetched
    // again after the answer, not kept in a pointer from before.
    EXPECT_EQ(v->errorBox(), nullptr);
    transport->release();
    ASSERT_TRUE(waitFor([&] { return store->takeoverError().has_value(); }));
    settle();
    ASSERT_NE(v->errorBox(), nullptr);
    EXPECT_EQ(v->errorBox()->banner()->messageLabel()->text(), gone);
}

TEST_F(MemberTakeoverTest, NotMeSignsOutAndAnAbsentTakeoverShowsNoCard) {
    // Sets up by hand a store with an error but no takeover. The card and the headline depend on
    // the takeover and disappear, while the error box depends only on the error and stays.
    store->setMemberTakeover(std::nullopt);
    store->setTakeoverError(QString("Please try again."));
    Shown<MemberTakeoverView> v(*store);
    EXPECT_EQ(v->card(), nullptr);
    EXPECT_FALSE(v->headline()->isVisibleTo(&*v));
    EXPECT_NE(v->errorBox(), nullptr);
    QTest::mouseClick(v->notMeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::signedOut; }));
    // Leaving must not confirm anything on the way out, so the takeover route may not have been
    // posted to.
    EXPECT_EQ(transport->count("POST", storetest::kApi + "auth/member-takeover"), 0);
}

// ---- Player QR ---------------------------------------------------------------------------

class PlayerQRTest : public AccountViewTest {
protected:
    // The route in SetUp captures this and reads landing at each request. A test can assign a new
    // body before open() without registering the route again.
    QJsonObject landing = claimViewsLanding("VALID");
    void SetUp() override {
        AccountViewTest::SetUp();
        store->setPhase(AppStore::Phase::signedOut);
        transport->on("GET", storetest::kApi + "player-qr/tok1", [this](const HTTPRequest&) { return FakeReply::json(200, landing); });
    }
    // Takes the link through the store first and waits for it to finish, so a view built
    // afterwards starts from a store that already holds the outcome.
    void open() {
        testsupport::await(store->openPlayerQR(QUrl("brindlefield://player-qr/tok1")));
        settle();
    }
};

TEST_F(PlayerQRTest, StatusesPickCardOrUnavailableText) {
    struct Case {
        QString status;
        std::optional<QString> description;
    };
    // Statuses are matched by exact spelling. Lower-case "valid" is not VALID and gets the same
    // text as CLAIMED, so an unknown status never offers a card; only EXPIRED has words of its
    // own.
    for (const Case& c : {Case{"VALID", std::nullopt},
                          Case{"EXPIRED", QString("This invitation expired. Ask your coach for a fresh one.")},
                          Case{"CLAIMED", QString("This invitation has been used or revoked. Ask your coach for a fresh one.")},
                          Case{"valid", QString("This invitation has been used or revoked. Ask your coach for a fresh one.")}}) {
        landing = claimViewsLanding(c.status);
        open();
        Shown<PlayerQRClaimView> v(*store);
        // Waits for whichever of the two appears, so a wrong choice fails at the precise check
        // below and not as a timeout here.
        ASSERT_TRUE(waitFor([&] { return v->card() || v->placeholder(); })) << c.status.toStdString();
        if (!c.description) {
            ASSERT_NE(v->card(), nullptr);
            EXPECT_EQ(v->card()->titleLabel()->text(), "Join as Mila Novak");
        } else {
            ASSERT_NE(v->placeholder(), nullptr) << c.status.toStdString();
            EXPECT_EQ(v->placeholder()->titleLabel()->text(), "Invitation unavailable");
            EXPECT_EQ(v->placeholder()->messageLabel()->text(), *c.description);
        }
        // An unusable invitation is a proper answer from the server, not a failed request, so it
        // must not bring up the error box with its retry.
        EXPECT_EQ(v->errorBox(), nullptr);
    }
}

// A guest's sign-in link is no player invitation: its page and card speak to a guest, with
// no player profile to take over; a player's keeps the player's words.
TEST_F(PlayerQRTest, AGuestsLinkSpeaksToAGuest) {
    struct Case {
        const char* name;
        std::optional<bool> guest;
        QString title, message;
    };
    const QString player = QString::fromUtf8(
        "Confirm this is you. You’ll get access to your existing player profile and team history.");
    const QString guest = QString::fromUtf8(
        "Confirm this is you. You’ll sign in as a guest of this team and keep the trainings and points you have here.");
    // The first two rows differ only in whether isGuest is absent or false. Both must read as a
    // player's invitation, so a body without the key keeps the player's wording.
    const Case cases[] = {
        {"player", std::nullopt, "Player invitation", player},
        {"player-marked", false, "Player invitation", player},
        {"guest", true, "Guest invitation", guest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        landing = claimViewsLanding("VALID");
        if (c.guest)
            landing.insert("isGuest", *c.guest);
        open();
        Shown<PlayerQRClaimView> v(*store);
        ASSERT_TRUE(waitFor([&] { return v->card(); }));
        EXPECT_EQ(v->titleLabel()->text(), c.title);
        EXPECT_EQ(v->card()->messageLabel()->text(), c.message);
        // For the player rows the second operand is false and the phrase is allowed. Only the
        // guest row is held to not mentioning a player profile.
        EXPECT_FALSE(v->card()->messageLabel()->text().contains("player profile") && c.guest.value_or(false));
    }
}

TEST_F(PlayerQRTest, SignedInShowsOnlyThePlaceholderAndCloseClearsTheInvitation) {
    // The phase stays signedOut and only the stored tokens change. The view's idea of being signed
    // in must therefore come from the stored session, not from the phase.
    storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
    open();
    // Makes sure the store really holds an error, so that the missing error box further down shows
    // the placeholder taking its place.
    EXPECT_TRUE(store->qrError().has_value());
    Shown<PlayerQRClaimView> v(*store);
    ASSERT_TRUE(waitFor([&] { return v->countsAsSignedIn(); }));
    settle();
    ASSERT_NE(v->placeholder(), nullptr);
    EXPECT_EQ(v->placeholder()->titleLabel()->text(), "Already signed in");
    EXPECT_EQ(v->errorBox(), nullptr);
    QTest::mouseClick(v->closeButton(), Qt::LeftButton);
    // Close has to drop both the token and the error. Either one left behind would still belong to
    // an invitation the user has put away.
    EXPECT_FALSE(store->qrToken().has_value());
    EXPECT_FALSE(store->qrError().has_value());
}

TEST_F(PlayerQRTest, ClaimRunsOnceThenTheSheetMovesToTheEmailPrompt) {
    transport->on("POST", "/auth/v1/signup", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"access_token", "anon-a"}, {"refresh_token", "anon-r"},
                                                {"token_type", "bearer"}, {"expires_in", 3600}});
    });
    // Only the claim's answer is held. Sign-up is answered at once, so a held count of 1 means the
    // claim itself is on its way and the busy state can be examined.
    transport->on("POST", storetest::kApi + "player-qr/tok1", [](const HTTPRequest&) {
        return storetest::held(FakeReply::json(200, QJsonObject{{"user", storetest::user("u9", std::nullopt, false)}}));
    });
    QJsonObject account = storetest::user("u9", std::nullopt, false);
    account.insert("name", "Mila Novak");
    transport->on("GET", storetest::kApi + "bootstrap", [account](const HTTPRequest&) {
        return FakeReply::json(200, storetest::bootstrapBody({storetest::team("t1")}, QString("t1"), account));
    });
    transport->on("GET", storetest::kApi + "events?limit=50*",
                  [](const HTTPRequest&) { return FakeReply::json(200, storetest::page({})); });
    open();
    Shown<ClaimSheet> sheet(*store);
    ASSERT_EQ(sheet->shown(), ClaimSheet::Shown::playerQR);
    // This pointer stands for the sheet's page only while it shows playerQR. After the release the
    // test asks current() again for the e-mail page.
    auto* qr = qobject_cast<PlayerQRClaimView*>(sheet->current());
    ASSERT_TRUE(waitFor([&] { return qr->card() != nullptr; }));
    QTest::mouseClick(qr->card()->confirmButton(), Qt::LeftButton);
    // The second press comes right after the first, before the test waits for any request. It must
    // be swallowed, which the POST count of 1 confirms once the whole flow is over.
    QTest::mouseClick(qr->card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    EXPECT_FALSE(qr->closeButton()->isEnabled());
    EXPECT_EQ(qr->card()->confirmButton()->title(), "Joining your team…");
    transport->release();
    // On a timeout the message carries the store's error and phase, because the wait alone would
    // not tell where the claim stopped.
    ASSERT_TRUE(waitFor([&] { return sheet->shown() == ClaimSheet::Shown::playerEmail; }))
        << store->qrError().value_or("no error").toStdString() << " phase " << int(store->phase());
    EXPECT_EQ(transport->count("POST", storetest::kApi + "player-qr/tok1"), 1);
    auto* email = qobject_cast<PlayerEmailView*>(sheet->current());
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->heading()->text(), "You’re in, Mila Novak.");
}

// ---- Claim link --------------------------------------------------------------------------

class ClaimLinkTest : public AccountViewTest {
protected:
    QJsonObject landing = claimViewsLanding("VALID");
    void SetUp() override {
        AccountViewTest::SetUp();
        store->setPhase(AppStore::Phase::signedOut);
        transport->on("GET", storetest::kApi + "claim/c1", [this](const HTTPRequest&) { return FakeReply::json(200, landing); });
        // An empty object is enough for the code request to count as sent, which the e-mail step
        // needs before it can give way to the code step.
        transport->on("POST", "/auth/v1/otp", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    }
    void open(const QString& link = "brindlefield://claim/c1") {
        testsupport::await(store->openClaimLink(QUrl(link)));
        settle();
    }
};

TEST_F(ClaimLinkTest, StatusesAndTheRetryRebuildsAWebLink) {
    // The first entry spells out the pair type so that the list's element type can be deduced; the
    // others convert to it. "Claimed" is not "CLAIMED" and gets the general text, so matching is
    // exact here too.
    for (const auto& [status, text] :
         {std::pair<QString, QString>{"EXPIRED", "This link expired after seven days. Ask your coach for a new one."},
          {"CLAIMED", "This player profile is already claimed. Sign in with its email instead."},
          {"Claimed", "This link was replaced or revoked. Ask your coach for a new one."}}) {
        landing = claimViewsLanding(status);
        open();
        Shown<ClaimLinkView> v(*store);
        ASSERT_NE(v->placeholder(), nullptr);
        EXPECT_EQ(v->placeholder()->messageLabel()->text(), text);
    }
    // Registering the same route again takes over from the one in SetUp. The request now fails
    // without any answer, which is the case that gets an error box and a retry in place of a
    // placeholder.
    transport->on("GET", storetest::kApi + "claim/c1", [](const HTTPRequest&) { return storetest::offline(); });
    open();
    Shown<ClaimLinkView> v(*store);
    ASSERT_NE(v->errorBox(), nullptr);
    EXPECT_EQ(v->card(), nullptr);
    EXPECT_EQ(v->errorBox()->banner()->titleLabel()->text(), "Couldn’t open the invitation");
    transport->on("GET", storetest::kApi + "claim/c1", [this](const HTTPRequest&) { return FakeReply::json(200, landing); });
    // The handler reads landing only when the request arrives, so it may be set after the route.
    // Without a name the retried link also shows the fallback title.
    landing = claimViewsLanding("VALID", false);
    QTest::mouseClick(v->errorBox()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v->card() != nullptr; }));
    EXPECT_EQ(v->card()->titleLabel()->text(), "Join as this player");
    EXPECT_EQ(v->errorBox(), nullptr);
}

TEST_F(ClaimLinkTest, SignedInWithStoredTokensShowsOnlyThePlaceholder) {
    storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
    open();
    Shown<ClaimLinkView> v(*store);
    ASSERT_TRUE(waitFor([&] { return v->countsAsSignedIn(); }));
    settle();
    ASSERT_NE(v->placeholder(), nullptr);
    EXPECT_EQ(v->placeholder()->titleLabel()->text(), "Already signed in");
    EXPECT_EQ(v->errorBox(), nullptr);
    // With stored tokens the store does not even ask the server about the link, so an invitation
    // is not looked up on behalf of someone already signed in.
    EXPECT_EQ(transport->count("GET", storetest::kApi + "claim/c1"), 0);
}

TEST_F(ClaimLinkTest, ReservedEmailThenAFailedClaimSignsOutAgainAndChangeEmailKeepsTheAddress) {
    // The check does not know the link's e-mail: it is reserved on the claim itself.
    transport->on("POST", storetest::kApi + "claim/c1/email",
                  [](const HTTPRequest&) { return storetest::serverError(404, "EmailNotOnClaim"); });
    // The claim route answers with the address it reserved. The 404 from the check before it is
    // thus no dead end: the view still reaches the code step, and emailReserved records which way
    // it went.
    transport->on("POST", storetest::kApi + "claim/c1",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"email", "mila@example.test"}}); });
    open();
    Shown<ClaimLinkView> v(*store);
    ASSERT_NE(v->card(), nullptr);
    QTest::mouseClick(v->card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v->emailStep() != nullptr; }));
    settle();
    // Typed with outer spaces and capitals on purpose. The code step, and later the refilled
    // field, must show the trimmed lower-case form.
    QTest::keyClicks(v->emailStep()->field()->input(), " Mila@Example.test ");
    QTest::keyClick(v->emailStep()->field()->input(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return v->codeStep() != nullptr; }));
    settle();
    EXPECT_TRUE(store->claimLink()->emailReserved);
    EXPECT_EQ(v->codeStep()->email(), "mila@example.test");

    QTest::mouseClick(v->codeStep()->changeEmailButton(), Qt::LeftButton);
    settle();
    // Going back removes the code step from the path and leaves the e-mail step alone, with the
    // address still filled in for correction.
    EXPECT_EQ(v->path(), QList<ClaimLinkView::Step>{ClaimLinkView::Step::email});
    EXPECT_EQ(v->emailStep()->field()->text(), "mila@example.test");
}

TEST_F(ClaimLinkTest, CloseIsRefusedWhileSigningInAndClearsTheInvitationOtherwise) {
    open();
    Shown<ClaimLinkView> v(*store);
    // Set by hand to stand for a sign-in in progress, so no request has to be kept open.
    store->setAuthenticating(true);
    settle();
    EXPECT_FALSE(v->closeButton()->isEnabled());
    // Called directly because the disabled button would swallow a click. It proves that the method
    // itself refuses, so other ways of closing are covered as well.
    v->closeInvitation();
    EXPECT_TRUE(store->claimLink().has_value());
    store->setAuthenticating(false);
    // Gives the store an error to clear; without it the last check would pass even if closing left
    // errors alone.
    store->setAuthError(QString("That code didn’t work."));
    settle();
    QTest::mouseClick(v->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(store->claimLink().has_value());
    EXPECT_FALSE(store->authError().has_value());
}

// ---- Player e-mail -----------------------------------------------------------------------

class PlayerEmailTest : public AccountViewTest {
protected:
    // Signs in with the given account and turns the prompt on by hand, so the tests can see it
    // being turned off again.
    void signInUnverified(QJsonObject account) {
        signIn(storetest::bootstrapBody({storetest::team("t1")}, QString("t1"), account));
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
        store->setShowEmailPrompt(true);
    }
};

TEST_F(PlayerEmailTest, HeadingNamesAndSendingTrimsAndShowsTheServersAddress) {
    // Checked before signing in, when there is no account to name. With the blank name below, the
    // order becomes visible: a name that is more than spaces, then the e-mail, then "player".
    EXPECT_EQ(PlayerEmailView::displayName(*store), "player");
    QJsonObject account = storetest::user("u1", std::nullopt, false);
    account.insert("name", "   ");
    account.insert("email", "old@example.test");
    signInUnverified(account);
    QJsonObject sent;
    // Keeps the request body because the reply spells the address the same way. Only the captured
    // value shows that the view or store cleaned the input before sending it.
    transport->on("POST", storetest::kApi + "auth/email", [&](const HTTPRequest& r) {
        sent = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"pendingEmail", "mila@example.test"}});
    });
    Shown<PlayerEmailView> v(*store);
    EXPECT_EQ(v->heading()->text(), "You’re in, old@example.test.");
    EXPECT_EQ(v->emailField()->text(), "old@example.test");
    v->emailField()->setText("   ");
    settle();
    EXPECT_FALSE(v->sendButton()->isEnabled());
    v->emailField()->setText("  Mila@Example.test\n");
    settle();
    QTest::mouseClick(v->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v->confirmingEmail().has_value(); }));
    settle();
    // Sent in the address's one form, as every path that stores an address sends it.
    EXPECT_EQ(sent.value("email").toString(), "mila@example.test");
    EXPECT_EQ(v->codeText()->text(), "Enter the code sent to mila@example.test.");
    EXPECT_FALSE(v->confirmButton()->isEnabled());
    // The code button only asks whether the field is empty: a single space enables it, whereas
    // spaces alone keep the send button off in the e-mail field.
    v->codeField()->setText(" ");
    settle();
    EXPECT_TRUE(v->confirmButton()->isEnabled());

    v->changeEmail();
    settle();
    EXPECT_FALSE(v->confirmingEmail().has_value());
    // The typed code goes together with the pending address, since a code sent to one address
    // means nothing for the next.
    EXPECT_TRUE(v->codeField()->text().isEmpty());
    EXPECT_TRUE(v->sendButton()->isVisibleTo(&*v));
}

TEST_F(PlayerEmailTest, ReturnInEitherFieldPressesItsButton) {
    signInUnverified(storetest::user("u1", std::nullopt, false));
    int sends = 0;
    // Doubles as the signal that the verify request arrived: it stays empty until a code is
    // posted.
    QString verified;
    transport->on("POST", storetest::kApi + "auth/email", [&](const HTTPRequest&) {
        ++sends;
        return FakeReply::json(200, QJsonObject{{"pendingEmail", "mila@example.test"}});
    });
    transport->on("POST", storetest::kApi + "auth/email/verify", [&](const HTTPRequest& r) {
        verified = FakeTransport::bodyObject(r).value("code").toString();
        // The code has been recorded by now, so failing the request is enough and no confirmed
        // account has to be prepared.
        return storetest::offline();
    });
    Shown<PlayerEmailView> v(*store);
    QLineEdit* email = v->emailField();
    email->setFocus();
    // Select all and Backspace empty the field by keyboard, whatever the view filled in at the
    // start.
    QTest::keyClick(email, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(email, Qt::Key_Backspace);
    // An empty field: its button is off, and Return does nothing.
    QTest::keyClick(email, Qt::Key_Return);
    settle();
    EXPECT_EQ(sends, 0);
    QTest::keyClicks(email, "mila@example.test");
    QTest::keyClick(email, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return v->confirmingEmail().has_value(); }));
    settle();
    EXPECT_EQ(sends, 1);
    QLineEdit* code = v->codeField();
    code->setFocus();
    // The code field is still empty and its button off, so this Return must send nothing; verified
    // staying empty shows it.
    QTest::keyClick(code, Qt::Key_Return);
    settle();
    EXPECT_TRUE(verified.isEmpty());
    QTest::keyClicks(code, "123456");
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !verified.isEmpty(); }));
    EXPECT_EQ(verified, "123456");
}

TEST_F(PlayerEmailTest, AFailedVerificationStillClosesWhenTheReloadShowsTheAddressConfirmed) {
    signInUnverified(storetest::user("u1", std::nullopt, false));
    transport->on("POST", storetest::kApi + "auth/email",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"pendingEmail", "mila@example.test"}}); });
    transport->on("POST", storetest::kApi + "auth/email/verify", [](const HTTPRequest&) { return storetest::offline(); });
    Shown<PlayerEmailView> v(*store);
    v->emailField()->setText("mila@example.test");
    // Awaiting the method instead of clicking lets the step finish completely, so the code field
    // belongs to a pending address when it is filled.
    testsupport::await(v->sendCode());
    // The code went through on the server; only its answer was lost.
    transport->on("GET", storetest::kApi + "bootstrap", [](const HTTPRequest&) {
        // Replaces the bootstrap answer used for signing in with an account whose address is
        // confirmed. It must come before confirm(), whose reload after the failed request reads
        // it.
        return FakeReply::json(200, storetest::bootstrapBody({storetest::team("t1")}, QString("t1"), storetest::user()));
    });
    v->codeField()->setText("123456");
    testsupport::await(v->confirm());
    settle();
    // The reloaded account decides, not the failed request: the prompt closes and no error is left
    // in view.
    EXPECT_FALSE(store->showEmailPrompt());
    EXPECT_FALSE(v->errorText()->isVisibleTo(&*v));
}

TEST_F(PlayerEmailTest, AFailedVerificationShowsItsErrorAndLaterClosesThePrompt) {
    signInUnverified(storetest::user("u1", std::nullopt, false));
    transport->on("POST", storetest::kApi + "auth/email",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"pendingEmail", "mila@example.test"}}); });
    transport->on("POST", storetest::kApi + "auth/email/verify",
                  [](const HTTPRequest&) { return storetest::serverError(400, "InvalidVerificationCode"); });
    Shown<PlayerEmailView> v(*store);
    v->emailField()->setText("mila@example.test");
    testsupport::await(v->sendCode());
    v->codeField()->setText("000000");
    testsupport::await(v->confirm());
    settle();
    EXPECT_TRUE(v->errorText()->isVisibleTo(&*v));
    EXPECT_FALSE(v->errorText()->text().isEmpty());
    // Bootstrap still reports the address as unconfirmed here, so the rejection stands. The view
    // stays on the code step and another code can be tried without sending a new one.
    EXPECT_TRUE(v->confirmingEmail().has_value());
    EXPECT_TRUE(store->showEmailPrompt());
    QTest::mouseClick(v->laterButton(), Qt::LeftButton);
    EXPECT_FALSE(store->showEmailPrompt());
}

TEST_F(PlayerEmailTest, OperationsRefuseAConfirmedAccountAndDropAnAnswerForAnotherAccount) {
    signIn(); // an account whose e-mail is confirmed
    try {
        // await rethrows what the coroutine threw. Reaching the next line means nothing was
        // refused, hence the explicit failure there.
        testsupport::await(store->requestOwnEmail("mila@example.test"));
        ADD_FAILURE() << "a confirmed account may not add an e-mail";
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::accessDenied);
    }
    // The refusal is made on the client, before any request goes out.
    EXPECT_EQ(transport->count("POST", storetest::kApi + "auth/email"), 0);

    // An unset flag counts as not confirmed, just like false, so the same operation is now
    // allowed.
    store->editBootstrap([](std::optional<APIContracts::Bootstrap>& boot) { boot->user.emailVerified.reset(); });
    transport->on("POST", storetest::kApi + "auth/email", [](const HTTPRequest&) {
        return storetest::held(FakeReply::json(200, QJsonObject{{"pendingEmail", "mila@example.test"}}));
    });
    bool cancelled = false;
    // The store and the flag are passed as parameters, not captured. The lambda object dies at the
    // end of this statement while its coroutine is still suspended; parameters are copied into the
    // coroutine's frame, but captures would be left dangling.
    AccountTasks::start([](AppStore* s, bool* flag) -> QCoro::Task<void> {
        try {
            co_await s->requestOwnEmail(" mila@example.test\n");
        } catch (...) {
            *flag = isCancellation(std::current_exception());
        }
    }(store.get(), &cancelled));
    // The account may only be switched once the request is out. Earlier, the call would simply
    // have run for u2 and the check would prove nothing.
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", storetest::kApi + "auth/email").last()).value("email"),
              "mila@example.test");
    // The signed-in user changes from u1 to u2 while the answer for u1 is pending. That answer
    // must end as a cancellation and must not put a pending address on u2.
    store->editBootstrap([](std::optional<APIContracts::Bootstrap>& boot) { boot->user.id = "u2"; });
    transport->release();
    // Also keeps the local flag alive until the coroutine has written to it through its pointer.
    ASSERT_TRUE(waitFor([&] { return cancelled; }));
    EXPECT_FALSE(store->bootstrap()->user.pendingEmail.has_value());
}

} // namespace
