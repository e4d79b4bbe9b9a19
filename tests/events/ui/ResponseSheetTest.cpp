// The response sheet: drafts of each kind, the save guard, outcomes and messages.
#include "EventViewFixture.h"

#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/ResponseSheet.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace eventviewtest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Follows the response sheet from a draft to its outcome: what it shows for each kind of draft,
// when it can save, and what a success, a failure, a cancel or a team switch leaves behind. The
// helper here makes the user's own draft for event e1, and tests add a member or guest where
// needed. Results are read from the requests logged by the fake transport, the announcer, and a
// counter raised by the sheet's callback. Sheets delete themselves on closing, so a test holds a
// guarded pointer and checks it for null first.
ResponseDraft ownDraft(std::optional<ResponseStatus> previous, QString reason, std::optional<ResponseStatus> selected) {
    return ResponseDraft{QUuid::createUuid(), "e1", "Event e1", std::nullopt, std::nullopt, previous, std::move(reason),
                         selected, false, std::nullopt};
}

class ResponseSheetTest : public EventViewTest {
protected:
    QWidget host;
    // Counts calls of the sheet's callback, so a test can tell a saved answer from a sheet that
    // merely closed.
    int saved = 0;

    void SetUp() override {
        EventViewTest::SetUp();
        signInAs("COACH");
        await(store->loadEventDetail("e1"));
        // Drops the requests made by signing in and loading, so lastWrite() and the counts see
        // only what the test itself sends.
        transport->requests.clear();
        // The announcer is one shared instance; without this, an announcement from an earlier test
        // could satisfy or break a check.
        BCAnnouncer::instance().clear();
        host.resize(800, 800);
        host.show();
    }

    // The sheet is deleted when it closes, which may happen while a test is still waiting. The
    // guarded pointer then turns null instead of dangling.
    QPointer<ResponseSheet> open(ResponseDraft draft) {
        auto* sheet = new ResponseSheet(*store, std::move(draft), [this] { ++saved; }, &host);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        settle();
        return sheet;
    }
};

TEST_F(ResponseSheetTest, EachKindOfDraftOpensWithItsTitleHeaderAndHeight) {
    struct Row {
        std::optional<QString> memberID, memberName;
        bool guest;
        QString title;
        ResponseSheet::Detent detent;
        bool header;
    };
    // The height depends on whose answer it is: own, member or guest. The header depends on the
    // name: the third row has a member id but no name and so gets none.
    const QList<Row> rows{
        {std::nullopt, std::nullopt, false, "Your response", ResponseSheet::Detent::medium, false},
        {QString("u2"), QString("Bo"), false, "Edit response", ResponseSheet::Detent::memberFraction, true},
        {QString("u2"), std::nullopt, false, "Edit response", ResponseSheet::Detent::memberFraction, false},
        {QString("g1"), QString("Guest Gil"), true, "Edit response", ResponseSheet::Detent::large, true},
    };
    for (const Row& row : rows) {
        ResponseDraft draft = ownDraft(std::nullopt, {}, std::nullopt);
        draft.memberID = row.memberID;
        draft.memberName = row.memberName;
        draft.isGuest = row.guest;
        auto sheet = open(draft);
        EXPECT_EQ(sheet->windowTitle(), row.title);
        EXPECT_EQ(sheet->detent(), row.detent) << row.title.toStdString();
        EXPECT_EQ(sheet->findChildren<QWidget*>("response-member-header").size(), row.header ? 1 : 0);
        // Each sheet is closed before the next row opens, so they do not pile up on the host.
        sheet->close();
        settle();
    }
}

TEST_F(ResponseSheetTest, SaveEnablesOnlyForARealChange) {
    // Previous and selected answer are the same and the reason is untouched, so there is nothing
    // to save yet.
    auto sheet = open(ownDraft(ResponseStatus::notGoing, "Away", ResponseStatus::notGoing));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    // A trailing space is a change.
    sheet->setReason("Away ");
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    sheet->setReason("Away");
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    QTest::mouseClick(find<QAbstractButton>(sheet, "response-option-MAYBE"), Qt::LeftButton);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->selected(), ResponseStatus::maybe);
    sheet->close();

    // Without a previous answer and without a selection there is nothing to save either; the first
    // choice is already a change.
    auto none = open(ownDraft(std::nullopt, {}, std::nullopt));
    EXPECT_FALSE(none->confirmButton()->isEnabled());
    QTest::mouseClick(find<QAbstractButton>(none, "response-option-YES"), Qt::LeftButton);
    EXPECT_TRUE(none->confirmButton()->isEnabled());
}

