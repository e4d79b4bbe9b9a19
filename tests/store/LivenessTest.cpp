#include "base/async/Liveness.h"

#include "Gate.h"
#include "support/Await.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Counts its live instances, so a test sees whether a frame's locals were destroyed.
struct LivenessProbe {
    explicit LivenessProbe(int* live) : live(live) { ++*live; }
    LivenessProbe(const LivenessProbe&) = delete;
    LivenessProbe& operator=(const LivenessProbe&) = delete;
    ~LivenessProbe() { --*live; }
    int* live;
};

// An owner whose operations wait on gates through its liveness, as the store's do.
class LivenessOwner {
public:
    explicit LivenessOwner(QStringList* log) : log(log) {}
    ~LivenessOwner() { liveness.end(); }

    QCoro::Task<int> leaf(Gate* gate, int* live) {
        LivenessProbe probe(live);
        co_await liveness.guard(waitOn(gate));
        *log << QStringLiteral("leaf resumed");
        co_return value;
    }
    QCoro::Task<int> outer(Gate* gate, int* live) {
        LivenessProbe probe(live);
        int got = 0;
        try {
            got = co_await liveness.guard(leaf(gate, live));
        } catch (...) {
            *log << QStringLiteral("outer caught"); // would touch the dead owner
        }
        *log << QStringLiteral("outer resumed");
        co_return got + value;
    }
    QCoro::Task<void> failing(Gate* gate) {
        co_await liveness.guard(waitOn(gate));
        throw std::runtime_error("failed");
    }
    QCoro::Task<int> atOnce() {
        const int got = co_await liveness.guard(ready());
        co_return got + value;
    }

    Liveness liveness;
    QStringList* log;
    int value = 1;

private:
    static QCoro::Task<void> waitOn(Gate* gate) { co_await gate->wait(); }
    static QCoro::Task<int> ready() { co_return 40; }
};

// Awaits `task` from outside the owner and records how it ended.
QCoro::Task<void> outcomeOf(QCoro::Task<int> task, QString* outcome) {
    try {
        const int value = co_await std::move(task);
        *outcome = QString::number(value);
    } catch (const CancelledError&) {
        *outcome = QStringLiteral("cancelled");
    } catch (...) {
        *outcome = QStringLiteral("error");
    }
}

TEST(Liveness, AWaitEndingWhileTheOwnerLivesResumesAsUsual) {
    QStringList log;
    LivenessOwner owner(&log);
    Gate gate;
    int live = 0;
    QString outcome;
    auto caller = outcomeOf(owner.outer(&gate, &live), &outcome);
    EXPECT_EQ(live, 2);
    gate.open();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !outcome.isEmpty(); }));
    EXPECT_EQ(outcome, "2");
    EXPECT_EQ(log, (QStringList{"leaf resumed", "outer resumed"}));
    EXPECT_EQ(live, 0);

    // A value ready at once and an exception pass through unchanged.
    EXPECT_EQ(testsupport::await(owner.atOnce()), 41);
    Gate open;
    open.open();
    EXPECT_THROW(testsupport::await(owner.failing(&open)), std::runtime_error);
}

TEST(Liveness, AWaitEndingAfterTheOwnerIsGoneResumesNothingAndEndsTheChainAsCancelled) {
    // rows: the caller keeps awaiting the operation, or dropped it (a detached load)
    for (bool detached : {false, true}) {
        SCOPED_TRACE(detached);
        QStringList log;
        auto owner = std::make_unique<LivenessOwner>(&log);
        Gate gate;
        int live = 0;
        QString outcome;
        std::optional<QCoro::Task<void>> caller;
        if (detached)
            (void)owner->outer(&gate, &live);
        else
            caller.emplace(outcomeOf(owner->outer(&gate, &live), &outcome));
        ASSERT_EQ(live, 2);
        owner.reset();
        gate.open();
        if (!detached) {
            ASSERT_TRUE(testsupport::spinUntil([&] { return !outcome.isEmpty(); }));
            EXPECT_EQ(outcome, "cancelled");
        }
        // Both frames were destroyed, and neither body went on, not even into its catch.
        EXPECT_TRUE(testsupport::spinUntil([&] { return live == 0; }));
        EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    }
}

TEST(Liveness, AWaitStartedAfterTheEndWithAResultAtOnceStillGoesOn) {
    // The owner's destructor may still call its own operations; a wait that needs
    // no suspension resumes nothing later and runs as usual.
    QStringList log;
    LivenessOwner owner(&log);
    owner.liveness.end();
    EXPECT_FALSE(owner.liveness.isAlive());
    EXPECT_EQ(testsupport::await(owner.atOnce()), 41);
}

} // namespace
