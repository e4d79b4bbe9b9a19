// My card, the ranks screen's lenses, the team's Benchmarks with the override sheet, and the
// Test Day screen with its attendee picker: offscreen, by identifier, against the development
// backend; the finish that waits for a save, on the in-memory transport.
#include "../../store/StoreFixture.h"
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCSeparator.h"
#include "design/BCSheet.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/TestDayStore.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/BenchmarkBoardsLens.h"
#include "playercards/ui/MyCardBenchmarksSection.h"
#include "playercards/ui/MyCardLens.h"
#include "playercards/ui/PlayerCardArt.h"
#include "playercards/ui/TeamBenchmarkOverrideSheet.h"
#include "playercards/ui/TeamBenchmarksScreen.h"
#include "playercards/ui/TestDayAttendeePicker.h"
#include "playercards/ui/TestDayScreen.h"
#include "players/ui/RanksView.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "support/ui/TextChecks.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

using devbackend::DemoWorld;
using namespace PlayerCards;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using testsupport::FakeReply;

namespace {

// A fixed moment in place of the current time, written in UTC so the machine's own zone can't
// shift it. The fixture below passes it to its base class.
const QDateTime kScreensNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
// An upper limit for waits on screens that load from the development backend. Waits without it use
// waitFor's own default.
constexpr auto kLong = std::chrono::seconds(30);

// The id is b1 for every Benchmark made here, so a test that needs two must rename one. `floor`
// and `target` are the values in force and aren't checked against `club`: the caller keeps them in
// step, for example clubLayer(40, 60, nullopt, 55) goes with 40 and 55. The direction keeps its
// default.
Benchmark screenBenchmark(std::optional<Benchmark::Inherited> club, double floor, double target,
                          const QString& unit = QStringLiteral("cm")) {
    Benchmark b;
    b.id = QStringLiteral("b1");
    b.name = QStringLiteral("Jump reach");
    b.unit = unit;
    b.floor = floor;
    b.teamTarget = target;
    b.clubBenchmark = club;
    return b;
}

// The last two arguments are the team's own values laid over the club's, and nullopt means the
// team follows the club for that value. An own value may equal the club's: clubLayer(40, 60, 40)
// has an own Floor, clubLayer(40, 60) has none.
Benchmark::Inherited clubLayer(double floor, double target, std::optional<double> teamFloor = std::nullopt,
                               std::optional<double> teamTarget = std::nullopt) {
    return {QStringLiteral("l1"), QStringLiteral("g1"), floor, target, teamFloor, teamTarget};
}

// A message box is a window of its own, so it is looked for among the top-level widgets and not
// under the screen. Boxes that exist but are hidden don't count; null means no alert is showing.
QMessageBox* openAlert() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Signs in as the demo coach and holds the locale still, so each test starts with a store that has
// an active team and can compare exact texts.
class PlayerCardScreensTest : public devbackendtest::DevBackendViewTest {
protected:
    PlayerCardScreensTest() : DevBackendViewTest(kScreensNow) {}
    // The base class goes first, because the sign-in needs what it sets up. The tests read the
    // active team without checking it; a failed assertion here makes GoogleTest skip the test
    // body, so they never reach a missing team.
    void SetUp() override {
        DevBackendViewTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        ASSERT_TRUE(store->activeTeam());
    }
    void TearDown() override {
        DevBackendViewTest::TearDown();
        // The default locale belongs to the whole process, so it is put back for whichever test
        // runs next.
        QLocale::setDefault(QLocale::c());
    }
};

// The page of each scrolling column under `root` that asks more width than its column has,
// and each text shown past its column's edge or cut, described for a failure message.
QStringList widerThanTheirPane(QWidget* root) {
    QStringList faults;
    for (auto* area : root->findChildren<QScrollArea*>()) {
        QWidget* page = area->widget();
        // A scroll area that doesn't resize its page leaves the page at its own size, so being
        // wider than the pane is no fault there. Hidden pages and areas without a page have
        // nothing to measure.
        if (!page || !page->isVisible() || !area->widgetResizable())
            continue;
        const int room = area->viewport()->width();
        // A resizable page can't be squeezed below its minimum hint, so a larger hint means part
        // of it lies outside the pane. One pixel is allowed for rounding: in a pane of 600, a page
        // asking 601 passes and one asking 602 is reported.
        if (page->minimumSizeHint().width() > room + 1)
            faults << QStringLiteral("a page asks %1 wide, its pane has %2").arg(page->minimumSizeHint().width()).arg(room);
        for (auto* label : page->findChildren<BCTextLabel*>()) {
            if (!label->isVisible())
                continue;
            // The label's right edge is mapped into the viewport, so the margins of every parent
            // between them count. In a pane 600 wide, a label 120 wide that starts at 500 ends at
            // 620 and is reported. The check for cut text runs only when the edge fits, so a label
            // is listed once at most.
            if (label->mapTo(area->viewport(), QPoint(label->width(), 0)).x() > room + 1)
                faults << QStringLiteral("\"%1\" ends past its pane").arg(label->text());
            else if (!testsupport::ui::labelTextFits(label))
                faults << QStringLiteral("\"%1\" is cut").arg(label->text());
        }
    }
    return faults;
}

// Lays `screen` out at the largest text size in the pane of the smallest window.
template <typename Ready> QStringList atTheLargestTextSizeInTheSmallestPane(QWidget& screen, Ready ready) {
    // This changes the shared environment and nothing here undoes it: the caller has to restore
    // the text size, also when its test ends early.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    screen.resize(612, 530);
    screen.show();
    // A timeout comes back as a fault of its own. An empty list would read as a screen that fits,
    // though it never finished loading.
    if (!waitFor([&] { settle(); return ready(); }, kLong))
        return {QStringLiteral("never ready")};
    settle();
    return widerThanTheirPane(&screen);
}

} // namespace

