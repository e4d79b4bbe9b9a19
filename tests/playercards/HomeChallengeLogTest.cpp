// Logging a Home Challenge: the stopwatch on a monotonic clock, typed values, save titles,
// the personal-best line and the Target fraction.
#include "playercards/HomeChallengeLog.h"

#include <gtest/gtest.h>

using namespace PlayerCards;
using namespace std::chrono_literals;

namespace {

// When higher is better the scale runs from a Floor of 10 up to a Target of 30, otherwise from 20
// down to 8. The fractions and the limit for typed values below are worked out from these numbers.
HomeChallenge logChallenge(const QString& unit, Direction direction, std::optional<double> best = std::nullopt) {
    HomeChallenge c;
    c.benchmark.id = QStringLiteral("b1");
    c.benchmark.name = QStringLiteral("Plank");
    c.benchmark.unit = unit;
    c.benchmark.direction = direction;
    c.benchmark.floor = direction == Direction::higher ? 10 : 20;
    c.benchmark.teamTarget = direction == Direction::higher ? 30 : 8;
    c.best = best;
    return c;
}

} // namespace

TEST(HomeChallengeLogTest, StopwatchRunsAddUpOnTheMonotonicClock) {
    HomeChallengeLog log(logChallenge("s", Direction::higher));
    // The unit of seconds is what switches the stopwatch on; the same challenge in reps does
    // without it further down.
    EXPECT_TRUE(log.usesTimer());
    EXPECT_TRUE(log.showsStopwatchButton());
    log.start(10s);
    // A run of 0.6 s holds no whole second, so there is nothing to save yet and the stopwatch
    // button stays.
    log.stop(10s + 600ms);
    EXPECT_TRUE(log.showsStopwatchButton());
    EXPECT_FALSE(log.valueToSave());
    log.start(20s);
    // The first run is kept: 0.6 s from before plus 1 s of the current one.
    EXPECT_DOUBLE_EQ(log.runningTotal(21s), 1.6);
    log.setEntry(HomeChallengeLog::Entry::typed); // refused while running
    EXPECT_TRUE(log.usesTimer());
    log.stop(22s);
    EXPECT_DOUBLE_EQ(log.timed(), 2.6);
    // The stopwatch value is cut to whole seconds, so 2.6 is saved as 2 and agrees with the 0:02
    // on the button.
    EXPECT_EQ(log.valueToSave(), 2.0);
    EXPECT_EQ(log.saveTitle(), "Save 0:02");
    log.discard();
    // Discarding clears the collected time; otherwise the checks below would begin at 2.6 s.
    EXPECT_TRUE(log.showsStopwatchButton());

    // A clock that steps back never makes a negative run.
    log.start(50s);
    EXPECT_DOUBLE_EQ(log.runningTotal(40s), 0);
    log.stop(40s);
    EXPECT_DOUBLE_EQ(log.timed(), 0);

    log.start(0s);
    log.stop(59s + 800ms);
    // The 59.8 s are cut and not rounded, since rounding would turn the title into 1:00.
    EXPECT_EQ(log.saveTitle(), "Save 0:59");
    EXPECT_EQ(log.valueToSave(), 59.0);
}

TEST(HomeChallengeLogTest, TypedEntryAndTexts) {
    HomeChallengeLog seconds(logChallenge("s", Direction::higher));
    seconds.setEntry(HomeChallengeLog::Entry::typed);
    seconds.setTyped(QStringLiteral("1:05"));
    EXPECT_EQ(seconds.saveTitle(), "Save 1:05");
    seconds.setTyped(QStringLiteral("12.5"));
    // A typed time keeps its fraction, unlike one from the stopwatch. Only the title shows it cut,
    // as 0:12.
    EXPECT_EQ(seconds.valueToSave(), 12.5);
    EXPECT_EQ(seconds.saveTitle(), "Save 0:12");
    EXPECT_EQ(seconds.saveRefusal(), std::nullopt);
    // What the typed-number rule or the benchmark's rule refuses is no value to save, and Save
    // says why: a time of zero, or a slip far beyond the benchmark (ten times its Target of 30 s
    // at most).
    const struct {
        // Empty input asks for a time, text that is no plain number asks for a number, and a
        // number out of range names the limit it breaks. The highest value allowed is 10 times 30
        // s, which is 5:00, so 5:01 is just too much.
        const char* typed;
        QString reason;
    } refused[] = {
        {"", "Enter your time, like 1:30."},
        {"-5", "Enter a number, like 30."},
        {"abc", "Enter a number, like 30."},
        {"NaN", "Enter a number, like 30."},
        {"12,5,0", "Enter a number, like 30."},
        {"0x10", "Enter a number, like 30."},
        {"1e308", "Enter a number, like 30."},
        {"0", "A time must be more than 0 s."},
        {"1000000000", "Enter a result up to 5:00."},
        {"5:01", "Enter a result up to 5:00."},
    };
    for (const auto& r : refused) {
        // The log is reused from row to row, so each typed text must fully replace the value and
        // the reason of the one before.
        seconds.setTyped(QString::fromLatin1(r.typed));
        EXPECT_FALSE(seconds.valueToSave()) << r.typed;
        EXPECT_EQ(seconds.saveTitle(), "Save");
        EXPECT_EQ(seconds.saveRefusal(), r.reason) << r.typed;
    }
    seconds.setTyped(QStringLiteral("1e300"));
    // A number far too large for any whole-number type must still give a title for the button.
    EXPECT_FALSE(seconds.saveTitle().isEmpty());

    HomeChallengeLog reps(logChallenge("reps", Direction::higher, 20));
    EXPECT_FALSE(reps.usesTimer());
    reps.setTyped(QStringLiteral("12"));
    EXPECT_EQ(reps.saveTitle(), "Save 12");
    // Equalling the best of 20 is no new record, so there is no line to show.
    EXPECT_FALSE(reps.personalBestLine(20.0));
    EXPECT_EQ(reps.personalBestLine(23.0), "New personal best · +3");
    // The fraction counts from the Floor, not from zero: (20 - 10) / (30 - 10) is 0.5. Results
    // below the Floor stay at 0, and those past the Target stay at 1.
    EXPECT_DOUBLE_EQ(reps.targetFraction(20.0), 0.5);
    EXPECT_DOUBLE_EQ(reps.targetFraction(5.0), 0);
    EXPECT_DOUBLE_EQ(reps.targetFraction(40.0), 1);

    HomeChallengeLog faster(logChallenge("s", Direction::lower, 10));
    // With lower being better, 9.2 beats 10 by 0.8. The sign is the true minus character U+2212,
    // so a plain hyphen would not match.
    EXPECT_EQ(faster.personalBestLine(9.2), QStringLiteral("New personal best · ") + QChar(0x2212) + "0.8");
    // The scale runs downwards here: (20 - 8) / (20 - 8) is 1.
    EXPECT_DOUBLE_EQ(faster.targetFraction(8.0), 1);

    EXPECT_EQ(HomeChallengeLog::clockText(5), "0:05");
    // The fraction of a second is cut: 75.9 counts as 75, which is 1:15.
    EXPECT_EQ(HomeChallengeLog::clockText(75.9), "1:15");
    EXPECT_EQ(HomeChallengeLog::clockText(600), "10:00");
    EXPECT_EQ(HomeChallengeLog::spokenDuration(65), "1 minute 5 seconds");
    // Below a minute the spoken text leaves the minutes out instead of saying zero.
    EXPECT_EQ(HomeChallengeLog::spokenDuration(42), "42 seconds");
}
