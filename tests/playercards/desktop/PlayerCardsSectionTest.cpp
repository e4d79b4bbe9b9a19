// The desktop Player cards section: its texts and rules as tables, its screens offscreen by
// identifier, and a coach's road through it against the development backend.
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "DesktopCardsFixture.h"
#include "api/APIError.h"
#include "design/BCAlert.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCRefresh.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/CrestImage.h"
#include "playercards/desktop/DesktopBenchmarkRewardsView.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopHomeChallengesBanner.h"
#include "playercards/desktop/DesktopPlayerCardCrestRow.h"
#include "playercards/desktop/DesktopPlayerCardResults.h"
#include "playercards/desktop/DesktopPlayerCardSetup.h"
#include "records/Positions.h"
#include "support/ui/FormChecks.h"
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "playercards/desktop/DesktopTestDayCorrectionSheet.h"
#include "playercards/desktop/DesktopTestDaySheet.h"
#include "support/PictureHeaders.h"
#include "playercards/services/HomeChallengeStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "playercards/services/TestDayStore.h"
#include "support/Await.h"
#include "support/ui/FileDialogDriver.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

TeamMember rosterMember(const QString& userId, std::optional<QString> name, std::optional<QString> email,
                        const QString& status = QStringLiteral("ACTIVE"), bool guest = false,
                        const QString& role = QStringLiteral("PLAYER")) {
    TeamMember m;
    m.id = QStringLiteral("membership-") + userId;
    m.userId = userId;
    m.role = role;
    m.status = status;
    m.user.name = std::move(name);
    m.user.email = std::move(email);
    m.user.isGuest = guest;
    return m;
}

TestDayResults resultsGrid() {
    TestDayResults grid;
    grid.testDay.id = QStringLiteral("td2");
    Benchmark sprint;
    sprint.id = QStringLiteral("sprint");
    sprint.name = QStringLiteral("Sprint");
    sprint.unit = QStringLiteral("s");
    grid.benchmarks << sprint;
    const auto row = [](const QString& id, bool present) {
        TestDayResults::Row r;
        r.member = Member{id, QStringLiteral("Player ") + id, std::nullopt, std::nullopt};
        r.present = present;
        return r;
    };
    grid.rows << row("a", false) << row("b", true) << row("c", true);
    TestDayResults::Entry entry;
    entry.memberId = QStringLiteral("b");
    entry.benchmarkId = QStringLiteral("sprint");
    entry.value = 65.4;
    grid.entries << entry;
    return grid;
}

const QString kPNG = QStringLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAANklEQVR4nGO4udKEJMSAzBGx6cGKsGvApRpNDwMxqpH1MBCpGq5nVAPNNJ"
    "AcceQkDXISH5EIAGr2I5i5K/DUAAAAAElFTkSuQmCC");

class PlayerCardsSectionTest : public desktopcardstest::DesktopCardsTest {
protected:
    // The workspace shown for the coach's team, with its first loads done.
    std::unique_ptr<DesktopPlayerCardsView> openWorkspace() {
        auto view = std::make_unique<DesktopPlayerCardsView>(*store);
        view->resize(1400, 900);
        view->show();
        EXPECT_TRUE(waitFor(
            [&] {
                settle();
                return view->setupPage() && view->cards()->settings() && view->testDays()->loaded() &&
                       view->results()->loaded() && store->rosterLoaded();
            },
            std::chrono::seconds(20)));
        return view;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QTemporaryDir files;
};

} // namespace

// ---- Rules and texts ----------------------------------------------------------------------

TEST(TestDaySheetRules, MembersAreActiveNonGuestsByNameWithUserIDs) {
    const QList<TeamMember> roster{
        rosterMember("u1", QStringLiteral("zoe"), std::nullopt),
        rosterMember("u2", QStringLiteral("  "), QStringLiteral("amy@x.test")),
        rosterMember("u3", std::nullopt, std::nullopt),
        rosterMember("u4", QStringLiteral("Ben"), std::nullopt, QStringLiteral("INVITED")),
        rosterMember("u5", QStringLiteral("Guest"), std::nullopt, QStringLiteral("ACTIVE"), true),
        rosterMember("u6", QStringLiteral("Coach Cat"), std::nullopt, QStringLiteral("ACTIVE"), false,
                     QStringLiteral("COACH")),
        rosterMember("u7", QStringLiteral("Zoe"), std::nullopt),
    };
    QStringList shown;
    for (const Member& m : testdaysheet::members(roster))
        shown << m.id + QLatin1Char('=') + m.name;
    // Case-insensitive, stable: "zoe" keeps its place before "Zoe".
    EXPECT_EQ(shown, (QStringList{"u2=amy@x.test", "u6=Coach Cat", "u3=Team member", "u1=zoe", "u7=Zoe"}));
    EXPECT_EQ(testdaysheet::attendeeIDs(testdaysheet::members(roster), {"u7", "u2", "gone"}),
              (QList<QString>{"u2", "u7"}));
}

TEST(TestDaySheetRules, NumbersEntriesAndTones) {
    // The same text in every locale, one the typed-number rule reads back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<double, QString> numbers[] = {
        {12, "12"}, {12.25, "12.25"}, {1500, "1500"}, {12.5, "12.5"}, {0.1234, "0.1234"}, {1234.5678, "1234.5678"}, {1500.5, "1500.5"},
    };
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(testdaysheet::displayNumber(value), text) << value;
    QLocale::setDefault(before);

    TestDay::Progress progress;
    progress.benchmark.name = QStringLiteral("Sprint");
    progress.recorded = 12;
    EXPECT_EQ(testdaysheet::pickerEntry(progress, 12), "Sprint (12/12) ✓");
    progress.recorded = 11;
    EXPECT_EQ(testdaysheet::pickerEntry(progress, 12), "Sprint (11/12)");
    EXPECT_EQ(testdaysheet::personalBestText(0), std::nullopt);
    EXPECT_EQ(testdaysheet::personalBestText(1), "1 Personal Best");
    EXPECT_EQ(testdaysheet::personalBestText(2), "2 Personal Bests");

    Benchmark lower;
    lower.direction = Direction::lower;
    Benchmark higher;
    EXPECT_EQ(testdaysheet::changeTone(lower, 7.9, 8.2), testdaysheet::Tone::better);
    EXPECT_EQ(testdaysheet::changeTone(higher, 7.9, 8.2), testdaysheet::Tone::worse);
    EXPECT_EQ(testdaysheet::changeTone(higher, 8.2, 8.2), testdaysheet::Tone::same);

    TestDay day;
    EXPECT_FALSE(testdaysheet::selectedProgress(day, QStringLiteral("x")));
    TestDay::Progress second;
    second.benchmark.id = QStringLiteral("b2");
    day.benchmarks << progress << second;
    EXPECT_EQ(testdaysheet::selectedProgress(day, QStringLiteral("b2"))->benchmark.id, "b2");
    EXPECT_EQ(testdaysheet::selectedProgress(day, QStringLiteral("gone"))->benchmark.name, "Sprint");
}