TEST(TeamBenchmarkOverrideSheetTest, ChangesTextsAndReset) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    using P = coding::Patch<double>;
    // `floor` and `target` are what the coach typed and `change` is what should be sent, one patch
    // for each value. An empty change leaves both as they are.
    struct Case {
        const char* name;
        Benchmark benchmark;
        double floor, target;
        OverrideChange change;
    };
    // A typed value is compared with the one in force before the club's. With an own Target of 55
    // over the club's 60, typing 60 clears the own value, since following the club gives the same
    // number. With an own Floor of 40 equal to the club's 40, typing 40 changes nothing, so the
    // own value stays. Without a club layer there is nothing to override, and even 1 and 2 give an
    // empty change.
    const Case cases[] = {
        {"follows the club, no edit", screenBenchmark(clubLayer(40, 60), 40, 60), 40, 60, {}},
        {"own target back to the club's", screenBenchmark(clubLayer(40, 60, std::nullopt, 55), 40, 55), 40, 60,
         {P::unchanged(), P::clear()}},
        {"typed the own current value", screenBenchmark(clubLayer(40, 60, 45, 55), 45, 55), 45, 55, {}},
        {"own value equal to the club's kept", screenBenchmark(clubLayer(40, 60, 40), 40, 60), 40, 60, {}},
        {"new values", screenBenchmark(clubLayer(40, 60), 40, 60), 42, 58, {P::set(42), P::set(58)}},
        {"no club layer", screenBenchmark(std::nullopt, 40, 60), 1, 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TeamBenchmarkOverrideSheet::change(c.benchmark, c.floor, c.target), c.change) << c.name;
    EXPECT_EQ(TeamBenchmarkOverrideSheet::headerText(screenBenchmark(std::nullopt, 0, 0)), "Your team · cm");
    // An empty unit takes its separator with it, so the header doesn't end in a loose dot.
    EXPECT_EQ(TeamBenchmarkOverrideSheet::headerText(screenBenchmark(std::nullopt, 0, 0, "")), "Your team");
    EXPECT_EQ(TeamBenchmarkOverrideSheet::footerText(screenBenchmark(clubLayer(40, 60), 40, 60), std::nullopt),
              "The club: Target 60 cm, from 40 cm. Enter the club’s value to follow the club again.");
    // Without a club layer there is no footer, even when a group name is given. In the check above
    // the name is missing instead, and "The club" takes its place.
    EXPECT_EQ(TeamBenchmarkOverrideSheet::footerText(screenBenchmark(std::nullopt, 40, 60), "Youth"), std::nullopt);
    EXPECT_FALSE(TeamBenchmarkOverrideSheet::offersReset(screenBenchmark(clubLayer(40, 60), 40, 60)));
    // One own value is enough to offer the reset: here the Target is the team's and the Floor
    // still follows the club.
    EXPECT_TRUE(TeamBenchmarkOverrideSheet::offersReset(screenBenchmark(clubLayer(40, 60, std::nullopt, 55), 40, 55)));
    // A single comma is read as the decimal point, whatever the locale, and spaces around the
    // number are ignored. "nan" and "inf" are listed because common number parsers accept them as
    // doubles, yet neither can be a Floor or a Target.
    const std::pair<QString, std::optional<double>> numbers[] = {
        {"12.5", 12.5}, {" 7 ", 7}, {"12,5", 12.5}, {"12,5,0", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(TeamBenchmarkOverrideSheet::number(text), value) << text.toStdString();
    // The same text whatever the user's locale: what a field shows reads back.
    const QLocale before;
    // German writes 12,5, so this shows that the text of a field doesn't follow the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TeamBenchmarkOverrideSheet::editText(12.5), "12.5");
    // `before` was default-constructed, which copies the default locale of that moment, so this
    // brings the United Kingdom one back.
    QLocale::setDefault(before);
    EXPECT_EQ(TeamBenchmarkOverrideSheet::editText(1234.5678), "1234.5678") << "every digit it holds";
    EXPECT_EQ(TeamBenchmarkOverrideSheet::editText(90), "90");

    // A failed save keeps its text through the next attempt; a good one asks to close.
    int attempts = 0;
    QList<OverrideChange> sent;
    TeamBenchmarkOverrideSheet sheet(screenBenchmark(clubLayer(40, 60, std::nullopt, 55), 40, 55), "Youth",
                                     [&](OverrideChange change) -> QCoro::Task<void> {
                                         sent << change;
                                         if (attempts++ == 0)
                                             throw APIError::accessDenied();
                                         co_return;
                                     });
    QSignalSpy closes(&sheet, &TeamBenchmarkOverrideSheet::dismissRequested);
    // The field starts at 55 and is emptied first; otherwise the typed digits would join the old
    // ones instead of replacing them.
    sheet.targetField()->setText("");
    QTest::keyClicks(sheet.targetField(), "58");
    sheet.pressSave();
    // The save is a coroutine, so the event loop has to run before its result can be read from
    // error() or from the spy.
    settle();
    ASSERT_TRUE(sheet.error());
    EXPECT_EQ(closes.count(), 0);
    sheet.pressReset();
    settle();
    EXPECT_TRUE(sheet.error()) << "the old text stays until the sheet closes";
    EXPECT_EQ(closes.count(), 1);
    ASSERT_EQ(sent.size(), 2);
    // The untouched Floor is sent as unchanged and only the Target is set. The reset that follows
    // clears both values, although only the Target was the team's own.
    EXPECT_EQ(sent[0], (OverrideChange{P::unchanged(), P::set(58)}));
    EXPECT_EQ(sent[1], (OverrideChange{P::clear(), P::clear()}));

    // Values the benchmark can't have are refused as they are typed, the reason beside the
    // fields in the kit's reason line, and Return sends nothing; no refusal waits for the press.
    TeamBenchmarkOverrideSheet refusing(screenBenchmark(clubLayer(40, 60), 40, 60), "Youth",
                                        [&](OverrideChange change) -> QCoro::Task<void> {
                                            // The same list as the first sheet's, which already
                                            // holds two changes. Its size staying at 2 after the
                                            // loop shows that none of the refused pairs was sent.
                                            sent << change;
                                            co_return;
                                        });
    // The rows cover a number below zero, a text that is no number, a value over the unit's limit,
    // and two valid numbers in the wrong order. The first two share one message; the last depends
    // on the direction, since 70 and 60 would be in order if lower were better.
    const struct {
        const char* floor;
        const char* target;
        QString refusal;
    } refused[] = {
        {"-5", "60", "Enter Floor and Target as numbers, such as 12.5."},
        {"40", "12,5,0", "Enter Floor and Target as numbers, such as 12.5."},
        {"40", "1000000000", "Floor and Target go up to 400 cm."},
        {"70", "60", "Higher is better here: the Target must be above the Floor."},
    };
    for (const auto& r : refused) {
        // The same sheet serves all rows, so each field still holds the previous row's text.
        // Selecting it first makes the typing replace it.
        refusing.floorField()->selectAll();
        QTest::keyClicks(refusing.floorField(), r.floor);
        refusing.targetField()->selectAll();
        QTest::keyClicks(refusing.targetField(), r.target);
        auto* reason = refusing.findChild<BCFieldMessage*>("team-benchmark-reason");
        ASSERT_TRUE(reason);
        EXPECT_EQ(reason->shownText(), r.refusal) << r.floor << " " << r.target;
        EXPECT_FALSE(reason->showsError());
        EXPECT_EQ(refusing.refusal(), r.refusal);
        QTest::keyClick(refusing.targetField(), Qt::Key_Return);
        settle();
        // error() is where a failed save reports, as the first sheet showed. It stays empty
        // because Return on refused values never starts a save.
        EXPECT_FALSE(refusing.error()) << r.floor << " " << r.target;
    }
    EXPECT_EQ(sent.size(), 2);
    // The last row left 70 and 60 in the fields. Changing only the Floor to 40 puts the pair in
    // order again, and the reason goes at once, without a press of Save.
    refusing.floorField()->selectAll();
    QTest::keyClicks(refusing.floorField(), "40");
    EXPECT_EQ(refusing.findChild<BCFieldMessage*>("team-benchmark-reason")->shownText(), "");
    EXPECT_FALSE(refusing.refusal());
    QLocale::setDefault(QLocale::c());
}

TEST(TestDayAttendeePickerTest, SelectionRulesAndHandOver) {
    testsupport::ui::resetEnvironment();
    // One member has a shirt number and a position, one only a position and one neither, so each
    // part of the detail line is seen both present and absent.
    const QList<Member> members{{"a", "Ana", 7, "SETTER"}, {"b", "Bo", std::nullopt, "DEFENSIVE_SPECIALIST"},
                                {"c", "Cy", std::nullopt, std::nullopt}};
    EXPECT_EQ(TestDayAttendeePicker::detailLine(members[0]), "#7 · Setter");
    EXPECT_EQ(TestDayAttendeePicker::detailLine(members[1]), "Defensive Specialist");
    // With neither part there is no line at all, rather than an empty one.
    EXPECT_EQ(TestDayAttendeePicker::detailLine(members[2]), std::nullopt);
    EXPECT_EQ(TestDayAttendeePicker::confirmTitle("Start Test Day", 0), "Start Test Day");
    EXPECT_EQ(TestDayAttendeePicker::confirmTitle("Save", 3), "Save (3)");

    QList<QList<QString>> saved;
    // Counts the failures still to come and is shared by every picker in this test. Only the very
    // first save throws; after that the count is zero or less and each save succeeds.
    int fail = 1;
    const auto save = [&](QList<QString> ids) -> QCoro::Task<void> {
        saved << ids;
        if (fail-- > 0)
            throw APIError::accessDenied();
        co_return;
    };
    // Start form: everyone, then Select none disables the button.
    TestDayAttendeePicker start(members, {}, "Start Test Day", save);
    // An empty list of current attendees means the start form, where everybody is selected. It
    // doesn't mean that nobody is.
    EXPECT_EQ(start.selection().size(), 3);
    EXPECT_EQ(start.selectButton()->text(), "Select none");
    EXPECT_EQ(start.confirmButton()->title(), "Start Test Day (3)");
    start.toggleAll();
    EXPECT_TRUE(start.selection().isEmpty());
    EXPECT_FALSE(start.confirmButton()->isEnabled());
    EXPECT_EQ(start.confirmButton()->title(), "Start Test Day");
    find<QAbstractButton>(&start, "test-day-attendee-c")->click();
    find<QAbstractButton>(&start, "test-day-attendee-a")->click();
    start.confirm();
    settle();
    ASSERT_TRUE(start.error());
    EXPECT_EQ(saved.last(), QList<QString>({"a", "c"})) << "roster order, not tap order";
    // The check comes before settle(), so the old text must go within the confirm() call itself
    // and not when the save ends.
    start.confirm();
    EXPECT_FALSE(start.error()) << "a new attempt clears the old text";
    settle();
    EXPECT_FALSE(start.error());

    // Attendee change: exactly the current ones, an id no longer in the roster counted but dropped.
    TestDayAttendeePicker change(members, {"a", "gone"}, "Save", save);
    EXPECT_EQ(change.confirmButton()->title(), "Save (2)");
    // One of the three members is selected. The button offers to select all as long as somebody is
    // missing from the selection.
    EXPECT_EQ(change.selectButton()->text(), "Select all");
    EXPECT_TRUE(find<QAbstractButton>(&change, "test-day-attendee-a")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>(&change, "test-day-attendee-b")->isChecked());
    change.confirm();
    settle();
    EXPECT_EQ(saved.last(), QList<QString>({"a"}));

    // Members that arrive later are selected until the coach changes the selection.
    TestDayAttendeePicker late({}, {}, "Start Test Day", save);
    EXPECT_FALSE(late.confirmButton()->isEnabled());
    // With no members, nobody is left unselected, so the button already reads as it does for a
    // full selection.
    EXPECT_EQ(late.selectButton()->text(), "Select none");
    late.setMembers(members);
    EXPECT_EQ(late.selection().size(), 3);
}

TEST(TestDayScreenTextsTest, RosterAndTexts) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const auto member = [](QString id, std::optional<QString> name, std::optional<QString> email, QString status = "ACTIVE",
                           bool guest = false) {
        TeamMember m;
        m.userId = id;
        m.status = status;
        m.user.name = name;
        m.user.email = email;
        m.user.isGuest = guest;
        return m;
    };
    // Seven members go in and five come out: the guest and the inactive one are dropped. A blank
    // name falls back to the email, and a blank email to "Team member". The order follows the text
    // shown, ignoring case, which is why member 2 stands under b and "zoe" comes last.
    const QList<Member> roster = TestDayScreen::roster(
        {member("1", "zoe", std::nullopt), member("2", "  ", "bo@example.test"), member("3", std::nullopt, " "),
         member("4", "Guest", std::nullopt, "ACTIVE", true), member("5", "Gone", std::nullopt, "INACTIVE"),
         member("6", "Ana", std::nullopt), member("7", "ana", std::nullopt)});
    QStringList shown;
    for (const Member& m : roster)
        shown << m.id + ":" + m.name;
    EXPECT_EQ(shown, QStringList({"6:Ana", "7:ana", "2:bo@example.test", "3:Team member", "1:zoe"}));
    EXPECT_EQ(TestDayScreen::playersHere(0), "0 players here");
    EXPECT_EQ(TestDayScreen::playersHere(1), "1 player here");
    EXPECT_EQ(TestDayScreen::nextTitle("Ana Maria Lima"), "Next: Ana");
    // A name of spaces has no first word to take, so it is shown whole.
    EXPECT_EQ(TestDayScreen::nextTitle("   "), "Next:    ");
    // For a direction of lower the Floor is the larger number, here 9.5 against a Target of 4.2.
    // The helper doesn't set a direction, so it is set on the next line.
    Benchmark lower = screenBenchmark(std::nullopt, 9.5, 4.2, "s");
    lower.direction = Direction::lower;
    EXPECT_EQ(TestDayScreen::directionLine(lower), "Lower is better · Target 4.2 s");
    // The last argument is the value to beat. With lower being better, 7.8 beats 8.1 and 8.3
    // doesn't; a tie at 8.1 isn't a win, and neither is a first result with nothing to compare it
    // with.
    EXPECT_TRUE(TestDayScreen::beats(lower, 7.8, 8.1));
    EXPECT_FALSE(TestDayScreen::beats(lower, 8.3, 8.1));
    EXPECT_FALSE(TestDayScreen::beats(lower, 8.1, 8.1));
    EXPECT_FALSE(TestDayScreen::beats(lower, 7.0, std::nullopt));
    // No Personal Best gives no line. The points are added only when totals are known, and a total
    // of zero, like the second one below, leaves no trace in the text.
    EXPECT_EQ(TestDayScreen::onSaveLine(0, std::nullopt), std::nullopt);
    EXPECT_EQ(TestDayScreen::onSaveLine(1, std::nullopt), "1 Personal Best");
    EXPECT_EQ(TestDayScreen::onSaveLine(3, PayoutTotals{20, 0}), "3 Personal Bests · +20 Team Points on save");
    EXPECT_EQ(TestDayScreen::recordedText(7, 12), "7 of 12 recorded");
    TestDay day;
    day.benchmarks = {{screenBenchmark(std::nullopt, 1, 2), 0}};
    day.benchmarks.append({lower, 0});
    // Both came out of the helper as b1. With a distinct id, a lookup that finds b2 can be told
    // from one that falls back to the first Benchmark.
    day.benchmarks[1].benchmark.id = "b2";
    EXPECT_EQ(TestDayScreen::currentProgress(day, "b2")->benchmark.id, "b2");
    // An id that isn't in the day gives the first Benchmark, so a stale choice still shows
    // something. Only a day without Benchmarks gives nothing.
    EXPECT_EQ(TestDayScreen::currentProgress(day, "other")->benchmark.id, "b1");
    EXPECT_EQ(TestDayScreen::currentProgress(TestDay{}, std::nullopt), std::nullopt);
    QLocale::setDefault(QLocale::c());
}

TEST_F(PlayerCardScreensTest, MyCardShowsTheCardAndItsSectionsInTheRanksScreen) {
    RanksView ranks(*store);
    ranks.resize(640, 1400);
    ranks.show();
    // Each request carries the name of its destination and then an argument. takeFirst() empties
    // the spy, so the count starts at zero again for the next request.
    QSignalSpy asked(&ranks, &RanksView::destinationRequested);
    find<QAbstractButton>(&ranks, "ranks-test-day")->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.takeFirst().at(0).toString(), "testDay");

    ranks.setLens(RanksLens::benchmarks);
    settle();
    ASSERT_TRUE(ranks.boardsLens());
    // The lens's own signal is raised directly, which tests that the ranks screen passes it on
    // without needing the control that raises it.
    emit ranks.boardsLens()->teamBenchmarksRequested();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.takeFirst().at(0).toString(), "teamBenchmarks");

    ranks.setLens(RanksLens::card);
    settle();
    MyCardLens* lens = ranks.cardLens();
    ASSERT_TRUE(lens);
    // The card and its rewards are both awaited, so the checks below don't run on a half-filled
    // lens.
    ASSERT_TRUE(waitFor([&] { settle(); return lens->findChild<PlayerCardArt*>("my-player-card") && lens->findChild<QWidget*>("my-card-rewards"); }, kLong));
    auto* art = lens->findChild<PlayerCardArt*>("my-player-card");
    EXPECT_EQ(art->inputs().colourway, PlayerCardColourway::forestLime()) << "the demo team keeps Forest & Lime";
    EXPECT_EQ(art->inputs().teamName, store->activeTeam()->name);
    EXPECT_TRUE(art->inputs().footnote && art->inputs().footnote->startsWith("Test Day "));
    EXPECT_TRUE(find<BCTextLabel>(lens, "my-card-footnote")->text().startsWith("Overall (OVR)"));
    // A Benchmark row of the card opens its detail.
    auto* section = lens->findChild<MyCardBenchmarksSection*>();
    // The section is tested before its rows are read, and the rows before the first is taken:
    // first() on an empty list is not allowed.
    ASSERT_TRUE(section && !section->rows().isEmpty());
    section->rows().first()->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().at(0).toString(), "benchmarkDetail");
    EXPECT_FALSE(asked.first().at(1).toString().isEmpty());

    // A refresh reloads into the same stores and keeps the card on screen.
    PlayerCardStore* cards = lens->cards();
    // The store's address was noted before the refresh. Afterwards the lens must have reached the
    // ranks screen's card version while still using that same store object.
    testsupport::await(ranks.refresh());
    settle();
    EXPECT_EQ(lens->version(), ranks.cardVersion());
    EXPECT_EQ(lens->cards(), cards);
    EXPECT_TRUE(lens->findChild<PlayerCardArt*>("my-player-card"));
}

