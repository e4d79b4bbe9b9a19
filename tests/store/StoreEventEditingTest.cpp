// A coach's writes to one event: admission, guests, positions, deletion, saving the
// event, hall moves and turning a guest into a team member.
#include "StoreFixture.h"

#include "store/StoreSupport.h"
#include "api/contracts/PredefinedGuest.h"
#include "events/HallMove.h"

#include <QJsonDocument>

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// A team with two events and canned replies for a coach's writes. The handlers read the fixture's
// members on each request, so a test changes what the next reload brings by assigning to a member,
// without registering a route again.
class EventEditing : public TeamData {
protected:
    // u3 is a member who declined, g1 a guest who is going, and u2 has not answered but is the one
    // person with a positions entry. The refusal tests rely on these differences.
    QJsonObject coachAttendance{
        {"attendees", QJsonArray{attendee("r1", "u3", "NO"),
                                 QJsonObject{{"id", "r2"}, {"status", "YES"},
                                             {"user", QJsonObject{{"id", "g1"}, {"name", "Gus"}, {"isGuest", true}}}}}},
        {"noResponse", QJsonArray{member("u2", "Bo")}},
        {"positions", QJsonArray{QJsonObject{{"userId", "u2"}, {"seasonPosition", "SETTER"},
                                             {"secondaryPositions", QJsonArray{}}, {"position", "SETTER"}}}}};
    // Set to another team, it makes the detail replies carry a foreign team for the same event id.
    QString detailTeam = "t1";
    // While true, DELETE replies stay held until the transport releases them, so a test can act
    // while a deletion is under way.
    bool holdDeletes = false;

    void SetUp() override {
        // Runs first, so that nothing it assigns can replace the handlers set below.
        TeamData::SetUp();
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance"))
                return FakeReply::json(200, coachAttendance);
            if (path.endsWith("/attendees"))
                return FakeReply::json(200, QJsonObject{{"attendees", QJsonArray{}}});
            if (path.endsWith("/guests"))
                return FakeReply::json(200, QJsonObject{{"guests", QJsonArray{QJsonObject{{"id", "g9"}, {"name", "Ida"}}}}});
            if (path.endsWith("/hall-move"))
                return FakeReply::json(200, QJsonObject{{"options", QJsonArray{hallOption()}}});
            // What is left is taken as a plain detail request, with the event id as the last path
            // segment: events/new1 gives an event new1. That lets a newly saved event reload
            // without a route of its own, but a further subpath would need its own check above.
            const QString id = path.section('/', -1);
            return FakeReply::json(200, detail(event(id, detailTeam, "2026-03-03T18:00:00Z")));
        };
        events = [](const HTTPRequest&) {
            return FakeReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z"), event("e2", "t1", "2026-03-04T18:00:00Z")}));
        };
        // The reply names a user id and a status but no name, so a name shown before the reload
        // must come from what was typed.
        transport->on("POST", kApi + "events/e1/guests", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", "YES"}, {"userId", "g5"}}}});
        });
        // The wildcard serves the deletion of an event and the removal of a guest alike.
        transport->on("DELETE", kApi + "events/*", [this](const HTTPRequest&) {
            const FakeReply reply = FakeReply::json(200, QJsonObject{{"success", true}});
            return holdDeletes ? held(reply) : reply;
        });
        transport->on("PUT", kApi + "events/e1/positions/u2", [](const HTTPRequest& r) {
            // The sent position comes back as it is, so a null in the request is a null in the
            // reply and clears the event's position.
            const QJsonValue position = FakeTransport::bodyObject(r)["position"];
            return FakeReply::json(200, QJsonObject{{"positions", QJsonObject{{"userId", "u2"}, {"seasonPosition", "SETTER"},
                                                                               {"secondaryPositions", QJsonArray{}},
                                                                               {"eventPosition", position},
                                                                               {"position", position}}}});
        });
        transport->on("POST", kApi + "events/e1/hall-move", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"id", "e1"}});
        });
        transport->on("POST", kApi + "teams/t1/members", [](const HTTPRequest& r) {
            const QJsonObject body = FakeTransport::bodyObject(r);
            return FakeReply::json(200, QJsonObject{{"member", QJsonObject{
                {"id", "m-" + body["guestUserId"].toString()}, {"userId", body["guestUserId"]}, {"role", "PLAYER"},
                {"status", "ACTIVE"}, {"user", QJsonObject{{"id", body["guestUserId"]}, {"name", "Gus"}, {"isGuest", false}, {"isUnclaimed", true}}}}}});
        });
    }

    static QJsonObject hallOption() {
        return QJsonObject{{"hallId", "h1"}, {"hallSectionId", "s1"}, {"place", "Hall B"}, {"startTime", "19:00"},
                           {"endTime", "20:30"}, {"freeFrom", "18:00"}, {"freeUntil", "22:00"}};
    }

    void coachWithAttendance() {
        signInAs("COACH");
        await(store->loadEventDetail("e1"));
        await(store->loadAttendance("e1"));
        // Forgets the requests of the loads above, so that later counts start at zero and a count
        // of 1 means a reload by the call under test.
        transport->requests.clear();
    }

    // Awaits a task for its failure and drops its value; a null pointer means that it succeeded.
    // The operation already runs when its task is made, before this function is entered. An
    // exception from it is kept in the task and comes out at the await.
    template <typename T>
    static std::exception_ptr failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // Counts requests of any method but GET, each comparison adding 0 or 1. Zero after a refusal
    // shows that it was decided before sending.
    int writes() const {
        int n = 0;
        for (const HTTPRequest& r : transport->requests)
            n += r.method != "GET";
        return n;
    }
};

