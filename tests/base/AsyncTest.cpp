/*
 * Drives cancellation sources, timed sleeps, signal waits, shared runs, task owners and worker
 * jobs through an event loop on the test's thread. A QCoro task starts when its function is called
 * and runs to its first suspension, so several tests check counts or cancel right after the call,
 * before anything is awaited. A cancelled sleep, shared wait or worker hop ends with
 * CancelledError, while a cancelled signal wait answers false. Coroutine lambdas capture test
 * locals by reference, so those locals have to outlive the work that still uses them.
 */
#include "base/async/Cancellation.h"
#include "base/async/SharedTask.h"
#include "base/async/SignalOrCancellation.h"
#include "base/async/SingleFlight.h"
#include "base/async/Sleep.h"
#include "base/async/TaskHandle.h"
#include "base/async/TaskKeeper.h"
#include "base/async/WorkerJob.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Cancels `source` from the event loop after `delay`.
void cancelLater(CancellationSource& source, std::chrono::milliseconds delay) {
    // The lambda holds a reference, so the source must still exist when the timer fires.
    QTimer::singleShot(delay, [&source] { source.cancel(); });
}

// A sender whose listeners can be counted.
struct CountedSender : QObject {
    // QObject::receivers is protected, which is why the count needs a subclass. It takes the
    // signal in its string form and counts the connections made to it.
    int listeners() const { return receivers(SIGNAL(objectNameChanged(QString))); }
};

// The answer is true when the signal came and false when the token was cancelled. The token is
// taken by value so that the suspended coroutine owns its copy.
QCoro::Task<bool> nextRename(CountedSender* sender, CancellationToken token) {
    co_return co_await SignalOrCancellation(sender, &QObject::objectNameChanged, std::move(token));
}

} // namespace

TEST(Cancellation, CallbacksRunOnceAndRegistrationsUnregister) {
    CancellationSource source;
    const CancellationToken token = source.token();
    int first = 0, second = 0, dropped = 0;
    // Declared before the first callback, which captures it by reference, and filled only after
    // that callback is registered. The first callback can therefore drop the second one in the
    // middle of a cancellation.
    CancellationRegistration keepSecond;
    auto a = token.onCancel([&] {
        ++first;
        keepSecond.reset(); // unregistering another callback while cancelling is safe
    });
    keepSecond = token.onCancel([&] { ++second; });
    {
        // The registration dies at the end of this block, which is before the cancel, so its
        // callback must not run.
        auto gone = token.onCancel([&] { ++dropped; });
    }
    EXPECT_FALSE(token.isCancelled());
    EXPECT_NO_THROW(token.throwIfCancelled());
    source.cancel();
    // The second cancel must change nothing: `first` stays at 1 rather than reaching 2.
    source.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_THROW(token.throwIfCancelled(), CancelledError);
    EXPECT_EQ(first, 1);
    // The callbacks run in the order of registration here: the first one drops the second before
    // its turn comes, so this count stays 0.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(dropped, 0);
    // registering on a cancelled token runs at once
    int late = 0;
    auto r = token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
    // a default token never cancels
    EXPECT_FALSE(CancellationToken().isCancelled());
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(CancelledError())));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(std::runtime_error("x"))));
}

TEST(Cancellation, LinkedSourceFollowsItsParentOnly) {
    CancellationSource parent;
    CancellationSource child(parent.token());
    CancellationSource other(parent.token());
    // Cancellation travels from parent to child only. Cancelling one child must leave the parent
    // and the sibling untouched, and this has to be checked before the parent itself is cancelled.
    other.cancel();
    EXPECT_FALSE(parent.isCancelled());
    EXPECT_FALSE(child.isCancelled());
    parent.cancel();
    EXPECT_TRUE(child.token().isCancelled());
}

TEST(Sleep, WaitsAtLeastTheDuration) {
    QElapsedTimer clock;
    clock.start();
    await(sleepFor(30ms));
    EXPECT_GE(clock.elapsed(), 30);
}

