#include "platform/HangWatchdog.h"

#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Blocks the calling thread's event loop until `done` holds or the bound passes.
void blockLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
    }
}

} // namespace

TEST(HangWatchdog, BlockedLoopReportsOneHangPerStretch) {
    std::mutex mutex;
    QList<HangDiagnostic> hangs;
    std::atomic<int> count{0};
    HangWatchdog watchdog({std::chrono::milliseconds(150), std::chrono::milliseconds(20), QStringLiteral("9.1")},
                          [&](HangDiagnostic hang) {
                              std::lock_guard lock(mutex);
                              hangs.append(std::move(hang));
                              ++count;
                          });

    // Let the loop answer a few pings first, so the watchdog knows whose stack to take.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(count.load(), 0);

    blockLoopUntil([&] { return count.load() > 0; }, std::chrono::seconds(10));
    ASSERT_EQ(count.load(), 1);
    // Still blocked well past the threshold: the same stretch is not reported again.
    blockLoopUntil([&] { return count.load() > 1; }, std::chrono::milliseconds(400));
    EXPECT_EQ(count.load(), 1);

    // Once the loop answers, a new stretch is a new hang.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    blockLoopUntil([&] { return count.load() > 1; }, std::chrono::seconds(10));
    EXPECT_EQ(count.load(), 2);

    std::lock_guard lock(mutex);
    EXPECT_EQ(hangs[0].applicationVersion, QStringLiteral("9.1"));
    const QJsonObject tree = QJsonDocument::fromJson(hangs[0].callStackTree).object();
    const QJsonArray stacks = tree.value(QStringLiteral("callStacks")).toArray();
    ASSERT_EQ(stacks.size(), 1);
    EXPECT_FALSE(stacks[0].toObject().value(QStringLiteral("callStackRootFrames")).toArray().isEmpty());
}