TEST_F(EventEditing, WritesAreRefusedBeforeAnythingIsSent) {
    coachWithAttendance();
    const auto denied = [](const std::exception_ptr& e) { return storesupport::isAPIError(e, APIError::Kind::accessDenied); };
    const auto busy = [](const std::exception_ptr& e) {
        return storesupport::isServerError(e, 409, "A change is already being saved.");
    };
    // Not loaded: e2's detail came with the list, so drop it to test the detail rule.
    store->editDetails([](auto& map) { map.remove("e2"); });
    EXPECT_TRUE(denied(failureOf(store->deleteEvent("e2"))));
    EXPECT_TRUE(denied(failureOf(store->removeGuest("e1", "u3")))); // a member, not a guest
    EXPECT_TRUE(denied(failureOf(store->setEventPosition("e1", "u9", QString("SETTER"))))); // no positions entry
    EXPECT_TRUE(denied(failureOf(store->setEventPosition("e1", "u2", QString("setter")))));  // codes are exact
    // The limit counts after trimming: three spaces leave nothing, and 101 characters are one too
    // many.
    for (const QString& name : {QString("   "), QString(101, 'a'), QString()})
        EXPECT_TRUE(storesupport::isServerError(failureOf(store->addGuest("e1", name)), 400,
                                                "Enter a guest name up to 100 characters."));
    // Two sets can mark an event as busy, `saving` and `eventWrites`. Each is filled alone, and
    // the first is emptied before the second is tried, so that each refusal has one possible
    // cause.
    store->editSaving([](auto& set) { set.insert("e1"); });
    EXPECT_TRUE(busy(failureOf(store->addGuest("e1", "Ann"))));
    EXPECT_TRUE(busy(failureOf(store->deleteEvent("e1"))));
    store->setSaving({});
    store->editEventWrites([](auto& set) { set.insert("e1"); });
    EXPECT_TRUE(busy(failureOf(store->setEventPosition("e1", "u2", std::nullopt))));
    EXPECT_EQ(writes(), 0);

    // The same event is loaded again as a player, so what differs from the coach is the role and
    // not a missing detail.
    restart();
    signInAs("PLAYER");
    await(store->loadEventDetail("e1"));
    EXPECT_TRUE(denied(failureOf(store->deleteEvent("e1"))));
    // Reading the guest list is refused as well; writes() would not notice it, as it skips GET.
    EXPECT_TRUE(denied(failureOf(store->loadEventGuests("e1"))));
    EXPECT_EQ(writes(), 0);
}