// The benchmark chips above the boards show their whole names, however narrow the screen:
// the strip scrolls, the chips keep their size ("Passes into baske" was cut).
TEST_F(PlayerCardScreensTest, TheBenchmarkChipsShowTheirWholeNames) {
    RanksView ranks(*store);
    ranks.resize(340, 900);
    ranks.show();
    ranks.setLens(RanksLens::benchmarks);
    // Waiting for more than two chips keeps the loop below from passing over an empty or barely
    // filled strip.
    ASSERT_TRUE(waitFor([&] { settle(); return ranks.boardsLens() && ranks.boardsLens()->chips().size() > 2; }, kLong));
    settle();
    for (BenchmarkChip* chip : ranks.boardsLens()->chips()) {
        const QFont font = BC::Typography::labelSm();
        const double icon = BCIcon::boxSize(font.pixelSize());
        // What the chip paints its name into, as wide as the name needs.
        const double room = chip->width() - 28 - icon - 6;
        EXPECT_GE(room, QFontMetricsF(font).horizontalAdvance(chip->text())) << chip->text().toStdString();
        EXPECT_GE(chip->height(), chip->sizeHint().height()) << chip->text().toStdString();
    }
}

TEST_F(PlayerCardScreensTest, TeamBenchmarksArchiveAndAddFromTheCatalogue) {
    TeamBenchmarksScreen screen(*store);
    screen.resize(640, 1600);
    screen.show();
    // The club layers are awaited along with the team's own section, because the checks below
    // cover the inherited rows and the name of the group as well.
    ASSERT_TRUE(waitFor([&] { settle(); return screen.findChild<QWidget*>("team-benchmarks-own") &&
                                                 screen.cards()->clubLayers(); }, kLong));
    settle();
    EXPECT_EQ(find<BCTextLabel>(&screen, "team-benchmarks-description")->text(),
              "Your team inherits the Youth Benchmarks. Set your team’s values, hide one, or add your own.");
    EXPECT_TRUE(screen.findChild<QWidget*>("team-benchmarks-club")) << "the Youth group's Wall sit is inherited";
    // Rows are matched by the Benchmark id they carry as a property. Hidden widgets are passed
    // over, so a row that has left the page but still exists counts as gone; null is what the wait
    // after archiving looks for.
    const auto ownRow = [&](const QString& id) -> QWidget* {
        for (QWidget* w : screen.findChildren<QWidget*>())
            if (w->property("benchmarkID").toString() == id && w->isVisible())
                return w;
        return nullptr;
    };
    // Found by its catalogue key, which is known here, while the id comes from the backend.
    const Benchmark plank = [&] {
        for (const Benchmark& b : screen.cards()->benchmarks())
            if (b.catalogKey == "plank")
                return b;
        return Benchmark{};
    }();
    ASSERT_TRUE(ownRow(plank.id));
    EXPECT_TRUE(screen.addMenu()->findChildren<QAction*>().isEmpty() || screen.addMenu()->actions().isEmpty())
        << "the demo team has every catalogue Benchmark";

    // Archive asks first, then the row leaves and the catalogue offers it again.
    ASSERT_EQ(ownRow(plank.id)->actions().size(), 1);
    ownRow(plank.id)->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return screen.archiveConfirmation() && screen.archiveConfirmation()->isVisible(); }));
    auto* confirm = qobject_cast<QMessageBox*>(screen.archiveConfirmation());
    EXPECT_EQ(confirm->text(), "Archive Plank?");
    BCAlert::button(confirm, "Archive")->click();
    // Both sides must follow: the row leaves the list and the catalogue menu, empty until now, has
    // something to offer.
    ASSERT_TRUE(waitFor([&] { settle(); return !ownRow(plank.id) && !screen.addMenu()->actions().isEmpty(); }, kLong));
    QAction* add = nullptr;
    for (QAction* a : screen.addMenu()->actions())
        if (a->objectName() == "team-benchmarks-add-plank")
            add = a;
    ASSERT_TRUE(add);
    add->trigger();
    // The menu is empty again once Plank is back in use, because it lists only what the team
    // doesn't have.
    ASSERT_TRUE(waitFor([&] { settle(); return screen.addMenu()->actions().isEmpty(); }, kLong));
    EXPECT_FALSE(screen.actionError());
}

