// Work handed to the worker pool: where it runs, where the caller resumes, and what
// comes back (values, errors, nothing), from the application's thread and another one.
// Closures are passed as named values: g++ 12 destroys a temporary that initialises a
// coroutine parameter twice.
#include "base/async/OffMainThread.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using testsupport::await;
using testsupport::spinUntil;

namespace {

// Records the threads a test passes through. The worker is atomic because the pool's thread writes
// it; resumedOn is a plain pointer, written by the coroutine once it has resumed.
struct Seen {
    std::atomic<QThread*> worker{nullptr};
    QThread* resumedOn = nullptr;
};

TEST(OffMainThread, RunsOnAWorkerAndResumesOnTheCallersThreadWithTheValue) {
    auto seen = std::make_shared<Seen>();
    // The coroutine takes its state as a parameter, which is copied into its frame, instead of
    // capturing it: captures live in the closure object, which a suspended coroutine does not keep
    // alive.
    const auto run = [](std::shared_ptr<Seen> s) -> QCoro::Task<QList<int>> {
        auto work = [s] {
            s->worker = QThread::currentThread();
            return QList<int>{1, 2, 3};
        };
        QList<int> value = co_await offMainThread(std::move(work));
        s->resumedOn = QThread::currentThread();
        co_return value;
    };
    EXPECT_EQ(await(run(seen)), (QList<int>{1, 2, 3}));
    EXPECT_NE(seen->worker.load(), nullptr);
    EXPECT_NE(seen->worker.load(), QThread::currentThread());
    EXPECT_EQ(seen->resumedOn, QThread::currentThread());
}

TEST(OffMainThread, AnExceptionReachesTheCallerAndNothingMeansNothing) {
    auto bad = []() -> int { throw std::invalid_argument("bad bytes"); };
    auto failing = offMainThread(std::move(bad));
    try {
        await(std::move(failing));
        // Reached only when await() returns normally, which would mean the exception was lost.
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "bad bytes");
    }

    std::atomic<bool> ran = false;
    auto mark = [&ran] { ran = true; };
    await(offMainThread(std::move(mark)));
    EXPECT_TRUE(ran);
    auto throwing = [] { throw std::runtime_error("void too"); };
    EXPECT_THROW(await(offMainThread(std::move(throwing))), std::runtime_error);
}

TEST(OffMainThread, ManyAtOnceEachGetTheirOwnAnswer) {
    constexpr int count = 16;
    // No square is -1, so a slot that was never filled cannot pass for an answer.
    QList<int> answers(count, -1);
    int finished = 0;
    // Keeps the tasks while their work is under way; all of them start before the loop below waits
    // for any.
    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < count; ++i) {
        running.push_back([](int n, QList<int>* out, int* done) -> QCoro::Task<void> {
            auto square = [n] { return n * n; };
            const int value = co_await offMainThread(std::move(square));
            (*out)[n] = value;
            // A plain int is enough, because each coroutine resumes on the test's own thread.
            ++*done;
        }(i, &answers, &finished));
    }
    ASSERT_TRUE(spinUntil([&] { return finished == count; }));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(answers[i], i * i);
}

TEST(OffMainThread, AnotherThreadWithItsOwnLoopIsResumedThere) {
    QThread thread;
    thread.start();
    QObject anchor;
    // Moving the anchor makes invokeMethod queue its closure to the new thread, so the coroutine
    // starts there and must resume there.
    anchor.moveToThread(&thread);
    auto seen = std::make_shared<Seen>();
    std::atomic<int> value = 0;
    std::atomic<bool> done = false;
    QMetaObject::invokeMethod(&anchor, [&, seen] {
        [](std::shared_ptr<Seen> s, std::atomic<int>* out, std::atomic<bool>* finished) -> QCoro::Task<void> {
            auto work = [s] {
                s->worker = QThread::currentThread();
                return 42;
            };
            const int n = co_await offMainThread(std::move(work));
            s->resumedOn = QThread::currentThread();
            *out = n;
            *finished = true;
        }(seen, &value, &done);
    });
    // The result is kept and asserted only after quit() and wait(). A failed ASSERT returns at
    // once, and destroying a QThread that still runs ends the program.
    const bool finished = spinUntil([&] { return done.load(); });
    thread.quit();
    thread.wait();
    ASSERT_TRUE(finished);
    EXPECT_EQ(value.load(), 42);
    // Reading the plain resumedOn is in order here, since wait() has seen the thread that wrote it
    // finish.
    EXPECT_EQ(seen->resumedOn, &thread);
    EXPECT_NE(seen->worker.load(), &thread);
}

} // namespace
