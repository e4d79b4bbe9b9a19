// The featured card of an event, the match section of a match's screen, and the guest
// loads behind a coach's training and the guest's own home.
#include "EventViewFixture.h"

#include "design/BCButton.h"
#include "design/views/DisclosureRow.h"
#include "design/BCTextLabel.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/FeaturedEventView.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/MatchRatingsSection.h"

#include "base/async/Cancellation.h"

#include <QSignalSpy>

using namespace eventviewtest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The caller sets the status, so this also builds attendees who are not going. The record's id
// gets an "r-" prefix while the member keeps the bare id: "a" gives record "r-a" for member "a".
Attendee goingAttendee(const QString& id, ResponseStatus status, std::optional<QString> name,
                       std::optional<QString> email = std::nullopt) {
    return Attendee{"r-" + id, status, std::nullopt, Attendee::Member{id, name, email, {}, false}};
}

class FeaturedEventTest : public EventViewTest {
protected:
    void SetUp() override {
        EventViewTest::SetUp();
        signInAs("PLAYER");
    }
    Event match(const QString& id = "m1") const {
        Event e;
        e.id = id;
        // The tags let the card test tell plain text from rich text: a label that interpreted them
        // would show Falcons in italics and hide the markup.
        e.title = "U18 vs. <i>Falcons</i>";
        e.type = "GAME";
        e.teamId = "t1";
        e.date = QDateTime(QDate(2020, 3, 3), QTime(18, 0), Qt::UTC); // long past
        // Spaces around a newline rather than an empty string, so a bare emptiness check would
        // still take this for a place.
        e.location = " \n ";
        return e;
    }
    // Writes straight into the store without a request. A second call for the same event replaces
    // the whole detail, so counts from the earlier summary do not linger.
    void storeDetail(const Event& e, std::map<QString, qint64> summary) {
        EventDetail d;
        d.event = e;
        d.rsvpSummary = std::move(summary);
        store->editDetails([&](auto& map) { map.insert(e.id, d); });
    }
};

TEST_F(FeaturedEventTest, GoingNamesSummaryAndTotalComeFromTheStore) {
    const Event e = match();
    // One attendee for each naming case. "a" has a blank name and no email and becomes "Team
    // member", "b" is only a maybe and is left out, "c" has a blank name and falls back to the
    // email, and "d" keeps the spaces around the name.
    store->editAttendees([&](auto& map) {
        map.insert(e.id, {goingAttendee("a", ResponseStatus::going, "   ", std::nullopt),
                          goingAttendee("b", ResponseStatus::maybe, "Maybe May"),
                          goingAttendee("c", ResponseStatus::going, " ", "c@example.com"),
                          goingAttendee("d", ResponseStatus::going, " Dana ")});
    });
    // The summary deliberately disagrees with the attendee list, which holds one maybe and two
    // going. Getting "2 maybe" and no total shows that both values come from the summary and are
    // not counted from the list.
    storeDetail(e, {{"MAYBE", 2}});
    auto model = FeaturedEventView::compute(*store, e, QDateTime::currentDateTime());
    EXPECT_EQ(model.participants, (QStringList{"Team member", "c@example.com", " Dana "}));
    EXPECT_EQ(model.participation, QString("2 maybe"));
    EXPECT_FALSE(model.participantTotal) << "no \"YES\" count, no total";
    EXPECT_FALSE(model.summary.location) << "a blank place is no place";
    EXPECT_EQ(model.summary.status, BCEventSummary::Status::upcoming()) << "even for a past event";
    EXPECT_EQ(model.summary.kind, BCEventSummary::Kind::match);

    storeDetail(e, {{"YES", 3}, {"MAYBE", 1}});
    // The error sits beside the stored detail under the same event id and does not replace it.
    // That is why the participation line can vanish while the total of 3 remains readable.
    store->editDetailErrors([&](auto& map) { map.insert(e.id, "Try again when you’re connected."); });
    model = FeaturedEventView::compute(*store, e, QDateTime::currentDateTime());
    EXPECT_FALSE(model.participation) << "a failed refresh hides the line";
    EXPECT_EQ(model.participantTotal, 3) << "the count still comes from the stored detail";
}