TEST_F(EventEditing, AGuestIsAddedTrimmedAsGoingThenTheEventReloads) {
    coachWithAttendance();
    // 103 characters as typed, but exactly 100 once the two spaces and the line break are trimmed,
    // so the name is just accepted.
    await(store->addGuest("e1", QString("  ") + QString(100, 'z') + "\n"));
    const auto post = transport->matching("POST", kApi + "events/e1/guests");
    ASSERT_EQ(post.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(post.first()), (QJsonObject{{"name", QString(100, 'z')}}));
    // One detail and one attendance request make up the reload after the write.
    EXPECT_EQ(sent("GET", "events/e1"), 1);
    EXPECT_EQ(sent("GET", "events/e1/attendance"), 1);
    EXPECT_TRUE(store->eventWrites().isEmpty());

    // The row before the reload carries the name as typed: hold the reloads to see it.
    details = [prev = details](const HTTPRequest& r) {
        // Holds the detail request alone; paths such as /attendance end differently and are
        // answered at once. The former handler is captured as a copy because `details` itself is
        // being replaced.
        return r.url.path().endsWith("/e1") ? held(prev(r)) : prev(r);
    };
    // Not awaited yet: the call runs on until its reload is held, and the row it added can be
    // looked at in between.
    auto adding = store->addGuest("e1", " Nia ");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    const auto rows = store->attendees().value("e1");
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().user.name, "Nia");
    EXPECT_TRUE(rows.last().user.isGuest);
    EXPECT_EQ(rows.last().status, ResponseStatus::going);
    // The key stays taken through the reload, not just through the POST, so another write to e1 is
    // refused until the fresh data is in.
    EXPECT_TRUE(store->eventWrites().contains("e1"));
    transport->release();
    await(std::move(adding));
    EXPECT_TRUE(store->eventWrites().isEmpty());

    const auto guests = [&] { return store->loadEventGuests("e1"); };
    const QList<PredefinedGuest> known = await(guests());
    EXPECT_EQ(known, (QList<PredefinedGuest>{{"g9", "Ida"}}));
}

TEST_F(EventEditing, AGuestIsRemovedAndPositionsAreSetAndCleared) {
    coachWithAttendance();
    // Has to change before the removal: the reload would otherwise bring g1 back from the old
    // reply and hide whether the removal worked.
    coachAttendance["attendees"] = QJsonArray{attendee("r1", "u3", "NO")}; // what the reload brings
    await(store->removeGuest("e1", "g1"));
    EXPECT_EQ(sent("DELETE", "events/e1/guests/g1"), 1);
    for (const Attendee& a : store->attendees().value("e1"))
        EXPECT_NE(a.user.id, "g1");

    await(store->setEventPosition("e1", "u2", QString("LIBERO")));
    EXPECT_EQ(store->eventPositions().value("e1").value("u2").eventPosition, "LIBERO");
    await(store->setEventPosition("e1", "u2", std::nullopt));
    const auto puts = transport->matching("PUT", kApi + "events/e1/positions/u2");
    ASSERT_EQ(puts.size(), 2);
    // Clearing must send an explicit null; a body without the field would not match.
    EXPECT_EQ(QJsonDocument::fromJson(puts.last().body.value_or(QByteArray())).object(),
              (QJsonObject{{"position", QJsonValue::Null}}));
    EXPECT_FALSE(store->eventPositions().value("e1").value("u2").eventPosition);
    EXPECT_TRUE(store->eventWrites().isEmpty());
}

TEST_F(EventEditing, ADeletedEventLeavesEveryListAndALateAnswerChangesNothing) {
    coachWithAttendance();
    // Puts e1 into the past list too, so that the deletion has to take it out of both lists.
    store->editPastEvents([&](QList<Event>& past) { past.append(store->events().first()); });
    await(store->deleteEvent("e1"));
    EXPECT_EQ(eventIDs(), QStringList{"e2"});
    EXPECT_TRUE(store->pastEvents().isEmpty());
    EXPECT_FALSE(store->details().contains("e1"));
    EXPECT_FALSE(store->attendees().contains("e1"));
    EXPECT_FALSE(store->noResponse().contains("e1"));
    EXPECT_TRUE(store->eventWrites().isEmpty());

    // From here on a deletion stays unanswered, so that the team can change in the middle of it.
    holdDeletes = true;
    // Deleting needs the event's loaded detail; without it the call would end as access denied and
    // never reach the transport.
    await(store->loadEventDetail("e2"));
    auto deleting = store->deleteEvent("e2");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The deletion belongs to t1, and its answer arrives once t2 is the active team. The caller
    // then gets a cancellation, though the server's reply was a success.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    const auto failure = failureOf(std::move(deleting));
    EXPECT_TRUE(storesupport::isCancelled(failure));
}

