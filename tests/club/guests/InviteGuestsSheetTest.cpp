// The coach's invite sheet on the in-memory transport, in each of its states: loading, load
// failed and retried, editing (places, stepper, lists, message), sending, a failed send and
// its retry, closing after a send, and the sent state whose rows copy a guest's message.
#include "../../store/StoreFixture.h"
#include "club/guests/GuestViewSupport.h"
#include "club/guests/InviteGuestsParts.h"
#include "club/guests/InviteGuestsSheet.h"
#include "club/guests/PlacesMeter.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/views/ShareMenuButton.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QToolButton>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

// Builds one candidate as the server would send it. hasAccount follows from the channel: WHATSAPP
// means no account, the other channels mean one. A candidate without a team is one of this team's
// guests, and the team key is then left out, not set to null.
QJsonObject inviteCandidate(const QString& id, const QString& channel, std::optional<QString> team = std::nullopt,
                            int invited = 0) {
    QJsonObject c{{"id", id},   {"name", "Person " + id}, {"hasAccount", channel != "WHATSAPP"},
                  {"attendedTrainings", 0}, {"invitedTrainings", invited}, {"channel", channel}};
    if (team)
        c.insert("team", QJsonObject{{"id", *team}, {"name", "Team " + *team}});
    return c;
}

class InviteGuestsSheetTest : public TeamData {
protected:
    // One candidate for each case: a has the app, b is reached by WhatsApp only, c plays in
    // another team and was never invited, d plays there too but was invited twice before, and e is
    // already on the invitation below.
    QJsonArray candidates{inviteCandidate("a", "PUSH"), inviteCandidate("b", "WHATSAPP"),
                          inviteCandidate("c", "PUSH", QString("t9")), inviteCandidate("d", "PUSH", QString("t9"), 2),
                          inviteCandidate("e", "EMAIL")};
    // The earlier invitation has its own maximum (2) and message, unlike those of the draft (12)
    // and the places (14), so a value taken from the wrong block shows up in the checks.
    QJsonValue invitation = QJsonObject{
        {"id", "i1"}, {"maxPlayers", 2}, {"message", "Earlier"}, {"sentAt", "2026-03-01T10:00:00Z"},
        {"reminders", 0}, {"ended", false},
        {"guests", QJsonArray{QJsonObject{{"id", "e"}, {"name", "Person e"}, {"status", "WAITLISTED"},
                                          {"waitlistPosition", 3}, {"channel", "EMAIL"}}}}};
    // Built anew on each call from candidates and invitation, so a reply reflects what those
    // members hold when the request is answered.
    QJsonObject sheetBody() const {
        return QJsonObject{
            {"places", QJsonObject{{"maxPlayers", 14}, {"teamMembersGoing", 10}, {"guestsGoing", 1}, {"openPlaces", 3}}},
            {"invitation", invitation},
            {"draft", QJsonObject{{"maxPlayers", 12}, {"message", "Free places tonight"}}},
            {"candidates", candidates}};
    }
    Handler load = [this](const HTTPRequest&) { return FakeReply::json(200, sheetBody()); };
    Handler sendReply = [this](const HTTPRequest&) { return FakeReply::json(200, sheetBody()); };
    Handler share = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"share", QJsonObject{{"kind", "INSTALL"},
                                                                     {"url", "https://example.test/g/x"},
                                                                     {"text", "Come along https://example.test/g/x"}}}});
    };

    // The base goes first, because the sign-in and the routes below use what it sets up. The
    // announcer is a single shared instance and is cleared so that last() speaks of this test
    // only.
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        BCAnnouncer::instance().clear();
        signInAs("COACH");
        // The routes call the handler members through this instead of copying them, so a test can
        // assign load, sendReply or share at any time and the next request gets the new reply.
        transport->on("GET", kApi + "events/e1/guest-invitation", [this](const HTTPRequest& r) { return load(r); });
        transport->on("POST", kApi + "events/e1/guest-invitation", [this](const HTTPRequest& r) { return sendReply(r); });
        transport->on("GET", kApi + "events/e1/guest-invitation/guests/*", [this](const HTTPRequest& r) { return share(r); });
    }
    // Closes open dialogs first, then lets replies still held go, and only then tears down the
    // base with the transport.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        settle();
        // Letting one reply go may start another request that is held in turn, so this repeats
        // until none is left; the 20 rounds make sure it ends.
        for (int round = 0; round < 20 && transport->heldCount() > 0; ++round) {
            transport->release();
            settle();
        }
        TeamData::TearDown();
    }

    // Waits only until loading is over, which may mean editing or loadFailed, so the caller checks
    // which one it got. A load that never leaves loading can't go through here. EXPECT is used
    // because gtest's ASSERT macros need a function returning void.
    InviteGuestsSheet* open() {
        auto* sheet = InviteGuestsSheet::present(*store, "e1", nullptr);
        EXPECT_TRUE(waitFor([&] { settle(); return sheet->content() != InviteGuestsSheet::Content::loading; }));
        return sheet;
    }
    static QString text(QWidget* root, const QString& id) { return find<BCTextLabel>(root, id)->text(); }
};