TEST_F(FeaturedEventTest, TheCardLoadsTheAttendeesAndShowsTheTitleAsPlainText) {
    const Event e = match("e1");
    storeDetail(e, {{"YES", 1}});
    FeaturedEventView view(*store, e);
    view.resize(600, 400);
    view.show();
    // Either path may serve the attendee load, so the two counts are added: the wait ends once
    // exactly one request has gone out on one of them.
    ASSERT_TRUE(waitFor([&] { return sent("GET", "events/e1/attendees") + sent("GET", "events/e1/attendance") == 1; }));
    settle();
    auto* title = find<QLabel>(&view, "bc-event-title");
    EXPECT_EQ(title->text(), "U18 vs. <i>Falcons</i>");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_NE(view.controls(), nullptr);
    EXPECT_TRUE(view.controls()->isVisibleTo(&view)) << "the viewer's answer sits inside the card";
}

// Opens the whole detail view against replies built from two fields. The handler reads shown and
// plan when a request arrives, so a test sets its role, event and plan first and calls open()
// last.
class MatchSectionTest : public EventViewTest {
protected:
    QJsonObject shown = event("e1", "t1", "2030-03-03T18:00:00Z", "GAME");
    QJsonObject plan;
    void SetUp() override {
        EventViewTest::SetUp();
        // Replaces the base fixture's detail handler. Paths are told apart by their ending, and
        // whatever matches none of them gets the event detail, so a new sub-resource needs its own
        // branch above the last return. Ratings and guest invitations answer 404 unless a test
        // overrides them.
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance") || path.endsWith("/attendees"))
                return FakeReply::json(200, QJsonObject{{"attendees", QJsonArray{}}, {"noResponse", QJsonArray{}}});
            if (path.endsWith("/match-plan"))
                return FakeReply::json(200, plan);
            if (path.endsWith("/match-rating"))
                return serverError(404, "NotFound");
            if (path.endsWith("/guest-invitation"))
                return serverError(404, "NotFound");
            return FakeReply::json(200, detail(shown, viewerStatus));
        };
    }
    std::unique_ptr<EventDetailView> open() {
        // Emptied first so that the wait below can only be satisfied by the load this view starts,
        // not by a detail already in the store.
        store->setDetails({});
        auto view = std::make_unique<EventDetailView>(*store, "e1");
        view->resize(700, 900);
        view->show();
        // The detail arriving is not enough for a match, because its plan is loaded separately;
        // the view is handed back once neither is pending. For a training no plan is requested, so
        // the second condition holds at once.
        waitFor([&] { settle(); return store->details().contains("e1") && !store->loadingMatchPlans().contains("e1"); });
        settle();
        return view;
    }
    // Without a plan the body carries just canManage, and shared has no effect. The opponent's
    // name is padded with spaces so that tests can see whether it is shown as stored: "Against "
    // plus " Falcons " gives two spaces in the middle.
    static QJsonObject planBody(bool canManage, bool withPlan, bool shared) {
        QJsonObject body{{"canManage", canManage}};
        if (withPlan) {
            QJsonObject p{{"id", "p1"}, {"eventId", "e1"}, {"teamId", "t1"},
                          {"opponent", QJsonObject{{"id", "o1"}, {"name", " Falcons "}}},
                          {"event", QJsonObject{{"id", "e1"}, {"title", "Match"}, {"date", "2030-03-03T18:00:00Z"}}},
                          {"sections", QJsonArray{}}, {"cards", QJsonArray{}},
                          {"createdAt", "2030-03-01T18:00:00Z"}, {"updatedAt", "2030-03-01T18:00:00Z"}};
            if (shared)
                p.insert("sharedAt", "2030-03-02T18:00:00Z");
            body.insert("plan", p);
        }
        return body;
    }
};

TEST_F(MatchSectionTest, APlayerSeesThePlanEntryAndTheMatchPageOnly) {
    signInAs("PLAYER");
    plan = planBody(false, true, false);
    auto view = open();
    ASSERT_TRUE(find<QWidget>(view.get(), "event-match-section")->isVisibleTo(view.get()));
    auto* entry = find<DisclosureButton>(view.get(), "matchPlan");
    EXPECT_EQ(entry->row()->subtitleLabel()->text(), "Against  Falcons ") << "as stored, no sharing status";
    auto* page = find<DisclosureButton>(view.get(), "event-match-page");
    EXPECT_EQ(page->row()->subtitleLabel()->text(), "Here after the match: watch it and relive your touches");
    // The coach rows exist in a player's view too and are merely hidden, so the check is on
    // visibility rather than on presence.
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutMatch")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "event-match-video-import")->isVisibleTo(view.get()));
    EXPECT_EQ(view->ratingsSection(), nullptr) << "a match still to come has no ratings";

    // The spy has to be attached before the clicks, since it records only later emissions.
    // destinations[n][0] is the first argument of the n-th signal, counted from zero.
    QSignalSpy destinations(view.get(), &EventDetailView::destinationRequested);
    entry->click();
    page->click();
    ASSERT_EQ(destinations.size(), 2);
    EXPECT_EQ(destinations[0][0].toString(), "matchPlan");
    EXPECT_EQ(destinations[1][0].toString(), "match");
}

