// Attendance, response saves with their guards, the match-rating gate and match plans.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

#include <QJsonDocument>

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// The fake server for these tests. SetUp registers the routes once, and the handlers look up the
// reply functions and coachAttendance when a request arrives, so a test can reassign them at any
// time and the next request gets the new answer.
class Responses : public TeamData {
protected:
    // The coach's view of an event: u3 has declined and u2 has not answered. A test that wants
    // positions inserts them here before it loads.
    QJsonObject coachAttendance{{"attendees", QJsonArray{attendee("r1", "u3", "NO")}},
                                {"noResponse", QJsonArray{member("u2", "Bo")}}};
    // Echoes the status and reason of the request, as a server that accepts the answer would. A
    // PATCH names the member in its last path segment, so events/e1/rsvp/u2 yields u2; a PUT path
    // ends in rsvp and names nobody, hence the fixed u1.
    std::function<FakeReply(const HTTPRequest&)> rsvp = [](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        const QString userID = r.method == "PATCH" ? r.url.path().section('/', -1) : QString("u1");
        return FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", body["status"]},
                                                                     {"reason", body["reason"]},
                                                                     {"userId", userID}}}});
    };

    void SetUp() override {
        TeamData::SetUp();
        // The two list routes must be checked first. What is left is taken as a plain detail,
        // whose last path segment is the event id; without the checks, events/e1/attendance would
        // yield an event called "attendance". The detail carries NO, so a test that saves another
        // answer can tell the two apart.
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance"))
                return FakeReply::json(200, coachAttendance);
            if (path.endsWith("/attendees"))
                return FakeReply::json(200, QJsonObject{{"attendees", QJsonArray{attendee("r1", "u3", "NO")}}});
            const QString id = path.section('/', -1);
            return FakeReply::json(200, detail(event(id, "t1", "2026-03-03T18:00:00Z"), QString("NO")));
        };
        // The extra lambda matters: it calls whatever rsvp holds at that moment. Registering rsvp
        // itself would copy it, and later reassignments in a test would have no effect.
        transport->on("PUT", kApi + "events/*", [this](const HTTPRequest& r) { return rsvp(r); });
        transport->on("PATCH", kApi + "events/*", [this](const HTTPRequest& r) { return rsvp(r); });
        events = [](const HTTPRequest&) {
            return FakeReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z"), event("e2", "t1", "2026-03-04T18:00:00Z")}));
        };
    }

    // Takes its arguments by value and moves them on, so the coroutine's parameters are
    // initialised from named objects instead of temporaries. A failure of the save is rethrown by
    // await.
    void save(QString eventID, std::optional<QString> userID, ResponseStatus status, QString reason) {
        await(store->saveResponse(std::move(eventID), std::move(userID), status, std::move(reason)));
    }
    // Turns the outcome of a save into a value: the exception if it failed, null if it succeeded.
    // Tests need the pointer after the catch block to compare its kind and text.
    std::exception_ptr saveFailure(QString eventID, std::optional<QString> userID, ResponseStatus status) {
        try {
            save(std::move(eventID), std::move(userID), status, QString());
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

// A coach's load uses the attendance route, which fills three maps of the store: the answers, the
// members without an answer and the positions.
TEST_F(Responses, CoachAndMemberAttendanceForms) {
    coachAttendance.insert("positions", QJsonArray{
        QJsonObject{{"userId", "u2"}, {"eventPosition", "SETTER"}, {"secondaryPositions", QJsonArray{}}, {"status", "YES"}},
        QJsonObject{{"userId", "u2"}, {"eventPosition", "LIBERO"}, {"secondaryPositions", QJsonArray{}}, {"status", "YES"}}});
    signInAs("COACH");
    await(store->loadAttendance("e1"));
    EXPECT_EQ(sent("GET", "events/e1/attendance"), 1);
    ASSERT_EQ(store->attendees().value("e1").size(), 1);
    EXPECT_EQ(store->noResponse().value("e1").size(), 1);
    ASSERT_TRUE(store->eventPositions().value("e1").contains("u2"));
    // Both rows in the reply are for u2. The later one, LIBERO, replaces SETTER.
    EXPECT_EQ(store->eventPositions().value("e1").value("u2").eventPosition, "LIBERO");

    coachAttendance.remove("positions");
    await(store->loadAttendance("e2"));
    // A reply without positions still stores an entry for the event, an empty one. Both checks are
    // needed, because value() also returns an empty map for a key that is missing.
    EXPECT_TRUE(store->eventPositions().contains("e2"));
    EXPECT_TRUE(store->eventPositions().value("e2").isEmpty());
    EXPECT_TRUE(store->loadingAttendance().isEmpty());
}

// A player's load goes to the attendees route and leaves no noResponse entry at all, not even an
// empty one. The second half checks that a load which outlives its team touches neither the errors
// nor the marks of the next one.
TEST_F(Responses, AMembersAttendanceUsesTheirOwnListAndATeamSwitchDropsIt) {
    signInAs("PLAYER");
    await(store->loadAttendance("e1"));
    EXPECT_EQ(sent("GET", "events/e1/attendees"), 1);
    EXPECT_EQ(store->attendees().value("e1").size(), 1);
    EXPECT_FALSE(store->noResponse().contains("e1"));

    auto previous = details;
    // The reply is a network failure kept back by the transport. It arrives only at release(),
    // when the other team is already active.
    details = [](const HTTPRequest&) { return held(offline()); };
    auto late = store->loadAttendance("e2");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // Put back before the switch, so that a detail request made by the new team is answered at
    // once and not held as well.
    details = previous;
    await(store->selectTeam(teamNamed("t2")));
    store->editLoadingAttendance([](auto& set) { set.insert("e2"); }); // a load of the new team
    transport->release();
    await(std::move(late));
    // The late failure belongs to the old team, so it is not recorded, and the mark for e2 set
    // above survives the end of the old load.
    EXPECT_TRUE(store->attendeeErrors().isEmpty());
    EXPECT_TRUE(store->loadingAttendance().contains("e2"));
}

// Each row puts the store into one state in which a save must be refused, then checks the kind of
// refusal and that no write request went out.
TEST_F(Responses, GuardsRefuseBeforeAnythingIsSent) {
    signInAs("PLAYER"); // e1's detail is loaded by the events load
    ASSERT_TRUE(store->details().contains("e1"));
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QString eventID;
        std::optional<QString> userID;
        std::optional<QString> refusal; // none: access denied
    };
    // The first three rows are temporary states and give a 409 with a text for the user. The
    // others are questions of access: a player answering for u2, an event without a loaded detail,
    // and a detail that belongs to t2 while t1 is active.
    const Row rows[] = {
        {"saving", [&] { store->editSaving([](auto& s) { s.insert("e1"); }); }, "e1", std::nullopt,
         QString("A change is already being saved.")},
        {"coach write", [&] { store->editEventWrites([](auto& s) { s.insert("e1"); }); }, "e1", std::nullopt,
         QString("A change is already being saved.")},
        {"refreshing", [&] { store->editLoadingDetails([](auto& s) { s.insert("e1"); }); }, "e1", std::nullopt,
         QString("Response details are refreshing. Please try again.")},
        {"another member", [] {}, "e1", QString("u2"), std::nullopt},
        {"no detail", [&] { store->editDetails([](auto& map) { map.remove("e2"); }); }, "e2", std::nullopt,
         std::nullopt},
        {"other team's detail",
         [&] {
             store->editDetails([](auto& map) { map["e1"].event.teamId = QString("t2"); });
         },
         "e1", std::nullopt, std::nullopt},
    };
    // Taken before the first row runs, because two rows damage the loaded details. This local copy
    // hides the fixture's reply function of the same name.
    const auto details = store->details();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All four pieces of state go back to a known start, so that a row is refused for its own
        // reason and not for one left behind by the row before.
        store->setSaving({});
        store->setEventWrites({});
        store->setLoadingDetails({});
        store->setDetails(details);
        row.arrange();
        const auto failure = saveFailure(row.eventID, row.userID, ResponseStatus::going);
        ASSERT_TRUE(failure);
        if (row.refusal)
            EXPECT_TRUE(storesupport::isServerError(failure, 409, *row.refusal));
        else
            EXPECT_TRUE(storesupport::isAPIError(failure, APIError::Kind::accessDenied));
        // The request log is not cleared between rows, so the zero covers this save and the ones
        // before it.
        EXPECT_EQ(sentStartingWith("PUT", "events/") + sentStartingWith("PATCH", "events/"), 0);
    }
}

