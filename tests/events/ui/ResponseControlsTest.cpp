// The own answer control: inert until the detail is in, loading and failure lines,
// the draft a pick makes, and the match-rating gate.
#include "EventViewFixture.h"

#include "design/BCButton.h"
#include "design/BCRSVPGroup.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/ResponseControls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace eventviewtest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Checks the control through which a player answers event e1. The store's detail, saving set,
// errors and pending ratings decide what the control shows, and a pick turns into a draft and a
// sheet. A test changes the store or the canned replies, lets queued updates run with settle(),
// then finds the widgets by object name. The inherited viewerStatus, viewerReason and details
// shape the reply, so they must be set before loadEventDetail() is called.
class ResponseControlsTest : public EventViewTest {
protected:
    // Parent and owner of the controls. As a member of the derived fixture it is destroyed before
    // the inherited members that the controls refer to.
    QWidget host;
    void SetUp() override {
        EventViewTest::SetUp();
        signInAs("PLAYER");
        host.resize(600, 600);
    }
    // The host owns the returned control, so a test must not delete it. The host is shown and
    // events are run before returning, so the first render is done when the test looks at the
    // widgets.
    ResponseControls* make(bool heading = true) {
        auto* controls = new ResponseControls(*store, listed(), heading, &host);
        host.show();
        settle();
        return controls;
    }
};

TEST_F(ResponseControlsTest, OptionsStayInertUntilTheDetailIsLoaded) {
    // Empties the details so that the control starts without one, whatever the set-up has loaded.
    store->setDetails({});
    auto* controls = make();
    auto* group = find<BCRSVPGroup>(controls, "response-options");
    EXPECT_FALSE(group->isEnabled());
    viewerReason = "Work";
    await(store->loadEventDetail("e1"));
    settle();
    EXPECT_TRUE(group->isEnabled());
    EXPECT_EQ(group->saved(), ResponseStatus::notGoing);
    EXPECT_FALSE(find<QWidget>(controls, "response-none")->isVisibleTo(controls));

    // A save in flight disables the options again.
    store->editSaving([](auto& set) { set.insert("e1"); });
    // Only the saving set was changed and no request was sent, so the control has to follow the
    // store's state here and not a save of its own.
    settle();
    EXPECT_FALSE(group->isEnabled());
}

TEST_F(ResponseControlsTest, APickOpensTheSheetWithThePreviousAnswerAndReason) {
    viewerReason = "Work";
    await(store->loadEventDetail("e1"));
    auto* controls = make();
    controls->pick(ResponseStatus::maybe);
    settle();
    ASSERT_TRUE(controls->draft().has_value());
    // A copy, because the control drops its draft when the sheet is rejected further down.
    const ResponseDraft draft = *controls->draft();
    EXPECT_EQ(draft.eventID, "e1");
    EXPECT_EQ(draft.previous, ResponseStatus::notGoing);
    EXPECT_EQ(draft.previousReason, "Work");
    EXPECT_EQ(draft.selected, ResponseStatus::maybe);
    // A draft without a member id is the user's own answer.
    EXPECT_FALSE(draft.memberID.has_value());
    auto* sheet = qobject_cast<ResponseSheet*>(controls->presentedSheet());
    ASSERT_NE(sheet, nullptr);
    // The recorded reason is carried over although the pick differs from the recorded answer.
    EXPECT_EQ(sheet->reason(), "Work");
    EXPECT_EQ(sheet->selected(), ResponseStatus::maybe);
    const QUuid first = draft.id;
    sheet->reject();
    settle();
    EXPECT_FALSE(controls->draft().has_value());
    controls->pick(ResponseStatus::going);
    // A new pick makes a new draft with its own id, even for the same event.
    EXPECT_NE(controls->draft()->id, first);
}

TEST_F(ResponseControlsTest, AFailedDetailShowsItsRecoveryAndRetries) {
    details = [](const HTTPRequest&) { return offline(); };
    auto* controls = make();
    // The load may throw when the reply is a failure. The exception is swallowed because the test
    // is about the error left in the store and how the control shows it.
    try {
        await(store->loadEventDetail("e1"));
    } catch (...) {
    }
    settle();
    auto* recovery = find<eventsui::RecoveryBlock>(controls, "response-detail-error");
    ASSERT_TRUE(recovery->isVisibleTo(controls));
    EXPECT_EQ(recovery->title(), QString::fromUtf8("Response details couldn’t refresh"));
    EXPECT_EQ(recovery->message(), store->detailErrors().value("e1"));
    // A detail that failed to load must not read as "no response".
    EXPECT_FALSE(find<QWidget>(controls, "response-none")->isVisibleTo(controls));

    // The reply is built for the event named by the last part of the path, so "events/e1" gives
    // "e1".
    details = [](const HTTPRequest& r) {
        return FakeReply::json(200, detail(event(r.url.path().section('/', -1), "t1", "2026-03-03T18:00:00Z"), QString("YES")));
    };
    // Cleared so that the count of one below covers the retry alone and not the failed load.
    transport->requests.clear();
    recovery->retryButton()->click();
    // The request is logged before its answer has been handled, so the wait also needs the loading
    // mark to be gone.
    ASSERT_TRUE(waitFor([&] { return sent("GET", "events/e1") == 1 && !store->loadingDetails().contains("e1"); }));
    settle();
    EXPECT_TRUE(store->detailErrors().isEmpty()) << store->detailErrors().value("e1").toStdString();
    EXPECT_FALSE(recovery->isVisibleTo(controls));
    EXPECT_TRUE(find<BCRSVPGroup>(controls, "response-options")->isEnabled());
}