TEST(TestDayResultsRules, ShownPlayerSummaryAndCells) {
    TestDayResults grid = resultsGrid();
    EXPECT_EQ(testdayresults::shownPlayerID(std::nullopt, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(testdayresults::shownPlayerID(grid, std::nullopt), "b");
    EXPECT_EQ(testdayresults::shownPlayerID(grid, QStringLiteral("a")), "a");
    EXPECT_EQ(testdayresults::shownPlayerID(grid, QStringLiteral("gone")), "b");
    for (auto& row : grid.rows)
        row.present = false;
    EXPECT_EQ(testdayresults::shownPlayerID(grid, std::nullopt), "a");
    EXPECT_EQ(testdayresults::summary(grid), "1 of 3 tested · 3 were away");
    grid = resultsGrid();
    // Tested: those with a result; Player c was there without one.
    EXPECT_EQ(testdayresults::summary(grid), "1 of 3 tested · Player a was away");
    EXPECT_TRUE(testdayresults::hasResults(grid, "b"));
    EXPECT_FALSE(testdayresults::hasResults(grid, "c"));

    const Benchmark& sprint = grid.benchmarks.first();
    EXPECT_EQ(testdayresults::cell(grid, grid.rows.at(0), sprint).accessibility, "Sprint, away");
    EXPECT_EQ(testdayresults::cell(grid, grid.rows.at(2), sprint).accessibility, "Sprint, not tested");
    TestDayResults::Entry& entry = grid.entries.first();
    entry.previous = 66.4;
    entry.isPersonalBest = true;
    entry.corrections << TestDayResults::Correction{70, 65.4, QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC),
                                                    TestDayResults::Correction::Coach{"c", "Sam"}}
                      << TestDayResults::Correction{71, 70, QDateTime(QDate(2026, 3, 13), QTime(9, 0), Qt::UTC),
                                                    std::nullopt};
    const auto withTrend = [&](std::optional<Trend> trend) {
        grid.entries.first().trend = trend;
        return testdayresults::cell(grid, grid.rows.at(1), sprint, QLocale(QLocale::English, QLocale::UnitedKingdom));
    };
    const auto better = withTrend(Trend::better);
    EXPECT_EQ(better.accessibility, "Sprint 1:05, better, " + *better.change + ", Personal best, corrected");
    EXPECT_EQ(better.tooltip, "Corrected from 1:10 by Sam, 12 Mar\nCorrected from 1:11, 13 Mar");
    EXPECT_EQ(withTrend(std::nullopt).accessibility, "Sprint 1:05, unchanged, Personal best, corrected");
    grid.entries.first().previous.reset();
    EXPECT_FALSE(withTrend(Trend::worse).change);
    EXPECT_EQ(withTrend(Trend::worse).accessibility, "Sprint 1:05, Personal best, corrected");
}

TEST(CorrectionSheetRules, StartTextsAndChanges) {
    const std::tuple<double, QString, QString> starts[] = {
        {65.4, "s", "1:05.4"}, {3600, "s", "60:00"}, {3725, "s", "62:05"}, {59.5, "s", "59.5"},
        {125.25, "s", "2:05.25"}, {12.5, "cm", "12.5"}, {8, "reps", "8"},   {1234.567, "", "1234.567"},
    };
    for (const auto& [value, unit, text] : starts)
        EXPECT_EQ(testdaycorrection::startText(value, unit), text) << value;
    const TestDayResults grid = resultsGrid();
    EXPECT_EQ(testdaycorrection::changes(grid, "b", {}), (QList<std::pair<QString, double>>{}));
    EXPECT_EQ(testdaycorrection::changes(grid, "b", {{"sprint", "1:05"}}),
              (QList<std::pair<QString, double>>{{"sprint", 65}}));
    EXPECT_EQ(testdaycorrection::changes(grid, "b", {{"sprint", "65.4"}}), (QList<std::pair<QString, double>>{}));
    EXPECT_EQ(testdaycorrection::changes(grid, "b", {{"sprint", "65,4"}}), (QList<std::pair<QString, double>>{}));
    EXPECT_FALSE(testdaycorrection::changes(grid, "b", {{"sprint", "65,4,0"}}));
    EXPECT_FALSE(testdaycorrection::changes(grid, "b", {{"sprint", "soon"}}));
    EXPECT_FALSE(testdaycorrection::changes(grid, "b", {{"sprint", ""}}));
}

TEST(CardSetupRules, HeightsHintsPreviewPlayersAndSettings) {
    const std::pair<qsizetype, int> heights[] = {{0, 140}, {4, 140}, {5, 164}, {16, 440}, {40, 440}};
    for (const auto& [count, height] : heights)
        EXPECT_EQ(cardsetup::tableHeight(count), height) << count;
    // Rows twice as tall at a large text size: the bounds grow with them.
    const std::tuple<int, int, int, int> grown[] = {
        {2 * 52, 52, 36, 280}, {8 * 52, 52, 36, 468}, {40 * 52, 52, 36, 880}, {8 * 26, 26, 18, 242}};
    for (const auto& [rows, row, header, height] : grown)
        EXPECT_EQ(cardsetup::tableHeight(rows, row, header), height) << rows << " " << row;
    Benchmark own;
    Benchmark club;
    club.clubBenchmark = Benchmark::Inherited{};
    EXPECT_EQ(cardsetup::footerHint({}), "Add Benchmarks from the catalog or create your own.");
    EXPECT_TRUE(cardsetup::footerHint({own, club}).startsWith("Club Benchmarks come from your club group"));
    EXPECT_EQ(cardsetup::footerHint({own}), "Double-click a Benchmark to edit it. Move or archive it from its menu.");

    const QList<TeamMember> roster{rosterMember("u1", QStringLiteral("Zed"), std::nullopt),
                                   rosterMember("u2", QStringLiteral("Amy"), std::nullopt, QStringLiteral("INVITED")),
                                   rosterMember("u3", QStringLiteral("Cy"), std::nullopt, QStringLiteral("ACTIVE"), false,
                                                QStringLiteral("COACH")),
                                   rosterMember("u4", QStringLiteral("Bo"), std::nullopt)};
    const auto players = cardsetup::previewPlayers(roster);
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(players.first().userId, "u4");
    // The preview goes by the person's user id (what a card's member carries).
    EXPECT_EQ(cardsetup::previewMember(players, QStringLiteral("u1"))->userId, "u1");
    EXPECT_EQ(cardsetup::previewMember(players, QStringLiteral("membership-u1"))->userId, "u4");
    EXPECT_FALSE(cardsetup::previewMember({}, std::nullopt));

    const Settings held{QStringLiteral("forest"), false, QStringLiteral("/api/mobile/teams/t/player-cards/crest/1")};
    const Settings changed = cardsetup::settingsWith(held, [](Settings& s) { s.showScores = true; });
    EXPECT_EQ(changed, (Settings{"forest", true, held.crestImage}));
    EXPECT_EQ(cardsetup::settingsWith(std::nullopt, [](Settings& s) { s.colourway = "bordeaux"; }),
              (Settings{"bordeaux", true, std::nullopt}));
    EXPECT_EQ(cardsetup::overrideCountText(1), "1 more Target");
    EXPECT_EQ(cardsetup::overrideCountText(3), "3 more Targets");
}

TEST(BenchmarkSheetRules, NumbersFootersAndStartDefinitions) {
    EXPECT_EQ(benchmarksheets::typedValue("12.5", "cm"), 12.5);
    EXPECT_EQ(benchmarksheets::typedValue("1:30", "s"), 90);
    for (const QString text : {"nan", "inf", "-inf", "", "abc", "12,5,0"})
        EXPECT_FALSE(benchmarksheets::typedValue(text, "cm")) << text.toStdString();
    EXPECT_EQ(benchmarksheets::fieldText(12.5), "12.5");

    Benchmark b;
    b.unit = QStringLiteral("s");
    EXPECT_EQ(benchmarksheets::overrideFooter(b, QStringLiteral("Youth")), QString());
    b.clubBenchmark = Benchmark::Inherited{"c", "g", 90, 75, std::nullopt, std::nullopt};
    EXPECT_EQ(benchmarksheets::overrideFooter(b, QStringLiteral("Youth")),
              "Youth: Target 1:15, from 1:30. Enter the club’s value to follow the club again.");
    EXPECT_TRUE(benchmarksheets::overrideFooter(b, std::nullopt).startsWith("The club: Target "));

    EXPECT_EQ(benchmarksheets::startDefinition(std::nullopt),
              (Definition{"", "", Section::athletics, Direction::higher, Source::testDay, 0, 10, true}));
}

TEST(CrestRules, InitialsAndContent) {
    EXPECT_EQ(crestrow::initialsText("river city volley"), "Initials “RC”");
    EXPECT_EQ(crestrow::initialsText(""), "Initials “”");
    EXPECT_EQ(crestrow::initials("  ada"), "A");

    const struct {
        QByteArray bytes;
        std::optional<QString> type;
    } cases[] = {
        {QByteArray::fromBase64(kPNG.toLatin1()), QStringLiteral("image/png")},
        {QByteArray("\xff\xd8\xff\xe0rest", 8), QStringLiteral("image/jpeg")},
        {QByteArray("GIF89a"), std::nullopt},
        {QByteArray("\x89PNG", 4), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crestContentType(c.bytes), c.type) << c.bytes.toHex().toStdString();
    QByteArray big(maxCrestBytes + 1, 'x');
    big.replace(0, 3, QByteArray("\xff\xd8\xff", 3));
    EXPECT_EQ(std::get<CrestRefusal>(checkCrest(big)), CrestRefusal::tooLarge);
    EXPECT_EQ(std::get<CrestRefusal>(readCrestFile("/nonexistent/crest.png")), CrestRefusal::unreadable);
}

// ---- Screens ------------------------------------------------------------------------------

TEST_F(PlayerCardsSectionTest, WorkspacePagesTitlesAndTheTestDayButton) {
    signInAsCoach();
    auto view = openWorkspace();
    EXPECT_EQ(view->subtitle(), "Benchmarks and card");
    EXPECT_TRUE(find<QWidget>(view.get(), "player-cards-page")->isVisibleTo(view.get()));
    auto* button = find<BCButton>(view.get(), "mac-start-test-day");
    EXPECT_EQ(button->text(), "Start Test Day");
    EXPECT_EQ(button->toolTip(), "Record Benchmark Results for the Team Members present");
    view->setPage(DesktopPlayerCardsView::Page::results);
    ASSERT_TRUE(waitFor([&] { settle(); return view->model().content == DesktopPlayerCardsView::Content::results; }));
    ASSERT_TRUE(view->results()->results());
    EXPECT_EQ(view->subtitle(), "Test Day " + dayLabel(view->results()->results()->testDay.startedAt));
    EXPECT_TRUE(find<QTableWidget>(view.get(), "player-card-results")->isVisibleTo(view.get()));
}

TEST_F(PlayerCardsSectionTest, PlayersSeeTheSetupOnly) {
    signIn(QStringLiteral("ana@brindlecot.test"));
    if (store->isCoach())
        GTEST_SKIP() << "the demo player coaches";
    DesktopPlayerCardsView view(*store);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return view.cards() && view.cards()->settings(); }, std::chrono::seconds(20)));
    view.setPage(DesktopPlayerCardsView::Page::results);
    settle();
    EXPECT_EQ(view.model().content, DesktopPlayerCardsView::Content::setup);
    EXPECT_EQ(view.subtitle(), "Benchmarks and card");
    EXPECT_FALSE(find<BCButton>(&view, "mac-start-test-day")->isVisibleTo(&view));
    EXPECT_FALSE(find<QWidget>(&view, "player-cards-page")->isVisibleTo(&view)) << "no page picker";
    EXPECT_TRUE(view.cards()->catalog().isEmpty());
    EXPECT_FALSE(view.testDays()->loaded());
}