// Follows an own answer through its stages: the PUT, the confirmed answer while the reload is
// under way, and the end of the save once the reload is done.
TEST_F(Responses, AnOwnAnswerIsPutConfirmedAndReloaded) {
    signInAs("PLAYER");
    // Drops the requests made while signing in, so that the counts below belong to the save alone.
    transport->requests.clear();
    details = [](const HTTPRequest& r) {
        if (r.url.path().endsWith("/attendees"))
            return FakeReply::json(200, QJsonObject{{"attendees", QJsonArray{}}});
        // Still says NO and is held back, which leaves a window for looking at the store between
        // the confirmation and the reload.
        return held(FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"), QString("NO"))));
    };
    const QString eventID = "e1";
    // No user id means the signed-in user, which selects PUT on events/e1/rsvp without a member in
    // the path.
    const std::optional<QString> own;
    const QString reason = "late";
    auto saving = store->saveResponse(eventID, own, ResponseStatus::maybe, reason);
    // The reload of the detail is held: the confirmed answer already wins over the list.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    const auto put = transport->matching("PUT", kApi + "events/e1/rsvp");
    ASSERT_EQ(put.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(put.first()), (QJsonObject{{"status", "MAYBE"}, {"reason", "late"}}));
    EXPECT_EQ(store->responseStatus(store->events().first()), ResponseStatus::maybe);
    // The confirmed answer is also written into the event in the list, under u1.
    EXPECT_EQ(*store->events().first().rsvps, (QList<Event::SavedResponse>{{ResponseStatus::maybe, "u1"}}));
    // The mark covers the reload too, not just the PUT, so a second save of e1 is refused until
    // both are done.
    EXPECT_TRUE(store->saving().contains("e1"));
    transport->release();
    await(std::move(saving));
    EXPECT_FALSE(store->saving().contains("e1"));
    EXPECT_FALSE(store->confirmedResponses().contains("e1")); // the fresh detail carries the answer now
    EXPECT_EQ(sent("GET", "events/e1/attendees"), 1);
}

// A given user id selects PATCH and puts the member into the path. The answer is someone else's,
// so it leaves no confirmed response for the coach's own view.
TEST_F(Responses, ACoachAnswersForAMemberWithPatch) {
    signInAs("COACH");
    await(store->loadAttendance("e1"));
    save("e1", QString("u2"), ResponseStatus::going, "");
    const auto patch = transport->matching("PATCH", kApi + "events/e1/rsvp/u2");
    ASSERT_EQ(patch.size(), 1);
    // An empty reason is sent as an empty string and not left out.
    EXPECT_EQ(FakeTransport::bodyObject(patch.first()), (QJsonObject{{"status", "YES"}, {"reason", ""}}));
    EXPECT_FALSE(store->confirmedResponses().contains("e1"));
    // One request comes from the load at the start of the test, the other from the reload after
    // the save.
    EXPECT_EQ(sent("GET", "events/e1/attendance"), 2);

    // Answering with one's own identifier needs no coach rights and still uses PATCH.
    restart();
    signInAs("PLAYER");
    save("e1", QString("u1"), ResponseStatus::notGoing, "ill");
    EXPECT_EQ(transport->matching("PATCH", kApi + "events/e1/rsvp/u1").size(), 1);
}

TEST_F(Responses, AMatchRatingRefusalReloadsThePendingRatingsAndOpensTheGate) {
    signInAs("PLAYER");
    // One unrated match, m0 of team t1, marked as blocking. The store sees it only if the refused
    // save makes it ask.
    transport->on("GET", kApi + "teams/t1/match-ratings/pending", [](const HTTPRequest&) {
        const QJsonObject match{{"id", "m0"}, {"title", "U18 vs. Falcons"}, {"date", "2026-02-28T18:00:00Z"}, {"teamId", "t1"}};
        return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{QJsonObject{{"event", match}, {"blocking", true}}}}});
    });
    rsvp = [](const HTTPRequest&) { return serverError(409, "MatchRatingRequired"); };
    const auto failure = saveFailure("e1", std::nullopt, ResponseStatus::going);
    // The reload does not swallow the refusal: the caller still gets the server's 409, and by then
    // the pending ratings are stored.
    EXPECT_TRUE(storesupport::isServerError(failure, 409, "MatchRatingRequired"));
    EXPECT_TRUE(store->saving().isEmpty());
    ASSERT_EQ(store->pendingMatchRatings().size(), 1);
    EXPECT_TRUE(store->pendingMatchRatingsLoaded());
    const Event training = store->events().first();
    // The gate depends on the event asked about. A training of t1 is blocked by m0, while a match
    // of t1 and an event of t2 are not.
    ASSERT_TRUE(store->blockingMatchRating(training));
    EXPECT_EQ(store->blockingMatchRating(training)->event.id, "m0");
    Event match = training;
    match.type = "GAME";
    EXPECT_FALSE(store->blockingMatchRating(match));
    Event otherTeam = training;
    otherTeam.teamId = QString("t2");
    EXPECT_FALSE(store->blockingMatchRating(otherTeam));

    // The same code with another status loads nothing.
    const int loads = sent("GET", "teams/t1/match-ratings/pending");
    rsvp = [](const HTTPRequest&) { return serverError(400, "MatchRatingRequired"); };
    // Both the status and the code must match. With 400 in place of 409 the save fails as before,
    // but the count of pending loads stays where it was.
    EXPECT_TRUE(saveFailure("e1", std::nullopt, ResponseStatus::going));
    EXPECT_EQ(sent("GET", "teams/t1/match-ratings/pending"), loads);
}