TEST_F(InviteGuestsSheetTest, ALoadedDraftShowsPlacesListsAndTheDisabledSend) {
    auto* sheet = open();
    ASSERT_EQ(sheet->content(), InviteGuestsSheet::Content::editing);
    // 10 members and 1 guest make 11 going, and the drafted 12 leaves 12 - 11 = 1. The openPlaces
    // of 3 in the reply belongs to its maximum of 14 and must not be shown.
    EXPECT_EQ(text(sheet, "invite-guests-places"), QString::fromUtf8("11 going · 1 spot free")) << "max 12 as drafted";
    EXPECT_EQ(BCAccessible::value(find<QWidget>(sheet, "invite-guests-max-players")), "12");
    EXPECT_EQ(text(sheet, "invite-guests-selected"), "None selected");
    EXPECT_EQ(sheet->sendButton()->title(), "Invite guests");
    // The drafted message is already filled in, so it is the empty selection that keeps the send
    // disabled.
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_EQ(find<QWidget>(sheet, "invite-guests-close")->property("text").toString(), "Cancel");

    // The team's guests and everyone invited before; the other team's new players apart.
    EXPECT_TRUE(sheet->candidateRow("a")->isVisibleTo(sheet));
    // c and d are in the same other team; only the 2 earlier invitations of d move that row into
    // the list shown from the start.
    EXPECT_TRUE(sheet->candidateRow("d")->isVisibleTo(sheet)) << "invited to a training before";
    EXPECT_FALSE(sheet->candidateRow("c")->isVisibleTo(sheet)) << "the other-teams group starts collapsed";
    EXPECT_TRUE(find<QWidget>(sheet, "invite-guests-other-teams")->isVisibleTo(sheet));
    auto* invited = sheet->candidateRow("e");
    EXPECT_TRUE(invited->showsBadge());
    // Someone already invited stays listed but can't be picked again, which is why the hint for
    // the Space key is empty as well. The 3 in the value is the guest's waitlistPosition.
    EXPECT_FALSE(invited->isEnabled());
    EXPECT_EQ(BCAccessible::value(invited), "Invited, Waitlist #3");
    EXPECT_EQ(BCAccessible::hint(invited), "");

    find<BCButton>(sheet, "invite-guests-other-teams-toggle")->click();
    settle();
    EXPECT_TRUE(sheet->candidateRow("c")->isVisibleTo(sheet));
    // One pick from each group: the count and the button's title have to add up both.
    sheet->candidateRow("c")->click();
    sheet->candidateRow("a")->click();
    settle();
    EXPECT_EQ(sheet->candidateRow("a")->circleSymbol(), "checkmark.circle.fill");
    EXPECT_EQ(BCAccessible::value(sheet->candidateRow("a")), "Selected");
    EXPECT_EQ(BCAccessible::hint(sheet->candidateRow("a")), "Press Space to deselect");
    EXPECT_EQ(text(sheet, "invite-guests-selected"), "2 selected");
    EXPECT_EQ(sheet->sendButton()->title(), "Invite 2 guests");
    EXPECT_TRUE(sheet->sendButton()->isEnabled());
    // Collapsing keeps what was picked in it.
    find<BCButton>(sheet, "invite-guests-other-teams-toggle")->click();
    settle();
    EXPECT_FALSE(sheet->candidateRow("c")->isVisibleTo(sheet));
    EXPECT_EQ(text(sheet, "invite-guests-selected"), "2 selected");

    // A blank message, or one over 500 characters, keeps the send disabled.
    sheet->setMessage("   \n ");
    settle();
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    // One character over the limit. Two guests are still selected, so the message alone disables
    // the send, and the text is neither cut nor refused.
    sheet->setMessage(QString(501, u'x'));
    settle();
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_EQ(text(sheet, "invite-guests-message-note"), "Up to 500 characters.");
    EXPECT_EQ(find<QPlainTextEdit>(sheet, "invite-guests-message")->toPlainText().size(), 501) << "the text is kept";
}