TEST_F(EventEditing, SavingAnEventChecksStoresAndReloads) {
    signInAs("COACH");
    const Team t1 = teamNamed("t1");
    transport->on("POST", kApi + "events", [](const HTTPRequest& r) {
        // Echoes team, date and title, so the saved event shows what the store sent.
        const QJsonObject body = FakeTransport::bodyObject(r);
        QJsonObject saved = event("new1", body["teamId"].toString(), body["date"].toString());
        saved.insert("title", body["title"]);
        return FakeReply::json(201, QJsonObject{{"event", saved}});
    });
    EventDraft draft(t1, std::nullopt, now);
    draft.title = "   ";
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->saveEvent(draft)), 400, "Enter an event title."));
    draft.title = "  Extra session ";
    draft.date = QDateTime(QDate(2026, 3, 5), QTime(18, 0), Qt::UTC);
    const Event saved = await(store->saveEvent(draft));
    EXPECT_EQ(saved.id, "new1");
    const auto post = transport->matching("POST", kApi + "events");
    // One POST for two attempts: the blank title was refused without a request.
    ASSERT_EQ(post.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(post.first())["title"], "Extra session");
    EXPECT_EQ(FakeTransport::bodyObject(post.first())["date"], "2026-03-05T18:00:00Z");
    // The list route gives just e1 and e2, so new1 is not there through a reload of the list.
    // Dated 5 March, it stands after the events of the 3rd and 4th.
    EXPECT_EQ(eventIDs(), (QStringList{"e1", "e2", "new1"}));
    EXPECT_TRUE(store->details().contains("new1"));
    EXPECT_EQ(sent("GET", "events/new1"), 1);
    EXPECT_TRUE(store->eventWrites().isEmpty());

    // An edit needs the loaded detail of the draft's team; a busy key refuses with its own words.
    EventDraft edit(t1, store->details().value("new1").event, now);
    // An edit is guarded by the id of its event, here new1.
    store->editEventWrites([](auto& set) { set.insert("new1"); });
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->saveEvent(edit)), 409, "An event is already being saved."));
    // Emptied first, so that the next refusal can't come from the busy key.
    store->setEventWrites({});
    EventDraft foreign = edit;
    foreign.teamID = "t2";
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->saveEvent(foreign)), APIError::Kind::accessDenied));

    // An answer of another team is not stored.
    transport->on("PATCH", kApi + "events/new1", [](const HTTPRequest&) {
        // The id is right and the team is wrong, so the team alone makes this answer invalid.
        return FakeReply::json(200, QJsonObject{{"event", event("new1", "t2", "2026-03-05T18:00:00Z")}});
    });
    edit.title = "Changed";
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->saveEvent(edit)), APIError::Kind::invalidResponse));
    // The loaded event keeps its team, and the key is given back after the failure too, so the
    // event can be saved again.
    EXPECT_EQ(store->details().value("new1").event.teamId, "t1");
    EXPECT_TRUE(store->eventWrites().isEmpty());
}