TEST_F(Responses, ASaveWhoseTeamChangedMeanwhileWritesNothing) {
    signInAs("PLAYER");
    // A copy of the function. The lambda below replaces rsvp, so calling rsvp from inside it would
    // call itself without end.
    auto answer = rsvp;
    rsvp = [answer](const HTTPRequest& r) { return held(answer(r)); };
    // Named arguments: g++ 12 may destroy a temporary twice when it initialises a
    // coroutine parameter.
    const QString eventID = "e1";
    const std::optional<QString> own;
    const QString reason;
    auto saving = store->saveResponse(eventID, own, ResponseStatus::maybe, reason);
    // Waits until the PUT is really on its way. Switching earlier would not test an answer that
    // comes back to another team.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    const Team other = teamNamed("t2");
    await(store->selectTeam(other));
    store->editSaving([](auto& s) { s.insert("e1"); }); // stands for a save under the new team
    transport->release();
    std::exception_ptr failure;
    try {
        await(std::move(saving));
    } catch (...) {
        failure = std::current_exception();
    }
    // The server accepted the answer, yet the caller gets a cancellation, because the result no
    // longer belongs to the active team. The new team's mark for e1 stays and no confirmed
    // response is stored.
    EXPECT_TRUE(storesupport::isCancelled(failure));
    EXPECT_TRUE(store->saving().contains("e1"));
    EXPECT_FALSE(store->confirmedResponses().contains("e1"));
}