// The Test Day sheet closed every way a person closes it: Escape, its Cancel, and the window's
// close button. Who is here left as it opened, or every result saved, it closes at once; with the
// ticks changed before the start, or a result typed and not yet saved, each way asks, and "Keep
// editing" keeps the sheet with what it held.
TEST_F(PlayerCardsSectionTest, TheTestDaySheetAsksBeforeDroppingTicksOrATypedResult) {
    signInAsCoach();
    auto view = openWorkspace();
    const auto question = []() -> QMessageBox* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    };
    const auto opened = [&]() -> QPointer<DesktopTestDaySheet> {
        view->openTestDay();
        QPointer<DesktopTestDaySheet> sheet = view->testDaySheet();
        EXPECT_TRUE(sheet && waitFor([&] { settle(); return sheet && sheet->isVisible() && !sheet->attendees().isEmpty(); },
                                     std::chrono::seconds(10)));
        return sheet;
    };
    struct Way {
        const char* name;
        std::function<void(DesktopTestDaySheet*)> close;
    };
    const Way ways[] = {
        {"Escape",
         [](DesktopTestDaySheet* sheet) {
             QWidget* focused = QApplication::focusWidget();
             QTest::keyClick(focused && sheet->isAncestorOf(focused) ? focused : sheet, Qt::Key_Escape);
         }},
        {"its Cancel",
         [](DesktopTestDaySheet* sheet) {
             for (auto* button : sheet->findChildren<BCButton*>())
                 if (button->isVisible() && button->text() == u"Cancel") {
                     QTest::mouseClick(button, Qt::LeftButton);
                     return;
                 }
             ADD_FAILURE() << "no Cancel";
         }},
        {"the window's close", [](DesktopTestDaySheet* sheet) { sheet->close(); }},
    };
    // Asks, and keeping it keeps `held`.
    const auto asksAndKeeps = [&](DesktopTestDaySheet* sheet, const Way& way, const std::function<QString()>& held) {
        const QString before = held();
        QPointer<DesktopTestDaySheet> guard(sheet);
        way.close(sheet);
        settle();
        ASSERT_TRUE(guard && guard->isVisible()) << way.name << " closed it without a question";
        QMessageBox* asked = question();
        ASSERT_TRUE(asked) << way.name << " asked nothing";
        asked->escapeButton()->click();
        settle();
        ASSERT_TRUE(guard && guard->isVisible()) << way.name << ": keeping it closed the sheet";
        EXPECT_EQ(held(), before) << way.name;
    };

    // Who is here, before the start.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QPointer<DesktopTestDaySheet> sheet = opened();
        ASSERT_TRUE(sheet);
        way.close(sheet);
        ASSERT_TRUE(waitFor([&] { settle(); return !sheet || !sheet->isVisible(); })) << "untouched, it stays";
        EXPECT_FALSE(question());
        sheet = opened();
        ASSERT_TRUE(sheet);
        sheet->selectionButton()->click();
        settle();
        asksAndKeeps(sheet, way, [&] { return QString::number(sheet->attendees().size()); });
        // Dropped past the question.
        sheet->done(QDialog::Rejected);
        ASSERT_TRUE(waitFor([&] { settle(); return !sheet; }));
    }

    // A result typed into a running Test Day.
    QPointer<DesktopTestDaySheet> sheet = opened();
    ASSERT_TRUE(sheet);
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording() && !sheet->isWorking(); }, std::chrono::seconds(10)));
    const Member first = view->testDays()->testDay()->attendees.first();
    DesktopTestDayValueField* field = nullptr;
    ASSERT_TRUE(waitFor([&] { settle(); return (field = sheet->valueField(first.id)) != nullptr; }, std::chrono::seconds(10)));
    // With the focus still in the field (Close takes the focus, which commits the result and
    // saves it); the question takes the focus too: each way types its own result.
    int typed = 12;
    for (const Way& way : {ways[0], ways[2]}) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->savesInFlight() == 0; }, std::chrono::seconds(10)));
        field = sheet->valueField(first.id);
        field->field()->setFocus();
        QTest::keyClick(field->field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->field(), QString::number(++typed));
        asksAndKeeps(sheet, way, [&] { return sheet->valueField(first.id)->text(); });
    }
    // Saved, nothing is left to lose: it closes at once and the Test Day keeps running.
    field = sheet->valueField(first.id);
    field->field()->setFocus();
    QTest::keyClick(field->field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->savesInFlight() == 0; }, std::chrono::seconds(10)));
    QTest::keyClick(field->field(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet || !sheet->isVisible(); }));
    EXPECT_FALSE(question());
    EXPECT_TRUE(view->testDays()->testDay() && view->testDays()->testDay()->isRunning());
}

TEST_F(PlayerCardsSectionTest, ReturnInAValueFieldSavesOnlyAndFinishWaitsForSaves) {
    signInAsCoach();
    auto view = openWorkspace();
    view->openTestDay();
    QPointer<DesktopTestDaySheet> sheet = view->testDaySheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet->attendees().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(sheet->selectionButton()->text(), "Select None");
    // With nobody ticked, Start says why it waits; ticked again, it goes on.
    sheet->selectionButton()->click();
    settle();
    EXPECT_FALSE(sheet->startButton()->isEnabled());
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, sheet->startButton()), "Tick who is here to start.");
    sheet->selectionButton()->click();
    settle();
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, sheet->startButton()), QString());
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording() && !sheet->isWorking(); }, std::chrono::seconds(10)));
    // The attendee change says why its Save waits with nobody ticked, as Start does, and closes
    // unsaved on Escape.
    {
        QTest::mouseClick(sheet->whosHereButton(), Qt::LeftButton);
        QPointer<QFrame> popover = sheet->attendeePopover();
        ASSERT_TRUE(popover && QTest::qWaitForWindowExposed(popover));
        auto* save = popover->findChild<BCButton*>();
        const QList<QCheckBox*> boxes = popover->findChildren<QCheckBox*>();
        ASSERT_TRUE(save && !boxes.isEmpty());
        // Unticked by keyboard, as the popover's focus goes from box to box.
        const auto toggle = [](QCheckBox* box) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
        };
        for (QCheckBox* box : boxes)
            if (box->isChecked())
                toggle(box);
        settle();
        EXPECT_FALSE(save->isEnabled());
        EXPECT_EQ(testsupport::ui::shownRefusal(popover, save), "Tick who is here to save.");
        toggle(boxes.first());
        settle();
        EXPECT_EQ(testsupport::ui::shownRefusal(popover, save), QString());
        QTest::keyClick(popover, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { settle(); return !popover; }));
    }
    const Member first = view->testDays()->testDay()->attendees.first();
    // The value fields come with the sheet's next render.
    DesktopTestDayValueField* field = nullptr;
    ASSERT_TRUE(waitFor([&] { settle(); return (field = sheet->valueField(first.id)) != nullptr; }, std::chrono::seconds(10)));

    // Return saves the value and goes no further: no confirmation to finish.
    field->field()->setFocus();
    QTest::keyClicks(field->field(), "12");
    QTest::keyClick(field->field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sheet->savesInFlight() == 0; }, std::chrono::seconds(10)));
    settle();
    EXPECT_FALSE(sheet->finishConfirmation());
    EXPECT_FALSE(sheet->alert());

    // A save held on its way: the finish waits for it, and goes out after it.
    counting->holdMethod = QStringLiteral("PUT");
    counting->holdPathEnd = QStringLiteral("/results");
    counting->gateOpen = false;
    const qsizetype from = mark();
    DesktopTestDayValueField* second = sheet->valueField(view->testDays()->testDay()->attendees.at(1).id);
    second->field()->setFocus();
    QTest::keyClicks(second->field(), "13");
    QTest::keyClick(second->field(), Qt::Key_Return);
    EXPECT_EQ(sheet->savesInFlight(), 1);
    sheet->finishButton()->click();
    ASSERT_TRUE(sheet->finishConfirmation());
    BCAlert::button(sheet->finishConfirmation(), QStringLiteral("Finish Test Day"))->click();
    ASSERT_TRUE(waitFor([&] { return counting->held == 1; }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(counting->count(from, "POST", "/finish"), 0);
    counting->gateOpen = true;
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet; }, std::chrono::seconds(10)));
    const qsizetype save = counting->sent.indexOf(QRegularExpression("^PUT .*/results$"), from);
    const qsizetype finish = counting->sent.indexOf(QRegularExpression("^POST .*/finish$"), from);
    ASSERT_GE(save, 0);
    EXPECT_GT(finish, save);
    ASSERT_TRUE(waitFor([&] { settle(); return find<BCButton>(view.get(), "mac-start-test-day")->text() == "Start Test Day"; },
                        std::chrono::seconds(10)));
}

// A time of zero or below, or a slip far beyond the benchmark, is no result: it is refused
// with its reason and never sent, where it would stand as a personal best.
TEST_F(PlayerCardsSectionTest, ImpossibleResultsAreRefusedAndNotSent) {
    signInAsCoach();
    auto view = openWorkspace();
    view->openTestDay();
    QPointer<DesktopTestDaySheet> sheet = view->testDaySheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet->attendees().isEmpty(); }, std::chrono::seconds(10)));
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording() && !sheet->isWorking(); }, std::chrono::seconds(10)));
    std::optional<Benchmark> timed;
    const TestDay running = *view->testDays()->testDay();
    for (const auto& progress : running.benchmarks)
        if (progress.benchmark.unit == "s" && progress.benchmark.direction == Direction::lower)
            timed = progress.benchmark;
    ASSERT_TRUE(timed);
    // The picker lists the Test Day's Benchmarks from the sheet's next render on.
    QComboBox* picker = sheet->benchmarkPicker();
    ASSERT_TRUE(waitFor([&] { settle(); return picker->findData(timed->id) >= 0; }, std::chrono::seconds(10)));
    const int index = picker->findData(timed->id);
    picker->setFocus();
    for (int step = 0; step < picker->count() && picker->currentIndex() != index; ++step)
        QTest::keyClick(picker, picker->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(picker->currentIndex(), index);
    const Member first = view->testDays()->testDay()->attendees.first();
    DesktopTestDayValueField* field = nullptr;
    ASSERT_TRUE(waitFor([&] { settle(); return (field = sheet->valueField(first.id)) != nullptr; }, std::chrono::seconds(10)));
    // The walk of every form: a typed result that reads as no number says why under the table as
    // it is typed, and a time reads as minutes and seconds too ("1:05"). Finish greys with it:
    // finishing would lose the typed text.
    {
        const QStringList faults = testsupport::ui::numberRuleFaults(field).filter(u"refused with no reason");
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        settle();
    }
    const QString limit = PlayerCards::formatValue(10 * std::max(timed->floor, timed->teamTarget), "s");
    const struct {
        const char* typed;
        QString refusal;
    } cases[] = {
        {"-5", "Enter a number, like " + testdaysheet::displayNumber(timed->teamTarget) + "."},
        {"-0", "Enter a number, like " + testdaysheet::displayNumber(timed->teamTarget) + "."},
        {"0", "A time must be more than 0 s."},
        {"1000000000", "Enter a result up to " + limit + "."},
    };
    const qsizetype from = mark();
    for (const auto& c : cases) {
        field->field()->setFocus();
        field->field()->selectAll();
        QTest::keyClicks(field->field(), c.typed);
        QTest::keyClick(field->field(), Qt::Key_Return);
        settle();
        // A typing mistake says why under the table, naming the row; no dialog takes the keys.
        EXPECT_FALSE(sheet->alert()) << c.typed;
        EXPECT_TRUE(sheet->valueReason()->isVisible()) << c.typed;
        EXPECT_EQ(sheet->valueReason()->shownText(), first.name + ": " + c.refusal) << c.typed;
        EXPECT_EQ(field->field()->text(), c.typed);
        EXPECT_TRUE(desktopcards::isMarkedRefused(field->field())) << c.typed;
        EXPECT_EQ(field->field()->accessibleDescription(), c.refusal);
        EXPECT_FALSE(sheet->finishButton()->isEnabled()) << c.typed;
        EXPECT_EQ(BCRefusal::reason(sheet->finishButton()), first.name + ": " + c.refusal) << c.typed;
    }
    // Return pressed again and again opens nothing, and the keys typed next stay in the field.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(field->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(sheet->alert());
    EXPECT_TRUE(field->field()->hasFocus());
    QTest::keyClick(field->field(), Qt::Key_Backspace);
    QTest::keyClicks(field->field(), "12");
    EXPECT_EQ(field->field()->text(), "10000000012");
    EXPECT_EQ(counting->count(from, "PUT", "/results"), 0);
    field->field()->selectAll();
    QTest::keyClicks(field->field(), "9");
    QTest::keyClick(field->field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sheet->savesInFlight() == 0 && counting->count(from, "PUT", "/results") == 1; },
                        std::chrono::seconds(10)));
    settle();
    EXPECT_FALSE(sheet->alert());
    EXPECT_FALSE(desktopcards::isMarkedRefused(field->field()));
    EXPECT_FALSE(sheet->valueReason()->isVisible());
    EXPECT_TRUE(sheet->finishButton()->isEnabled());

    // Another device may still send one: the backend refuses it with the same rule and text.
    for (const double value : {-5.0, -0.0, 0.0, 1e9}) {
        std::exception_ptr failure;
        try {
            testsupport::await(view->testDays()->saveResult(ResultEntry{first.id, timed->id, value}));
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << value;
        EXPECT_EQ(APIError::userMessage(failure), timed->resultRefusal(value).value_or(QString())) << value;
    }
}