TEST_F(InviteGuestsSheetTest, TheStepperKeepsTheMaximumBetween1And100) {
    auto* sheet = open();
    auto* stepper = find<GuestMaxPlayersStepper>(sheet, "invite-guests-max-players");
    // From 12 to 11, which equals the number going: 11 - 11 = 0 places, shown as full.
    stepper->minusButton()->click();
    settle();
    EXPECT_EQ(sheet->draft()->maxPlayers, 11);
    EXPECT_EQ(text(sheet, "invite-guests-places"), QString::fromUtf8("11 going · full"));
    // Calls the sheet and not the button, which is disabled at the end of the range, so the limit
    // is shown to hold in the sheet itself. From 11, twenty steps would lead to -9; it stops at 1
    // after ten.
    for (int i = 0; i < 20; ++i)
        sheet->stepMaxPlayers(-1);
    settle();
    EXPECT_EQ(sheet->draft()->maxPlayers, 1);
    EXPECT_FALSE(stepper->minusButton()->isEnabled());
    // With a maximum of 1 and 11 going the difference is -10, which the meter must be given as 0.
    EXPECT_EQ(find<PlacesMeter>(sheet, "places-meter")->places().openPlaces, 0) << "never negative";
    // From 1, 120 steps would lead to 121; it stops at 100 after 99.
    for (int i = 0; i < 120; ++i)
        sheet->stepMaxPlayers(1);
    settle();
    EXPECT_EQ(sheet->draft()->maxPlayers, 100);
    EXPECT_FALSE(stepper->plusButton()->isEnabled());
}

TEST_F(InviteGuestsSheetTest, AFailedLoadOffersARetryAndACancelledOneStaysLoading) {
    // Set before open(), because presenting the sheet starts the load at once.
    load = [](const HTTPRequest&) { return serverError(500, "Oops"); };
    auto* sheet = open();
    ASSERT_EQ(sheet->content(), InviteGuestsSheet::Content::loadFailed);
    auto* retry = find<RecoveryView>(sheet, "invite-guests-load-error");
    EXPECT_FALSE(sheet->sendButton()->isVisibleTo(sheet));
    load = [this](const HTTPRequest&) { return FakeReply::json(200, sheetBody()); };
    retry->retryPressed();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->content() == InviteGuestsSheet::Content::editing; }));
    sheet->close();

    load = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(CancelledError())); };
    auto* cancelled = InviteGuestsSheet::present(*store, "e1", nullptr);
    // The third request to this path: the failed load, its retry and this one. The test waits for
    // the request because the content, staying at loading, gives no sign of its own; open() would
    // wait in vain.
    ASSERT_TRUE(waitFor([&] { settle(); return transport->count("GET", kApi + "events/e1/guest-invitation") == 3; }));
    settle();
    EXPECT_EQ(cancelled->content(), InviteGuestsSheet::Content::loading);
}

TEST_F(InviteGuestsSheetTest, SendingLocksTheSheetAFailureKeepsTheDraftAndTheRetrySends) {
    auto* sheet = open();
    sheet->toggle("a");
    settle();
    // A held reply stays with the transport until release(), which leaves the sheet in the middle
    // of sending while the checks below look at it.
    sendReply = [](const HTTPRequest&) { return held(serverError(500, "Oops")); };
    sheet->sendButton()->click();
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    EXPECT_TRUE(sheet->sendButton()->isPending());
    EXPECT_FALSE(find<QWidget>(sheet, "invite-guests-close")->isEnabled());
    EXPECT_FALSE(sheet->candidateRow("b")->isEnabled());
    EXPECT_TRUE(find<GuestMaxPlayersStepper>(sheet, "invite-guests-max-players")->plusButton()->isEnabled());
    // QDialog calls reject() for the Escape key, so this stands for a user trying to dismiss the
    // sheet.
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible()) << "no dismissal while sending";
    // Calls send() directly, past the pending button, so it is the sheet's own guard that must
    // keep the count of POST requests at 1.
    guestTasks().keep(sheet->send());
    settle();
    EXPECT_EQ(transport->count("POST", kApi + "events/e1/guest-invitation"), 1) << "a second send is ignored";
    transport->release();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->findChild<RecoveryView*>("invite-guests-send-error"); }));
    // The selection survives the failure, so the retry can send the same draft without new input.
    EXPECT_EQ(sheet->draft()->newInviteeIDs(), QList<QString>{"a"});
    const QJsonObject body = FakeTransport::bodyObject(transport->requests.last());
    EXPECT_EQ(body["message"].toString(), "Free places tonight");
    EXPECT_EQ(body["maxPlayers"].toInt(), 12);

    // The retry sends again; with nobody to reach by WhatsApp the sheet closes after announcing.
    sendReply = [this](const HTTPRequest&) { return FakeReply::json(200, sheetBody()); };
    // The sheet may be deleted once it closes. The QPointer then turns null, so the wait can
    // accept gone or hidden without touching a dead object.
    QPointer<InviteGuestsSheet> guard(sheet);
    sheet->findChild<RecoveryView*>("invite-guests-send-error")->retryPressed();
    ASSERT_TRUE(waitFor([&] { settle(); return !guard || !guard->isVisible(); }));
    EXPECT_EQ(BCAnnouncer::instance().announcements().last(), "1 guest invited");
}

