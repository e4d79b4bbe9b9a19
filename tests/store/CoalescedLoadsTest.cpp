/*
 * Drives CoalescedLoads through hand-timed interleavings and checks which operations start, in
 * what order, and when their callers get control back. `call` turns the return of one `run` into a
 * flag, while `Script` hands out operations that log their start and end around a gate. A task
 * runs as soon as it is made, up to its first real wait, so the log can be checked right after a
 * call. Opening a gate lets one operation end, and `spinUntil` then waits for the effect to show.
 */
#include "store/CoalescedLoads.h"

#include "Gate.h"
#include "support/Await.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Runs `run()` as a detached caller and records when it returned.
QCoro::Task<void> call(CoalescedLoads& loads, QString key, CoalescedLoads::Operation op, bool* returned) {
    // An exception out of `run` would skip the next line and leave the flag false, so a set flag
    // also means that `run` returned normally.
    co_await loads.run(key, std::move(op));
    *returned = true;
}

// An operation that logs its name, waits on its own gate, then logs its end.
struct Script {
    QStringList log;
    // Held by pointer so that a gate keeps its address when the vector grows; the operations hold
    // raw pointers to them. Indexes follow the order of the `op` calls, not the order of the runs.
    std::vector<std::unique_ptr<Gate>> gates;

    CoalescedLoads::Operation op(const QString& name) {
        gates.push_back(std::make_unique<Gate>());
        Gate* gate = gates.back().get();
        // The captures live in the closure, not in the coroutine's frame. `name` is read again
        // after the wait, so the closure has to stay alive until the operation ends.
        return [this, name, gate]() -> QCoro::Task<void> {
            log << name + QStringLiteral(":start");
            co_await gate->wait();
            log << name + QStringLiteral(":end");
        };
    }
    Gate& gate(std::size_t index) { return *gates.at(index); }
};

TEST(CoalescedLoads, FollowUpsCollapseToTheLatestAndEveryCallerWaitsForTheChain) {
    // rows: number of calls made while the first run is in flight
    for (int extra : {1, 2, 3}) {
        SCOPED_TRACE(extra);
        CoalescedLoads loads;
        Script script;
        // A deque because std::vector<bool> packs its bits and could not give `call` a real bool
        // pointer.
        std::deque<bool> returned(extra + 1, false);
        std::vector<QCoro::Task<void>> callers;
        for (int i = 0; i <= extra; ++i)
            callers.push_back(call(loads, "events", script.op(QString::number(i)), &returned[i]));
        // Only the first operation started.
        EXPECT_EQ(script.log, QStringList{"0:start"});
        script.gate(0).open();
        // With extra = 3 the third entry is 3:start; operations 1 and 2 were replaced while 0 ran
        // and leave no entry.
        ASSERT_TRUE(testsupport::spinUntil([&] { return script.log.size() >= 3; }));
        const QString last = QString::number(extra);
        EXPECT_EQ(script.log, (QStringList{"0:start", "0:end", last + ":start"}));
        for (int i = 0; i <= extra; ++i)
            EXPECT_FALSE(returned[i]) << "caller " << i << " returned before the follow-up ended";
        script.gate(extra).open();
        ASSERT_TRUE(testsupport::spinUntil([&] {
            return std::all_of(returned.begin(), returned.end(), [](bool b) { return b; });
        }));
        EXPECT_EQ(script.log, (QStringList{"0:start", "0:end", last + ":start", last + ":end"}));
        EXPECT_FALSE(loads.isRunning("events"));
    }
}

TEST(CoalescedLoads, DifferentKeysRunSideBySideAndAnEndedChainStartsAfresh) {
    CoalescedLoads loads;
    Script script;
    bool a = false, b = false;
    auto ca = call(loads, "eventCards-1", script.op("a"), &a);
    auto cb = call(loads, "eventCards-2", script.op("b"), &b);
    EXPECT_EQ(script.log, (QStringList{"a:start", "b:start"}));
    // Gate 1 belongs to b, so the second key ends first while a still waits.
    script.gate(1).open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return b; }));
    EXPECT_FALSE(a);
    script.gate(0).open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return a; }));

    bool again = false;
    auto cc = call(loads, "eventCards-1", script.op("c"), &again);
    EXPECT_EQ(script.log.last(), "c:start");
    script.gate(2).open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return again; }));
}

TEST(CoalescedLoads, ResetLetsANewChainStartAndTheOldOneCannotRemoveIt) {
    CoalescedLoads loads;
    Script script;
    bool oldDone = false, newDone = false, joined = false;
    auto oldCaller = call(loads, "events", script.op("old"), &oldDone);
    loads.reset();
    EXPECT_FALSE(loads.isRunning("events"));
    auto newCaller = call(loads, "events", script.op("new"), &newDone);
    EXPECT_EQ(script.log, (QStringList{"old:start", "new:start"}));

    script.gate(0).open(); // the old chain ends while the new one runs
    ASSERT_TRUE(testsupport::spinUntil([&] { return oldDone; }));
    EXPECT_TRUE(loads.isRunning("events"));

    // A further call joins the new chain instead of starting a third.
    auto joiner = call(loads, "events", script.op("queued"), &joined);
    // The three entries are old:start, new:start and old:end; a queued operation that started too
    // early would add a fourth.
    EXPECT_EQ(script.log.size(), 3);
    script.gate(1).open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return script.log.size() == 5; }));
    EXPECT_EQ(script.log.at(4), "queued:start");
    script.gate(2).open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return newDone && joined; }));
    EXPECT_FALSE(loads.isRunning("events"));
}

TEST(CoalescedLoads, AThrowingOperationStillEndsTheChainAndRunsTheFollowUp) {
    CoalescedLoads loads;
    Gate gate;
    QStringList log;
    bool first = false, second = false;
    // `first` can turn true only if the exception stays out of the caller's `run`.
    auto c1 = call(loads, "ranks", [&]() -> QCoro::Task<void> {
        co_await gate.wait();
        throw std::runtime_error("boom");
    }, &first);
    auto c2 = call(loads, "ranks", [&]() -> QCoro::Task<void> {
        log << "follow-up";
        co_return;
    }, &second);
    gate.open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return first && second; }));
    EXPECT_EQ(log, QStringList{"follow-up"});
    EXPECT_FALSE(loads.isRunning("ranks"));
}

TEST(CoalescedLoads, ASynchronousOperationEndsItsChainAtOnce) {
    CoalescedLoads loads;
    int runs = 0;
    // The operation never suspends, so its chain must be over before the second call; a leftover
    // entry would keep `runs` below 2.
    testsupport::await(loads.run("club", [&]() -> QCoro::Task<void> { ++runs; co_return; }));
    testsupport::await(loads.run("club", [&]() -> QCoro::Task<void> { ++runs; co_return; }));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(loads.isRunning("club"));
}

} // namespace