TEST_F(PlayerCardScreensTest, TeamBenchmarksKeepToTheSmallestPaneAtTheLargestTextSize) {
    // An inherited row kept a button's hint width as its least: the page asked 764 of 600.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    TeamBenchmarksScreen screen(*store);
    const QStringList faults = atTheLargestTextSizeInTheSmallestPane(screen, [&] {
        // Both sections have to be there before measuring, since the inherited rows are laid out
        // differently from the team's own.
        return screen.findChild<QWidget*>("team-benchmarks-own") && screen.findChild<QWidget*>("team-benchmarks-club");
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(PlayerCardScreensTest, TabIntoTheRanksScrolledAwayBringsItsFirstStopIntoView) {
    // Tab from the sidebar into the ranks scrolled down reached the team and the lens picker
    // out of sight, their focus rings with them.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // A focus stop outside the scrolling page, from which Tab can enter it.
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    row->addWidget(before, 0, Qt::AlignTop);
    auto* ranks = new RanksView(*store, &window);
    row->addWidget(ranks, 1);
    window.resize(800, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { settle(); return store->leaderboard().has_value(); }, kLong));
    settle();
    auto* lenses = find<QWidget>(ranks, "ranks-lens");
    QScrollArea* area = nullptr;
    // Climbs from the lens picker to the nearest scroll area around it and stops at the first one
    // found.
    for (QWidget* up = lenses->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(area);
    // If everything fitted in the window, nothing could be scrolled out of sight and the test
    // would prove nothing.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle();
    // A widget that is scrolled away still counts as visible to isVisible(); only its empty
    // visible region tells that none of it can be seen.
    ASSERT_TRUE(lenses->visibleRegion().isEmpty()) << "the lenses scrolled out of sight";
    before->setFocus(Qt::TabFocusReason);
    QWidget* stop = nullptr;
    // Other stops may come before the page, so Tab is pressed until the focus lies inside it, ten
    // times at most. Each press goes to whichever widget has the focus by then.
    for (int step = 0; step < 10 && !(stop && area->widget()->isAncestorOf(stop)); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        stop = QApplication::focusWidget();
    }
    ASSERT_TRUE(stop && area->widget()->isAncestorOf(stop)) << (stop ? stop->objectName().toStdString() : "none");
    // The whole rectangle of the stop must lie inside the viewport; one that is only partly
    // scrolled in fails.
    const QRect shown(stop->mapTo(area->viewport(), QPoint()), stop->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << stop->metaObject()->className();
}

TEST_F(PlayerCardScreensTest, TestDayFromStartFormToFinish) {
    auto* screen = new TestDayScreen(*store);
    // Takes ownership at once, so the screen is deleted even when an assertion ends the test
    // early.
    std::unique_ptr<TestDayScreen> owner(screen);
    screen->resize(640, 1400);
    screen->show();
    // Keyboard focus is only given to widgets of the active window, and the steps below depend on
    // where the focus is.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    ASSERT_TRUE(waitFor([&] { settle(); return screen->face() == TestDayScreen::Face::start && screen->startForm() &&
                                                 screen->startForm()->selection().size() > 1; }, kLong));
    // Everyone but the last member of the roster takes part.
    TestDayAttendeePicker* form = screen->startForm();
    QList<QAbstractButton*> rows;
    // The form has other buttons as well, such as the confirming one, so the attendee rows are
    // picked by the prefix of their names.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->objectName().startsWith("test-day-attendee-"))
            rows << b;
    // One attendee is taken out next, and the steps on the board need two: one to type for and one
    // for the focus to move to.
    ASSERT_GE(rows.size(), 3);
    rows.last()->click();
    // Read after the click, so later counts are compared with what was really chosen and not with
    // a number that depends on the demo team's size.
    const qsizetype chosen = form->selection().size();
    form->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return screen->face() == TestDayScreen::Face::board; }, kLong));
    settle();
    // A copy, so the ids of the first two attendees stay put while the store's own day changes
    // with each save.
    const TestDay day = *screen->testDays()->testDay();
    ASSERT_EQ(day.attendees.size(), chosen);
    EXPECT_EQ(find<BCTextLabel>(screen, "test-day-players-here")->text(), QString::number(chosen) + " players here");
    const QString first = day.attendees.at(0).id;
    const QString second = day.attendees.at(1).id;
    // The walk of every form: a typed number the board refuses says why beside its field as it
    // is typed. Next only moves on (the refused text stays in its row with its reason): it is
    // no confirming button, though it is the bar's primary one. Without takes: each would record
    // a result, and the board below starts with none.
    {
        QStringList faults = testsupport::ui::numberRuleFaults(screen, nullptr, false, false);
        faults.removeIf([](const QString& fault) { return fault.contains(u"test-day-next"); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        screen->activateWindow();
        settle();
    }

    // A value typed and left with Return is saved; focus goes to the next attendee without one.
    QLineEdit* field = screen->valueField(first);
    ASSERT_TRUE(field);
    field->setFocus();
    settle();
    EXPECT_EQ(screen->focused(), first);
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    // Return moves on even from a refused text. The second attendee is next because nobody has a
    // result yet.
    EXPECT_EQ(screen->focused(), second);
    // The mistake says why in its own row; no dialog opens over the board to take the keys.
    EXPECT_FALSE(screen->actionError());
    EXPECT_FALSE(openAlert());
    ASSERT_TRUE(screen->refusal(first));
    EXPECT_TRUE(screen->refusal(first)->startsWith("Enter a number, like ")) << "the draft stays, nothing is sent";
    auto* reason = find<BCFieldMessage>(screen, QStringLiteral("test-day-reason-") + first);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_FALSE(reason->showsError());
    EXPECT_EQ(reason->shownText(), *screen->refusal(first));
    EXPECT_EQ(screen->valueField(first)->text(), "abc");
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    // The field is asked for again at each use from here on, so the test doesn't depend on the
    // same widget surviving a render of the board.
    screen->valueField(first)->setFocus();
    settle();
    ASSERT_EQ(screen->focused(), first);
    // The refused "abc" is still in the field and has to be replaced, not added to.
    screen->valueField(first)->selectAll();
    QTest::keyClicks(screen->valueField(first), "7.5");
    QTest::keyClick(screen->valueField(first), Qt::Key_Return);
    // The save lands first and the board shows it on its next render: wait for what shows.
    const auto recordedText = [&] { return find<BCTextLabel>(screen, "test-day-recorded")->text(); };
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !screen->drafts().contains(first) && recordedText().startsWith("1 of ") &&
               screen->valueField(first)->text() == "7.5";
    }, kLong)) << recordedText().toStdString() << " / " << screen->valueField(first)->text().toStdString();
    const auto progress = TestDayScreen::currentProgress(*screen->testDays()->testDay(), screen->benchmarkID());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->recorded, 1);
    // The text has become a number in the stored day, filed under this attendee and the Benchmark
    // now selected.
    EXPECT_EQ(screen->testDays()->testDay()->entry(first, progress->benchmark.id)->value, 7.5);
    EXPECT_EQ(find<BCTextLabel>(screen, "test-day-recorded")->text(), "1 of " + QString::number(chosen) + " recorded");
    EXPECT_EQ(screen->valueField(first)->text(), "7.5");
    EXPECT_FALSE(screen->refusal(first));
    EXPECT_EQ(find<BCFieldMessage>(screen, QStringLiteral("test-day-reason-") + first)->shownText(), QString());

    // Another chip shows its own Benchmark with no drafts left.
    const QString otherID = screen->testDays()->testDay()->benchmarks.last().benchmark.id;
    screen->valueField(second)->setFocus();
    // Typed without Return, so the text is still a draft when the Benchmark changes. If it were
    // carried over, this 8 would show up as a result for another Benchmark.
    QTest::keyClicks(screen->valueField(second), "8");
    screen->selectBenchmark(otherID);
    settle();
    EXPECT_TRUE(screen->drafts().isEmpty());
    EXPECT_EQ(screen->benchmarkID(), otherID);

    // Done commits, asks, and finishing dismisses the screen.
    QSignalSpy dismissed(screen, &TestDayScreen::dismissRequested);
    find<BCButton>(screen, "test-day-done")->click();
    // Done only opens the question; the day is finished by the button in the alert.
    ASSERT_TRUE(waitFor([&] { settle(); return screen->finishConfirmation() && screen->finishConfirmation()->isVisible(); }));
    BCAlert::button(qobject_cast<QMessageBox*>(screen->finishConfirmation()), "Finish Test Day")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return dismissed.count() == 1; }, kLong));
    EXPECT_TRUE(screen->testDays()->testDay()->finishedAt);
    // The screen may close only after its saves have been answered, so none is left under way
    // here.
    EXPECT_EQ(screen->saves()->pending(), 0);
}