// The reason saved with the answer shows under the options, from the detail at first, then
// from each answer the sheet saves; an answer saved without one shows none.
TEST_F(ResponseControlsTest, TheSavedReasonShowsUnderTheOptionsAndFollowsEachAnswer) {
    viewerReason = "Work";
    await(store->loadEventDetail("e1"));
    auto* controls = make(false);
    // The same label is read after each answer below; the control updates or hides it.
    auto* reason = find<QLabel>(controls, "response-reason");
    EXPECT_TRUE(reason->isVisibleTo(controls));
    EXPECT_EQ(reason->text(), "Reason: Work");

    // The rows run in order on one control, each starting from the answer before it. "Train
    // strike" gives a line, the empty text takes it away, and three spaces count as no reason too.
    const struct {
        ResponseStatus picked;
        QString typed;
        std::optional<QString> shown;
    } answers[] = {
        {ResponseStatus::notGoing, "Train strike", QString("Reason: Train strike")},
        {ResponseStatus::going, "", std::nullopt},
        {ResponseStatus::maybe, "   ", std::nullopt},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.typed.toStdString());
        controls->pick(answer.picked);
        settle();
        auto* sheet = qobject_cast<ResponseSheet*>(controls->presentedSheet());
        ASSERT_NE(sheet, nullptr);
        sheet->setReason(answer.typed);
        sheet->save();
        // Three things must have happened: the save has ended, the sheet is gone, and the group
        // shows the new answer. Waiting for one alone could read the label too early.
        ASSERT_TRUE(waitFor([&] {
            settle();
            return !store->saving().contains("e1") && !controls->presentedSheet() &&
                   find<BCRSVPGroup>(controls, "response-options")->saved() == answer.picked;
        }));
        // Visibility is checked for each row, but the text only where a line is expected.
        EXPECT_EQ(reason->isVisibleTo(controls), answer.shown.has_value());
        if (answer.shown) {
            EXPECT_EQ(reason->text(), *answer.shown);
        }
    }
}

TEST_F(ResponseControlsTest, NoAnswerOnRecordReadsNoResponse) {
    // The detail is loaded but carries no answer, which is a different state from a detail that is
    // still missing.
    viewerStatus.reset();
    await(store->loadEventDetail("e1"));
    auto* controls = make(false);
    EXPECT_TRUE(find<QWidget>(controls, "response-none")->isVisibleTo(controls));
}

TEST_F(ResponseControlsTest, ABlockingRatingPutsTheGateInPlaceOfTheOptions) {
    await(store->loadEventDetail("e1"));
    PendingMatchRating pending;
    // The start is one day before the store's clock, which the message calls "yesterday". From the
    // title "U18 vs. Falcons" it uses only the opponent.
    pending.event = {"m9", "U18 vs. Falcons", store->now().addDays(-1), std::nullopt, "t1"};
    pending.blocking = true;
    store->setPendingMatchRatings({pending});
    auto* controls = make();
    EXPECT_FALSE(find<BCRSVPGroup>(controls, "response-options")->isVisibleTo(controls));
    EXPECT_EQ(find<QLabel>(controls, "match-rating-gate-message")->text(),
              QString::fromUtf8("Rate yesterday’s match vs Falcons to respond to this training."));
    QTest::mouseClick(find<QAbstractButton>(controls, "match-rating-gate"), Qt::LeftButton);
    ASSERT_TRUE(controls->rating().has_value());
    // The rating is for the match m9, not for the training e1 that the control belongs to.
    EXPECT_EQ(controls->rating()->eventID, "m9");
}

TEST_F(ResponseControlsTest, AControlOnScreenTurnsIntoTheGateWhenABlockingRatingArrives) {
    await(store->loadEventDetail("e1"));
    // The store's clock, not the wall clock, names the day.
    store->setNow([] { return QDateTime::fromString("2026-03-02T07:00:00Z", Qt::ISODate); });
    auto* controls = make();
    // The pointer stays in use through the whole test: the options are hidden and shown again, not
    // rebuilt.
    auto* options = find<BCRSVPGroup>(controls, "response-options");
    ASSERT_TRUE(options->isVisibleTo(controls));
    PendingMatchRating pending;
    // This is 13 hours before the store's clock, yet on the previous UTC date. The wording goes by
    // the calendar day, not by 24 hours elapsed.
    pending.event = {"m9", "U18 vs. Falcons", QDateTime::fromString("2026-03-01T18:00:00Z", Qt::ISODate), std::nullopt,
                     "t1"};
    pending.blocking = true;
    store->setPendingMatchRatings({pending});
    settle();
    EXPECT_FALSE(options->isVisibleTo(controls));
    EXPECT_TRUE(find<QWidget>(controls, "match-rating-gate-view")->isVisibleTo(controls));
    EXPECT_EQ(find<QLabel>(controls, "match-rating-gate-message")->text(),
              QString::fromUtf8("Rate yesterday’s match vs Falcons to respond to this training."));
    // Rated: the options come back.
    store->setPendingMatchRatings({});
    // With the list empty nothing blocks any more, and the control on screen must notice without
    // being built anew.
    settle();
    EXPECT_TRUE(options->isVisibleTo(controls));
}

} // namespace
