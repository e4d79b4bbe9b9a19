// The store's club hall plan: the load, the hall and hall-time writes that reload it, the
// closure preview, save and lift, and the keys that keep one write per item at a time.
#include "store/StoreFixture.h"

#include "base/async/Cancellation.h"
#include "club/HallDrafts.h"
#include "store/StoreSupport.h"

using storetest::bootstrapBody;
using storetest::FakeReply;
using storetest::FakeTransport;
using storetest::held;
using storetest::kApi;
using storetest::serverError;
using storetest::StoreTest;
using storetest::team;
using storetest::user;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Runs the store's hall coroutines against a scripted transport and judges them by the requests
// recorded, the plan held and the write keys left over. The fixture registers the replies and
// signs in; a test then loads the plan before it writes, since the store takes the right to write
// from the loaded plan. The replies read the fixture's flags when a request arrives, so a test
// steers them between calls. Failures are caught as exception pointers, which lets a test compare
// either their user text or their kind.
std::exception_ptr hallFailureOf(QCoro::Task<void> task) {
    try {
        await(std::move(task));
    } catch (...) {
        // The pointer keeps the exception alive after the handler ends, so the caller can still
        // ask for its text or whether it was a cancellation.
        return std::current_exception();
    }
    return nullptr;
}

// No failure gives an empty text, so a comparison with a message also fails when the task wrongly
// succeeds.
QString hallTextOf(std::exception_ptr failure) {
    return failure ? APIError::userMessage(failure) : QString();
}

// The ids hang together: slot s1 lies in hall h1, section a. canEdit applies to the whole plan,
// canLink to the one slot. SetUp also cuts its write replies out of the first hall and the first
// slot here, so reordering or emptying these arrays changes those replies too.
QJsonObject hallPlanBody(bool canEdit, bool canLink = true) {
    return QJsonObject{
        {"organization", QJsonObject{{"id", "o1"}, {"name", "Harbour VC"}}},
        {"canEdit", canEdit},
        {"halls", QJsonArray{QJsonObject{{"id", "h1"}, {"name", "North"},
                                         {"sections", QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}}}}}}},
        {"teams", QJsonArray{}},
        {"slots", QJsonArray{QJsonObject{{"id", "s1"}, {"hallId", "h1"}, {"hallSectionId", "a"}, {"teamId", "t1"},
                                         {"weekday", 2}, {"startTime", "18:00"}, {"endTime", "20:00"},
                                         {"seasonStartsOn", "2025-08-01"}, {"seasonEndsOn", "2026-07-31"},
                                         {"canLink", canLink}}}},
        {"linkableSeries", QJsonArray{}}};
}

class StoreHallTimes : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        quietTeam("t1");
        quietTeam("t2");
        quietEvents();
        // The body is built anew for each request, so a changed canEdit or canLink shows from the
        // next load on.
        transport->on("GET", kApi + "club/hall-times",
                      [this](const HTTPRequest&) { return FakeReply::json(200, hallPlanBody(canEdit, canLink)); });
        // hold is looked at when the request arrives. Turning it off later affects new requests
        // only; replies already parked wait for release().
        const auto reply = [this](QJsonObject body) {
            const FakeReply answer = FakeReply::json(200, body);
            return hold ? held(answer) : answer;
        };
        // Write replies are fixed whatever was sent, so what the store sent has to be read from
        // the recorded request and not from the returned item.
        const QJsonObject hall{{"hall", hallPlanBody(true)["halls"].toArray().first()}};
        const QJsonObject slot{{"slot", hallPlanBody(true)["slots"].toArray().first()}};
        const QJsonObject closure{{"closure", QJsonObject{{"id", "c1"}, {"hallId", "h1"}, {"startsOn", "2026-03-01"},
                                                          {"endsOn", "2026-03-01"}, {"reason", "Leak"}, {"place", "North"},
                                                          {"trainings", QJsonArray{}}}}};
        // The handlers run after SetUp has returned, hence the copies of its locals. The copied
        // reply still reaches the fixture through its pointer and sees the current hold.
        transport->on("POST", kApi + "club/halls", [=](const HTTPRequest&) { return reply(hall); });
        transport->on("PUT", kApi + "club/halls/*", [=](const HTTPRequest&) { return reply(hall); });
        transport->on("DELETE", kApi + "club/halls/*", [=](const HTTPRequest&) { return reply({{"id", "h1"}}); });
        transport->on("POST", kApi + "club/hall-slots", [=](const HTTPRequest&) { return reply(slot); });
        transport->on("PATCH", kApi + "club/hall-slots/*", [=](const HTTPRequest&) { return reply(slot); });
        transport->on("DELETE", kApi + "club/hall-slots/*", [=](const HTTPRequest&) { return reply({{"id", "s1"}}); });
        // This answers the series link: the star also covers the rest of a path such as s1/series.
        transport->on("PUT", kApi + "club/hall-slots/*", [=](const HTTPRequest&) {
            return reply({{"id", "s1"}, {"seriesId", QJsonValue::Null}});
        });
        // Does not go through reply, so a preview is answered at once even while hold is set.
        transport->on("POST", kApi + "club/hall-closures/preview", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"place", "North"}, {"trainings", QJsonArray{}}});
        });
        transport->on("POST", kApi + "club/hall-closures", [=](const HTTPRequest&) { return reply(closure); });
        transport->on("PUT", kApi + "club/hall-closures/*", [=](const HTTPRequest&) { return reply(closure); });
        transport->on("DELETE", kApi + "club/hall-closures/*", [=](const HTTPRequest&) { return reply({{"id", "c1"}}); });
        // Two teams, because one test switches to the second while writes are in flight.
        signIn(bootstrapBody({team("t1", "COACH"), team("t2", "COACH")}, QString("t1"), user("u1", QString("ADMIN"))));
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    }

    void loadPlan() {
        await(store->loadHallTimes());
        ASSERT_TRUE(store->hallTimes());
    }

    // Set these before loadPlan: a plan already held keeps the rights it was loaded with.
    bool canEdit = true;
    bool canLink = true;
    bool hold = false;
};

} // namespace