// An edit is laid onto the event as read just before saving, under the save's own key: a
// second save waits its turn, and an answer of another team is no base for the edit.
TEST_F(EventEditing, AnEditIsLaidOntoTheEventAsReadJustBeforeSaving) {
    signInAs("COACH");
    await(store->loadEventDetail("e1"));
    EventDraft edit(teamNamed("t1"), store->details().value("e1").event, now);
    // Taken before the description changes. Comparing it with the edit tells which fields the
    // person touched, and comparing it with the fresh read tells what changed on the server.
    const EventDraft::Body opened = edit.body();
    edit.description = "Bring both shirts";
    bool holdRead = true;
    details = [&](const HTTPRequest&) {
        QJsonObject saved = event("e1", detailTeam, "2026-03-03T18:00:00Z");
        // Another change made on the server meanwhile, to a field this edit leaves alone.
        saved.insert("location", "Sam Gym");
        const FakeReply reply = FakeReply::json(200, detail(saved));
        return holdRead ? held(reply) : reply;
    };
    auto merging = store->mergeEventEdits(edit, opened);
    // The read is held, so the merge can't finish here and its key stays taken while the second
    // save is tried.
    ASSERT_TRUE(spinUntil([&] { return store->eventWrites().contains("e1"); }));
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->saveEvent(edit)), 409, "An event is already being saved."));
    // Cleared before the release, so that later reads are answered at once instead of being held
    // with nobody to release them.
    holdRead = false;
    transport->release();
    const EventDraft::Merge merge = await(std::move(merging));
    // The location comes from the server and the description from the person. No field changed on
    // both sides, so there is no clash.
    EXPECT_EQ(merge.draft.location, "Sam Gym");
    EXPECT_EQ(merge.draft.description, "Bring both shirts");
    EXPECT_TRUE(merge.clashes.isEmpty());
    EXPECT_TRUE(store->eventWrites().isEmpty());
    // Merging just reads, and the refused save sent nothing either.
    EXPECT_EQ(writes(), 0);

    // The same merge, but the fresh read now belongs to t2. It fails as an invalid response and
    // still gives its key back.
    detailTeam = "t2";
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->mergeEventEdits(edit, opened)), APIError::Kind::invalidResponse));
    EXPECT_TRUE(store->eventWrites().isEmpty());
}

TEST_F(EventEditing, ATrainingMovesToAFreeHallTime) {
    coachWithAttendance();
    const HallMoveOptions options = await(store->loadHallMoveOptions("e1"));
    ASSERT_EQ(options.options.size(), 1);
    // The id joins the section and the start time, s1 and 19:00, so one section can offer several
    // times with distinct ids.
    EXPECT_EQ(options.options.first().id(), "s1-19:00");
    EXPECT_FALSE(options.note);
    await(store->moveTraining("e1", options.options.first()));
    const auto post = transport->matching("POST", kApi + "events/e1/hall-move");
    ASSERT_EQ(post.size(), 1);
    // Just the section and the two times are sent; the hall, the place and the free window of the
    // option stay out of the body.
    EXPECT_EQ(FakeTransport::bodyObject(post.first()),
              (QJsonObject{{"hallSectionId", "s1"}, {"startTime", "19:00"}, {"endTime", "20:30"}}));
    EXPECT_GE(sent("GET", "events/e1"), 1); // the detail again
    EXPECT_TRUE(store->eventWrites().isEmpty());
}

TEST_F(EventEditing, AGuestBecomesATeamMember) {
    coachWithAttendance();
    const auto jerseyError = [](const std::exception_ptr& e) {
        return storesupport::isServerError(e, 400, "Jersey number must be between 1 and 99.");
    };
    // 0 and 100 lie right outside the range. "+7" and "7a" are refused for a character that is no
    // digit, although a lenient number parser might accept the first.
    for (const QString& jersey : {QString("0"), QString("100"), QString("+7"), QString("7a"), QString("99999")})
        EXPECT_TRUE(jerseyError(failureOf(store->convertGuest("g1", QString("Gus"), std::nullopt, jersey)))) << jersey.toStdString();
    EXPECT_EQ(writes(), 0);

    // The jersey number is trimmed but stays text: " 07 " is sent as "07", with its leading zero.
    const TeamMember member = await(store->convertGuest("g1", std::nullopt, std::nullopt, " 07 "));
    const auto post = transport->matching("POST", kApi + "teams/t1/members");
    ASSERT_EQ(post.size(), 1);
    // No name is sent when the guest has none.
    EXPECT_EQ(FakeTransport::bodyObject(post.first()), (QJsonObject{{"guestUserId", "g1"}, {"jerseyNumber", "07"}}));
    EXPECT_EQ(member.userId, "g1");
    ASSERT_EQ(store->teamMembers().size(), 1);
    EXPECT_TRUE(store->rosterLoaded());
    EXPECT_EQ(sent("GET", "events/e1/attendance"), 1); // every loaded event's attendance again
    EXPECT_TRUE(store->rosterWrites().isEmpty());

    // The key is "convert-" and the guest's id, held among the roster writes and not the event
    // writes. The jersey is left blank here and the refusal is still the busy one.
    store->editRosterWrites([](auto& set) { set.insert("convert-g1"); });
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->convertGuest("g1", QString("Gus"), std::nullopt, "")), 409,
                                            "A player is already being added."));
}

} // namespace