// A row of the results opens its correction on Return as on a double-click.
TEST_F(PlayerCardsSectionTest, ReturnOnAResultsRowOpensItsCorrectionAsADoubleClickDoes) {
    signInAsCoach();
    auto view = openWorkspace();
    view->setPage(DesktopPlayerCardsView::Page::results);
    ASSERT_TRUE(waitFor([&] { settle(); return view->model().content == DesktopPlayerCardsView::Content::results; }));
    DesktopPlayerCardResults* results = view->resultsPage();
    auto* table = find<QTableWidget>(results, "player-card-results");
    ASSERT_GT(table->rowCount(), 0);
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return" : "double-click");
        if (QPointer<DesktopTestDayCorrectionSheet> open = results->correctionSheet())
            open->close();
        ASSERT_TRUE(waitFor([&] { settle(); return !results->correctionSheet(); }));
        const QRect first = table->visualRect(table->model()->index(0, 0));
        if (byReturn) {
            table->setFocus();
            table->setCurrentCell(0, 0);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // A double-click is a click and the second press.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, first.center());
        }
        EXPECT_TRUE(waitFor([&] { settle(); return results->correctionSheet() && results->correctionSheet()->isVisible(); }));
    }
}

// Correct Results…, the Benchmark editors and the backend meet the same rule as the Test Day:
// a refused value stays in its field, marked, with its reason shown whole, and nothing is sent;
// what another client sends anyway the backend refuses with the same text.
TEST_F(PlayerCardsSectionTest, ImpossibleValuesAreRefusedOnEveryPath) {
    signInAsCoach();
    auto view = openWorkspace();
    view->setPage(DesktopPlayerCardsView::Page::results);
    ASSERT_TRUE(waitFor([&] { settle(); return view->model().content == DesktopPlayerCardsView::Content::results; }));
    const TestDayResults grid = *view->results()->results();
    std::optional<Benchmark> lineRun;
    QString player;
    for (const Benchmark& b : grid.benchmarks)
        if (b.catalogKey == QStringLiteral("line-run"))
            lineRun = b;
    ASSERT_TRUE(lineRun);
    for (const auto& row : grid.rows)
        if (player.isEmpty() && grid.entry(row.member.id, lineRun->id))
            player = row.member.id;
    ASSERT_FALSE(player.isEmpty());
    const double held = grid.entry(player, lineRun->id)->value;

    DesktopPlayerCardResults* results = view->resultsPage();
    results->correct(player);
    QPointer<DesktopTestDayCorrectionSheet> sheet = results->correctionSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isVisible() && sheet->field(lineRun->id); }));
    QLineEdit* field = sheet->field(lineRun->id);
    const qsizetype from = mark();
    const struct {
        const char* typed;
        QString refusal;
    } refused[] = {
        {"-5", "Enter a number, like " + testdaycorrection::startText(held, "s") + "."},
        {"0", "A time must be more than 0 s."},
        {"1000000000", "Enter a result up to " + formatValue(10 * lineRun->floor, "s") + "."},
        {"fast", "Enter a number, like " + testdaycorrection::startText(held, "s") + "."},
    };
    field->setFocus(); // typed into as a person does, who clicks it first
    for (const auto& r : refused) {
        field->selectAll();
        QTest::keyClicks(field, r.typed);
        settle();
        EXPECT_EQ(field->text(), r.typed);
        EXPECT_TRUE(desktopcards::isMarkedRefused(field)) << r.typed;
        EXPECT_EQ(sheet->refusalText(lineRun->id), r.refusal);
        auto* reason = find<QLabel>(sheet, "test-day-correction-refusal-" + lineRun->id);
        EXPECT_TRUE(testsupport::ui::labelTextFits(reason)) << r.typed;
        EXPECT_FALSE(sheet->saveButton()->isEnabled()) << r.typed;
        sheet->save();
    }
    settle();
    EXPECT_EQ(counting->count(from, "POST", "/corrections"), 0);
    field->selectAll();
    QTest::keyClicks(field, "9.1");
    settle();
    EXPECT_FALSE(desktopcards::isMarkedRefused(field));
    EXPECT_TRUE(sheet->refusalText(lineRun->id).isEmpty());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->close();

    // A Benchmark's own Floor and Target meet the rule in the editor.
    int saves = 0;
    DesktopBenchmarkEditor editor(QStringLiteral("New Benchmark"), benchmarksheets::startDefinition(std::nullopt),
                                  [&saves](Definition) -> QCoro::Task<void> {
                                      ++saves;
                                      co_return;
                                  });
    editor.show();
    QTest::keyClicks(editor.nameField(), "Block jump");
    const struct {
        const char* floor;
        const char* target;
        QString refusal;
    } bounds[] = {
        {"-5", "10", "Enter Floor and Target as numbers, such as 12.5."},
        {"0", "1000000000", "Floor and Target go up to 100000."},
        {"12", "10", "Higher is better here: the Target must be above the Floor."},
        {"x", "10", "Enter Floor and Target as numbers, such as 12.5."},
    };
    for (const auto& b : bounds) {
        editor.floorField()->selectAll();
        QTest::keyClicks(editor.floorField(), b.floor);
        editor.targetField()->selectAll();
        QTest::keyClicks(editor.targetField(), b.target);
        settle();
        EXPECT_EQ(editor.refusalText(), b.refusal) << b.floor << " " << b.target;
        EXPECT_TRUE(testsupport::ui::labelTextFits(find<QLabel>(&editor, "benchmark-editor-refusal")));
        EXPECT_FALSE(editor.saveButton()->isEnabled());
        editor.save();
    }
    settle();
    EXPECT_EQ(saves, 0);

    // Whatever another client sends, the backend holds to the same rule and says why.
    const auto refusal = [](QCoro::Task<void> call) {
        try {
            testsupport::await(std::move(call));
        } catch (...) {
            return APIError::userMessage(std::current_exception());
        }
        return QString();
    };
    EXPECT_EQ(refusal(view->results()->correct(player, lineRun->id, -5)),
              QString::fromUtf8("A result can’t be negative."));
    EXPECT_EQ(refusal(view->results()->correct(player, lineRun->id, 0)), "A time must be more than 0 s.");
    EXPECT_EQ(view->results()->results()->entry(player, lineRun->id)->value, held);
    PlayerCardStore* cards = view->cards();
    Definition negative = benchmarksheets::startDefinition(std::nullopt);
    negative.name = QStringLiteral("Block jump");
    negative.floor = -5;
    EXPECT_EQ(refusal([](PlayerCardStore* c, Definition d) -> QCoro::Task<void> {
                  co_await c->createBenchmark(d);
              }(cards, negative)),
              QString::fromUtf8("Floor and Target can’t be negative."));
    std::optional<Benchmark> club;
    for (const Benchmark& b : cards->benchmarks())
        if (b.isInherited() && b.direction == Direction::higher)
            club = b;
    ASSERT_TRUE(club);
    EXPECT_EQ(refusal(cards->overrideBenchmark(*club, coding::Patch<double>::unchanged(),
                                               coding::Patch<double>::set(1e9))),
              "Floor and Target go up to " + formatValue(unitCeiling(club->unit), club->unit) + ".");
    PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
    EXPECT_EQ(refusal(targets.setTarget(TargetScope::forPosition(QStringLiteral("SETTER")), club->id, -1)),
              QString::fromUtf8("The Target can’t be negative."));
    EXPECT_EQ(refusal(targets.setTarget(TargetScope::forAgeGroup(16), club->id, 1e9)),
              "Enter a Target up to " + formatValue(unitCeiling(club->unit), club->unit) + ".");

    // A reach no one jumps to (30 and 40 m), and a name no table could show, on every path.
    std::optional<Benchmark> reach;
    for (const Benchmark& b : cards->benchmarks())
        if (b.unit == "cm" && !b.clubBenchmark)
            reach = b;
    ASSERT_TRUE(reach);
    const Definition far{reach->name, reach->unit, reach->section, reach->direction, reach->source,
                         reach->floor, 3000, reach->onCard};
    EXPECT_EQ(refusal(cards->updateBenchmark(*reach, far)), "Floor and Target go up to 400 cm.");
    EXPECT_EQ(refusal(targets.setTarget(TargetScope::forPosition(QStringLiteral("SETTER")), reach->id, 4000)),
              "Enter a Target up to 400 cm.");
    Definition wall = benchmarksheets::startDefinition(std::nullopt);
    wall.name = QString(10017, u'x');
    EXPECT_EQ(refusal([](PlayerCardStore* c, Definition d) -> QCoro::Task<void> {
                  co_await c->createBenchmark(d);
              }(cards, wall)),
              "Enter a name up to 60 characters.");
    for (const Benchmark& b : cards->benchmarks())
        EXPECT_LE(b.name.size(), kLongestBenchmarkName);
}