namespace {

// Runs the screens on replies the test writes itself, which lets it hold one back and see what the
// screen does meanwhile.
class TestDayFinishTest : public storetest::TeamData {
protected:
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        signInAs("COACH");
    }
    void TearDown() override {
        // A reply still held when a test ends would leave its request waiting during the teardown.
        // Answering one may set off another that is held too, hence the loop, and its limit keeps
        // a handler that always holds from running it forever.
        for (int round = 0; round < 20 && transport->heldCount() > 0; ++round) {
            transport->release();
            settle();
        }
        TeamData::TearDown();
    }
};

// Two attendees and one Benchmark, with an entry for m1 only. Without a value the key is left out
// and the recorded count is 0, so the count and the entry always agree. A finished day differs
// only in having its finishing time.
QJsonObject finishDayJson(bool finished, std::optional<double> value) {
    const QJsonObject bench{{"id", "b1"}, {"name", "Sprint"}, {"unit", "s"}, {"section", "athletics"},
                            {"direction", "lower"}, {"source", "testDay"}, {"floor", 4.5}, {"teamTarget", 3.5},
                            {"onCard", true}, {"recorded", value ? 1 : 0}};
    QJsonObject entry{{"memberId", "m1"}, {"benchmarkId", "b1"}, {"isPersonalBest", false}};
    if (value)
        entry.insert("value", *value);
    QJsonObject day{{"id", "d1"},
                    {"startedAt", "2026-03-11T09:00:00Z"},
                    {"attendees", QJsonArray{QJsonObject{{"id", "m1"}, {"name", "Ana"}},
                                             QJsonObject{{"id", "m2"}, {"name", "Bo"}}}},
                    {"benchmarks", QJsonArray{bench}},
                    {"entries", QJsonArray{entry}}};
    if (finished)
        day.insert("finishedAt", "2026-03-11T10:00:00Z");
    return day;
}

} // namespace

