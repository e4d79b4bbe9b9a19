#include "design/BCSpring.h"
#include "support/ui/ViewFixture.h"

#include <QPoint>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class SpringTest : public ViewTest {};

TEST_F(SpringTest, StepStartsAtZeroAndSettlesAtOne) {
    struct Row {
        double response, damping;
        bool overshoots;
    };
    const Row rows[] = {
        {0.5, 0.85, true},  // the app's spring
        {0.3, 0.5, true},   // bouncier
        {0.5, 1.0, false},  // critically damped
        {0.5, 1.6, false},  // overdamped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.response << " / " << r.damping);
        const BCSpring spring(r.response, r.damping);
        EXPECT_EQ(spring.position(0), 0);
        EXPECT_EQ(spring.progress(0), 0);
        EXPECT_EQ(spring.progress(1), 1);
        EXPECT_EQ(spring.progress(1.5), 1);
        const int duration = spring.durationMs();
        EXPECT_GT(duration, 50);
        EXPECT_LT(duration, 10000);
        // From the end of the run on, it stays at rest.
        for (int ms = duration; ms < duration + 2000; ms += 7)
            EXPECT_NEAR(spring.position(ms / 1000.0), 1, 0.001) << ms;
        double peak = 0;
        double previous = 0;
        bool monotonic = true;
        for (int ms = 1; ms <= duration; ++ms) {
            const double x = spring.position(ms / 1000.0);
            peak = std::max(peak, x);
            monotonic = monotonic && x >= previous - 1e-12;
            previous = x;
        }
        EXPECT_EQ(peak > 1.0, r.overshoots);
        EXPECT_EQ(monotonic, !r.overshoots);
    }
}

TEST_F(SpringTest, AppSpringHasItsShape) {
    // Response 0.5 s, damping 0.85: a slight overshoot (well under 1 %) and about 0.7 s to rest.
    const BCSpring spring;
    EXPECT_DOUBLE_EQ(spring.response(), 0.5);
    EXPECT_DOUBLE_EQ(spring.dampingFraction(), 0.85);
    double peak = 0;
    for (int ms = 0; ms < 1000; ++ms)
        peak = std::max(peak, spring.position(ms / 1000.0));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.01);
    EXPECT_GT(spring.durationMs(), 500);
    EXPECT_LT(spring.durationMs(), 900);
    // Half of the response in, most of the way is done.
    EXPECT_GT(spring.position(0.25), 0.8);
}

TEST_F(SpringTest, MotionRunsToItsEndAndJumpsUnderReduceMotion) {
    QObject owner;
    QList<QVariant> applied;
    int finished = 0;
    BCSpringMotion motion(&owner, [&](const QVariant& v) { applied << v; });
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(&motion, &BCSpringMotion::finished, &context, [&] { ++finished; });

    // Reduce motion is on in view tests: the end value at once.
    motion.move(QPoint(0, 0), QPoint(0, 60));
    EXPECT_FALSE(motion.isRunning());
    ASSERT_FALSE(applied.isEmpty());
    EXPECT_EQ(applied.last().toPoint(), QPoint(0, 60));
    EXPECT_EQ(finished, 1);

    BCEnvironment::instance().setReduceMotion(false);
    applied.clear();
    motion.move(-60.0, 0.0);
    ASSERT_TRUE(motion.isRunning());
    BCSpringAnimation* animation = motion.animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), BCSpring().durationMs());
    animation->setCurrentTime(animation->duration() / 4);
    const double quarter = applied.last().toDouble();
    EXPECT_GT(quarter, -60.0);
    EXPECT_LT(quarter, 0.0);
    animation->setCurrentTime(animation->duration());
    EXPECT_DOUBLE_EQ(applied.last().toDouble(), 0.0);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(finished, 2);

    // A new move replaces the running one; a stopped move applies nothing more.
    motion.move(0.0, 100.0);
    BCSpringAnimation* first = motion.animation();
    motion.move(50.0, 10.0);
    EXPECT_NE(motion.animation(), first);
    motion.animation()->setCurrentTime(motion.animation()->duration());
    EXPECT_DOUBLE_EQ(applied.last().toDouble(), 10.0);
    motion.move(0.0, 100.0);
    const qsizetype count = applied.size();
    motion.stop();
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(applied.size(), count);
}

} // namespace