// A table filled again shows each row once: the cells it replaces leave the view at once,
// before anything is drawn, instead of staying shown until they are deleted.
TEST_F(PlayerCardsSectionTest, RefilledTablesShowEachRowOnce) {
    signInAsCoach();
    auto view = openWorkspace();
    auto* setup = find<DesktopPlayerCardSetup>(view.get(), "player-card-setup");
    ASSERT_EQ(setup, view->setupPage());
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !testsupport::ui::findAll(setup, "player-card-own-value-").isEmpty();
    }));
    const QString own = testsupport::ui::findAll(setup, "player-card-own-value-").first()->objectName();
    // A switch of appearance fills the Benchmarks table again at once.
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    EXPECT_EQ(testsupport::ui::findAllExact(setup, own).size(), 1);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
    EXPECT_EQ(testsupport::ui::findAllExact(setup, own).size(), 1);

    view->openTestDay();
    QPointer<DesktopTestDaySheet> sheet = view->testDaySheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet->attendees().isEmpty(); }, std::chrono::seconds(10)));
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording() && sheet->benchmarkPicker()->count() > 1; },
                        std::chrono::seconds(10)));
    const TestDay day = *view->testDays()->testDay();
    for (const auto& progress : day.benchmarks) {
        sheet->chooseBenchmark(progress.benchmark.id); // renders at once
        for (const Member& m : day.attendees)
            EXPECT_EQ(testsupport::ui::findAllExact(sheet, "test-day-change-" + m.id).size(), 1)
                << progress.benchmark.name.toStdString();
    }
}

// After a Test Day is finished the results show it, not the Test Day they showed before, with
// every Benchmark's name whole in its column header.
TEST_F(PlayerCardsSectionTest, FinishingATestDayShowsItInTheResults) {
    signInAsCoach();
    auto view = openWorkspace();
    view->setPage(DesktopPlayerCardsView::Page::results);
    ASSERT_TRUE(waitFor([&] { settle(); return view->model().content == DesktopPlayerCardsView::Content::results; }));
    const QString before = view->results()->results()->testDay.id;

    view->openTestDay();
    QPointer<DesktopTestDaySheet> sheet = view->testDaySheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet->attendees().isEmpty(); }, std::chrono::seconds(10)));
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->isRecording() && !sheet->isWorking(); }, std::chrono::seconds(10)));
    const TestDay day = *view->testDays()->testDay();
    // Nothing recorded yet: Finish is on (what isn't recorded stays empty), or says why not.
    EXPECT_EQ(testsupport::ui::shownRefusal(sheet, sheet->finishButton()), std::optional<QString>(""));
    DesktopTestDayValueField* field = nullptr;
    ASSERT_TRUE(waitFor([&] { settle(); return (field = sheet->valueField(day.attendees.first().id)) != nullptr; }));
    field->field()->setFocus();
    QTest::keyClicks(field->field(), "9");
    QTest::keyClick(field->field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return sheet->savesInFlight() == 0 && sheet->bottomText().startsWith("1 of ");
    }));
    sheet->finishButton()->click();
    ASSERT_TRUE(sheet->finishConfirmation());
    BCAlert::button(sheet->finishConfirmation(), "Finish Test Day")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet; }, std::chrono::seconds(10)));

    auto* chooser = find<QComboBox>(view->resultsPage(), "player-card-results-test-day");
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto shown = view->results()->results();
        return shown && shown->testDay.id == day.id && chooser->currentData().toString() == day.id;
    }, std::chrono::seconds(10)))
        << "still " << before.toStdString();
    auto* table = find<QTableWidget>(view->resultsPage(), "player-card-results");
    QHeaderView* header = table->horizontalHeader();
    ASSERT_GT(header->count(), 2);
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << table->horizontalHeaderItem(c)->text().toStdString();
}

TEST_F(PlayerCardsSectionTest, SettingsSavesRunOneAfterAnother) {
    signInAsCoach();
    auto view = openWorkspace();
    DesktopPlayerCardSetup* setup = view->setupPage();
    counting->holdMethod = QStringLiteral("PATCH");
    counting->holdPathEnd = QStringLiteral("/settings");
    counting->gateOpen = false;
    const qsizetype from = mark();
    const bool scores = view->cards()->settings()->showScores;
    setup->chooseColourway(QStringLiteral("bordeaux"));
    setup->setShowScores(!scores);
    ASSERT_TRUE(waitFor([&] { return counting->held == 1; }, std::chrono::seconds(10)));
    settle();
    // The second waits for the first's answer before it is even sent.
    EXPECT_EQ(counting->count(from, "PATCH", "/settings"), 1);
    EXPECT_EQ(setup->settingsSavesWaiting(), 2);
    counting->gateOpen = true;
    ASSERT_TRUE(waitFor([&] { return setup->settingsSavesWaiting() == 0; }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(view->cards()->settings()->colourway, "bordeaux");
    EXPECT_EQ(view->cards()->settings()->showScores, !scores);
    EXPECT_EQ(setup->colourwayName(), "Bordeaux & Cream");
    EXPECT_EQ(find<QCheckBox>(setup, "player-card-show-scores")->isChecked(), !scores);
}

TEST_F(PlayerCardsSectionTest, PreviewLoadsThePlayersCardByUserID) {
    signInAsCoach();
    auto view = openWorkspace();
    DesktopPlayerCardSetup* setup = view->setupPage();
    ASSERT_TRUE(waitFor([&] { settle(); return setup->model().previewCard.has_value(); }, std::chrono::seconds(10)));
    const auto model = setup->model();
    EXPECT_EQ(model.previewCard->member.id, model.previewed->userId);
    auto* picker = find<QComboBox>(setup, "player-card-preview-as");
    ASSERT_GE(picker->count(), 2);
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    const QString next = picker->itemData(1).toString();
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto m = setup->model();
        return m.previewCard && m.previewCard->member.id == next;
    }, std::chrono::seconds(10)));
    EXPECT_TRUE(find<QWidget>(setup, "player-card-preview")->accessibleName().contains(
        setup->model().previewCard->member.name));
}

// The row's own chooser: the file picked in the real dialog is uploaded; a cancelled one
// sends nothing and the row can be asked again.
TEST_F(PlayerCardsSectionTest, CrestPickedInTheFileDialogIsUploaded) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), store->activeTeam()->id, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    QStringList errors;
    DesktopPlayerCardCrestRow row(*store, &cards, QStringLiteral("River City"),
                                  [&](const QString& message) { errors << message; });
    row.show();
    settle();
    row.removeButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !row.showsCrest() && !row.isSaving(); }, std::chrono::seconds(10)));

    const qsizetype from = mark();
    row.chooseButton()->click();
    ASSERT_TRUE(testsupport::ui::cancelFileDialog(testsupport::ui::shownFileDialog("player-card-crest-chooser")));
    settle();
    EXPECT_TRUE(row.chooseButton()->isEnabled());
    EXPECT_EQ(counting->count(from, "POST", "/crest"), 0);

    const QString crest = writeFile(QStringLiteral("crest.png"), QByteArray::fromBase64(kPNG.toLatin1()));
    row.chooseButton()->click();
    ASSERT_TRUE(testsupport::ui::chooseInFileDialog(testsupport::ui::shownFileDialog("player-card-crest-chooser"),
                                                    {crest}));
    ASSERT_TRUE(waitFor([&] { settle(); return row.showsCrest() && !row.isSaving(); }, std::chrono::seconds(10)));
    EXPECT_EQ(counting->count(from, "POST", "/crest"), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlayerCardsSectionTest, CrestChosenRefusedCancelledAndRemoved) {
    signInAsCoach();
    std::optional<QString> next;
    int asked = 0;
    PlayerCardStore cards(&store->api(), store->activeTeam()->id, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    QStringList errors;
    DesktopPlayerCardCrestRow row(*store, &cards, QStringLiteral("River City"),
                                  [&](const QString& message) { errors << message; },
                                  [&](QWidget*, std::function<void(std::optional<QString>)> done) {
                                      ++asked;
                                      done(next);
                                  });
    row.show();
    settle();
    // The demo team has a crest on its own path.
    ASSERT_TRUE(row.showsCrest());
    row.removeButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !row.showsCrest() && !row.isSaving(); }, std::chrono::seconds(10)));
    EXPECT_EQ(row.initialsShown(), "Initials “RC”");

    // Cancelled: nothing at all.
    const qsizetype from = mark();
    next = std::nullopt;
    row.chooseButton()->click();
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(counting->count(from, "POST", "/crest"), 0);

    // A text file named .png is refused by its content, before sending.
    next = writeFile(QStringLiteral("notes.png"), "hello");
    row.chooseButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !errors.isEmpty() && !row.isSaving(); }, std::chrono::seconds(10)));
    EXPECT_EQ(errors, QStringList{"Choose a PNG or JPEG image."});
    EXPECT_EQ(counting->count(from, "POST", "/crest"), 0);

    // A PNG whose header gives more pixels than any card could show, refused by its header.
    next = writeFile(QStringLiteral("huge.png"), testsupport::pngClaimingSize({20000, 20000}));
    row.chooseButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return errors.size() == 2 && !row.isSaving(); }, std::chrono::seconds(10)));
    EXPECT_EQ(errors.last(), "That image has too many pixels to show. Choose one of at most 8192 × 8192 pixels.");
    EXPECT_EQ(counting->count(from, "POST", "/crest"), 0);

    // A PNG named .jpg goes as a PNG, byte for byte.
    next = writeFile(QStringLiteral("crest.jpg"), QByteArray::fromBase64(kPNG.toLatin1()));
    row.chooseButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return row.showsCrest() && !row.isSaving(); }, std::chrono::seconds(10)));
    EXPECT_EQ(counting->count(from, "POST", "/crest"), 1);
    EXPECT_TRUE(counting->contentTypes.contains("crest=image/png"));
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(cards.settings()->crestImage->startsWith("/api/mobile/teams/"));
}