TEST_F(TestDayFinishTest, FinishWaitsForTheSavesUnderWay) {
    const QString days = storetest::kApi + "teams/t1/player-cards/test-days";
    // An unfinished day is already running, so the screen opens on the board and skips the start
    // form.
    transport->on("GET", days + "/running", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"testDay", finishDayJson(false, std::nullopt)}});
    });
    transport->on("PUT", days + "/d1/results", [](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(200, QJsonObject{{"testDay", finishDayJson(false, 3.9)}});
        // The answer stays back until release(), which keeps the save under way for as long as the
        // test needs.
        reply.hold = true;
        return reply;
    });
    transport->on("POST", days + "/d1/finish", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"testDay", finishDayJson(true, 3.9)}});
    });
    TestDayScreen screen(*store);
    screen.resize(640, 1000);
    screen.show();
    ASSERT_TRUE(waitFor([&] { settle(); return screen.face() == TestDayScreen::Face::board; }));
    screen.setDraft("m1", "3.9");
    screen.commit("m1");
    screen.commit("m1");
    settle();
    EXPECT_EQ(screen.saves()->pending(), 1) << "the same text is not sent twice";
    QSignalSpy dismissed(&screen, &TestDayScreen::dismissRequested);
    // Called directly, past the question that Done asks, while the save is still unanswered.
    screen.finish();
    settle();
    // The event loop has just run, so a finish that didn't wait would have reached the transport
    // by now.
    EXPECT_TRUE(transport->matching("POST", days + "/d1/finish").isEmpty()) << "no finish before the save's answer";
    transport->release();
    ASSERT_TRUE(waitFor([&] { settle(); return dismissed.count() == 1; }));
    const auto puts = transport->matching("PUT", days + "/d1/results");
    const auto posts = transport->matching("POST", days + "/d1/finish");
    // One request for two commits, counted on the transport: the second wasn't merely postponed
    // until the first was answered.
    ASSERT_EQ(puts.size(), 1);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(screen.testDays()->testDay()->finishedAt);
}