TEST_F(ResponseSheetTest, SuccessfulSaveSendsTheAnswerAnnouncesAndCloses) {
    auto sheet = open(ownDraft(ResponseStatus::notGoing, "Away", ResponseStatus::maybe));
    find<QPlainTextEdit>(sheet, "response-reason")->setPlainText("Late, after work");
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    // The null check comes first, because the sheet may be deleted before its visibility can be
    // read.
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    const HTTPRequest* write = lastWrite();
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->method, "PUT");
    const QJsonObject body = FakeTransport::bodyObject(*write);
    EXPECT_EQ(body["status"].toString(), "MAYBE");
    EXPECT_EQ(body["reason"].toString(), "Late, after work");
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Response saved"));
    EXPECT_EQ(store->responseStatus(listed()), ResponseStatus::maybe);
}

TEST_F(ResponseSheetTest, ClearingARecordedReasonSavesTheEmptyText) {
    // The answer stays the same, so the removed reason alone has to count as a change for save()
    // to go ahead.
    auto sheet = open(ownDraft(ResponseStatus::maybe, "Maybe late", ResponseStatus::maybe));
    sheet->setReason("");
    sheet->save();
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    ASSERT_NE(lastWrite(), nullptr);
    // The fallback tells an empty text from an absent one: if the field were left out, this would
    // read "missing".
    EXPECT_EQ(FakeTransport::bodyObject(*lastWrite())["reason"].toString("missing"), "");
}

TEST_F(ResponseSheetTest, FailuresNameTheAnswerStillOnRecord) {
    rsvp = [](const HTTPRequest&) { return offline(); };
    struct Row {
        std::optional<QString> memberID, memberName;
        std::optional<ResponseStatus> previous;
        QString prefix;
    };
    // The prefix depends on the name, not the id: the last row has a member id without a name and
    // is worded as "You’re". A missing previous answer gives the "no saved response" wording.
    const QList<Row> rows{
        {std::nullopt, std::nullopt, ResponseStatus::going, QString::fromUtf8("You’re still marked as going.")},
        {std::nullopt, std::nullopt, std::nullopt, "You still have no saved response."},
        {QString("u2"), QString("Bo"), ResponseStatus::notGoing, "Bo is still marked as not going."},
        {QString("u2"), QString("Bo"), std::nullopt, "Bo still has no saved response."},
        {QString("u2"), std::nullopt, ResponseStatus::maybe, QString::fromUtf8("You’re still marked as maybe.")},
    };
    for (const Row& row : rows) {
        ResponseDraft draft = ownDraft(row.previous, {}, ResponseStatus::going);
        // The selection must differ from the previous answer, or the sheet would have no change to
        // save and the wait for an error would run out. The row recorded as going therefore tries
        // maybe.
        if (row.previous == ResponseStatus::going)
            draft.selected = ResponseStatus::maybe;
        draft.memberID = row.memberID;
        draft.memberName = row.memberName;
        auto sheet = open(draft);
        sheet->save();
        ASSERT_TRUE(waitFor([&] { return sheet->error().has_value(); }));
        // The error is set before the block need be drawn, so pending updates are run before
        // reading it.
        settle();
        auto* block = find<eventsui::RecoveryBlock>(sheet, "response-error");
        EXPECT_TRUE(block->isVisibleTo(sheet));
        EXPECT_EQ(block->title(), "Response not saved");
        EXPECT_TRUE(block->message().startsWith(row.prefix + " ")) << block->message().toStdString();
        EXPECT_EQ(block->message(), row.prefix + " " + *sheet->error());
        // The sheet grows to its full height to make room for the error, although these drafts
        // open lower.
        EXPECT_EQ(sheet->detent(), ResponseSheet::Detent::large);
        EXPECT_FALSE(sheet->isSaving());
        EXPECT_EQ(saved, 0);
        sheet->close();
        settle();
    }
}

TEST_F(ResponseSheetTest, ASecondSaveWhileOneRunsSendsNothingAndTheFormIsLocked) {
    // The capture copies the present handler before the assignment replaces it. Calling the member
    // from inside would make the new handler call itself. held() keeps the reply back until
    // release().
    rsvp = [this, echo = rsvp](const HTTPRequest& r) { return held(echo(r)); };
    auto sheet = open(ownDraft(ResponseStatus::notGoing, {}, ResponseStatus::going));
    sheet->save();
    sheet->save();
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    settle();
    // Two calls and a click make three attempts, but just one request goes out.
    EXPECT_EQ(sent("PUT", "events/e1/rsvp"), 1);
    EXPECT_TRUE(sheet->isSaving());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(sheet, "response-option-MAYBE")->isEnabled());
    EXPECT_TRUE(find<QWidget>(sheet, "response-progress")->isVisibleTo(sheet));
    sheet->reject(); // refused while saving
    EXPECT_TRUE(sheet->isVisible());
    transport->release();
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    // The callback also runs once, not once for each attempt.
    EXPECT_EQ(saved, 1);
}