TEST_F(StoreHallTimes, WritesNeedALoadedEditablePlanAndSendNothingOtherwise) {
    // Requests are counted as well as messages compared, which proves that the refusal comes from
    // the store and not from a server reply.
    const auto before = transport->requests.size();
    const QString denied = "You don’t have access to this action. Refresh and try again.";
    // Drafts are named before they go into a coroutine (g++ 12 destroys such temporaries twice).
    const HallDraft emptyHall;
    const HallClosureDraft bare{"h1", std::nullopt, QString(), QString(), QString()};
    EXPECT_EQ(hallTextOf(hallFailureOf(store->saveHall(std::nullopt, emptyHall))), denied);
    EXPECT_EQ(hallTextOf(hallFailureOf(store->linkSeries("s1", QString("x")))), denied);
    // The preview returns a value, so a small coroutine wraps it to fit the helper. The lambda is
    // a temporary that lives until the whole expression ends, and the task is finished by then, so
    // its captures stay valid.
    EXPECT_EQ(hallTextOf(hallFailureOf([&]() -> QCoro::Task<void> {
                  co_await store->previewHallClosure(bare);
              }())),
              denied);
    EXPECT_EQ(transport->requests.size(), before);

    canEdit = false;
    canLink = false;
    loadPlan();
    // Counted afresh, since the load itself sent a request.
    const auto loaded = transport->requests.size();
    EXPECT_EQ(hallTextOf(hallFailureOf(store->deleteHallSlot("s1"))), denied);
    EXPECT_EQ(hallTextOf(hallFailureOf(store->linkSeries("s1", std::nullopt))), denied);
    // An unknown slot is refused with the same text as one that may not be linked.
    EXPECT_EQ(hallTextOf(hallFailureOf(store->linkSeries("nope", std::nullopt))), denied);
    EXPECT_EQ(transport->requests.size(), loaded);
    // A refused write must not leave its key behind.
    EXPECT_TRUE(store->clubWrites().isEmpty());
}

TEST_F(StoreHallTimes, WritesSendTheirBodiesAndReloadThePlan) {
    loadPlan();
    const int loads = sent("GET", "club/hall-times");
    HallDraft draft;
    // The blanks are deliberate: the body below must carry them unchanged. It also holds an empty
    // address and one section, though only the name is set here.
    draft.name = " Gym ";
    EXPECT_FALSE(hallFailureOf(store->saveHall(std::nullopt, draft)));
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", kApi + "club/halls").first()),
              (QJsonObject{{"name", " Gym "}, {"address", ""}, {"sections", QJsonArray{QJsonObject{{"name", "Halle 1"}}}}}));
    // An id turns the POST into a PUT, and its blank must arrive escaped as %20.
    EXPECT_FALSE(hallFailureOf(store->saveHall(QString("h 1"), draft)));
    EXPECT_EQ(sent("PUT", "club/halls/h%201"), 1);
    EXPECT_FALSE(hallFailureOf(store->deleteHallSlot("s1")));
    EXPECT_FALSE(hallFailureOf(store->linkSeries("s1", std::nullopt)));
    // A missing key would read as undefined, for which isNull is false, so this demands an
    // explicit null in the body.
    EXPECT_TRUE(FakeTransport::bodyObject(transport->matching("PUT", kApi + "club/hall-slots/s1/series").first())
                    .value("seriesId")
                    .isNull());
    const HallSlotDraft slotDraft = HallSlotDraft::from(store->hallTimes()->hallSlots.first());
    const HallTimes::Slot saved = await(store->saveHallSlot(QString("s1"), slotDraft));
    EXPECT_EQ(saved.id, "s1");
    EXPECT_EQ(sent("PATCH", "club/hall-slots/s1"), 1);
    // Five writes went out since the count: two hall saves, a slot deletion, a link change and a
    // slot save, each with one reload.
    EXPECT_EQ(sent("GET", "club/hall-times"), loads + 5);
    EXPECT_TRUE(store->clubWrites().isEmpty());

    // An identifier that cannot stand in a path fails the call before anything is sent.
    const auto before = transport->requests.size();
    EXPECT_TRUE(hallFailureOf(store->deleteHall("")));
    EXPECT_TRUE(hallFailureOf(store->deleteHall("..")));
    EXPECT_EQ(transport->requests.size(), before);
}

