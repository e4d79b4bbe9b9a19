// The event screen: its title rule, loading and failure states, and the loaded event.
#include "EventViewFixture.h"

#include "design/BCButton.h"
#include "design/BCRSVPGroup.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/ResponseControls.h"

#include <QLabel>
#include <QTest>

using namespace eventviewtest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Each test opens a real EventDetailView on the fixture's store, while `details` answers the
// requests the view makes. A test steers the server by changing `shown` or replacing `details`,
// then polls the view or the store, because a reply is not yet in when open() returns.
class EventDetailViewTest : public EventViewTest {
protected:
    QJsonObject shown = event("e1", "t1", "2026-03-03T18:00:00Z", "GAME");
    void SetUp() override {
        EventViewTest::SetUp();
        // The handler reads `shown` and `viewerStatus` when a request arrives, so a change made in
        // a test counts from the next load. Both attendance endings get the same empty reply, so a
        // test need not know which of the two the view asks for.
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance") || path.endsWith("/attendees"))
                return FakeReply::json(200, QJsonObject{{"attendees", QJsonArray{}}, {"noResponse", QJsonArray{}}});
            return FakeReply::json(200, detail(shown, viewerStatus));
        };
        signInAs("PLAYER");
        // With no details in the store, a test that waits for `details()` to contain "e1" waits
        // for a load of its own and not for something left by the set-up.
        store->setDetails({});
    }
    // One settle() does not promise that the load has ended. Tests that need the loaded event wait
    // for it themselves; the title test uses the early return to look at the loading state.
    std::unique_ptr<EventDetailView> open(const QString& id = "e1") {
        auto view = std::make_unique<EventDetailView>(*store, id);
        view->resize(700, 700);
        view->show();
        settle();
        return view;
    }
    // Whether `name` exists and is shown; the featured card is made only once the event loads.
    static bool shows(const QWidget* view, const QString& name) {
        // A missing child counts as not shown instead of failing the test, so this can be polled
        // while the card does not exist yet. isVisibleTo() asks whether anything between the
        // widget and the view hides it.
        const auto* widget = view->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(view);
    }
    static QString title(const QWidget* view) { return view->property("navigationTitle").toString(); }
    // A training keeps its short card; every other event shows the featured card.
    QString shownCard() const { return shown["type"].toString() == "TRAINING" ? "event-card" : "featured-event"; }
};

TEST_F(EventDetailViewTest, TitleComesFromTheDetailThenTheListThenEvent) {
    shown.insert("title", "");
    // Held replies keep both views loading until release(). Until then "e1" can take its title
    // from the list, and "zz", which the list does not have, falls back to "Event".
    details = [this](const HTTPRequest&) { return storetest::held(FakeReply::json(200, detail(shown))); };
    auto listedView = open("e1");
    EXPECT_EQ(title(listedView.get()), "Event e1"); // from the store's events list
    EXPECT_TRUE(find<QWidget>(listedView.get(), "event-loading")->isVisibleTo(listedView.get()));
    auto unknown = open("zz");
    EXPECT_EQ(title(unknown.get()), "Event");
    transport->release();
    ASSERT_TRUE(waitFor([&] { return store->details().contains("e1"); }));
    settle();
    EXPECT_EQ(title(listedView.get()), ""); // the detail's title, even when empty
}