TEST_F(ResponseSheetTest, ATeamSwitchDuringTheSaveClosesSilently) {
    rsvp = [this, echo = rsvp](const HTTPRequest& r) { return held(echo(r)); };
    auto sheet = open(ownDraft(ResponseStatus::notGoing, {}, ResponseStatus::going));
    sheet->save();
    // Lets the request go out before the team changes, so the switch falls in the middle of the
    // save.
    settle();
    await(store->selectTeam(teamNamed("t2")));
    // The reply held back is the ordinary one, so the save itself succeeds. The sheet closes, but
    // with another team selected it neither calls back nor announces.
    transport->release();
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(BCAnnouncer::instance().announcements().contains("Response saved"));
}

TEST_F(ResponseSheetTest, CancelClosesWithoutSaving) {
    // The draft already holds an unsaved change, so cancelling really discards something.
    auto sheet = open(ownDraft(ResponseStatus::notGoing, {}, ResponseStatus::going));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(lastWrite(), nullptr);
}

} // namespace

namespace {

// A reason stops at its limit, counted under the field; a longer paste saves what fits, and a
// longer reason on record opens cut to it.
TEST_F(ResponseSheetTest, TheReasonStopsAtItsLimitAndSaysHowMuchIsUsed) {
    // The answer is unchanged and the reason empty, so the pasted text is what makes the sheet
    // ready to save.
    auto sheet = open(ownDraft(ResponseStatus::notGoing, QString(), ResponseStatus::notGoing));
    auto* reason = find<QPlainTextEdit>(sheet, "response-reason");
    auto* count = find<QLabel>(sheet, "response-reason-count");
    EXPECT_EQ(count->text(), "0/500");
    QGuiApplication::clipboard()->setText(QString(10000, u'w'));
    reason->setFocus();
    // A real paste into the focused field, so the limit is tested on the user's path and not
    // through setReason(). Of 10000 characters the first 500 stay.
    QTest::keySequence(reason, QKeySequence::Paste);
    EXPECT_EQ(reason->toPlainText(), QString(500, u'w'));
    EXPECT_EQ(count->text(), "500/500");
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() || !sheet->isVisible(); }));
    ASSERT_NE(lastWrite(), nullptr);
    EXPECT_EQ(FakeTransport::bodyObject(*lastWrite())["reason"].toString(), QString(500, u'w'));

    // A recorded reason of 600 characters is cut to 500 on opening, and the count shows the cut
    // length.
    auto recorded = open(ownDraft(ResponseStatus::notGoing, QString(600, u'r'), ResponseStatus::notGoing));
    EXPECT_EQ(find<QPlainTextEdit>(recorded, "response-reason")->toPlainText(), QString(500, u'r'));
    EXPECT_EQ(find<QLabel>(recorded, "response-reason-count")->text(), "500/500");
}

// Going starts without the reason recorded with Not going; the other answers show it; a reason
// typed here stays with every choice.
TEST_F(ResponseSheetTest, TheRecordedReasonGoesWithItsAnswerATypedOneStays) {
    auto sheet = open(ownDraft(ResponseStatus::notGoing, QStringLiteral("Sick"), ResponseStatus::going));
    auto* reason = find<QPlainTextEdit>(sheet, "response-reason");
    EXPECT_EQ(reason->toPlainText(), "");
    // The order matters: the reason appears with Not going, stays with Maybe, and goes again on
    // the return to Going. Hiding it must not lose it.
    const std::pair<ResponseStatus, const char*> untouched[] = {
        {ResponseStatus::notGoing, "Sick"}, {ResponseStatus::maybe, "Sick"}, {ResponseStatus::going, ""}};
    for (const auto& [status, shown] : untouched) {
        sheet->select(status);
        EXPECT_EQ(reason->toPlainText(), shown) << ResponseStatuses::rawValue(status).toStdString();
    }
    reason->setFocus();
    reason->selectAll();
    // Real key presses make this the user's own text. From here the sheet must no longer swap the
    // reason when the answer changes.
    QTest::keyClicks(reason, "Late");
    // Going comes first because it is the answer that hid the recorded reason above; the typed one
    // has to survive it.
    for (const ResponseStatus status : {ResponseStatus::going, ResponseStatus::maybe, ResponseStatus::notGoing}) {
        sheet->select(status);
        EXPECT_EQ(reason->toPlainText(), "Late") << ResponseStatuses::rawValue(status).toStdString();
    }
}

} // namespace