TEST_F(MatchSectionTest, ACoachGetsTheImportAndScoutRowsAndThePlanStatus) {
    signInAs("COACH");
    plan = planBody(true, true, false);
    // Overwrites the future date with a past one. This switches the match page's subtitle to the
    // played wording and makes the ratings section appear.
    shown.insert("date", "2020-03-03T18:00:00Z");
    auto view = open();
    EXPECT_EQ(find<DisclosureButton>(view.get(), "matchPlan")->row()->subtitleLabel()->text(),
              "Against  Falcons  · Draft, only Coaches see it");
    EXPECT_EQ(find<DisclosureButton>(view.get(), "event-match-page")->row()->subtitleLabel()->text(),
              "Watch the match and relive your own touches");
    QSignalSpy screens(view.get(), &EventDetailView::screenRequested);
    find<QAbstractButton>(view.get(), "scoutMatch")->click();
    find<QAbstractButton>(view.get(), "event-match-video-import")->click();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0][0].toString(), "matchScouts");
    EXPECT_EQ(screens[1][0].toString(), "matchVideoImport");
    EXPECT_NE(view->ratingsSection(), nullptr) << "a played match shows its ratings";

    // Sharing the plan changes the entry as soon as the store's copy changes.
    auto read = store->matchPlans().value("e1");
    // read is a copy, so this changes nothing in the store; the entry can only follow once the
    // copy is written back through editMatchPlans. No reload is involved.
    read.plan->sharedAt = QDateTime::currentDateTimeUtc();
    store->editMatchPlans([&](auto& map) { map.insert("e1", read); });
    settle();
    EXPECT_EQ(find<DisclosureButton>(view.get(), "matchPlan")->row()->subtitleLabel()->text(),
              "Against  Falcons  · Shared with the team");
}

TEST(MatchPlanEntryForms, TheStoreEntryDecidesTheRow) {
    // No entry yet (not loaded), no plan for a player: nothing at all.
    AppStore store(QString{});
    using F = MatchPlanEntry::Form;
    EXPECT_EQ(MatchPlanEntry::compute(store, "e1", true).form, F::nothing);
    store.editMatchPlans([](auto& map) { map.insert("e1", MatchPlanContracts::Read{std::nullopt, false}); });
    EXPECT_EQ(MatchPlanEntry::compute(store, "e1", true).form, F::nothing);
    // Only the flag differs from the step before. With no plan in the entry, it alone decides
    // between showing nothing and offering to start one.
    store.editMatchPlans([](auto& map) { map.insert("e1", MatchPlanContracts::Read{std::nullopt, true}); });
    const auto start = MatchPlanEntry::compute(store, "e1", true);
    EXPECT_EQ(start.form, F::start);
    EXPECT_EQ(start.subtitle, "Prepare the team for this opponent");
}

TEST_F(MatchSectionTest, ACoachOpeningAnUpcomingTrainingLoadsItsGuestInvitation) {
    signInAs("COACH");
    shown = event("e1", "t1", "2030-03-03T18:00:00Z", "TRAINING");
    QJsonObject sheet{{"places", QJsonObject{{"maxPlayers", 14}, {"teamMembersGoing", 9}, {"guestsGoing", 0},
                                             {"openPlaces", 5}}},
                      {"draft", QJsonObject{{"maxPlayers", 5}, {"message", "Join us"}}},
                      {"candidates", QJsonArray{}}};
    // Copied before details is reassigned and captured by value. Calling details from inside the
    // new handler would call that handler again without end.
    const auto base = details;
    details = [&, base](const HTTPRequest& r) {
        if (r.url.path().endsWith("/guest-invitation"))
            return FakeReply::json(200, sheet);
        return base(r);
    };
    auto view = open();
    // open() waits for the detail and the match plan but not for the invitation, so this load
    // needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return store->guestInvitations().contains("e1"); }));
    EXPECT_EQ(store->guestInvitations().value("e1").places.openPlaces, 5);
    EXPECT_EQ(sent("GET", "events/e1/match-plan"), 0);
}

TEST_F(MatchSectionTest, APlayerLoadsNoGuestInvitation) {
    signInAs("PLAYER");
    shown = event("e1", "t1", "2030-03-03T18:00:00Z", "TRAINING");
    auto view = open();
    EXPECT_EQ(sent("GET", "events/e1/guest-invitation"), 0);
}