// --- Match plans

QJsonObject sharedPlan(const QString& eventID, const QString& teamID, bool shared) {
    // Built as a MatchPlan and passed through the wire encoder, so the fake reply has the field
    // names and date format that the decoder expects.
    MatchPlan plan;
    plan.id = "p-" + eventID;
    plan.eventId = eventID;
    plan.teamId = teamID;
    plan.createdAt = QDateTime::fromString("2026-03-01T10:00:00Z", Qt::ISODate);
    plan.updatedAt = plan.createdAt;
    plan.event.date = plan.createdAt;
    // A plan counts as shared when sharedAt is set. Left empty, it stands for a plan that was
    // never shared or was withdrawn.
    if (shared)
        plan.sharedAt = plan.createdAt;
    return coding::encodeJson(plan, coding::wire()).toObject();
}

TEST_F(Responses, MatchPlansFallBackToTheDeviceCopyOnlyWithoutANetwork) {
    signInAs("PLAYER");
    FakeReply reply = FakeReply::json(200, QJsonObject{{"plan", sharedPlan("m1", "t1", true)}, {"canManage", true}});
    // Captures reply by reference, so each assignment below changes what the next load gets.
    transport->on("GET", kApi + "events/m1/match-plan", [&](const HTTPRequest&) { return reply; });
    await(store->loadMatchPlan("m1"));
    ASSERT_TRUE(store->matchPlans().contains("m1"));
    EXPECT_TRUE(store->matchPlans().value("m1").canManage);
    // A shared plan is kept on the device under the event and the user, so u1's copy is looked up
    // with both.
    ASSERT_TRUE(store->matchPlanCache()->entry("m1", "u1"));

    // Empties the plans in memory. Whatever appears after the next load can then come only from
    // the device copy.
    store->setMatchPlans({});
    reply = offline();
    await(store->loadMatchPlan("m1"));
    ASSERT_TRUE(store->matchPlans().contains("m1"));
    // The server had said true, but a plan from the device copy is never manageable. The offline
    // entry holds a time, here the fixture's clock in UTC, and no error is reported beside it.
    EXPECT_FALSE(store->matchPlans().value("m1").canManage);
    EXPECT_EQ(store->offlineMatchPlans().value("m1"), now.toUTC());
    EXPECT_FALSE(store->matchPlanErrors().contains("m1"));

    // A server's refusal never falls back.
    reply = serverError(404, "NotFound");
    await(store->loadMatchPlan("m1"));
    EXPECT_TRUE(store->matchPlanErrors().contains("m1"));

    // An unshared plan removes the copy.
    reply = FakeReply::json(200, QJsonObject{{"plan", sharedPlan("m1", "t1", false)}, {"canManage", false}});
    await(store->loadMatchPlan("m1"));
    // The reply succeeded but has no sharedAt, so the stored copy goes, along with the offline
    // mark of the earlier fallback.
    EXPECT_FALSE(store->matchPlanCache()->entry("m1", "u1"));
    EXPECT_FALSE(store->offlineMatchPlans().contains("m1"));
    EXPECT_TRUE(store->loadingMatchPlans().isEmpty());
}