// The correction sheet of a player with results: at the normal and the largest text size
// every value field is as tall as it asks to be, and no name, field or note lies over
// another.
TEST_F(PlayerCardsSectionTest, CorrectionFieldsKeepTheirHeightAtEveryTextSize) {
    signInAsCoach();
    auto view = openWorkspace();
    view->setPage(DesktopPlayerCardsView::Page::results);
    ASSERT_TRUE(waitFor([&] { settle(); return view->model().content == DesktopPlayerCardsView::Content::results; }));
    const TestDayResults grid = *view->results()->results();
    QString player;
    for (const auto& row : grid.rows)
        if (player.isEmpty() && testdayresults::hasResults(grid, row.member.id))
            player = row.member.id;
    ASSERT_FALSE(player.isEmpty());
    DesktopPlayerCardResults* results = view->resultsPage();
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        results->correct(player);
        QPointer<DesktopTestDayCorrectionSheet> sheet = results->correctionSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { settle(); return sheet->isVisible(); }));
        // Nothing changed yet: Save is greyed and says so (it opened on once).
        EXPECT_EQ(testsupport::ui::shownRefusal(sheet, sheet->saveButton()), std::optional<QString>("No changes to save."));
        // Within the sheet's content, which scrolls once it is taller than the screen.
        QWidget* content = sheet->content();
        const auto shown = [&](const QWidget* w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
        QList<QWidget*> parts;
        for (QLineEdit* field : content->findChildren<QLineEdit*>()) {
            EXPECT_GE(field->height(), field->sizeHint().height()) << field->accessibleName().toStdString();
            parts << field;
        }
        ASSERT_FALSE(parts.isEmpty());
        for (QLabel* label : content->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            } else {
                EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
            }
            parts << label;
        }
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_LE(shown(parts[i]).bottom(), content->height()) << i;
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(shown(parts[i]).intersects(shown(parts[j]))) << i << " / " << j;
        }
        sheet->close();
        ASSERT_TRUE(waitFor([&] { settle(); return !sheet; }));
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// A page's table switched to the largest text size while open: every column is as wide and
// every row as tall as its texts and its cells' widgets ask, and back at the normal size it
// keeps its normal widths and rows. The results' rows kept 40 px and their columns their
// normal widths, so a player's name, the OVR header and a result with its change were cut;
// their dashes, in the tertiary colour, did not read on the selected row.
TEST_F(PlayerCardsSectionTest, TablesFitTheirCellsAtEveryTextSize) {
    signInAsCoach();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    auto view = openWorkspace();
    using Page = DesktopPlayerCardsView::Page;
    struct Case {
        Page page;
        const char* table;
        int normalSecondColumn;
        int normalRow;
    };
    for (const Case& c : {Case{Page::setup, "player-card-benchmarks", 200, 26},
                          Case{Page::results, "player-card-results", 56, 40}}) {
        SCOPED_TRACE(c.table);
        view->setPage(c.page);
        auto* table = find<QTableWidget>(view.get(), c.table);
        ASSERT_TRUE(waitFor([&] { settle(); return table->isVisible() && table->rowCount() > 0; }));
        const auto misfits = [&] {
            QStringList found;
            // A narrow table's folded columns take no place: their cells stand under the name.
            const BCDesktopTable* kit = BCDesktopTable::of(table);
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (kit->isNarrow() && kit->isFolded(c)) {
                        if (!table->isColumnHidden(c))
                            found << QStringLiteral("folded %1,%2 shown").arg(r).arg(c);
                        continue;
                    }
                    const QSize needs = table->cellWidget(r, c) ? table->cellWidget(r, c)->sizeHint()
                                                                : table->sizeHintForIndex(table->model()->index(r, c));
                    if (needs.width() > table->columnWidth(c) || needs.height() > table->rowHeight(r))
                        found << QStringLiteral("%1,%2").arg(r).arg(c);
                }
            for (int c = 0; c < table->columnCount(); ++c)
                if (!(kit->isNarrow() && kit->isFolded(c)) &&
                    table->horizontalHeader()->sectionSizeHint(c) > table->columnWidth(c))
                    found << QStringLiteral("header %1").arg(c);
            return found;
        };
        for (const auto size : {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::large}) {
            SCOPED_TRACE(int(size));
            BCEnvironment::instance().setTypeSize(size);
            EXPECT_TRUE(waitFor([&] { settle(); return misfits().isEmpty(); })) << misfits().join(' ').toStdString();
        }
        EXPECT_EQ(table->columnWidth(1), c.normalSecondColumn);
        EXPECT_EQ(table->rowHeight(0), c.normalRow);
        // Every text of a selected row's cells reads on the selection, in either appearance.
        table->selectRow(0);
        const QString appearance = BCEnvironment::instance().preferredAppearance();
        for (const char* scheme : {"light", "dark"}) {
            SCOPED_TRACE(scheme);
            BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
            settle();
            for (int col = 0; col < table->columnCount(); ++col)
                if (QWidget* cell = table->cellWidget(0, col))
                    for (auto* label : cell->findChildren<BCTextLabel*>())
                        if (label->isVisible() && !label->text().isEmpty()) {
                            EXPECT_GE(testsupport::ui::contrastRatio(label->palette().color(label->foregroundRole()),
                                                                     BCDesktopTable::selectionFill(table)),
                                      4.5)
                                << label->text().toStdString();
                        }
        }
        BCEnvironment::instance().setPreferredAppearance(appearance);
    }
}

TEST_F(PlayerCardsSectionTest, EachPageKeepsToItsPaneAndTheHiddenOneWidensNeither) {
    // The hidden results widened the setup (the stack asked its widest page), and the results
    // kept the banner's summary on one line with its buttons beside it and the legend on one
    // line: the workspace asked 800 of the smallest window's 756 points at the normal text
    // size and 1418 of 612 at the largest.
    signInAsCoach();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    auto view = openWorkspace();
    using Page = DesktopPlayerCardsView::Page;
    struct Case {
        Page page;
        BC::DynamicTypeSize size;
        int pane;
    };
    for (const Case& c : {Case{Page::setup, BC::DynamicTypeSize::large, 612},
                          Case{Page::setup, BC::DynamicTypeSize::accessibility5, 612},
                          Case{Page::results, BC::DynamicTypeSize::large, 612},
                          Case{Page::results, BC::DynamicTypeSize::accessibility5, 880}}) {
        SCOPED_TRACE(std::to_string(int(c.page)) + " " + std::to_string(int(c.size)) + " in " + std::to_string(c.pane));
        BCEnvironment::instance().setTypeSize(c.size);
        view->setPage(c.page);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return view->model().content == (c.page == Page::setup ? DesktopPlayerCardsView::Content::setup
                                                                   : DesktopPlayerCardsView::Content::results);
        }));
        view->resize(c.pane, 900);
        settle();
        EXPECT_LE(view->minimumSizeHint().width(), c.pane);
        // The page picker and the Test Day button side by side where they fit, else stacked.
        auto* picker = find<QWidget>(view.get(), "player-cards-page");
        auto* testDay = find<QWidget>(view.get(), "mac-start-test-day");
        EXPECT_LE(testDay->geometry().right(), c.pane - 1);
        EXPECT_FALSE(picker->geometry().intersects(testDay->geometry()));
        if (c.size == BC::DynamicTypeSize::accessibility5 && c.pane == 612)
            EXPECT_GT(testDay->y(), picker->geometry().bottom());
        else
            EXPECT_EQ(testDay->geometry().right(), c.pane - 16 - 1);
        if (c.page != Page::results)
            continue;
        QWidget* results = view->resultsPage();
        ASSERT_EQ(results->width(), c.pane);
        auto* side = find<QScrollArea>(results, "player-card-results-side");
        auto* banner = find<QWidget>(results, "mac-home-challenges");
        ASSERT_TRUE(waitFor([&] { settle(); return banner->isVisible(); }, std::chrono::seconds(10)))
            << "the demo team has home challenges to confirm";
        for (const char* id : {"mac-home-challenges-review", "mac-home-challenges-confirm-all"}) {
            auto* button = find<QWidget>(banner, id);
            EXPECT_LE(button->mapTo(banner, QPoint(button->width(), 0)).x(), banner->width()) << id;
        }
        // The texts beside (or above) the side column and outside the table (which scrolls
        // sideways in its frame) show whole within the page.
        auto* table = find<QTableWidget>(results, "player-card-results");
        const QPoint sideAt = side->mapTo(results, QPoint(0, 0));
        for (auto* label : results->findChildren<BCTextLabel*>())
            if (label->isVisible() && !side->isAncestorOf(label) && !table->isAncestorOf(label)) {
                const QPoint end = label->mapTo(results, QPoint(label->width(), label->height()));
                if (view->resultsPage()->isStacked())
                    EXPECT_LE(end.y(), sideAt.y()) << label->text().toStdString();
                else
                    EXPECT_LE(end.x(), sideAt.x()) << label->text().toStdString();
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
    }
}

