// The benchmark board views and the summary card, offscreen, by identifier.
#include "api/APIError.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/BenchmarkSummaryCard.h"
#include "playercards/ui/HomeChallengesSection.h"
#include "playercards/ui/MyCardBenchmarksSection.h"
#include "playercards/ui/MyCardRewardsSection.h"
#include "design/BCSegmentedControl.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::findAll;

namespace {

// U+2212, the typographic minus, which is a different character from the ASCII hyphen. Change
// labels are compared with it as exact text, so a "-" typed in its place would fail the match.
const QString minusSign = QString(QChar(0x2212));

// Builds a benchmark that always has the id "b1" and the catalog key "jump-reach". Tests that look
// something up by id or by symbol depend on those two values, and a test that needs a second
// benchmark or another symbol overwrites them on the returned copy. Floor 30 and target 50 give a
// span of 20, which keeps progress fractions easy to check by hand.
Benchmark viewBenchmark(const QString& unit, Direction direction, double floor = 30, double target = 50) {
    Benchmark b;
    b.id = QStringLiteral("b1");
    b.name = QStringLiteral("Jump reach");
    b.unit = unit;
    b.direction = direction;
    b.floor = floor;
    b.teamTarget = target;
    b.catalogKey = QStringLiteral("jump-reach");
    return b;
}

// An entry starts with no result, no earlier result and no team. Each test fills in just what its
// row should show, so an untouched entry doubles as the "No result yet" case. The id also ends up
// in the row's object name.
Board::Entry viewEntry(const QString& id, std::optional<qint64> rank, bool isYou = false) {
    return Board::Entry{rank, Member{id, QStringLiteral("Player ") + id, std::nullopt, std::nullopt}, std::nullopt,
                        std::nullopt, std::nullopt, isYou};
}

// Turns plain values into a dated history: the first on 12 March 2026 at 10:00 UTC, then one every
// seven days, so a second value falls on 19 March. The expected texts "since 12 Mar" and "19 Mar"
// come from this spacing. The target is a separate argument because the history carries its own,
// next to the benchmark's team target.
BenchmarkHistory viewHistory(const Benchmark& b, double target, QList<double> values) {
    BenchmarkHistory h;
    h.benchmark = b;
    h.target = target;
    QDateTime at(QDate(2026, 3, 12), QTime(10, 0), Qt::UTC);
    for (double v : values) {
        h.results.append({v, at, Source::testDay, std::nullopt});
        at = at.addDays(7);
    }
    // An empty list leaves `latest` unset, which is how the summary card gets its empty state.
    // Otherwise it repeats the last result with the personal best flag off; a test that wants the
    // badge sets the flag itself.
    if (!values.isEmpty())
        h.latest = BenchmarkHistory::Latest{values.last(), h.results.last().at, std::nullopt, std::nullopt, false};
    return h;
}

class BenchmarkViewsTest : public ::testing::Test {
protected:
    // Expected dates such as "12 Mar" are British, day before month, so the default locale is
    // pinned instead of taken from the machine. The environment is reset as well because tests
    // change shared settings, for example the text size in the chart test.
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    // The default locale belongs to the whole process, so it goes back to C for whatever test runs
    // next.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Twelve entries with the viewer in ninth place, so a limit of five would cut the viewer off
// unless the list adds that row back.
TEST_F(BenchmarkViewsTest, BoardListCutsToItsLimitAndKeepsTheViewer) {
    Board board;
    board.benchmark = viewBenchmark("s", Direction::lower);
    for (int i = 1; i <= 12; ++i)
        board.entries.append(viewEntry(QString::number(i), i, i == 9));
    // With limit 5 the list shows six rows, the first five and then the viewer's "9". No limit
    // shows everyone, and a limit equal to the entry count must neither drop a row nor add the
    // viewer a second time.
    const std::pair<std::optional<qsizetype>, QStringList> cases[] = {
        {5, {"1", "2", "3", "4", "5", "9"}},
        {std::nullopt, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {12, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    };
    for (const auto& [limit, ids] : cases) {
        BenchmarkBoardList list(board, limit);
        QStringList shown;
        // The shown ids are read back from the object names by cutting off the "board-row-"
        // prefix, so this checks the order of the rows as well as which ones are there.
        for (auto* row : list.rows())
            shown.append(row->objectName().mid(QStringLiteral("board-row-").size()));
        EXPECT_EQ(shown, ids);
    }
    // Index 8 is the entry with id "9". Once nobody on the board is the viewer, the limit is
    // exact: five entries and no sixth.
    board.entries[8].isYou = false;
    EXPECT_EQ(BoardText::visibleEntries(board.entries, 5).size(), 5);
    board.entries.clear();
    BenchmarkBoardList empty(board, 5);
    ASSERT_TRUE(empty.emptyText());
    EXPECT_EQ(empty.emptyText()->text(),
              "Nobody shows on this board yet. Results stay private until a player opts in.");
}

// Seconds with lower as the better direction, so the sign of a change and its colour point
// opposite ways: a drop is good and a rise is bad.
TEST_F(BenchmarkViewsTest, RowsShowValuesChangesAndTheViewer) {
    const Benchmark seconds = viewBenchmark("s", Direction::lower);
    // 4.3 after 4.5 is a change of −0.2. Because lower is better it takes the success colour,
    // although the number is negative.
    Board::Entry better = viewEntry("a", 1, true);
    better.value = 4.3;
    better.previous = 4.5;
    BenchmarkBoardRow row(better, seconds);
    EXPECT_EQ(row.objectName(), "board-row-a");
    EXPECT_EQ(row.valueLabel()->text(), "4.3 s");
    ASSERT_TRUE(row.changeLabel());
    EXPECT_EQ(row.changeLabel()->text(), minusSign + "0.2");
    EXPECT_EQ(row.changeLabel()->colorToken(), BC::Colors::success);
    EXPECT_TRUE(row.youBadge());
    EXPECT_EQ(row.rankBadge()->accessibleName(), "Rank 1");

    // 4.7 after 4.5 is +0.2, a slower time, so it takes the danger colour. The missing rank must
    // still be spoken, as "Not ranked", and the team name fills the detail line.
    Board::Entry worse = viewEntry("b", std::nullopt);
    worse.value = 4.7;
    worse.previous = 4.5;
    worse.team = GroupName{"t2", "U18 Boys"};
    BenchmarkBoardRow second(worse, seconds);
    EXPECT_EQ(second.changeLabel()->text(), "+0.2");
    EXPECT_EQ(second.changeLabel()->colorToken(), BC::Colors::danger);
    EXPECT_EQ(second.rankBadge()->accessibleName(), "Not ranked");
    EXPECT_EQ(second.detailLabel()->text(), "U18 Boys");
    EXPECT_FALSE(second.youBadge());

    // Equal values read "No change" instead of a signed zero. Without a team, the detail line is
    // built from the jersey number and the short form of the position, "OH" for "OUTSIDE".
    Board::Entry same = viewEntry("c", 3);
    same.value = 4.5;
    same.previous = 4.5;
    same.member.jerseyNumber = 7;
    same.member.position = QStringLiteral("OUTSIDE");
    BenchmarkBoardRow third(same, seconds);
    EXPECT_EQ(third.changeLabel()->text(), "No change");
    EXPECT_EQ(third.detailLabel()->text(), "#7 · OH");

    // With no value there is nothing to compare and no detail to show, so those labels are absent
    // (null) and not just empty. Code that uses these accessors has to check for null.
    BenchmarkBoardRow none(viewEntry("d", std::nullopt), seconds);
    EXPECT_EQ(none.valueLabel()->text(), "No result yet");
    EXPECT_FALSE(none.changeLabel());
    EXPECT_FALSE(none.detailLabel());

    // The chip takes its symbol from the catalog key "jump-reach" and its object name from the id.
    // The height check keeps it from shrinking below 36.
    BenchmarkChip chip(seconds, true);
    EXPECT_EQ(chip.objectName(), "benchmark-chip-b1");
    EXPECT_EQ(chip.symbol(), "arrow.up.to.line");
    EXPECT_GE(chip.sizeHint().height(), 36);
}

// Covers the text helpers on their own. `appendingUnit` adds a unit only where it reads well: not
// when the text already ends in it, not for a unit like "of 10", not after "±0", and not when the
// unit is empty.
TEST_F(BenchmarkViewsTest, SharedTexts) {
    EXPECT_EQ(appendingUnit("+3", "reps"), "+3 reps");
    EXPECT_EQ(appendingUnit("+12 s", "s"), "+12 s");
    EXPECT_EQ(appendingUnit("+2", "of 10"), "+2");
    EXPECT_EQ(appendingUnit("±0", "cm"), "±0");
    EXPECT_EQ(appendingUnit("+2", ""), "+2");
    // A distance is written with its unit, but 0.0003 s is too small to show at the displayed
    // precision and becomes "±0", again without a unit.
    EXPECT_EQ(distanceText(viewBenchmark("reps", Direction::higher), 2), "2 reps");
    EXPECT_EQ(distanceText(viewBenchmark("s", Direction::lower), 0.4), "0.4 s");
    EXPECT_EQ(distanceText(viewBenchmark("s", Direction::lower), 0.0003), "±0");
    // Catalog keys are matched by exact case. "Jump-Reach" is not the known key "jump-reach", so
    // the section's own symbol is used, the same fallback as for a benchmark with no key at all.
    EXPECT_EQ(PlayerCards::symbol(QStringLiteral("Jump-Reach"), Section::technique), "volleyball");
    EXPECT_EQ(PlayerCards::symbol(std::nullopt, Section::game), "chart.xyaxis.line");

    // The subtitle takes the board as an optional second argument. Without one it stops after the
    // target; with a board that has a last test day, the date is appended.
    Board board;
    board.benchmark = viewBenchmark("s", Direction::lower, 6, 4.5);
    EXPECT_EQ(BoardText::boardSubtitle(board.benchmark, std::nullopt), "Lower is better · Team Target 4.5 s");
    board.lastTestDay = Board::TestDayStart{"d1", QDateTime(QDate(2026, 3, 12), QTime(12, 0), Qt::UTC)};
    EXPECT_EQ(BoardText::boardSubtitle(board.benchmark, board), "Lower is better · Team Target 4.5 s · Test Day 12 Mar");

    // My card status lines.
    const Benchmark reps = viewBenchmark("reps", Direction::higher);
    // The row holds the latest result 10 and the previous one 7, so the status line reads +3. The
    // last member is the personal best flag, which the following cases switch on and off.
    const Card::Row row{"b1", 10, 7, 20, 0.5, std::nullopt, false};
    EXPECT_EQ(MyCardText::statusLine(reps, row), "+3 reps since your previous result");
    EXPECT_EQ(MyCardText::statusLine(viewBenchmark("s", Direction::higher), Card::Row{"b1", 24, 12, 30, 0, {}, false}),
              "+12 s since your previous result");
    // The flag decides the wording when nothing changed: 7 after 7 is "Personal Best · ±0" with it
    // and "No change since your previous result" without it.
    EXPECT_EQ(MyCardText::statusLine(reps, Card::Row{"b1", 7, 7, 20, 0, {}, true}), "Personal Best · ±0");
    EXPECT_EQ(MyCardText::statusLine(reps, Card::Row{"b1", 7, 7, 20, 0, {}, false}),
              "No change since your previous result");
    // A missing previous result wins over the personal best flag: the line says "First result"
    // even though the flag is true.
    EXPECT_EQ(MyCardText::statusLine(reps, Card::Row{"b1", 7, std::nullopt, 20, 0, {}, true}), "First result");
    // With no row at all, the source of the benchmark is added to the text, so a player can tell a
    // Home Challenge from a test day benchmark.
    Benchmark home = reps;
    home.source = Source::homeChallenge;
    EXPECT_EQ(MyCardText::statusLine(home, std::nullopt), "No result yet · Home Challenge");
}

// Walks the card through its states: no result, a first result, an unchanged one, a better one, a
// target reached, and a chart with two points. Parts that don't apply to a state are null, which
// is what the EXPECT_FALSE checks on the accessors look at.
TEST_F(BenchmarkViewsTest, SummaryCardStates) {
    const Benchmark cm = viewBenchmark("cm", Direction::higher, 30, 50);
    BenchmarkSummaryCard empty(viewHistory(cm, 50, {}));
    ASSERT_TRUE(empty.emptyTitle());
    EXPECT_FALSE(empty.targetBar());
    EXPECT_FALSE(empty.chart());

    // One result of 42 between floor 30 and target 50: progress is (42 − 30) / (50 − 30) = 0.6,
    // and 50 − 42 leaves 8 cm to go. The same 0.6 must reach the accessible value as "60 percent".
    BenchmarkHistory single = viewHistory(cm, 50, {42});
    single.latest->isPersonalBest = true;
    BenchmarkSummaryCard first(single);
    EXPECT_EQ(first.valueLabel()->text(), "42");
    EXPECT_EQ(first.unitLabel()->text(), "cm");
    EXPECT_TRUE(first.personalBestBadge());
    EXPECT_EQ(first.changeLabel()->text(), "Your first result");
    EXPECT_EQ(first.targetStatusLabel()->text(), "8 cm to Target");
    EXPECT_DOUBLE_EQ(first.targetBar()->progress(), 0.6);
    EXPECT_EQ(BCAccessible::value(find<QWidget>(&first, "benchmark-target-bar")),
              "60 percent. Floor 30 cm, Target 50 cm.");

    // The date in the change text is that of the previous result, 12 March, and not of the latest
    // one a week later. No change is neither good nor bad, hence the muted colour.
    BenchmarkSummaryCard twice(viewHistory(cm, 50, {45, 45}));
    EXPECT_EQ(twice.changeLabel()->text(), "No change since 12 Mar");
    EXPECT_EQ(twice.changeLabel()->colorToken(), BC::Colors::muted);

    // 4.5 after 4.8 is −0.3 s and counts as progress for a lower-is-better benchmark. The date
    // again comes from the earlier result.
    const Benchmark s = viewBenchmark("s", Direction::lower, 6, 4);
    BenchmarkSummaryCard faster(viewHistory(s, 4, {4.8, 4.5}));
    EXPECT_EQ(faster.changeLabel()->text(), minusSign + "0.3 s since 12 Mar");
    EXPECT_EQ(faster.changeLabel()->colorToken(), BC::Colors::success);
    // From a minute up, seconds are shown as minutes and seconds: 65 becomes "1:05". That form
    // already tells its unit, so the unit label is left out.
    BenchmarkSummaryCard minutes(viewHistory(viewBenchmark("s", Direction::higher, 30, 90), 90, {65}));
    EXPECT_EQ(minutes.valueLabel()->text(), "1:05");
    EXPECT_FALSE(minutes.unitLabel());

    // 49.9996 is short of 50 by 0.0004, less than the display can show. The status counts it as
    // reached, so the card never asks for a distance that would print as zero.
    BenchmarkSummaryCard reached(viewHistory(cm, 50, {49.9996}));
    EXPECT_EQ(reached.targetStatusLabel()->text(), "Target reached");

    // The domain covers the results and the target, here 40 to 50, and adds 15 percent of that
    // span at each end: 1.5 below and above gives 38.5 to 51.5.
    BenchmarkSummaryCard chart(viewHistory(cm, 50, {40, 45}));
    EXPECT_EQ(chart.chart()->domain(), std::make_pair(38.5, 51.5));
    EXPECT_EQ(BCAccessible::value(chart.chart()), "12 Mar: 40 cm, 19 Mar: 45 cm. Target 50 cm.");
    // When the results and the target are all 10 the span is zero, and 15 percent of it would pad
    // nothing. The domain then takes 0.5 on each side, so a division by its height stays defined.
    EXPECT_EQ(BenchmarkSummaryCard(viewHistory(cm, 10, {10, 10})).chart()->domain(), std::make_pair(9.5, 10.5));

    // One percent of 300 would be 3, too narrow for a visible fill, so any progress above zero
    // gets at least 10. Zero itself stays 0, so an empty bar looks empty.
    EXPECT_EQ(BenchmarkTargetBar::fillWidth(0.01, 300), 10);
    EXPECT_EQ(BenchmarkTargetBar::fillWidth(0, 300), 0);
    // Progress is clamped: 20 lies below the floor and would give −0.5, 70 would give 2. When
    // floor and target are both 50 the fraction has no span to divide by, so it becomes a step: 1
    // at the target, 0 just under it.
    EXPECT_DOUBLE_EQ(SummaryText::targetProgress(cm, 50, 20), 0);
    EXPECT_DOUBLE_EQ(SummaryText::targetProgress(cm, 50, 70), 1);
    EXPECT_DOUBLE_EQ(SummaryText::targetProgress(viewBenchmark("cm", Direction::higher, 50, 50), 50, 50), 1);
    EXPECT_DOUBLE_EQ(SummaryText::targetProgress(viewBenchmark("cm", Direction::higher, 50, 50), 50, 49), 0);

    // The target line combines two facts, the team that set the target and the club standard of 55
    // for the age group. The accessible name spells them out as full sentences.
    BenchmarkHistory sourced = viewHistory(cm, 50, {45});
    sourced.targetSource = TargetSource{{TargetScope::team(), 50}, {"t1", "U16"}, TargetSource::ClubStandard{"g", "Youth", 55}};
    BenchmarkSummaryCard withSource(sourced);
    ASSERT_TRUE(withSource.targetSourceLine());
    EXPECT_EQ(withSource.targetSourceLine()->accessibleName(), "Team Target for U16. Club standard for Youth is 55 cm.");
}

namespace {

// One label drawn into an image of its own, either as QPainter::drawText would or through
// the chart's kept layouts.
QImage viewLabelImage(const QFont& font, const QRectF& r, const QString& text, double dpr,
                      Qt::LayoutDirection direction, QPointF offset, bool kept) {
    // The pixel size is the logical 80 by 40 times the ratio, and setting the ratio on the image
    // lets the painter keep working in logical units. Both ways of drawing get a new image, so
    // nothing from an earlier one can show through.
    QImage image(QSize(80, 40) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A fractional offset such as 0.5, 0.3 puts the glyphs between pixels, where a kept layout
    // that was positioned or rounded differently would show.
    p.translate(offset);
    p.setLayoutDirection(direction);
    p.setFont(font);
    p.setPen(Qt::darkGray);
    // `drawLabel` gets just the painter, the rectangle and the text. Font, pen and direction have
    // to come from the painter's state, so they are set before this point for both branches.
    if (kept)
        BenchmarkHistoryChart::drawLabel(p, r, text);
    else
        p.drawText(r, Qt::AlignCenter, text);
    return image;
}

} // namespace

// The chart keeps each label's layout; drawn again, from the kept layout or after the font,
// size, direction or pixel ratio changed, a label shows what drawText shows.
TEST_F(BenchmarkViewsTest, ChartLabelsDrawTheSamePixelsAsDrawText) {
    // Three fonts that differ in one property each: the weight for `bold`, the pixel size for
    // `larger`. A kept layout reused for the wrong font would show up as different pixels.
    const QFont caption = BC::systemFont(10, QFont::DemiBold);
    QFont bold = caption;
    bold.setWeight(QFont::Black);
    QFont larger = caption;
    larger.setPixelSize(13);
    struct Case {
        QString text;
        QRectF rect;
    };
    // Rectangles at odd fractions and of awkward sizes: too narrow, too low, wide enough. The
    // texts add a right-to-left script, an empty string and a line break, which take different
    // paths through text layout.
    const QList<Case> cases{
        {"8.1 s", QRectF(10.3, 5.7, 2.96, 14)}, // a column narrower than the text: clipped
        {"12 Mar", QRectF(20.25, 20.5, 3.5, 13)},
        {"8.1 s", QRectF(4, 4, 70, 20)},   // wide: not clipped
        {"1:05", QRectF(0.5, 0.5, 60, 9)}, // lower than the text
        {QString::fromUtf8("−0.3 cm"), QRectF(7.75, 12.1, 40, 15)},
        {QString::fromUtf8("١٢ مارس"), QRectF(6.5, 8.5, 50, 16)},
        {"", QRectF(5, 5, 20, 10)},
        {"two\nlines", QRectF(5, 2, 60, 36)}, // not a one-line label: drawn as drawText does
    };
    // Three fonts, two ratios, two directions, three offsets and eight cases make 288
    // combinations. The text and rectangle change innermost, so the same texts come back after
    // every change of font, ratio or direction, which is when a stale layout would be reused.
    for (const QFont& font : {caption, bold, larger})
        for (double dpr : {1.0, 2.0})
            for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
                for (QPointF offset : {QPointF(0, 0), QPointF(2, 1), QPointF(0.5, 0.3)})
                    for (const Case& c : cases) {
                        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(dpr) + " px " +
                                     font.key().toStdString() +
                                     (direction == Qt::RightToLeft ? " right to left" : "") + ", offset " +
                                     std::to_string(offset.x()));
                        // The reference is drawn with `drawText`. The kept way then runs twice,
                        // because the first pass may have to build the layout and the second can
                        // find it already there; both must match to the pixel.
                        const QImage expected =
                            viewLabelImage(font, c.rect, c.text, dpr, direction, offset, false);
                        EXPECT_EQ(viewLabelImage(font, c.rect, c.text, dpr, direction, offset, true),
                                  expected);
                        EXPECT_EQ(viewLabelImage(font, c.rect, c.text, dpr, direction, offset, true),
                                  expected);
                    }
}

// A chart keeps its day texts; a result on another day, in another zone or another
// locale shows its own day.
TEST_F(BenchmarkViewsTest, ChartDaysFollowTheZoneAndTheLocale) {
    // TZ belongs to the process, so its old value is remembered. `qgetenv` returns an empty array
    // both for an unset variable and for an empty one, so `had` records which of the two it was.
    const QByteArray before = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    BenchmarkHistory h = viewHistory(viewBenchmark("cm", Direction::higher), 50, {40, 45});
    // 23:30 UTC is picked to cross midnight: in Berlin it is already 00:30 on 13 March, in New
    // York still the evening of the 12th. The second result, at 10:00 UTC, stays on the 19th in
    // each of these zones and serves as the control.
    h.results[0].at = QDateTime(QDate(2026, 3, 12), QTime(23, 30), Qt::UTC);
    h.results[1].at = QDateTime(QDate(2026, 3, 19), QTime(10, 0), Qt::UTC);
    struct Case {
        const char* tz;
        const char* locale;
        QString first;
        QString second;
    };
    // The order matters. Zones and locales return after others came between, so day texts kept
    // under too few conditions would surface here, for example "13 Mar" lingering after the switch
    // from Berlin back to UTC.
    const QList<Case> cases{
        {"UTC", "en_GB", "12 Mar", "19 Mar"},
        {"Europe/Berlin", "en_GB", "13 Mar", "19 Mar"},
        {"UTC", "en_GB", "12 Mar", "19 Mar"},
        {"UTC", "en_US", "Mar 12", "Mar 19"},
        {"America/New_York", "en_US", "Mar 12", "Mar 19"},
        {"Europe/Berlin", "en_GB", "13 Mar", "19 Mar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.locale);
        qputenv("TZ", c.tz);
        const QLocale locale(QString::fromLatin1(c.locale));
        // The second round asks for the same labels again with nothing changed, so it also covers
        // texts that were kept by the first round.
        for (int again = 0; again < 2; ++again) {
            const QList<SummaryText::ChartLabel> labels = SummaryText::chartLabels(h, locale);
            ASSERT_EQ(labels.size(), 2);
            EXPECT_EQ(labels[0].day, c.first);
            EXPECT_EQ(labels[1].day, c.second);
            // Ties the kept text to `dayLabel`, which formats the same instant directly, so the
            // two ways of naming a day can't drift apart.
            EXPECT_EQ(labels[0].day, dayLabel(h.results[0].at, locale));
        }
    }
    // Another result on the kept days' places shows its own day.
    qputenv("TZ", "UTC");
    // Same number of results and the same place in the list, but another instant. Keeping day
    // texts by position alone would still answer "12 Mar" here.
    BenchmarkHistory moved = h;
    moved.results[0].at = QDateTime(QDate(2026, 4, 2), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(SummaryText::chartLabels(moved, QLocale("en_GB"))[0].day, "2 Apr");
    if (had)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
}

namespace {

// A curve stroked into an image of its own, by the pen or through the chart's kept outlines.
QImage viewCurveImage(const QPainterPath& curve, const QPen& pen, double dpr, QPointF offset, bool kept) {
    // Same scheme as for the labels: physical pixels in the image, logical units for the painter,
    // a new image for each drawing.
    QImage image(QSize(220, 90) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    // `strokeCurve` receives the pen as an argument, while plain drawing needs it set on the
    // painter.
    if (kept) {
        BenchmarkHistoryChart::strokeCurve(p, curve, pen);
    } else {
        p.setPen(pen);
        // `drawPath` fills with the current brush as well as stroking; an open curve would be
        // closed and filled if a brush were set.
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
    }
    return image;
}

// The chart's smooth curve through `values`, a column apart.
QPainterPath viewCurve(const QList<double>& values, double column) {
    // The values are used directly as y positions, and each x is the middle of its column after an
    // inset of 4. With a column of 100 the first point lies at 4 + 50 = 54 and the second at 154.
    QPainterPath curve;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QPointF point(4 + column * (double(i) + 0.5), values[i]);
        // The first value only moves the pen, so a single value yields a path without any segment.
        // That is the "one result" case below.
        if (i == 0) {
            curve.moveTo(point);
            continue;
        }
        const QPointF before(4 + column * (double(i) - 0.5), values[i - 1]);
        // Both control points sit halfway between the neighbours, at the height of the nearer end:
        // for x 54 and 154 that is 104. The curve therefore leaves and enters each point
        // horizontally and doesn't rise or dip beyond the two values it joins.
        const double mid = (before.x() + point.x()) / 2;
        curve.cubicTo(QPointF(mid, before.y()), QPointF(mid, point.y()), point);
    }
    return curve;
}

} // namespace

// The chart keeps the outline its curve's pen fills; drawn again, or after a value, the pen,
// the place or the pixel ratio changed, the curve shows what the pen draws.
TEST_F(BenchmarkViewsTest, ChartCurveDrawsTheSamePixelsAsThePen) {
    // 200 columns of 1.05 take 210 units, so the whole curve fits the 220 wide image. The sine
    // keeps neighbouring values apart, so the outline has many bends.
    QList<double> many;
    for (int i = 0; i < 200; ++i)
        many.append(45 - 0.1 * i + 8 * std::sin(i));
    // Only one value in the middle differs; count, first point and last point stay the same. An
    // outline recognised by those alone would be mistaken for the previous curve's.
    QList<double> changed = many;
    changed[100] += 12;
    const QList<std::pair<const char*, QPainterPath>> curves{
        {"200 results", viewCurve(many, 1.05)},    {"one value changed", viewCurve(changed, 1.05)},
        {"two results", viewCurve({20, 60}, 100)}, {"steps", viewCurve({10, 80, 10, 80, 45}, 40)},
        {"one result", viewCurve({40}, 100)},
    };
    const QColor accent(0x2f, 0x6f, 0xeb);
    // The pens differ in width, cap, join and dash pattern, each of which changes the outline of a
    // stroke. Reusing an outline across two of them would show in the pixels.
    const QList<std::pair<const char*, QPen>> pens{
        {"round", QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"wider, flat", QPen(accent, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)},
        {"thin", QPen(accent, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"dashed", QPen(accent, 2.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin)},
    };
    for (const auto& [curveName, curve] : curves)
        for (const auto& [penName, pen] : pens)
            for (double dpr : {1.0, 2.0})
                for (QPointF offset : {QPointF(0, 0), QPointF(3, 2), QPointF(0.5, 0.25)}) {
                    SCOPED_TRACE(std::string(curveName) + ", " + penName + " pen at " + std::to_string(dpr) +
                                 " px, offset " + std::to_string(offset.x()));
                    // The pen's own drawing is the reference, followed by two kept drawings for
                    // the same reason as with the labels: once possibly building the outline, once
                    // possibly reusing it.
                    const QImage expected = viewCurveImage(curve, pen, dpr, offset, false);
                    EXPECT_EQ(viewCurveImage(curve, pen, dpr, offset, true), expected);
                    EXPECT_EQ(viewCurveImage(curve, pen, dpr, offset, true), expected);
                }
}

namespace {

// A referee reward of 10 Squad Tokens without a note; the note is added by the test that needs it.
// The id becomes the end of the row's object name, so ids within one list have to differ.
DutyRewards::Reward viewDutyReward(const QString& id) {
    DutyRewards::Reward r;
    r.id = id;
    r.duty = DutyRewards::DutyKind::refereeDuty;
    r.dutyTitle = QStringLiteral("Referee");
    r.dutyContext = QStringLiteral("U14 cup");
    r.dutyAt = QDateTime(QDate(2026, 3, 12), QTime(12, 0), Qt::UTC);
    r.kind = RewardKind::squadTokens;
    r.amount = 10;
    r.rewardedAt = r.dutyAt;
    return r;
}

// A paid reward for benchmark "b1" with the result 7.9 s, the one quoted in the "Last paid" text,
// and an amount of 20 Team Points.
Payout viewPayout(const QString& id) {
    return Payout{id, "b1", "Line run", "s", RewardKind::teamPoints, 20, 7.9, 8.1, "d1",
                  QDateTime(QDate(2026, 3, 12), QTime(12, 0), Qt::UTC)};
}

} // namespace

// Covers the section empty, with duty rewards only, and with all three kinds. Both lists that fold
// are opened by clicking their buttons, because the rows are rebuilt then.
TEST_F(BenchmarkViewsTest, RewardsSectionListsOffersPayoutsAndDutyRewards) {
    // Without offers, payouts or duty rewards the section hides itself, so the card has no empty
    // heading.
    MyCardRewardsSection none(Rewards{}, {});
    EXPECT_TRUE(none.isHidden());

    // Five duty rewards are more than the three shown at first, so the button to show the rest
    // appears. Their heading is left out while they are the only content.
    Rewards dutyOnly;
    for (int i = 0; i < 5; ++i)
        dutyOnly.dutyRewards.append(viewDutyReward(QString::number(i)));
    dutyOnly.dutyRewards[0].note = QStringLiteral("Thanks!");
    MyCardRewardsSection duties(dutyOnly, {});
    testsupport::ui::settle();
    EXPECT_FALSE(duties.findChild<QWidget*>("my-card-duty-heading"));
    EXPECT_EQ(findAll(&duties, "duty-reward-received-").size(), 3);
    auto* more = find<QPushButton>(&duties, "my-card-all-duty-rewards");
    EXPECT_EQ(more->text(), "All 5 duty rewards");
    more->click();
    testsupport::ui::settle();
    // Widgets released with `deleteLater` stay children until their DeferredDelete event is
    // handled, and ordinary event processing may leave it queued. Sending those events now keeps
    // replaced rows out of the count below. The old `more` pointer may be gone afterwards, which
    // is why the button is looked up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findAll(&duties, "duty-reward-received-").size(), 5);
    EXPECT_EQ(find<QPushButton>(&duties, "my-card-all-duty-rewards")->text(), "Show fewer duty rewards");
    EXPECT_TRUE(find<QWidget>(&duties, "duty-reward-received-0")->accessibleName().contains("“Thanks!”"));

    // The best of 12.34 is shown to one decimal, so the offer reads "Beat 12.3 s".
    Rewards offers;
    Reward rule;
    rule.benchmarkId = QStringLiteral("b1");
    rule.benchmarkName = QStringLiteral("Line run");
    rule.unit = QStringLiteral("s");
    rule.personalBest = 12.34;
    rule.kind = RewardKind::squadTokens;
    rule.amount = 10;
    offers.rewards.append(rule);
    offers.payouts = {viewPayout("p1"), viewPayout("p2")};
    offers.dutyRewards = {viewDutyReward("x")};
    // `run` keeps the id "b1" from its helper, which is what links it to the rule above. The
    // section finds the symbol through that id and the catalog key; an id with no benchmark, like
    // "gone", gets "rosette".
    Benchmark run = viewBenchmark("s", Direction::lower);
    run.catalogKey = QStringLiteral("line-run");
    MyCardRewardsSection section(offers, {run});
    testsupport::ui::settle();
    EXPECT_TRUE(section.findChild<QWidget*>("my-card-duty-heading"));
    auto* line = find<BenchmarkRewardLine>(&section, "reward-row-b1");
    EXPECT_EQ(line->detailLabel()->text(), "Beat 12.3 s");
    EXPECT_TRUE(line->accessibleName().endsWith("+10 Squad Tokens"));
    EXPECT_EQ(section.symbol("b1"), "figure.run");
    EXPECT_EQ(section.symbol("gone"), "rosette");
    EXPECT_EQ(MyCardRewardsSection::lastPaidText(offers.payouts.first()), "Last paid 12 Mar: Line run 7.9 s, +20 Team Points");
    // Payout rows don't exist until the button is pressed; up to then the section offers just the
    // count.
    EXPECT_TRUE(findAll(&section, "payout-row-").isEmpty());
    auto* payouts = find<QPushButton>(&section, "my-card-all-payouts");
    EXPECT_EQ(payouts->text(), "All 2 payouts");
    payouts->click();
    testsupport::ui::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findAll(&section, "payout-row-").size(), 2);
    // The visible chip uses the short word "tokens", while the accessible name keeps the full name
    // of the reward.
    EXPECT_EQ(RewardChip(RewardAmount{RewardKind::squadTokens, 10}).text(), "+10 tokens");
    EXPECT_EQ(RewardChip(RewardAmount{RewardKind::squadTokens, 10}).accessibleName(), "+10 Squad Tokens");
}

// Two benchmarks, but the card has a row for just the first. The section still lists both, the
// second without a value label, so a benchmark nobody has logged yet stays reachable.
TEST_F(BenchmarkViewsTest, MyCardBenchmarksOpenTheirDetail) {
    CardView view;
    Benchmark reps = viewBenchmark("reps", Direction::higher);
    Benchmark home = viewBenchmark("reps", Direction::higher);
    home.id = QStringLiteral("b2");
    home.source = Source::homeChallenge;
    view.benchmarks = {reps, home};
    view.card = Card::empty();
    // The benchmark and its card row are matched by the id "b1", wherever the row sits among the
    // sections.
    view.card.sections[0].rows.append(Card::Row{"b1", 10, 7, 20, 0.5, std::nullopt, false});
    MyCardBenchmarksSection section(view);
    ASSERT_EQ(section.rows().size(), 2);
    auto* first = find<MyCardBenchmarkRow>(&section, "my-card-benchmark-b1");
    EXPECT_EQ(first->statusLabel()->text(), "+3 reps since your previous result");
    EXPECT_EQ(first->valueLabel()->text(), "10");
    auto* second = find<MyCardBenchmarkRow>(&section, "my-card-benchmark-b2");
    EXPECT_EQ(second->statusLabel()->text(), "No result yet · Home Challenge");
    EXPECT_FALSE(second->valueLabel());
    QStringList opened;
    // The list is checked right after the click without running the event loop, so the signal has
    // to be emitted while the click is handled. It carries the benchmark's id, "b2".
    QObject::connect(&section, &MyCardBenchmarksSection::benchmarkRequested, [&](const QString& id) { opened << id; });
    second->click();
    EXPECT_EQ(opened, QStringList{"b2"});
}

// Follows one challenge through its review states, then logs a result with a clock the test moves
// by hand. `status` is static, so a text can be checked without building a row each time.
TEST_F(BenchmarkViewsTest, HomeChallengeRowsAndTheLogSheetOnAFakeClock) {
    HomeChallenge challenge;
    challenge.benchmark = viewBenchmark("s", Direction::higher, 60, 180);
    challenge.benchmark.id = QStringLiteral("plank");
    challenge.benchmark.name = QStringLiteral("Plank");
    challenge.benchmark.catalogKey = QStringLiteral("plank");
    HomeChallengeRow fresh(challenge);
    EXPECT_EQ(fresh.objectName(), "home-challenge-plank");
    EXPECT_EQ(fresh.statusLabel()->text(), "Log it any day");
    EXPECT_TRUE(fresh.logCue());
    // A best of 95 s reads "1:35". It is part of the text only while no logged result takes its
    // place.
    challenge.best = 95;
    EXPECT_EQ(HomeChallengeRow::status(challenge).text, "Best 1:35 · log it any day");
    // A pending result shows its own value, 120 s as "2:00", and removes the cue to log, since the
    // player is waiting for an answer.
    challenge.latest = HomeChallengeResult{"r1", "plank", 120, HomeChallengeStatus::pending,
                                           QDateTime(QDate(2026, 3, 12), QTime(12, 0), Qt::UTC), std::nullopt,
                                           std::nullopt};
    HomeChallengeRow pending(challenge);
    EXPECT_EQ(pending.statusLabel()->text(), "Logged 12 Mar · waiting for your coach");
    EXPECT_EQ(pending.valueLabel()->text(), "2:00");
    EXPECT_FALSE(pending.logCue());
    // The reviewer is optional: with no name the text is just "Confirmed".
    challenge.latest->status = HomeChallengeStatus::confirmed;
    EXPECT_EQ(HomeChallengeRow::status(challenge).text, "Confirmed");
    challenge.latest->reviewedBy = HomeChallengeResult::Reviewer{"c", "Coach Kim"};
    EXPECT_EQ(HomeChallengeRow::status(challenge).text, "Confirmed by Coach Kim");
    // A refused value moves into the sentence and the value label disappears, so it can't be taken
    // for a valid result. The cue to log comes back.
    challenge.latest->status = HomeChallengeStatus::rejected;
    EXPECT_EQ(HomeChallengeRow::status(challenge).text, "2:00 wasn’t confirmed · log it again");
    HomeChallengeRow rejected(challenge);
    EXPECT_FALSE(rejected.valueLabel());
    EXPECT_TRUE(rejected.logCue());

    // The stopwatch reads only the clock it is given.
    std::chrono::nanoseconds now{0};
    QList<double> saved;
    bool fail = true;
    // The callbacks capture `now`, `saved` and `fail` by reference. These are declared before the
    // sheet, so they outlive it, and the test can change them while it is open.
    LogHomeChallengeSheet sheet(
        challenge,
        [&](double value) -> QCoro::Task<void> {
            // The `co_return` below makes this lambda a coroutine, so the exception isn't thrown
            // at the call but reaches whoever awaits the task, as a failed request would.
            if (fail)
                throw APIError::server(500, QStringLiteral("Boom"));
            saved.append(value);
            co_return;
        },
        [&] { return now; });
    bool dismissed = false;
    QObject::connect(&sheet, &LogHomeChallengeSheet::dismissRequested, [&] { dismissed = true; });
    sheet.show();
    EXPECT_EQ(find<BCTextLabel>(&sheet, "home-challenge-clock")->text(), "0:00");
    find<BCButton>(&sheet, "home-challenge-start")->click();
    // 75.4 seconds pass on the test's clock. The display changes on `tick`, which the test calls
    // itself instead of waiting for a timer, and shows whole seconds: 1:15.
    now += std::chrono::milliseconds(75400);
    sheet.tick();
    EXPECT_EQ(find<BCTextLabel>(&sheet, "home-challenge-clock")->text(), "1:15");
    find<BCButton>(&sheet, "home-challenge-stop")->click();
    auto* save = find<BCButton>(&sheet, "home-challenge-save");
    EXPECT_EQ(save->title(), "Save 1:15");
    save->click();
    // Saving is asynchronous, so the test waits for the error to appear. A failed save must not
    // dismiss the sheet or lose the measured time.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sheet.saveError().has_value(); }));
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(save->title(), "Save 1:15");
    // The failure is one modal alert; its "OK" clears it and keeps what was entered.
    QMessageBox* alert = sheet.saveAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), "Couldn’t save");
    EXPECT_EQ(alert->informativeText(), *sheet.saveError());
    BCAlert::button(alert, "OK")->click();
    testsupport::ui::settle();
    EXPECT_FALSE(sheet.saveError());
    EXPECT_EQ(save->title(), "Save 1:15");
    // The second attempt saves the value that survived the failure. The first one threw before
    // appending, so the list holds exactly one 75, in whole seconds and not 75.4.
    fail = false;
    save->click();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return dismissed; }));
    EXPECT_EQ(saved, QList<double>{75});
}

// A typed Home Challenge result the rules refuse greys Save with its reason under the field,
// for a slip of the keyboard as much as for a value no one reaches.
TEST_F(BenchmarkViewsTest, TheLogSheetSaysWhySaveIsGreyed) {
    // For a target of 40 the messages name 40 as the example and 400 as the upper limit.
    HomeChallenge challenge;
    challenge.benchmark = viewBenchmark("reps", Direction::higher, 10, 40);
    challenge.benchmark.id = QStringLiteral("passes");
    challenge.benchmark.name = QStringLiteral("Passes into basket");
    LogHomeChallengeSheet sheet(challenge, [](double) -> QCoro::Task<void> { co_return; });
    sheet.show();
    auto* field = find<QLineEdit>(&sheet, "home-challenge-value");
    auto* save = find<BCButton>(&sheet, "home-challenge-save");
    // "1e9" and "1000000000" are the same number but get different reasons: the exponent form
    // isn't accepted as typed input, while the plain digits are read and found too large. "0x10",
    // "NaN" and a negative number are refused like letters.
    const struct {
        const char* typed;
        QString reason; // "" = Save goes on
    } steps[] = {
        {"", "Enter your result."},        {"-5", "Enter a number, like 40."},
        {"1e9", "Enter a number, like 40."}, {"NaN", "Enter a number, like 40."},
        {"abc", "Enter a number, like 40."}, {"1e308", "Enter a number, like 40."},
        {"0x10", "Enter a number, like 40."}, {"1000000000", "Enter a result up to 400."},
        {"12", ""},
    };
    for (const auto& step : steps) {
        field->setText(QString::fromLatin1(step.typed));
        testsupport::ui::settle();
        // The button must be enabled exactly when no reason is expected, so a greyed Save without
        // a text fails here just like a text beside an active button.
        EXPECT_EQ(save->isEnabled(), step.reason.isEmpty()) << step.typed;
        // For the accepted "12" the expected refusal is an empty string inside the optional, not
        // an absent one.
        EXPECT_EQ(testsupport::ui::shownRefusal(&sheet, save), std::optional(step.reason)) << step.typed;
    }
    EXPECT_EQ(save->title(), "Save 12");
}

// The walk of every form over the log sheet's typed result: a refused one says why, a time in
// seconds read as minutes and seconds too ("1:05").
TEST_F(BenchmarkViewsTest, TheLogSheetsNumberSaysWhyItRefuses) {
    for (const char* unit : {"reps", "s"}) {
        SCOPED_TRACE(unit);
        HomeChallenge challenge;
        challenge.benchmark = viewBenchmark(QString::fromLatin1(unit), Direction::higher, 10, 40);
        challenge.benchmark.id = QStringLiteral("passes");
        LogHomeChallengeSheet sheet(challenge, [](double) -> QCoro::Task<void> { co_return; });
        sheet.show();
        // A sheet for seconds can have a control to choose between stopwatch and typing; index 1
        // leads to typing. Emitting its signal switches the sheet without simulating a click, and
        // where no such control exists the field is expected to be there already.
        if (auto* mode = sheet.findChild<BCSegmentedControl*>())
            emit mode->selectionChanged(QVariant(1));
        testsupport::ui::settle();
        // `isVisibleTo` asks whether the field would show within the sheet. A hidden field would
        // make the walk below meaningless, so the round stops here.
        ASSERT_TRUE(find<QLineEdit>(&sheet, "home-challenge-value")->isVisibleTo(&sheet));
        const QStringList faults = testsupport::ui::numberRuleFaults(&sheet);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

namespace {

// The chart of `h` as plain painter steps draw it: the pen strokes the curve, drawEllipse
// fills each dot and drawText centres each label in its column, in the chart's order.
QImage viewPlainChart(const BenchmarkHistory& h, QWidget& chart, double dpr) {
    // The image takes its size from the live chart, so the reference follows whatever height the
    // text size led to.
    QImage image(chart.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    // The scheme is read for this very chart, so the colours below resolve to the same light or
    // dark variants. The chart's scheme has to be set before this function is called.
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(&chart);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont caption = BC::systemFont(10, QFont::DemiBold);
    p.setFont(caption);
    const QFontMetricsF metrics(caption);
    // The strip below the plot for the day texts: one line of text plus 6. Plot and labels are
    // both measured from it, so the two must change together.
    const double axis = metrics.height() + 6;
    const QRectF plot(4, metrics.height() + 4, chart.width() - 8, chart.height() - metrics.height() - 4 - axis);
    const auto [lo, hi] = SummaryText::chartDomain(h);
    // Maps a value to a height with y growing downwards: `lo` lands on the bottom edge and `hi` on
    // the top. In a domain of 38.5 to 51.5 the value 45 falls exactly in the middle.
    const auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    const qsizetype count = h.results.size();
    // Without results the width stands in for the column, which avoids a division by zero.
    const double column = count > 0 ? plot.width() / double(count) : plot.width();
    const auto x = [&](qsizetype i) { return plot.left() + column * (double(i) + 0.5); };
    const QColor success = BC::Colors::success.resolve(scheme);
    QColor rule = success;
    rule.setAlphaF(rule.alphaF() * 0.7);
    QPen dashed(rule, 1.5);
    // Qt measures dash lengths in pen widths, so 4 is divided by the width of 1.5 to get dashes
    // and gaps 4 units long.
    dashed.setDashPattern({4 / 1.5, 4 / 1.5});
    dashed.setMiterLimit(10);
    p.setPen(dashed);
    p.drawLine(QPointF(plot.left(), y(h.target)), QPointF(plot.right(), y(h.target)));
    p.setPen(success);
    // Given a point, `drawText` takes it as the baseline, so the text stands 3 units above the
    // target line.
    p.drawText(QPointF(plot.left(), y(h.target) - 3), QStringLiteral("Target ") + formatValue(h.target, h.benchmark.unit));
    if (count == 0)
        return image;
    QPainterPath curve;
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF point(x(i), y(h.results[i].value));
        if (i == 0) {
            curve.moveTo(point);
            continue;
        }
        const QPointF before(x(i - 1), y(h.results[i - 1].value));
        const double mid = (before.x() + point.x()) / 2;
        curve.cubicTo(QPointF(mid, before.y()), QPointF(mid, point.y()), point);
    }
    // The filled area is the curve continued straight down to the base line under the last point,
    // back along it to the first, and closed. It is a copy, because the open curve is still needed
    // for the stroke.
    QPainterPath area = curve;
    area.lineTo(x(count - 1), y(lo));
    area.lineTo(x(0), y(lo));
    area.closeSubpath();
    const QColor accent = BC::Colors::accent.resolve(scheme);
    // The wash runs from the top of the plot to its base in fixed coordinates, fading from 22
    // percent to nothing. Its strength at a given height therefore doesn't depend on how high the
    // curve goes.
    QLinearGradient wash(0, plot.top(), 0, y(lo));
    QColor top = accent;
    top.setAlphaF(0.22);
    QColor bottom = accent;
    bottom.setAlphaF(0);
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawPath(area);
    p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The wash is still the current brush at this point; left in place it would fill the curve a
    // second time.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    const QList<SummaryText::ChartLabel> labels = SummaryText::chartLabels(h);
    // Each result is finished, dot and both labels, before the next begins. Where they overlap, a
    // later dot covers an earlier label, so separate loops for dots and labels would give other
    // pixels.
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF point(x(i), y(h.results[i].value));
        // Reset in every round, because the labels of the previous result left a pen behind that
        // would outline the dot.
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(point, 4, 4);
        p.setPen(BC::Colors::muted.resolve(scheme));
        // The value sits 6 below the point, just clear of the dot's radius of 4. `drawText` clips
        // to the column's rectangle, so a narrow column cuts the text.
        p.drawText(QRectF(point.x() - column / 2, point.y() + 6, column, metrics.height()), Qt::AlignCenter,
                   labels[i].value);
        p.drawText(QRectF(x(i) - column / 2, chart.height() - axis + 4, column, metrics.height()), Qt::AlignCenter,
                   labels[i].day);
    }
    return image;
}

} // namespace

// The chart draws its labels, dots and curve through kept layouts, one path and kept
// outlines; what shows is what the plain steps draw. Dots overlap their neighbours and,
// where the values leap, the labels of the results around them; labels wider than their
// columns are cut to them, narrower ones are not.
TEST_F(BenchmarkViewsTest, ChartShowsWhatPlainPainterStepsDraw) {
    // At a width of 600 the plot is 592 wide, so 200 results get columns of 2.96 while a dot is 8
    // across. That makes the dots overlap and cuts the labels.
    QList<double> many, leaps;
    for (int i = 0; i < 200; ++i)
        many.append(9.5 - 0.008 * i + 0.1 * std::sin(i));
    // Odd places hold 60 and even ones climb from 30 to 52, so the curve jumps at every step and
    // runs through its neighbours' labels.
    for (int i = 0; i < 24; ++i)
        leaps.append(i % 2 ? 60 : 30 + i);
    const QList<std::pair<const char*, BenchmarkHistory>> histories{
        {"200 results", viewHistory(viewBenchmark("s", Direction::lower, 9.5, 7.8), 7.8, many)},
        {"leaps", viewHistory(viewBenchmark("cm", Direction::higher), 50, leaps)},
        {"two results", viewHistory(viewBenchmark("cm", Direction::higher), 50, {40, 55})},
        {"one result", viewHistory(viewBenchmark("cm", Direction::higher), 50, {44})},
    };
    // Four histories, two schemes, two text sizes, two ratios and two widths: 64 charts, each
    // compared pixel by pixel.
    for (const auto& [name, h] : histories)
        for (const char* scheme : {"light", "dark"})
            for (BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5})
                for (double dpr : {1.0, 2.0})
                    for (int width : {600, 320}) {
                        SCOPED_TRACE(std::string(name) + ", " + scheme + ", text size " + std::to_string(int(size)) +
                                     " at " + std::to_string(dpr) + " px, " + std::to_string(width) + " wide");
                        // Set before the chart is built, so its fonts and its size hint follow the
                        // text size from the start.
                        BCEnvironment::instance().setTypeSize(size);
                        BenchmarkHistoryChart chart(h);
                        // Setting the property on the chart affects just this widget, and the
                        // reference drawing picks the same scheme up from it.
                        chart.setProperty("bc.colorScheme", QString::fromLatin1(scheme));
                        chart.resize(width, chart.sizeHint().height());
                        const QImage expected = viewPlainChart(h, chart, dpr);
                        // The second paint comes from the same widget, so it covers layouts and
                        // outlines kept from the first.
                        for (int paint = 0; paint < 2; ++paint) {
                            QImage image(chart.size() * dpr, QImage::Format_ARGB32_Premultiplied);
                            image.setDevicePixelRatio(dpr);
                            image.fill(Qt::white);
                            // The chart alone, without a window's background under it.
                            chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                            EXPECT_EQ(image, expected) << "paint " << paint;
                        }
                    }
}