// The day is 2 March 2026. The match y was the day before, m is only a MAYBE, and t began at 05:00
// but still counts because its day is not over. It comes before l on 5 March, so t is the one to
// fetch.
TEST_F(Responses, TheNextAttendedMatchIsPrefetchedUntilTheEndOfItsDay) {
    QJsonObject yesterday = event("y", "t1", "2026-03-01T18:00:00Z", "GAME");
    QJsonObject maybe = event("m", "t1", "2026-03-02T06:00:00Z", "GAME");
    QJsonObject today = event("t", "t1", "2026-03-02T05:00:00Z", "GAME"); // began hours ago
    QJsonObject later = event("l", "t1", "2026-03-05T18:00:00Z", "GAME");
    yesterday.insert("rsvps", QJsonArray{QJsonObject{{"status", "YES"}, {"userId", "u1"}}});
    maybe.insert("rsvps", QJsonArray{QJsonObject{{"status", "MAYBE"}, {"userId", "u1"}}});
    today.insert("rsvps", QJsonArray{QJsonObject{{"status", "YES"}, {"userId", "u1"}}});
    later.insert("rsvps", QJsonArray{QJsonObject{{"status", "YES"}, {"userId", "u1"}}});
    events = [=](const HTTPRequest&) { return FakeReply::json(200, page({yesterday, maybe, today, later})); };
    // With the details failing, the user's answers can come only from the rsvps in the event list.
    // Both replies are set before signing in, since that is when the list is loaded.
    details = [](const HTTPRequest&) { return serverError(500, "Oops"); };
    signInAs("PLAYER");
    EXPECT_EQ(sentStartingWith("GET", "events/t/match-plan") + sent("GET", "events/t/match-plan"), 0); // cleared log
    ASSERT_TRUE(store->loadingMatchPlans().isEmpty());
    // Starts a fresh log, so the single request for t below is the work of the explicit call.
    transport->requests.clear();
    await(store->prefetchNextMatchPlan());
    EXPECT_EQ(sent("GET", "events/t/match-plan"), 1);
    EXPECT_EQ(sentStartingWith("GET", "events/l/"), 0);
    EXPECT_EQ(sentStartingWith("GET", "events/y/"), 0);
}

} // namespace