TEST_F(InviteGuestsSheetTest, AfterASendTheGuestsWithoutTheAppGetShareRowsThatCopy) {
    auto* sheet = open();
    // a has the app and b hasn't: b is the reason why the sheet stays open in its sent state,
    // where a send to a alone closes it.
    sheet->toggle("a");
    sheet->toggle("b");
    settle();
    sheet->sendButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->content() == InviteGuestsSheet::Content::sent; }));
    EXPECT_EQ(BCAnnouncer::instance().announcements().last(), "2 guests invited");
    EXPECT_EQ(find<QWidget>(sheet, "invite-guests-close")->property("text").toString(), "Done");
    EXPECT_FALSE(sheet->sendButton()->isVisibleTo(sheet));
    EXPECT_EQ(text(sheet, "invite-guests-sent-message"),
              "Person b has no app. Send the message and link by WhatsApp, then enter the answer in Attendance.");
    ASSERT_FALSE(sheet->shareRow("a")) << "a has the app";
    auto* row = sheet->shareRow("b");
    ASSERT_TRUE(row);

    // A failed fetch shows its text and no share control; a cancelled one shows nothing.
    share = [](const HTTPRequest&) { return serverError(500, "Oops"); };
    row->copyButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return row->error().has_value(); }));
    EXPECT_FALSE(row->shareButton()->isVisibleTo(row));
    share = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(CancelledError())); };
    // Follows a failed fetch on the same row, so it also checks that the earlier error text is
    // gone and not just that cancelling adds none.
    row->copyButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !row->isLoading(); }));
    EXPECT_FALSE(row->error()) << "a cancelled fetch is no failure";

    share = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"share", QJsonObject{{"kind", "INSTALL"},
                                                                     {"url", "https://example.test/g/x"},
                                                                     {"text", "Come along https://example.test/g/x"}}}});
    };
    // The same row fetches again after a failure and a cancellation; neither leaves it stuck.
    row->copyButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return row->share().has_value() && !row->isLoading(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Come along https://example.test/g/x");
    EXPECT_TRUE(row->shareButton()->isVisibleTo(row));
    EXPECT_EQ(row->shareButton()->accessibleName(), "Share message and link for Person b");
    ASSERT_TRUE(sheet->toast());
    EXPECT_EQ(sheet->toast()->message, "Copied");
    // Both copies raise a toast with the same text, so only the id can tell a new toast from the
    // old one.
    const QUuid firstToast = sheet->toast()->id;
    EXPECT_EQ(BCAnnouncer::instance().announcements().contains("Message and link copied"), true);

    // The second copy asks the server no more and raises a new toast.
    const int fetches = transport->count("GET", kApi + "events/e1/guest-invitation/guests/b/share");
    // Emptied first, so the text found afterwards must come from the second click and not from the
    // first.
    QGuiApplication::clipboard()->clear();
    row->copyButton()->click();
    settle();
    EXPECT_EQ(transport->count("GET", kApi + "events/e1/guest-invitation/guests/b/share"), fetches);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Come along https://example.test/g/x");
    EXPECT_NE(sheet->toast()->id, firstToast);
    EXPECT_EQ(ShareMenuButton::mailURL(row->share()->text).scheme(), "mailto");
}

} // namespace