TEST_F(MatchSectionTest, APastTrainingLoadsNoGuestInvitation) {
    signInAs("COACH");
    shown = event("e1", "t1", "2020-03-03T18:00:00Z", "TRAINING");
    // Being listed in the store or lying in the future is each a reason to load the invitation.
    // Emptying the list leaves the past date as the deciding factor.
    store->setEvents({});
    auto view = open();
    EXPECT_EQ(sent("GET", "events/e1/guest-invitation"), 0) << "neither listed nor later than now";
}

// --- The guest loads of the store

class GuestLoadsTest : public EventViewTest {};

TEST_F(GuestLoadsTest, AGuestInvitationOfTheFormerTeamIsNotKept) {
    signInAs("COACH");
    transport->on("GET", kApi + "events/e1/guest-invitation", [](const HTTPRequest&) {
        // The held reply stays at the transport until release(), which fixes the order: the
        // request is made under the old team, the team changes, and only then does the answer
        // arrive. The load must end as cancelled and store nothing.
        return held(FakeReply::json(200, QJsonObject{{"places", QJsonObject{{"maxPlayers", 1}, {"teamMembersGoing", 0},
                                                                            {"guestsGoing", 0}, {"openPlaces", 1}}},
                                                     {"draft", QJsonObject{{"maxPlayers", 1}, {"message", ""}}},
                                                     {"candidates", QJsonArray{}}}));
    });
    auto load = store->loadGuestInvitation("e1");
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    EXPECT_THROW(await(std::move(load)), CancelledError);
    EXPECT_TRUE(store->guestInvitations().isEmpty());
}

TEST_F(GuestLoadsTest, TheGuestHomeLoadsTheInvitedEventsOneByOneAndA404DropsADetail) {
    signInAs("PLAYER");
    const auto guestEvent = [](const QString& id, bool invited) {
        return QJsonObject{{"id", id}, {"title", "Training " + id}, {"type", "TRAINING"},
                           {"date", "2030-03-03T18:00:00Z"}, {"invited", invited}, {"waitlisted", false}};
    };
    transport->on("GET", kApi + "guest", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"teams", QJsonArray{}},
                                                {"events", QJsonArray{guestEvent("g1", true), guestEvent("g2", false),
                                                                      guestEvent("g3", true)}}});
    });
    // Captured by reference in the handler below, so flipping it changes the answers of the second
    // load without registering a new handler.
    bool gone = false;
    transport->on("GET", kApi + "guest/events/*", [&](const HTTPRequest& r) {
        const QString id = r.url.path().section('/', -1);
        if (gone && id == "g3")
            return serverError(404, "NotFound");
        if (gone)
            return serverError(500, "Oops");
        return FakeReply::json(200, QJsonObject{{"id", id}, {"title", "Training"}, {"type", "TRAINING"},
                                                {"date", "2030-03-03T18:00:00Z"}, {"going", QJsonArray{}}});
    });
    await(store->loadGuestHome());
    EXPECT_FALSE(store->guestHomeLoading());
    EXPECT_EQ(store->guestEvents().keys().size(), 2);
    QStringList asked;
    // The transport logs every request, so the list request to "guest" has to be filtered out.
    // This runs before the second load, which would add its own detail requests to the log.
    for (const auto& r : transport->requests)
        if (r.url.path().contains("/guest/events/"))
            asked << r.url.path().section('/', -1);
    EXPECT_EQ(asked, (QStringList{"g1", "g3"})) << "only invited events, in list order";

    gone = true;
    // In this round g1 gets a 500 and g3 a 404. Only the 404 says that the event is gone, so g3 is
    // dropped and g1 keeps its first detail; neither failure counts as an error of the home as a
    // whole.
    await(store->loadGuestHome());
    EXPECT_TRUE(store->guestEvents().contains("g1")) << "a server error keeps the old detail";
    EXPECT_FALSE(store->guestEvents().contains("g3")) << "a 404 removes it";
    EXPECT_FALSE(store->guestHomeError());
}

TEST_F(GuestLoadsTest, OutsideTheReadyPhaseTheGuestHomeIsLeftAlone) {
    store->resetToSignedOut();
    await(store->loadGuestHome());
    EXPECT_FALSE(store->guestHomeLoading());
    // Counts the transport's whole log, not just the guest paths, so any request at all would fail
    // the test.
    EXPECT_EQ(transport->requests.size(), 0);
}

} // namespace