TEST_F(TestDayFinishTest, TeamBenchmarksInheritedHiddenAndAFailedAction) {
    const QString base = storetest::kApi + "teams/t1/player-cards";
    // The outer values are the ones in force and the inner ones the club's. inherited(55) gives a
    // Target of 55 over the club's 60; without an own Target the key is left out and 60 holds in
    // both places.
    const auto inherited = [](std::optional<double> teamTarget) {
        QJsonObject club{{"id", "l1"}, {"clubGroupId", "g1"}, {"floor", 40}, {"target", 60}};
        if (teamTarget)
            club.insert("teamTarget", *teamTarget);
        return QJsonObject{{"id", "b1"}, {"name", "Jump reach"}, {"unit", "cm"}, {"section", "athletics"},
                           {"direction", "higher"}, {"source", "testDay"}, {"floor", 40},
                           {"teamTarget", teamTarget.value_or(60)}, {"onCard", true}, {"catalogKey", "jump-reach"},
                           {"clubBenchmark", club}};
    };
    transport->on("GET", base + "/benchmarks", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"benchmarks", QJsonArray{inherited(55)}}});
    });
    transport->on("GET", base + "/settings", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"settings", QJsonObject{{"colourway", "forest"}, {"showScores", true}}}});
    });
    transport->on("GET", base + "/catalog", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"items", QJsonArray{}}});
    });
    // The only layer in this answer is one the team has hidden, so it belongs in the hidden
    // section with a button to show it again.
    transport->on("GET", base + "/club-benchmarks", [](const HTTPRequest&) {
        const QJsonObject layer{{"id", "l2"}, {"name", "Line run"}, {"unit", "s"}, {"section", "athletics"},
                                {"benchmarkId", "b2"}, {"hidden", true}, {"floor", 9.8}, {"target", 8}};
        return FakeReply::json(200, QJsonObject{{"clubGroup", QJsonObject{{"id", "g1"}, {"name", "Youth"}}},
                                                {"benchmarks", QJsonArray{layer}}});
    });
    // Hiding an inherited Benchmark is sent as a DELETE, and this answer makes it fail.
    transport->on("DELETE", base + "/benchmarks/b1", [](const HTTPRequest&) {
        return FakeReply::json(500, QJsonObject{{"error", "Broken"}});
    });
    TeamBenchmarksScreen screen(*store);
    screen.resize(640, 1200);
    screen.show();
    // The hidden section can only come from the club's answer, so its presence shows that this
    // answer has arrived and been laid out.
    ASSERT_TRUE(waitFor([&] { settle(); return screen.findChild<QWidget*>("team-benchmarks-hidden"); }));
    settle();
    auto* club = screen.findChild<QWidget*>("team-benchmarks-club");
    ASSERT_TRUE(club);
    EXPECT_TRUE(club->findChild<BCSectionHeader*>()->title() == "From Youth");
    auto* row = screen.findChild<QAbstractButton*>("team-benchmark-jump-reach");
    ASSERT_TRUE(row);
    // Its separator kept on the line before it where the line wraps.
    EXPECT_EQ(find<BCTextLabel>(row, "team-benchmark-club-line")->text(),
              BCSeparator::kept("Club: 60 cm · from 40 cm"));
    EXPECT_TRUE(row->accessibleName().contains("Your value"));
    EXPECT_TRUE(row->actions().at(0)->isEnabled()) << "a team Target alone makes it overridden";
    EXPECT_TRUE(screen.findChild<BCButton*>("team-benchmark-show-l2"));
    // The team has no Benchmark of its own here, yet the section remains and has a text to show.
    EXPECT_TRUE(screen.findChild<QWidget*>("team-benchmarks-own")->findChild<BCTextLabel*>());

    // Hiding fails: the alert shows the server's failure and the row stays.
    row->actions().at(1)->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return screen.errorAlert() && screen.errorAlert()->isVisible(); }));
    EXPECT_EQ(qobject_cast<QMessageBox*>(screen.errorAlert())->text(), "Couldn’t save");
    EXPECT_TRUE(screen.findChild<QAbstractButton*>("team-benchmark-jump-reach"));
    // Closing the alert is what clears the error; until then the screen keeps it.
    screen.errorAlert()->close();
    settle();
    EXPECT_FALSE(screen.actionError());
}

// The walk of every form over the team's Floor and Target: a refused number says why beside the
// fields as it is typed, and a time reads as minutes and seconds too ("1:05").
TEST(TeamBenchmarkOverrideSheetTest, ItsNumbersSayWhyTheyRefuse) {
    // One length and one time, because a unit of seconds accepts a second way of writing a number.
    // The trace names the unit in a failure.
    for (const char* unit : {"cm", "s"}) {
        SCOPED_TRACE(unit);
        TeamBenchmarkOverrideSheet sheet(screenBenchmark(clubLayer(40, 60), 40, 60, QString::fromLatin1(unit)), "Youth",
                                         [](OverrideChange) -> QCoro::Task<void> { co_return; });
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        // The walk below types into the fields, so they have to be showing before its result can
        // mean anything.
        ASSERT_TRUE(sheet.floorField()->isVisibleTo(&sheet));
        const QStringList faults = testsupport::ui::numberRuleFaults(&sheet);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}