TEST_F(StoreHallTimes, ClosuresArePreviewedSavedAndLiftedAndReloadPlanAndEvents) {
    loadPlan();
    const HallClosureDraft whole{"h1", std::nullopt, "2026-03-01", "2026-03-01", "Leak"};
    const HallClosureDraft section{"h1", QString("a"), "2026-03-01", "2026-03-02", "Leak"};
    const HallClosurePreview preview = await(store->previewHallClosure(whole));
    EXPECT_EQ(preview.place, "North");
    EXPECT_TRUE(FakeTransport::bodyObject(transport->matching("POST", kApi + "club/hall-closures/preview").first())
                    .value("hallSectionId")
                    .isNull());
    // Taken after the preview, so that only the save and the lifting count towards the two
    // reloads.
    const int plans = sent("GET", "club/hall-times");
    const int events = transport->count("GET", kApi + "events");
    EXPECT_FALSE(hallFailureOf(store->saveHallClosure(std::nullopt, section)));
    EXPECT_FALSE(hallFailureOf(store->deleteHallClosure("c1")));
    EXPECT_EQ(sent("DELETE", "club/hall-closures/c1"), 1);
    EXPECT_EQ(sent("GET", "club/hall-times"), plans + 2);
    EXPECT_GE(transport->count("GET", kApi + "events") + sentStartingWith("GET", "events?"), events + 2);
}

TEST_F(StoreHallTimes, OneWritePerItemAndKeysComeBackAfterATeamSwitch) {
    loadPlan();
    hold = true;
    const HallClosureDraft draft{"h1", std::nullopt, "2026-03-01", "2026-03-01", "A"};
    const HallClosureDraft secondNew{"h1", std::nullopt, QString(), QString(), QString()};
    auto first = store->saveHallClosure(std::nullopt, draft);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // A new closure has no id yet, so new ones share this key and the second one below is refused.
    EXPECT_EQ(store->clubWrites(), AppStore::IdSet{"closure-new"});
    EXPECT_EQ(hallTextOf(hallFailureOf(store->saveHallClosure(std::nullopt, secondNew))),
              "A change is already being saved.");
    auto other = store->deleteHallClosure("c9"); // another closure runs beside it
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 2; }));

    // Both writes are still parked here; the switch has to happen before their replies arrive.
    await(store->selectTeam(store->bootstrap()->teams.at(1)));
    hold = false;
    transport->release();
    const std::exception_ptr failure = hallFailureOf(std::move(first));
    ASSERT_TRUE(failure);
    // The released reply was a success, yet the call ends as cancelled because the team changed
    // meanwhile.
    EXPECT_TRUE(storesupport::isCancelled(failure));
    EXPECT_TRUE(storesupport::isCancelled(hallFailureOf(std::move(other))));
    EXPECT_TRUE(store->clubWrites().isEmpty());
    EXPECT_TRUE(store->hallTimes()); // the plan belongs to the club and stays
}

TEST_F(StoreHallTimes, AFailedLoadKeepsThePlanAndShowsItsText) {
    loadPlan();
    // Registering the route again replaces the reply from SetUp.
    transport->on("GET", kApi + "club/hall-times", [](const HTTPRequest&) { return serverError(500, "Boom"); });
    await(store->loadHallTimes());
    EXPECT_TRUE(store->hallTimes());
    // The server's own "Boom" does not reach the user.
    EXPECT_EQ(store->hallTimesError(), QString("That didn’t work. Refresh and try again."));
    EXPECT_FALSE(store->hallTimesLoading());
    // Signing out drops the plan, unlike a failed load or a team switch.
    store->resetToSignedOut();
    EXPECT_FALSE(store->hallTimes());
}