TEST_F(EventDetailViewTest, ALoadedMatchShowsTeamCardAnswerAndDescription) {
    // QLabel::text() gives back the string it was set with, whatever its format, so the tags alone
    // prove nothing. The check of textFormat() is what shows that they are not read as markup.
    shown.insert("team", QJsonObject{{"id", "t1"}, {"name", "Team <b>One</b>"}});
    shown.insert("description", "  Bring the white shirts\n");
    auto view = open();
    // The card may first show the event as the list knows it; the team and the
    // description come with the detail.
    ASSERT_TRUE(waitFor([&] {
        // Either attendance request will do, so the two counts are added. Waiting for at least
        // one, settling once more and then expecting exactly one also catches a second, needless
        // request.
        settle();
        return shows(view.get(), shownCard()) && shows(view.get(), "event-team") &&
               shows(view.get(), "event-description-block") &&
               sent("GET", "events/e1/attendance") + sent("GET", "events/e1/attendees") >= 1;
    }));
    settle();
    EXPECT_FALSE(find<QWidget>(view.get(), "event-loading")->isVisibleTo(view.get()));
    auto* team = find<QLabel>(view.get(), "event-team");
    EXPECT_EQ(team->text(), "Team <b>One</b>");
    EXPECT_EQ(team->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<QLabel>(view.get(), "event-description")->text(), "  Bring the white shirts\n");
    // The attendance reply is empty here, so the saved answer does not come from the list of
    // attendees.
    EXPECT_EQ(find<BCRSVPGroup>(view.get(), "response-options")->saved(), ResponseStatus::notGoing);
    EXPECT_EQ(sent("GET", "events/e1/attendance") + sent("GET", "events/e1/attendees"), 1);
}

TEST_F(EventDetailViewTest, BlankDescriptionAndNoTeamShowNeitherBlock) {
    // This string is not empty, only blank, so a plain emptiness check would show the block. Text
    // with visible characters keeps its outer spaces, as the loaded match's description does.
    shown.insert("description", " \n\t ");
    auto view = open();
    ASSERT_TRUE(waitFor([&] {
        settle();
        // The card can appear from the list's event alone. Without the wait for the detail, the
        // two checks below could pass merely because the description and the team had not arrived.
        return store->details().contains("e1") && shows(view.get(), shownCard());
    }));
    EXPECT_FALSE(find<QWidget>(view.get(), "event-description-block")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "event-team")->isVisibleTo(view.get()));
}

TEST_F(EventDetailViewTest, AFailedLoadOffersARetryAndAFailedRefreshKeepsTheContent) {
    // The same failure has two results: with nothing loaded, the error block takes the screen and
    // offers a retry; once the event is loaded, a failed refresh adds its own error and leaves the
    // card in place.
    details = [](const HTTPRequest&) { return offline(); };
    auto view = open();
    auto* loadError = find<eventsui::RecoveryBlock>(view.get(), "event-load-error");
    ASSERT_TRUE(waitFor([&] { settle(); return loadError->isVisibleTo(view.get()); }));
    EXPECT_EQ(loadError->title(), QString::fromUtf8("Event couldn’t load"));
    EXPECT_EQ(loadError->message(), store->detailErrors().value("e1"));
    EXPECT_FALSE(find<QWidget>(view.get(), "event-loading")->isVisibleTo(view.get()));

    // The handler must be replaced before the click, since the click starts the new request.
    details = [this](const HTTPRequest&) { return FakeReply::json(200, detail(shown, viewerStatus)); };
    loadError->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return shows(view.get(), shownCard()); }));
    EXPECT_FALSE(loadError->isVisibleTo(view.get()));

    details = [](const HTTPRequest&) { return offline(); };
    await(view->refresh());
    settle();
    EXPECT_TRUE(find<QWidget>(view.get(), "event-refresh-error")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QWidget>(view.get(), shownCard())->isVisibleTo(view.get()));
}

// A training shows its answer under a heading; its notes show here unless the plan's preview
// (which has them) is shown.
TEST_F(EventDetailViewTest, ATrainingShowsItsAnswerUnderAHeadingAndItsNotesWithoutAPlanPreview) {
    shown = event("e1", "t1", "2026-03-03T18:00:00Z", "TRAINING");
    shown.insert("description", "Hall B");
    // The builder is static and outlives the view. The destructor clears it even when an ASSERT
    // leaves the test early, so it cannot reach later tests.
    struct ResetBuilder {
        ~ResetBuilder() { EventDetailView::setPlanPreviewBuilder({}); }
    } reset;
    // The pass without a preview has to come first: once set, the builder stays until the test
    // ends.
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "with a plan preview" : "without a plan preview");
        if (preview)
            EventDetailView::setPlanPreviewBuilder(
                [](AppStore&, const Event&, QWidget* parent) -> QWidget* { return new QLabel("Plan", parent); });
        auto view = open();
        ASSERT_TRUE(waitFor([&] { settle(); return shows(view.get(), shownCard()); }));
        EXPECT_EQ(find<QWidget>(view.get(), "event-description-block")->isVisibleTo(view.get()), !preview);
        auto* controls = find<ResponseControls>(view.get(), "response-controls");
        bool heading = false;
        for (QLabel* label : controls->findChildren<QLabel*>())
            heading = heading || (label->text() == "Your response" && label->isVisibleTo(controls));
        EXPECT_TRUE(heading);
    }
}

