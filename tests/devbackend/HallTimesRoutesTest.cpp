// The club's hall plan through the store against the development backend: the demo plan,
// what the backend refuses, and trainings that a closure hits carrying its note until it is
// lifted.
#include "DevBackendFixture.h"

#include "club/HallDrafts.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;

namespace {

// A Wednesday. The closure days written out below, Monday 16 to Wednesday 18 March, fall in the
// following week, so moving this clock means checking those days and the expected counts again.
const QDateTime kHallTimesNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class HallTimesRoutes : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    HallTimesRoutes() : DevBackendSession(kHallTimesNow) {}

    // Runs the task to its end and turns whatever it throws into the text a user would read. An
    // empty result means that nothing was thrown, so comparing it with a refusal text also fails
    // when the backend accepts the write.
    QString failureText(QCoro::Task<void> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return APIError::userMessage(std::current_exception());
        }
        return {};
    }
    // Looks into the backend's own world, not the store, so the closure notes are checked on the
    // data itself.
    const Event* event(const QString& id) const { return backend->world().event(id); }
};

TEST_F(HallTimesRoutes, TheDemoPlanHasHallsSeasonsSeriesAndAClosureThatHitsTrainings) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes());
    const HallTimes plan = *store->hallTimes();
    EXPECT_TRUE(plan.canEdit);
    EXPECT_EQ(plan.halls.size(), 2);
    EXPECT_EQ(plan.hallSlots.size(), 6);
    EXPECT_EQ(plan.hallSlots.first().seasonStartsOn, "2025-08-01");
    // Riverside the week after next, and on the day of each team's next training there.
    ASSERT_EQ(plan.closures.size(), 3);
    // The link is checked from both sides: the closure lists the training, and that training's
    // event names the same closure.
    for (const auto& closure : plan.closures) {
        EXPECT_FALSE(closure.trainings.isEmpty()) << closure.id.toStdString();
        for (const auto& hit : closure.trainings)
            EXPECT_EQ(event(hit.eventId)->hallClosure->id, closure.id);
    }
    bool linked = false;
    for (const auto& slot : plan.hallSlots)
        linked = linked || (slot.id == "slot-first-tue" && slot.series && slot.series->id == "series-first-tue");
    EXPECT_TRUE(linked);
}

TEST_F(HallTimesRoutes, RefusalsComeBackAsTheirTexts) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadHallTimes());
    // A copy of a slot that exists, saved below without an id and so as a new one: it collides
    // with the slot it came from.
    HallSlotDraft overlap = HallSlotDraft::from(store->hallTimes()->hallSlots.first());
    // The wrapping coroutine gives failureText the Task<void> it takes. Its captures live in the
    // temporary lambda, which lasts until the whole expression ends, after the task was awaited.
    EXPECT_EQ(failureText([&]() -> QCoro::Task<void> { co_await store->saveHallSlot(std::nullopt, overlap); }()),
              "This hall section is already taken at that time. Choose another time or section.");
    HallSlotDraft backwards = overlap;
    backwards.startTime = "21:00";
    backwards.endTime = "20:00";
    EXPECT_EQ(failureText([&]() -> QCoro::Task<void> { co_await store->saveHallSlot(std::nullopt, backwards); }()),
              "Check the weekday, times and season: the end must come after the start.");
    // This one is saved under an existing id, so it is a change. The first test shows that this
    // slot is linked to a series, which is what holds its weekday in place.
    HallSlotDraft moved = overlap;
    moved.weekday = 3;
    EXPECT_EQ(failureText([&]() -> QCoro::Task<void> { co_await store->saveHallSlot(QString("slot-first-tue"), moved); }()),
              "A training series takes its place from this hall time. Unlink it first to change the weekday or team.");
    EXPECT_EQ(failureText(store->linkSeries("slot-first-thu", QString("series-first-tue"))),
              "That training series is on a different weekday than this hall time.");
    HallDraft nameless;
    EXPECT_EQ(failureText(store->saveHall(std::nullopt, nameless)), "Give the hall a name and at least one section.");
    const HallClosureDraft backwardsClosure{"hall-riverside", std::nullopt, "2026-03-20", "2026-03-19", "Works"};
    EXPECT_EQ(failureText(store->saveHallClosure(std::nullopt, backwardsClosure)),
              "Give the closure a reason, and check the days: the end can’t come before the start.");
    // None of the refused writes may leave an entry behind.
    EXPECT_TRUE(store->clubWrites().isEmpty());

    // A player sees no plan: the load asks nothing without the right to manage the club.
    signIn("ana@brindlecot.test");
    await(store->loadHallTimes());
    // The coach's plan was loaded in this same store, so this also shows that it does not stay
    // visible after the change of user.
    EXPECT_FALSE(store->hallTimes());
}

TEST_F(HallTimesRoutes, AClosureNotesItsTrainingsUntilItIsLifted) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadHallTimes());
    // The second value narrows the closure to one section, which is why the preview's place names
    // the court after the hall.
    const HallClosureDraft draft{"hall-riverside", QString("hall-riverside-b"), "2026-03-16", "2026-03-18", "Leak"};
    const HallClosurePreview preview = await(store->previewHallClosure(draft));
    EXPECT_EQ(preview.place, "Riverside Sports Hall, Court B");
    ASSERT_EQ(preview.trainings.size(), 2); // the under-18s on Monday and Wednesday
    for (const auto& hit : preview.trainings)
        EXPECT_EQ(hit.teamId, "team-u18");
    await(store->saveHallClosure(std::nullopt, draft));
    // Takes the new closure to be the last in the list. It is a copy because its id and trainings
    // are still needed after the closure is deleted.
    const HallTimes::Closure saved = store->hallTimes()->closures.last();
    EXPECT_EQ(saved.trainings.size(), 2);
    EXPECT_EQ(event(saved.trainings.first().eventId)->hallClosure->reason, "Leak");
    await(store->deleteHallClosure(saved.id));
    EXPECT_FALSE(event(saved.trainings.first().eventId)->hallClosure);
}

} // namespace