// The setup in the panes a person meets: the smallest window at the normal text size, and the
// smallest, 1280 and 1440 wide windows at the largest. The settings' page asked 897 at the
// largest size (a check box's title, a form's labels beside its fields, the crest's and the
// colourway's rows on one line) and got 205 beside a fixed 380 inspector, whose preview page
// asked 428 with its picker beside its title. Now nothing in the setup is laid out wider than
// its pane, every text shows whole, and the inspector goes under the settings where the two do
// not fit side by side, the preview's or the Targets' control keeping the focus as it moves.
// A Target committed by a click on another Benchmark's row: the save of the first ends after
// the selection moved, and its reload once put the first one's Targets in place of the second's,
// so its panel lost its position Targets and "Add Position Target" offered a position that has
// one, whose choice overwrote it on the server.
TEST_F(PlayerCardsSectionTest, ATargetCommittedByClickingAnotherRowLeavesThatRowsTargets) {
    signInAsCoach();
    auto view = openWorkspace();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    DesktopPlayerCardSetup* setup = view->setupPage();
    auto* table = find<QTableWidget>(setup, "player-card-benchmarks");
    const QList<Benchmark> benchmarks = view->cards()->benchmarks();
    ASSERT_GE(benchmarks.size(), 2);
    const Benchmark first = benchmarks.at(0);
    const Benchmark second = benchmarks.at(1);
    // The second holds a Setter Target of its own.
    PlayerCardTargetStore seeding(&store->api(), teamID, [](std::exception_ptr) {});
    const double setter = (second.floor + second.teamTarget) / 2;
    testsupport::await(seeding.setTarget(TargetScope::forPosition(QStringLiteral("SETTER")), second.id, setter));
    const auto serverSetter = [&]() -> std::optional<double> {
        PlayerCardTargetStore reading(&store->api(), teamID, [](std::exception_ptr) {});
        testsupport::await(reading.loadTargets(second.id));
        const auto read = reading.targets(); // a value: held while the loop reads it
        for (const TargetOverride& o : read->overrides)
            if (o.scope == TargetScope::forPosition(QStringLiteral("SETTER")))
                return o.value;
        return std::nullopt;
    };

    setup->select(first.id);
    ASSERT_TRUE(waitFor([&] { settle(); return setup->targetsView() && setup->targetsView()->model().targets; },
                        std::chrono::seconds(10)));
    auto* team = find<QLineEdit>(setup->targetsView(), "player-card-team-target");
    team->setFocus();
    team->selectAll();
    const double changed = (first.floor + first.teamTarget) / 2;
    QTest::keyClicks(team, QString::number(changed));
    // The click on the second row takes the focus, which commits the first one's Target.
    int secondRow = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 1) && table->item(r, 1)->data(Qt::UserRole).toString() == second.id)
            secondRow = r;
    ASSERT_GE(secondRow, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(secondRow, 1)).center());
    ASSERT_TRUE(waitFor([&] { settle(); return view->cards()->benchmarks().at(0).teamTarget == changed; },
                        std::chrono::seconds(10)));
    settle();
    QTest::qWait(200);
    settle();

    // The panel shows the second's Targets: its Setter row, and no Setter to add.
    DesktopBenchmarkTargetsView* targets = setup->targetsView();
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->model().benchmark.id, second.id);
    ASSERT_TRUE(targets->model().targets);
    EXPECT_EQ(targets->model().targets->benchmarkId, second.id);
    EXPECT_TRUE(targets->findChild<QWidget*>(QStringLiteral("player-card-position-target-SETTER")));
    QStringList offered;
    for (QAction* action : targets->addPositionButton()->menu()->actions())
        offered << action->text();
    EXPECT_FALSE(offered.contains(positionName(QStringLiteral("SETTER")))) << offered.join(u", ").toStdString();
    // Adding any position leaves the Setter's Target as it was on the server.
    ASSERT_FALSE(targets->addPositionButton()->menu()->actions().isEmpty());
    targets->addPositionButton()->menu()->actions().first()->trigger();
    settle();
    QTest::qWait(200);
    settle();
    EXPECT_EQ(serverSetter(), setter);
}

// The lines under "Who gets which Target" in the setup's open Targets panel, one a member.
QStringList whoGetsWhichTarget(DesktopPlayerCardSetup* setup) {
    QStringList lines;
    if (!setup || !setup->targetsView())
        return lines;
    const auto* who = setup->targetsView()->findChild<QWidget*>(QStringLiteral("player-card-who-gets-which-target"));
    if (!who)
        return lines;
    for (const QLabel* label : who->findChildren<QLabel*>())
        if (label->isVisibleTo(who) && label->text().contains(u'\u00B7'))
            lines << label->text();
    return lines;
}

// F5 makes the section's stores again; the setup made for them once started with no Benchmark
// chosen and the preview in place of the Targets the person had open.
TEST_F(PlayerCardsSectionTest, RefreshKeepsTheChosenBenchmarksTargetsOpen) {
    signInAsCoach();
    auto view = openWorkspace();
    const QList<Benchmark> benchmarks = view->cards()->benchmarks();
    ASSERT_GE(benchmarks.size(), 2);
    const Benchmark chosen = benchmarks.at(1);
    view->setupPage()->select(chosen.id);
    ASSERT_TRUE(waitFor([&] { settle(); return !whoGetsWhichTarget(view->setupPage()).isEmpty(); },
                        std::chrono::seconds(10)));
    const QStringList before = whoGetsWhichTarget(view->setupPage());
    const QPointer<DesktopPlayerCardSetup> old = view->setupPage();

    ASSERT_TRUE(BCRefresh::refresh(view.get()));
    ASSERT_TRUE(waitFor([&] { settle(); return !old && view->setupPage() && view->cards()->settings(); },
                        std::chrono::seconds(10)));
    DesktopPlayerCardSetup* setup = view->setupPage();
    EXPECT_EQ(setup->model().selection, chosen.id);
    EXPECT_EQ(setup->model().inspector, DesktopPlayerCardSetup::Inspector::targets);
    ASSERT_TRUE(waitFor([&] { settle(); return whoGetsWhichTarget(setup) == before; }, std::chrono::seconds(10)))
        << whoGetsWhichTarget(setup).join(u'\n').toStdString();
    EXPECT_EQ(setup->targetsView()->model().benchmark.id, chosen.id);
}

// The setup makes its Target store again each time it shows; the Targets panel left open
// kept the store it was made with, deleted by then, and a Target added there went nowhere.
TEST_F(PlayerCardsSectionTest, TheOpenTargetsFollowTheSetupsNewTargetStore) {
    signInAsCoach();
    auto view = openWorkspace();
    DesktopPlayerCardSetup* setup = view->setupPage();
    const Benchmark chosen = view->cards()->benchmarks().value(0);
    ASSERT_FALSE(chosen.id.isEmpty());
    setup->select(chosen.id);
    ASSERT_TRUE(waitFor([&] { settle(); return setup->targetsView() && setup->targetsView()->model().targets; },
                        std::chrono::seconds(10)));
    const QPointer<PlayerCardTargetStore> first = setup->targets();

    // Away to the results and back: the setup shows again and replaces its store.
    view->setPage(DesktopPlayerCardsView::Page::results);
    ASSERT_TRUE(waitFor([&] { settle(); return !setup->isVisible(); }, std::chrono::seconds(5)));
    view->setPage(DesktopPlayerCardsView::Page::setup);
    ASSERT_TRUE(waitFor([&] { settle(); return !first && setup->targets() && setup->targetsView() &&
                                               setup->targetsView()->model().targets; },
                        std::chrono::seconds(10)));
    EXPECT_EQ(setup->targetsView()->targetStore(), setup->targets());

    // A Target added in the panel reaches the server and shows there.
    DesktopBenchmarkTargetsView* targets = setup->targetsView();
    const QList<QAction*> offered = targets->addPositionButton()->menu()->actions();
    ASSERT_FALSE(offered.isEmpty());
    const QString position = offered.first()->text();
    offered.first()->trigger();
    EXPECT_TRUE(waitFor([&] {
        settle();
        const auto* panel = setup->targetsView();
        const auto shown = panel ? panel->model().targets : std::nullopt; // a value: held while the loop reads it
        if (!shown)
            return false;
        for (const TargetOverride& o : shown->overrides)
            if (o.scope.kind == TargetScope::Kind::position && positionName(o.scope.position) == position)
                return true;
        return false;
    }, std::chrono::seconds(10)));
}

// A player's card draws each bar against her own Target, her position's where it has one, the
// Target her Benchmark page names; it was drawn against the team's.
TEST_F(PlayerCardsSectionTest, TheCardBarFollowsThePlayersOwnTarget) {
    signInAsCoach();
    PlayerCardStore cards(&store->api(), teamID, [](std::exception_ptr) {});
    testsupport::await(cards.load(false));
    const devbackend::DemoTeam* team = backend->world().team(teamID);
    ASSERT_TRUE(team);
    for (const auto& member : team->members) {
        if (!member.position || member.role != u"PLAYER")
            continue;
        testsupport::await(cards.loadCard(member.userId));
        const auto card = cards.card();
        if (!card)
            continue;
        for (const auto& section : card->card.sections)
            for (const Card::Row& row : section.rows) {
                const auto benchmark = std::find_if(cards.benchmarks().cbegin(), cards.benchmarks().cend(),
                                                    [&](const Benchmark& b) { return b.id == row.benchmarkId; });
                ASSERT_NE(benchmark, cards.benchmarks().cend());
                const double own = (benchmark->floor + benchmark->teamTarget) / 2;
                PlayerCardTargetStore targets(&store->api(), teamID, [](std::exception_ptr) {});
                testsupport::await(targets.setTarget(TargetScope::forPosition(*member.position), benchmark->id, own));
                testsupport::await(cards.loadCard(member.userId));
                const auto loaded = cards.card(); // a value: held while the loop reads it
                for (const auto& again : loaded->card.sections)
                    for (const Card::Row& drawn : again.rows)
                        if (drawn.benchmarkId == row.benchmarkId) {
                            EXPECT_EQ(drawn.target, own);
                            const double fill = std::clamp((drawn.current - benchmark->floor) / (own - benchmark->floor), 0.0, 1.0);
                            EXPECT_DOUBLE_EQ(drawn.fill, fill);
                        }
                return;
            }
    }
    FAIL() << "no player with a position and a result on the card";
}

TEST_F(PlayerCardsSectionTest, SetupKeepsToItsPaneAndStacksTheInspectorWhereNarrow) {
    signInAsCoach();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    auto view = openWorkspace();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    DesktopPlayerCardSetup* setup = view->setupPage();
    auto* inspector = find<QWidget>(setup, "player-card-inspector-column");
    auto* settings = find<QWidget>(setup, "player-card-settings");
    auto* table = find<QTableWidget>(setup, "player-card-benchmarks");
    struct Case {
        bool targets; // a Benchmark's Targets in the inspector, else the preview
        BC::DynamicTypeSize size;
        int pane;
        bool stacked;
    };
    // The inspector stands beside only where the Benchmarks table keeps every column in view.
    for (const Case& c : {Case{false, BC::DynamicTypeSize::large, 744, true},
                          Case{false, BC::DynamicTypeSize::large, 1400, false},
                          Case{false, BC::DynamicTypeSize::accessibility5, 600, true},
                          Case{false, BC::DynamicTypeSize::accessibility5, 880, true},
                          // At the largest size the table's columns alone ask more than the pane.
                          Case{false, BC::DynamicTypeSize::accessibility5, 1040, true},
                          Case{true, BC::DynamicTypeSize::large, 744, true},
                          Case{true, BC::DynamicTypeSize::large, 1400, false},
                          Case{true, BC::DynamicTypeSize::accessibility5, 600, true},
                          Case{true, BC::DynamicTypeSize::accessibility5, 1040, true}}) {
        SCOPED_TRACE(std::to_string(c.targets) + " " + std::to_string(int(c.size)) + " in " + std::to_string(c.pane));
        BCEnvironment::instance().setTypeSize(c.size);
        if (c.targets && !setup->targetsView()) {
            setup->select(view->cards()->benchmarks().first().id);
            ASSERT_TRUE(waitFor([&] { settle(); return setup->targetsView() && setup->targetsView()->model().targets; },
                                std::chrono::seconds(10)));
        }
        // The inspector moves with the focus in it: the focus stays.
        QWidget* focused = c.targets ? static_cast<QWidget*>(setup->targetsView()->findChild<QLineEdit*>())
                                     : setup->previewPicker();
        focused->setFocus(Qt::TabFocusReason);
        view->resize(c.pane, 900);
        settle();
        ASSERT_TRUE(waitFor([&] { settle(); return setup->isStacked() == c.stacked; }));
        EXPECT_TRUE(focused->hasFocus());
        settle();
        EXPECT_EQ(testsupport::ui::widePages(view.get()).join(", ").toStdString(), "");
        EXPECT_LE(setup->minimumSizeHint().width(), c.pane);
        const QRect shownInspector(inspector->mapTo(setup, QPoint(0, 0)), inspector->size());
        const QRect shownSettings(settings->mapTo(setup, QPoint(0, 0)), settings->size());
        if (c.stacked) {
            EXPECT_GT(shownInspector.top(), shownSettings.bottom());
        } else {
            EXPECT_GT(shownInspector.left(), shownSettings.right());
            // Beside, the inspector leaves the table room for every column.
            EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
        }
        EXPECT_LE(shownInspector.right(), setup->width() - 1);
        for (auto* label : setup->findChildren<BCTextLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !table->isAncestorOf(label)) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
    }
}

