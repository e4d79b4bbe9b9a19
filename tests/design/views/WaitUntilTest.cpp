// Waiting for a condition on the store's state: re-evaluated after each change it read,
// ended by the condition or by cancellation, never by a timer.
#include "base/async/WaitUntil.h"
#include "design/views/ViewsFixture.h"

namespace {

using testsupport::ui::settle;

class WaitUntilTest : public viewstest::SmallViewTest {
protected:
    struct Waiter {
        bool done = false;
        int evaluations = 0;
    };
    // A coroutine keeps its by-value parameters in its own frame, so the condition and token stay
    // valid while it is suspended. The shared waiter lets the test read the result at any moment.
    static QCoro::Task<void> wait(std::shared_ptr<Waiter> waiter, std::function<bool()> condition,
                                  CancellationToken token) {
        co_await waitUntil(std::move(condition), std::move(token));
        waiter->done = true;
    }
};

TEST_F(WaitUntilTest, AlreadyTrueReturnsAfterOneEvaluation) {
    store->setEventsLoaded(true);
    auto waiter = std::make_shared<Waiter>();
    AppStore* s = store.get();
    auto task = wait(waiter, [waiter, s] { ++waiter->evaluations; return s->eventsLoaded(); }, {});
    // There is no settle() before this check: a condition that already holds must finish the wait
    // without a turn of the event loop.
    EXPECT_TRUE(waiter->done);
    EXPECT_EQ(waiter->evaluations, 1);
}

TEST_F(WaitUntilTest, ReevaluatedAfterEachChangeAndReturnsOnTheOneThatMakesItTrue) {
    auto waiter = std::make_shared<Waiter>();
    AppStore* s = store.get();
    auto task = wait(
        waiter, [waiter, s] { ++waiter->evaluations; return s->eventsLoaded() && s->rosterLoaded(); }, {});
    settle();
    EXPECT_FALSE(waiter->done);
    store->setEventsLoaded(true);
    settle();
    EXPECT_FALSE(waiter->done);
    // The first evaluation stops at eventsLoaded(), because && does not go on after false. Only
    // the second one reads rosterLoaded(), so the wait has to pick up what it depends on afresh
    // each time.
    EXPECT_GE(waiter->evaluations, 2);
    store->setPastEventsLoaded(true); // not read by the condition
    store->setRosterLoaded(true);
    settle();
    EXPECT_TRUE(waiter->done);
}

TEST_F(WaitUntilTest, StaysFalseUntilCancelledAndThenReturnsNormally) {
    // The second round uses a condition that reads no store state at all, so no change could ever
    // wake it and cancellation is its one way out.
    for (bool readsState : {true, false}) {
        auto waiter = std::make_shared<Waiter>();
        CancellationSource source;
        AppStore* s = store.get();
        std::function<bool()> condition = [waiter, s, readsState] {
            ++waiter->evaluations;
            return readsState ? s->rosterLoading() : false;
        };
        auto task = wait(waiter, condition, source.token());
        store->setEventsLoading(true);
        store->setEventsLoading(false);
        settle();
        EXPECT_FALSE(waiter->done);
        EXPECT_EQ(waiter->evaluations, 1) << "changes it did not read cause no evaluation";
        source.cancel();
        settle();
        // done is set after the co_await, so an exception thrown on cancellation would leave it
        // false.
        EXPECT_TRUE(waiter->done) << readsState;
    }
}

} // namespace
