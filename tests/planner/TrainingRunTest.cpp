// The run clock, the schedule with its focus mix, focus styles and thumbnail framing.
#include "planner/data/TrainingGroupsDraft.h"
#include "planner/data/TrainingRun.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Checks the planner's rules for running a training session by calling them with fixed inputs and
// comparing exact results. Time is passed in as an argument, so the clock tests jump thousands of
// seconds without waiting. Each test builds its own objects and then changes them step by step, so
// later expectations depend on the state left by earlier calls and the statements can't be
// reordered freely. This helper supplies blocks with just an id, a length in minutes and a focus;
// an absent length or focus is a case of its own.
TrainingBlock timed(const QString& id, std::optional<qint64> minutes, std::optional<QString> focus = std::nullopt) {
    TrainingBlock b = TrainingBlock::make();
    b.id = id;
    b.durationMin = minutes;
    b.focusCategoryId = focus;
    return b;
}

// UTC keeps the expected offsets free of the machine's time zone and clock changes.
const QDateTime t0(QDate(2026, 3, 3), QTime(18, 0), Qt::UTC);

} // namespace

TEST(TrainingRunClockRules, CountsDownPausesAndResumes) {
    TrainingRunClock clock;
    const auto a = timed("a", 15);
    const auto b = timed("b", 10);
    clock.select(a, t0);
    EXPECT_EQ(clock.remaining(t0), 900);
    clock.toggle(t0);
    // 15 minutes are 900 seconds, and 61 elapsed leave 839.
    EXPECT_EQ(clock.remaining(t0.addSecs(61)), 839);
    clock.select(b, t0.addSecs(61)); // pauses a with what it had left
    EXPECT_FALSE(clock.deadline());
    clock.select(a, t0.addSecs(100));
    // Selecting a again restores its 839 seconds but leaves it paused, so the 400 seconds since
    // then cost nothing.
    EXPECT_EQ(clock.remaining(t0.addSecs(500)), 839);

    clock.toggle(t0);
    // Restarted at t0 with 839 seconds left, the block ran out long before 5000; the remainder
    // stops at 0 instead of going negative.
    EXPECT_EQ(clock.remaining(t0.addSecs(5000)), 0);
    // This toggle pauses the expired block, which stores its 0 for the next start attempt.
    clock.toggle(t0.addSecs(5000));
    EXPECT_EQ(clock.remainingByBlock().value("a"), 0);
    clock.toggle(t0.addSecs(5001));
    EXPECT_FALSE(clock.deadline()) << "nothing left: cannot start";

    // Block a is still the selected one here: reset works on the block it is given and restores
    // its full 10 minutes, 600 seconds.
    clock.reset(b);
    EXPECT_EQ(clock.remainingByBlock().value("b"), 600);
    // A block without a duration can be selected but never gets a deadline.
    clock.select(timed("none", std::nullopt), t0);
    clock.toggle(t0);
    EXPECT_FALSE(clock.deadline());
    clock.select(std::nullopt, t0);
    EXPECT_EQ(clock.remaining(t0), 0);
}