// The setup's facts ("Gold from 6, …") wrap into more lines at the largest text size, under the
// settings' labels. A layout pass may measure the form at its width and then at its preferred
// one before it places the rows: the facts were placed with the lines they take at the
// preferred width, cut to one line in the page of a 1440 wide window.
TEST_F(PlayerCardsSectionTest, SetupFactsShowWholeWhenTheFormIsMeasuredAtAnotherWidth) {
    signInAsCoach();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    auto view = openWorkspace();
    DesktopPlayerCardSetup* setup = view->setupPage();
    auto* settings = find<QWidget>(setup, "player-card-settings");
    // The page in a 1440 wide window, and in the smallest.
    for (const int pane : {1040, 640}) {
        SCOPED_TRACE(pane);
        view->resize(pane, 900);
        ASSERT_TRUE(waitFor([&] { settle(); return setup->isStacked(); }));
        QLayout* form = settings->layout();
        form->invalidate();
        const int height = form->heightForWidth(settings->width());
        (void)form->heightForWidth(settings->sizeHint().width());
        form->setGeometry(QRect(0, 0, settings->width(), height));
        int wrapped = 0;
        for (auto* label : settings->findChildren<BCTextLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
                wrapped += label->heightForWidth(label->width()) > label->sizeHint().height() ? 1 : 0;
            }
        EXPECT_GE(wrapped, 2) << "the facts wrap in this pane";
        settle();
    }
}

// The results with a player shown, in the panes a person meets. The side column was a fixed
// 380 beside the results, and at the largest size its page asked 746: the rewards' title with
// "Add Reward" beside it and a reward's name with its amount, its kind and its remove button
// on one line. Now nothing is laid out wider than its pane, every text shows whole, and the
// side column goes under the results where the two do not fit side by side, a control in it
// keeping the focus as it moves.
// The first x of `area` whose pixel on the middle line stands out from `background`.
std::optional<int> firstInk(const QImage& image, const QRect& area, const QColor& background) {
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top() + area.height() / 4; y <= area.bottom() - area.height() / 4; ++y)
            if (testsupport::ui::contrastRatio(image.pixelColor(x, y), background) >= 2)
                return x;
    return std::nullopt;
}

// Every header starts where its cells do, the stretched last one too.
TEST_F(PlayerCardsSectionTest, ResultsHeadersStandOverTheirCells) {
    signInAsCoach();
    auto view = openWorkspace();
    view->setPage(DesktopPlayerCardsView::Page::results);
    view->resize(1400, 900);
    auto* table = find<QTableWidget>(view->resultsPage(), "player-card-results");
    ASSERT_TRUE(waitFor([&] { settle(); return table->rowCount() > 0 && table->columnCount() > 3; },
                        std::chrono::seconds(10)));
    settle();
    QHeaderView* header = table->horizontalHeader();
    const int last = table->columnCount() - 1;
    ASSERT_GT(header->sectionSize(last), 150) << "the last column stretches";
    const QImage heading = header->grab().toImage();
    const QImage cells = table->viewport()->grab().toImage();
    const QColor headingBackground = heading.pixelColor(heading.width() - 2, heading.height() / 2);
    const QColor cellBackground = cells.pixelColor(cells.width() - 2, table->rowViewportPosition(0) + 2);
    for (int column : {0, 2, last}) {
        SCOPED_TRACE(column);
        const int left = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        const auto title = firstInk(heading, QRect(left + 1, 0, width - 2, heading.height()), headingBackground);
        const auto cell = firstInk(cells, QRect(left + 1, table->rowViewportPosition(0), width - 2, table->rowHeight(0)),
                                   cellBackground);
        ASSERT_TRUE(title && cell);
        EXPECT_LE(std::abs(*title - *cell), 6) << "header text at " << *title << ", cell text at " << *cell;
    }
}

TEST_F(PlayerCardsSectionTest, ResultsKeepToTheirPaneAndStackTheSideColumnWhereNarrow) {
    signInAsCoach();
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    auto view = openWorkspace();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    DesktopPlayerCardResults* results = view->resultsPage();
    DesktopBenchmarkRewardsView* rewards = nullptr;
    const auto rewardsShown = [&] {
        settle();
        rewards = results->findChild<DesktopBenchmarkRewardsView*>();
        return rewards && rewards->model().rewards && results->model().card;
    };
    auto* side = find<QWidget>(results, "player-card-results-side");
    auto* table = find<QTableWidget>(results, "player-card-results");
    int picked = 0;
    struct Case {
        BC::DynamicTypeSize size;
        int pane;
        bool stacked;
    };
    // First the results open in a narrow pane: the card and its rewards load after the page
    // is laid out. The side column stands beside only where the table keeps every column in view.
    for (const Case& c : {Case{BC::DynamicTypeSize::accessibility5, 600, true},
                          Case{BC::DynamicTypeSize::large, 1400, false},
                          Case{BC::DynamicTypeSize::large, 1040, true},
                          Case{BC::DynamicTypeSize::large, 880, true},
                          Case{BC::DynamicTypeSize::large, 600, true},
                          Case{BC::DynamicTypeSize::accessibility5, 1040, true},
                          Case{BC::DynamicTypeSize::accessibility5, 880, true},
                          Case{BC::DynamicTypeSize::accessibility5, 600, true},
                          // The smallest window's pane at the largest size, beside the sidebar.
                          Case{BC::DynamicTypeSize::accessibility5, 560, true},
                          Case{BC::DynamicTypeSize::large, 1400, false}}) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " in " + std::to_string(c.pane));
        BCEnvironment::instance().setTypeSize(c.size);
        QWidget* focused = rewards ? rewards->addMenuButton() : nullptr;
        if (focused)
            focused->setFocus(Qt::TabFocusReason);
        view->resize(c.pane, 900);
        settle();
        if (!rewards) {
            view->setPage(DesktopPlayerCardsView::Page::results);
            ASSERT_TRUE(waitFor(rewardsShown, std::chrono::seconds(10)));
            ASSERT_FALSE(rewards->model().rewards->rewards.isEmpty()) << "the shown player has a reward";
        }
        ASSERT_TRUE(waitFor([&] { settle(); return results->isStacked() == c.stacked; }));
        if (focused) {
            EXPECT_TRUE(focused->hasFocus());
        }
        // Another player picked in that pane: the side column is measured again as their card
        // and rewards load.
        picked = (picked + 1) % table->rowCount();
        const QString member = table->item(picked, 0)->data(Qt::UserRole).toString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(picked, 0)).center());
        ASSERT_TRUE(waitFor([&] { return rewardsShown() && results->model().card->member.id == member; },
                            std::chrono::seconds(10)));
        ASSERT_TRUE(waitFor([&] { settle(); return results->isStacked() == c.stacked; }));
        settle();
        EXPECT_EQ(testsupport::ui::widePages(view.get()).join(", ").toStdString(), "");
        EXPECT_LE(results->minimumSizeHint().width(), c.pane);
        const QRect shownSide(side->mapTo(results, QPoint(0, 0)), side->size());
        const QRect shownTable(table->mapTo(results, QPoint(0, 0)), table->size());
        if (c.stacked) {
            EXPECT_GT(shownSide.top(), shownTable.bottom());
            // The page scrolls, not the table: every row shows.
            EXPECT_GE(table->viewport()->height(), table->verticalHeader()->length());
        } else {
            EXPECT_GT(shownSide.left(), shownTable.right());
            // Beside, the side column leaves the table room for every column.
            EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
        }
        EXPECT_LE(shownSide.right(), results->width() - 1);
        for (auto* label : results->findChildren<BCTextLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !table->isAncestorOf(label)) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
        for (auto* control : side->findChildren<QAbstractButton*>())
            if (control->isVisible()) {
                EXPECT_LE(control->mapTo(side, QPoint(control->width(), 0)).x(), side->width())
                    << control->objectName().toStdString();
            }
    }
}

// The scores box's title is its own label (it wraps where the form is narrow): a click on it
// toggles the box as a check box's title does, and saves.
TEST_F(PlayerCardsSectionTest, ClickOnTheScoresTitleTogglesTheBox) {
    signInAsCoach();
    auto view = openWorkspace();
    DesktopPlayerCardSetup* setup = view->setupPage();
    const bool scores = view->cards()->settings()->showScores;
    auto* title = find<QLabel>(setup, "player-card-show-scores-title");
    EXPECT_EQ(setup->scoresToggle()->accessibleName(), title->text());
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    // The box shows the saved setting once the page has drawn it again, which a busy machine
    // may do after the store has it.
    ASSERT_TRUE(waitFor([&] { settle(); return view->cards()->settings()->showScores == !scores; },
                        std::chrono::seconds(10)));
    EXPECT_TRUE(waitFor([&] { settle(); return setup->scoresToggle()->isChecked() == !scores; }));
}