TEST(Sleep, CancellationEndsTheWaitEarly) {
    CancellationSource source;
    // The cancel comes from the event loop, which runs while the sleep below is awaited. Ten
    // milliseconds against a sleep of 60 s leaves no doubt about which one ended the wait.
    cancelLater(source, 10ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(await(sleepFor(60s, source.token()), 5s), CancelledError);
    EXPECT_LT(clock.elapsed(), 5000);
    // already cancelled: no wait at all
    EXPECT_THROW(await(sleepFor(60s, source.token()), 1s), CancelledError);
}

TEST(Sleep, CancelAfterTheTimerFiredIsHarmless) {
    CancellationSource source;
    await(sleepFor(1ms, source.token()));
    source.cancel();
    EXPECT_TRUE(spinUntil([] { return true; }, 20ms));
}

// Waiting again and again on one sender that lives on leaves no connection behind, whether
// the signal or the cancellation ended each wait.
TEST(SignalOrCancellation, EndedWaitsLeaveNoConnectionBehind) {
    CountedSender sender;
    // One source serves all the waits, so its token also sees each wait come and go. It is
    // cancelled only after the loop, because a cancelled source stays cancelled and would end
    // later waits at once.
    CancellationSource source;
    for (int turn = 0; turn < 3; ++turn) {
        auto wait = nextRename(&sender, source.token());
        // The connection exists as soon as the call returns, so a rename made before the await is
        // not missed.
        EXPECT_EQ(sender.listeners(), 1);
        // setObjectName emits only when the name changes. The names run "0", "0+", "1", "1+", "2",
        // "2+", so each call here is a real emission.
        sender.setObjectName(QString::number(turn));
        sender.setObjectName(QString::number(turn) + "+"); // a second emission resumes nothing more
        EXPECT_TRUE(await(std::move(wait)));
        EXPECT_EQ(sender.listeners(), 0);
    }
    auto cancelled = nextRename(&sender, source.token());
    // With no rename this time, the cancellation is what ends the wait. The answer is false and
    // the connection has to go all the same.
    source.cancel();
    EXPECT_FALSE(await(std::move(cancelled)));
    EXPECT_EQ(sender.listeners(), 0);
}

TEST(SingleFlight, ConcurrentCallersShareOneRun) {
    SingleFlight<int> flight;
    int starts = 0;
    auto work = [&]() -> QCoro::Task<int> {
        // The run's number is taken before the suspension and decides the result: the first run
        // gives 1 * 10 = 10, a second one would give 20. The results thus tell which run a caller
        // was served by.
        const int n = ++starts;
        co_await sleepFor(20ms);
        co_return n * 10;
    };
    QList<int> results;
    auto caller = [&]() -> QCoro::Task<void> { results.append(co_await flight.run(work)); };
    // The first call starts the work and stops at its sleep. The next two find that run in
    // progress and join it, so all three are waiting before the event loop turns.
    auto a = caller();
    auto b = caller();
    auto c = caller();
    EXPECT_TRUE(flight.isRunning());
    ASSERT_TRUE(spinUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(results, (QList<int>{10, 10, 10}));
    EXPECT_FALSE(flight.isRunning());
    // once ended, the next call starts afresh
    EXPECT_EQ(await(flight.run(work)), 20);
    EXPECT_EQ(starts, 2);
}

TEST(SingleFlight, EveryCallerGetsTheWholeValue) {
    // A value that is emptied by a move shows a waiter handed a moved-from result.
    SingleFlight<QString> flight;
    // The sleep keeps the run open until all three callers have joined; without it the first call
    // would finish before the second was made.
    auto work = []() -> QCoro::Task<QString> {
        co_await sleepFor(10ms);
        co_return QStringLiteral("token-pair");
    };
    QStringList results;
    auto caller = [&]() -> QCoro::Task<void> { results.append(co_await flight.run(work)); };
    auto a = caller();
    auto b = caller();
    auto c = caller();
    ASSERT_TRUE(spinUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results, QStringList(3, QStringLiteral("token-pair")));
}

TEST(SingleFlight, EveryCallerGetsTheFailure) {
    SingleFlight<QString> flight;
    int starts = 0;
    auto work = [&]() -> QCoro::Task<QString> {
        ++starts;
        // Suspending before the throw lets the second caller join, so one failure has to reach two
        // waiters.
        co_await sleepFor(5ms);
        throw std::runtime_error("refresh failed");
    };
    int failures = 0;
    auto caller = [&]() -> QCoro::Task<void> {
        try {
            (void)co_await flight.run(work);
        } catch (const std::runtime_error& error) {
            // Adds 1 only when the message matches, so a count of 2 means both callers got the
            // original error, text included.
            failures += QByteArray(error.what()) == "refresh failed";
        }
    };
    auto a = caller();
    auto b = caller();
    ASSERT_TRUE(spinUntil([&] { return failures == 2; }));
    EXPECT_EQ(starts, 1);
}

TEST(SharedTask, CancelledWaiterLeavesTheOthersWaiting) {
    // The lambda is called on the spot and its closure dies with the statement. That is fine only
    // because it captures nothing; the coroutine keeps no use of the closure after its sleep.
    SharedTask<int> shared([]() -> QCoro::Task<int> {
        co_await sleepFor(40ms);
        co_return 7;
    }());
    CancellationSource source;
    bool cancelled = false;
    std::optional<int> other;
    // (coroutine lambdas are kept in variables: their captures must outlive the call)
    auto quit = [&]() -> QCoro::Task<void> {
        try {
            (void)co_await shared.result(source.token());
        } catch (const CancelledError&) {
            cancelled = true;
        }
    };
    // Waits without a token, so the cancel below can end only the other wait.
    auto stay = [&]() -> QCoro::Task<void> { other = co_await shared.result(); };
    auto quitter = quit();
    auto stayer = stay();
    source.cancel();
    ASSERT_TRUE(spinUntil([&] { return cancelled; }));
    // The quitter has left but the 40 ms of work goes on: giving up a wait does not cancel the
    // shared task.
    EXPECT_FALSE(shared.isFinished());
    ASSERT_TRUE(spinUntil([&] { return other.has_value(); }));
    EXPECT_EQ(*other, 7);
    // a finished shared task answers at once, as often as asked
    EXPECT_EQ(await(shared.result()), 7);
    EXPECT_EQ(await(shared.result()), 7);
}

TEST(TaskHandle, DestroyingTheHandleCancelsTheWork) {
    bool cancelled = false;
    bool finished = false;
    // Declared outside the block that holds the handle, because the coroutine still writes through
    // these captures when it resumes after the handle is gone.
    auto work = [&](CancellationToken token) -> QCoro::Task<void> {
        try {
            co_await sleepFor(60s, token);
            finished = true;
        } catch (const CancelledError&) {
            cancelled = true;
            // Rethrown so that the task itself ends as cancelled, not as if it had completed.
            throw;
        }
    };
    {
        TaskHandle handle(work);
        EXPECT_TRUE(handle.isRunning());
    }
    // The test waits here instead of checking at once, so it does not depend on the coroutine
    // resuming inside the handle's destructor.
    ASSERT_TRUE(spinUntil([&] { return cancelled; }));
    EXPECT_FALSE(finished);

    // replacing a handle cancels the previous work; the new one runs to its end
    cancelled = false;
    TaskHandle handle(work);
    // `finished` is still false here, and the old work sleeps for 60 s, so only the new work can
    // set it. Both flags true means the old task was cancelled and its replacement was not.
    handle = TaskHandle([&](CancellationToken token) -> QCoro::Task<void> {
        co_await sleepFor(1ms, token);
        finished = true;
    });
    ASSERT_TRUE(spinUntil([&] { return cancelled && finished; }));
    ASSERT_TRUE(spinUntil([&] { return !handle.isRunning(); }));
}

TEST(TaskKeeper, HoldsWorkUntilItEndsAndCancelsOnDestruction) {
    int done = 0;
    // Lives outside the keeper's block, since the catch that sets it may run after the keeper is
    // destroyed.
    bool cancelled = false;
    {
        TaskKeeper keeper;
        keeper.start([&](CancellationToken token) -> QCoro::Task<void> {
            co_await sleepFor(5ms, token);
            ++done;
        });
        auto failing = [&]() -> QCoro::Task<void> {
            co_await sleepFor(5ms);
            throw std::runtime_error("nobody listens"); // dropped with a warning
        };
        keeper.keep(failing());
        // Work given as a function with a token and a task already started both count, and both
        // are still in their 5 ms sleep.
        EXPECT_EQ(keeper.runningCount(), 2);
        // The failing task must leave the count as well: its exception ends that task alone, and
        // `done` still reaches 1.
        ASSERT_TRUE(spinUntil([&] { return keeper.runningCount() == 0; }));
        EXPECT_EQ(done, 1);

        keeper.start([&](CancellationToken token) -> QCoro::Task<void> {
            try {
                co_await sleepFor(60s, token);
            } catch (const CancelledError&) {
                cancelled = true;
            }
        });
        EXPECT_EQ(keeper.runningCount(), 1);
    }
    ASSERT_TRUE(spinUntil([&] { return cancelled; }));
}

// A pool of one thread kept busy until `release`, so what is queued after stays unstarted.
struct BusyPool {
    std::shared_ptr<QThreadPool> pool = std::make_shared<QThreadPool>();
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    BusyPool() {
        pool->setMaxThreadCount(1);
        // A new semaphore holds nothing, so acquire blocks the pool's only thread until the
        // destructor releases it. The job holds its own pointer to the gate.
        pool->start([gate = gate] { gate->acquire(); });
    }
    ~BusyPool() {
        // The release has to come first: waitForDone waits for the blocked job, which would
        // otherwise never end.
        gate->release();
        pool->waitForDone();
    }
};

TEST(WorkerHop, AJobDroppedBeforeItStartsResumesItsWaiterWithACancellation) {
    BusyPool busy;
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // The pool and the flag are parameters, not captures, so they are kept in the coroutine's
    // frame while it is suspended.
    auto run = [](std::shared_ptr<QThreadPool> pool, std::shared_ptr<std::atomic<bool>> ran) -> QCoro::Task<int> {
        auto work = [ran] {
            *ran = true;
            return 7;
        };
        co_return co_await onWorker(pool, std::move(work));
    };
    // The call queues the job right away, behind the blocked one, so the clear below finds it
    // still unstarted.
    QCoro::Task<int> waiting = run(busy.pool, ran);
    busy.pool->clear(); // as a worker's owner does when it goes away
    EXPECT_THROW(await(std::move(waiting)), CancelledError);
    EXPECT_FALSE(*ran);
}

TEST(WorkerHop, AJobThatRunsAnswersWithItsValueOrWhatItThrew) {
    auto pool = std::make_shared<QThreadPool>();
    auto run = [](std::shared_ptr<QThreadPool> pool, bool fail) -> QCoro::Task<int> {
        auto work = [fail]() -> int {
            if (fail)
                throw std::runtime_error("bad");
            return 7;
        };
        co_return co_await onWorker(pool, std::move(work));
    };
    EXPECT_EQ(await(run(pool, false)), 7);
    EXPECT_THROW(await(run(pool, true)), std::runtime_error);
}

TEST(WorkerJob, ADroppedJobAnswersOnceWithACancellation) {
    BusyPool busy;
    // Atomic because a job's answer may come from a pool thread as well as from this one.
    std::atomic<int> answers = 0;
    std::exception_ptr dropped;
    busy.pool->start(workerJob([] {}, [&](WorkerOutcome<void> outcome) {
        ++answers;
        dropped = outcome.error;
    }));
    busy.pool->clear();
    // Checked with no wait in between: the answer is given during the clear itself, and exactly
    // once.
    EXPECT_EQ(answers.load(), 1);
    EXPECT_TRUE(isCancellation(dropped));
}