TEST(TrainingScheduleRules, TimelineAndFocusMix) {
    const auto s = TrainingSchedule::make({timed("a", 10), timed("b", std::nullopt), timed("c", 15)}, t0, {});
    ASSERT_EQ(s.entries.size(), 3);
    // Block b has no duration and takes no time, so b and c both start 600 seconds in, after a.
    EXPECT_EQ(s.entries[1].start, t0.addSecs(600));
    EXPECT_EQ(s.entries[2].start, t0.addSecs(600));
    EXPECT_EQ(s.end, t0.addSecs(25 * 60));

    const PlannerContracts::DrillCategory A{"A", "SKILL", "skill.serve", "Serve", std::nullopt, 1};
    const PlannerContracts::DrillCategory B{"B", "SKILL", "skill.set", "Set", std::nullopt, 2};
    const auto mixed = TrainingSchedule::make({timed("1", 10, QString("A")), timed("2", 5), timed("3", 20, QString("B")),
                                               timed("4", 5, QString("A")), timed("5", -5, QString("B")),
                                               timed("6", 3, QString("zz"))},
                                              t0, {A, B});
    // Shares come in order of first appearance. A sums 10 + 5 = 15; the share without a category
    // takes the unfocused 5 plus the 3 of the unknown id "zz"; B stays at 20 because the negative
    // duration adds nothing.
    ASSERT_EQ(mixed.mix.size(), 3);
    EXPECT_EQ(mixed.mix[0], (TrainingSchedule::FocusShare{A, 15}));
    EXPECT_EQ(mixed.mix[1], (TrainingSchedule::FocusShare{std::nullopt, 8}));
    EXPECT_EQ(mixed.mix[2], (TrainingSchedule::FocusShare{B, 20}));
    // Starts in any zone count elapsed minutes, also over the night the clocks go forward;
    // an invalid start stays invalid.
    for (const QDateTime& start : {QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone("Europe/Berlin")),
                                   QDateTime(QDate(2026, 3, 3), QTime(18, 0), QTimeZone(-5 * 3600)),
                                   QDateTime(QDate(2026, 3, 3), QTime(18, 0))}) {
        // Names the start in failure messages, since the same expectations run for three zones.
        SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
        const auto zoned = TrainingSchedule::make({timed("a", 60), timed("b", 5)}, start, {});
        EXPECT_EQ(zoned.entries[0].start.toMSecsSinceEpoch(), start.toMSecsSinceEpoch());
        // In Berlin, 01:30 plus 60 elapsed minutes is 03:30 on the wall, because 02:00 jumps to
        // 03:00. Comparing epoch milliseconds checks elapsed time, not the wall reading.
        EXPECT_EQ(zoned.entries[1].start.toMSecsSinceEpoch(), start.toMSecsSinceEpoch() + 3'600'000);
        EXPECT_EQ(zoned.end.toMSecsSinceEpoch(), start.toMSecsSinceEpoch() + 3'900'000);
    }
    EXPECT_FALSE(TrainingSchedule::make({timed("a", 5)}, QDateTime(), {}).end.isValid());
    const auto empty = TrainingSchedule::make({}, t0, {});
    EXPECT_EQ(empty.end, t0);
    EXPECT_TRUE(empty.mix.isEmpty());
}

TEST(RunSheetLooks, FocusStylesAndThumbnailFrames) {
    EXPECT_EQ(focusStyle("skill.serve-receive"), FocusStyle::blue);
    // Keys must match exactly: different case, a trailing space or an empty key falls back to
    // slate.
    EXPECT_EQ(focusStyle("SKILL.SERVE"), FocusStyle::slate);
    EXPECT_EQ(focusStyle("skill.serve "), FocusStyle::slate);
    EXPECT_EQ(focusStyle(""), FocusStyle::slate);

    DrillContent full = DrillContent::make();
    const auto court = DrillThumbnailFrame::make(full);
    EXPECT_FALSE(court.half);
    // The frame adds 0.55 on each side of an 18 by 9 court.
    EXPECT_DOUBLE_EQ(court.lengthMin, -0.55);
    EXPECT_DOUBLE_EQ(court.lengthMax, 18.55);
    EXPECT_NEAR(court.widthMin, -0.55, 1e-12);
    EXPECT_NEAR(court.widthMax, 9.55, 1e-12);
    // Works on a copy, so full keeps its full-court mode for the checks further down.
    DrillContent half = full;
    half.court.mode = "HALF";
    // The half court begins at 9, less the same 0.55 margin.
    EXPECT_DOUBLE_EQ(DrillThumbnailFrame::make(half).lengthMin, 8.45);
    full.phases[0].markers.append({"m", "cone", {}, {}, 0.5, 0.5, {}});
    DrillContent::MovementPath far;
    far.id = "p";
    // The first point lies beyond the court and widens the frame from 18.55 to 21.7; the NaN
    // coordinate must not spoil that result.
    far.points = {{0.5, 1.5}, {0.5, std::nan("")}};
    full.phases[0].movementPaths.append(far);
    EXPECT_DOUBLE_EQ(DrillThumbnailFrame::make(full).lengthMax, 21.7);
    const auto frame = DrillThumbnailFrame::make(DrillContent::make());
    // A zero-width target leaves no scale, so the point lands in the middle of the 0 by 100 area
    // rather than at NaN or infinity.
    EXPECT_EQ(frame.point({5, 5}, 0, 100), (DrillContent::Point{0, 50}));
}