// The answer on an event's screen follows the store's current event: renamed in the store while
// shown, a pick drafts the answer under the new title, on a training's card as on a match's
// featured card. A blocking rating that then arrives turns a training's answer into the gate
// at once, as on a control built at that moment.
TEST_F(EventDetailViewTest, TheAnswerFollowsTheEventTheStoreHoldsNow) {
    for (const char* type : {"TRAINING", "GAME"}) {
        SCOPED_TRACE(type);
        // The TRAINING pass leaves a renamed detail and a blocking rating in the store. Both are
        // cleared so that the GAME pass loads its own event and starts without the rating.
        store->setDetails({});
        store->setPendingMatchRatings({});
        shown = event("e1", "t1", "2026-03-03T18:00:00Z", type);
        auto view = open();
        ASSERT_TRUE(waitFor([&] {
            settle();
            // A load that is still running could put the old title back over the rename, so it
            // must have ended, and not only have left a detail in the store.
            return shows(view.get(), shownCard()) && store->details().contains("e1") &&
                   !store->loadingDetails().contains("e1");
        }));
        // The control is looked up again on each call. Comparing the result with `before` shows
        // that the rename reached the same object and did not replace it.
        const auto controls = [&] { return find<ResponseControls>(view.get(), "response-controls"); };
        ResponseControls* before = controls();
        const QString oldTitle = store->details().value("e1").event.title;

        Event renamed = store->details().value("e1").event;
        renamed.title = "Serve practice";
        store->editDetails([&](auto& map) { map[renamed.id].event = renamed; });
        // The store holds the event twice, in its details and in its list. Both copies get the new
        // title so that they agree.
        QList<Event> listed = store->events();
        for (Event& e : listed)
            if (e.id == renamed.id)
                e.title = renamed.title;
        store->setEvents(listed);
        ASSERT_TRUE(waitFor([&] { settle(); return title(view.get()) == "Serve practice"; }));
        ASSERT_EQ(controls(), before) << "the control on screen is the one that acts";

        auto* options = find<BCRSVPGroup>(before, "response-options");
        ASSERT_TRUE(waitFor([&] { settle(); return options->isVisible() && options->isEnabled(); }));
        QTest::mouseClick(options->option(ResponseStatus::maybe), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { settle(); return before->draft().has_value(); }));
        EXPECT_EQ(before->draft()->eventTitle, "Serve practice") << "not " << oldTitle.toStdString();
        EXPECT_EQ(before->draft()->selected, ResponseStatus::maybe);
        if (auto* sheet = before->presentedSheet())
            sheet->reject();
        ASSERT_TRUE(waitFor([&] { settle(); return !before->draft(); }));

        if (QString(type) == "TRAINING") {
            PendingMatchRating pending;
            pending.event = {"m9", "U18 vs. Falcons", store->now().addDays(-1), std::nullopt, "t1"};
            pending.blocking = true;
            store->setPendingMatchRatings({pending});
            ASSERT_TRUE(waitFor([&] { settle(); return !options->isVisible(); }));
            EXPECT_TRUE(find<QWidget>(before, "match-rating-gate-view")->isVisible());
            // The expected sentence comes from a control built now, so the test does not fix its
            // wording. Both controls use the same object names, so each search starts at its own
            // control and not at the view.
            ResponseControls fresh(*store, renamed, true, view.get());
            fresh.show();
            settle();
            EXPECT_EQ(find<QLabel>(before, "match-rating-gate-message")->text(),
                      find<QLabel>(&fresh, "match-rating-gate-message")->text());
        }
    }
}

} // namespace