TEST(TrainingGroupsDraftRules, InputsClearTheOutcome) {
    TrainingGroupsDraft draft;
    draft.setCandidates({{"3", QStringLiteral("Émile"), 1}, {"2", "bob", 1}, {"1", "Ana", 1}});
    QStringList order;
    for (const auto& p : draft.candidates)
        order << p.name;
    EXPECT_EQ(order, (QStringList{"Ana", "bob", QStringLiteral("Émile")}));
    // The first set of candidates starts out fully selected.
    EXPECT_EQ(draft.selectedIDs.size(), 3);

    TrainingGroupsDraft numbers;
    numbers.setCandidates({{"a", "Player 10", 0}, {"b", "Player 2", 0}});
    // Digits in names compare as numbers, so 2 comes before 10.
    EXPECT_EQ(numbers.candidates.first().name, "Player 2");

    auto request = draft.beginGeneration();
    ASSERT_TRUE(request);
    EXPECT_FALSE(draft.beginGeneration()) << "one request at a time";
    draft.setCandidates({{"1", "Ana", 1}, {"2", "bob", 1}, {"3", QStringLiteral("Émile"), 1}}); // same, reordered
    ASSERT_TRUE(draft.generation);
    // The request handed out by beginGeneration goes back with the answer, which lets the draft
    // tell a current answer from an outdated one.
    draft.finishGeneration({{7, {{"1", "Ana", 1}, {"2", "bob", 1}}}}, *request);
    EXPECT_EQ(draft.groups.size(), 1);
    EXPECT_EQ(trainingGroupsShareText("Tuesday", draft.groups), "Tuesday\nGroup 7: Ana, bob");
    EXPECT_EQ(trainingGroupsShareText("Groups", {}), "Groups");

    draft.setCandidates({{"1", "Ana", 2}, {"2", "bob", 1}, {"4", "Dan", 0}}); // points changed, one left, one new
    EXPECT_TRUE(draft.groups.isEmpty());
    // Remaining players keep their selection, the departed "3" drops out, and the newcomer "4" is
    // not selected automatically.
    EXPECT_EQ(draft.selectedIDs, (QSet<QString>{"1", "2"}));

    // Deselecting an unknown id leaves "1" and "2" selected, enough for the next request to begin.
    draft.setSelected("nobody", false);
    draft.setSize(5);
    draft.setSize(1);
    // Group size has a lower bound of 2.
    EXPECT_EQ(draft.size, 2);

    request = draft.beginGeneration();
    draft.setSelected("2", false); // a change while the request runs
    EXPECT_FALSE(draft.generation);
    draft.finishGeneration({{1, {}}}, *request);
    EXPECT_TRUE(draft.groups.isEmpty()) << "the late answer changes nothing";
    EXPECT_FALSE(draft.beginGeneration()) << "one selected is too few";

    draft.selectAll(true);
    request = draft.beginGeneration();
    // A failure without a message ends the request but records no error.
    draft.failGeneration(std::nullopt, *request);
    EXPECT_FALSE(draft.generationError);
    EXPECT_FALSE(draft.generation);

    TrainingGroupsDraft many;
    QList<TrainingPlayer> players;
    for (int i = 0; i < 101; ++i)
        players.append({QString::number(i), QString::number(i), 0});
    many.setCandidates(players);
    // All 101 players are selected at first, one above the limit; deselecting one gives 100, which
    // is accepted.
    EXPECT_FALSE(many.beginGeneration());
    many.setSelected("0", false);
    EXPECT_TRUE(many.beginGeneration());
}
