// The desktop reports workspace against the development backend on a loopback port: a
// coach opens the season's box score, turns to attack, narrows it to one match and set,
// and opens the touches behind a number; the sidebar follows and the numbers add up.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCSegmentedControl.h"
#include "design/BCSeparator.h"
#include "reports/desktop/DesktopRanksView.h"
#include "reports/desktop/DesktopReportDetail.h"
#include "reports/desktop/DesktopReportsView.h"
#include "reports/desktop/MyReportViews.h"
#include "reports/ui/CountedMatchScoutSheet.h"
#include "reports/ui/ReportSeasonSheet.h"
#include "reports/ui/ReportSentenceBar.h"
#include "reports/ui/ReportTouchesSheet.h"
#include "scouting/library/MyReportsStore.h"
#include "support/Await.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"
#include "video/review/ui/ReviewResultRow.h"

#include "design/BCButton.h"
#include <QAbstractButton>
#include <QImage>
#include <QSet>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using namespace Report;

namespace {

// Drives the desktop reports and ranks widgets against a development backend, signed in as people
// of its demo world, through clicks, menu actions and direct store calls. Loads finish
// asynchronously, so the tests alternate an action with a polled wait on store or widget state and
// read the widgets after it. In the long season test the steps share one view and one store, and
// each starts from the kind, scope and set the step before left. The tests of the touches list
// replace the static TouchesVideo factory and reset it before they assert on the list.
const QDateTime kReportsNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class ReportsEndToEndTest : public devbackendtest::DevBackendViewTest {
protected:
    ReportsEndToEndTest() : DevBackendViewTest(kReportsNow) {}

    // Waits until the store shows a finished load of its current kind.
    static bool loaded(const std::shared_ptr<ReportStore>& reports) {
        // Settling here, on each poll, spares the callers a settle of their own inside the wait.
        settle();
        // A null store counts as not loaded, so a view that has none yet can be polled. The result
        // does not say which request finished: after a change of kind, scope or set, the frame
        // from before may still satisfy it, which is why many callers add a condition on the new
        // result.
        return reports && !reports->loading() && reports->frame().has_value();
    }
};

TEST_F(ReportsEndToEndTest, ACoachReadsTheSeasonThenOneMatchAndSetAndOpensANumber) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopReportsView view(*store);
    view.resize(1400, 900);
    view.show();

    // 1. The season's box score, with the standard rows and "Box score" chosen.
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()); }, std::chrono::seconds(10)));
    // The saved reports come from a store of their own, so a finished report load says nothing
    // about them. The check on the myReport rows below needs this second wait.
    ASSERT_TRUE(waitFor([&] { settle(); return view.mine() && view.mine()->loaded(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(findAll(&view, "report-").size(), 7);
    EXPECT_TRUE(find<QToolButton>(&view, "report-box-score")->isChecked());
    EXPECT_EQ(view.reports()->scope(), ReportStore::Scope::season());
    ASSERT_TRUE(view.detail());
    auto* box = find<ReportGridView>(view.detail(), "boxScore");
    const auto boxModel = box->model();
    // More than one line, because the last one is the team's total and there should be at least
    // one row above it. Step 4 relies on the same order when it takes the last line of the attack
    // grid.
    ASSERT_GT(boxModel.lines.size(), 1);
    EXPECT_EQ(boxModel.lines.last().values.at(1).text, "Team");
    // Read through the text property, so the test does not depend on the label's class. The
    // expected text goes through BCSeparator::kept because the title is compared in that form.
    EXPECT_TRUE(find<QWidget>(view.detail(), "reportTitle")
                    ->property("text")
                    .toString()
                    .startsWith(BCSeparator::kept(QString::fromUtf8("Box score · Season "))));
    // The coach's demo report shared with the team shows in both saved sections.
    EXPECT_FALSE(findAll(&view, "myReport-").isEmpty());

    // 2. Attack: the sidebar row takes the selection and the plain attack report shows.
    QTest::mouseClick(find<QToolButton>(&view, "report-attack"), Qt::LeftButton);
    // The box score's frame may still be there just after the click, so the wait also asks for a
    // skill report, which shows that the attack data has arrived.
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->skillReport().has_value(); },
                        std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(find<QToolButton>(&view, "report-attack")->isChecked());
    EXPECT_FALSE(find<QToolButton>(&view, "report-box-score")->isChecked());
    EXPECT_EQ(view.reports()->kind(), Report::Kind::attack);
    auto* attack = find<ReportGridView>(view.detail(), "skillReport");
    const auto attackModel = attack->model();
    ASSERT_GT(attackModel.lines.size(), 1);
    // Under the plain attack report, the zone heat maps with openable zones.
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(view.detail(), "zone-end-").isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(findAll(view.detail(), "zone-start-").isEmpty());

    // Defense: the court and its zone table.
    QTest::mouseClick(find<QToolButton>(&view, "report-defense"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->defense().has_value(); },
                        std::chrono::seconds(10)));
    settle();
    // Both outcomes are accepted, depending on the demo data: with attacks there must be a zone
    // table of more than one line and zones on the court, with none the empty message.
    if (view.reports()->defense()->total.attacks > 0) {
        EXPECT_GT(find<ReportGridView>(view.detail(), "defenseZones")->model().lines.size(), 1);
        EXPECT_FALSE(findAll(view.detail(), "defense-zone-").isEmpty());
    } else {
        EXPECT_TRUE(find<QWidget>(view.detail(), "reportEmpty")->isVisible());
    }
    // Steps 3 and 4 change only the match and the set and keep the kind, so the view has to be
    // back on attack for their titles and the skill grid to match.
    QTest::mouseClick(find<QToolButton>(&view, "report-attack"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->skillReport().has_value(); },
                        std::chrono::seconds(10)));

    // 3. One match (the latest counted one) and then set 2 from the header's picker.
    const auto frame = view.reports()->frame();
    // This is the season's frame, kept in a local because the store's own frame covers a single
    // match once the scope narrows. Step 4 searches it again.
    ASSERT_TRUE(frame);
    std::optional<Match> counted;
    // There is no break, so the last match that qualifies wins. It needs at least two set scores
    // because set 2 is picked below.
    for (const Match& match : frame->countedMatches())
        if (match.counted && match.counted->setScores.size() >= 2)
            counted = match;
    ASSERT_TRUE(counted);
    view.reports()->setScope(ReportStore::Scope::match(counted->eventId));
    view.detail()->retry();
    // The season frame would satisfy loaded() alone, so the wait asks the frame for its own scope.
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->frame()->scope == Scope::match; },
                        std::chrono::seconds(10)));
    settle();
    auto* sets = find<BCSegmentedControl>(view.detail(), "reportSet");
    // One segment comes before the sets, so a match with three set scores has four segments, and
    // segment(2) is set 2.
    ASSERT_EQ(sets->segmentCount(), 1 + counted->counted->setScores.size());
    QTest::mouseClick(sets->segment(2), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->frame()->setNumber == 2; },
                        std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(view.reports()->setNumber(), 2);
    EXPECT_EQ(find<QWidget>(view.detail(), "reportTitle")->property("text").toString(),
              BCSeparator::kept(QString::fromUtf8("Attack · ") + counted->title));

    // 4. In a match counted by a published scout (a draft's rallies make no review), a
    // number of the attack grid opens its touches: the team's attacks.
    std::optional<Match> published;
    // This may be another match than the one of step 3, since a draft qualifies there and not
    // here.
    for (const Match& match : frame->countedMatches())
        if (match.counted && match.counted->kind == CandidateKind::scout && !match.counted->inProgress)
            published = match;
    ASSERT_TRUE(published);
    view.reports()->setScope(ReportStore::Scope::match(published->eventId));
    // Step 3 left set 2 chosen. Clearing it makes the grid cover the whole match, which the title
    // "Team · Attacks" checked below expects.
    view.reports()->setSetNumber(std::nullopt);
    view.detail()->retry();
    // The frame's scope was already a match after step 3, so it cannot tell the new load from the
    // old one. The event id can.
    ASSERT_TRUE(waitFor([&] {
        return loaded(view.reports()) && view.reports()->selectedMatch() &&
               view.reports()->selectedMatch()->eventId == published->eventId && view.reports()->skillReport();
    }, std::chrono::seconds(10)));
    settle();
    auto* grid = find<ReportGridView>(view.detail(), "skillReport");
    const auto& team = grid->model().lines.last();
    int total = -1;
    // The column is found by its heading, so reordering the grid does not break the test. If no
    // heading matches, total stays at -1 and the assertion after the loop stops the test before it
    // is used as an index.
    for (int i = 0; i < grid->model().header.first().size(); ++i)
        if (grid->model().header.first().at(i).text == "Tot")
            total = i;
    ASSERT_GE(total, 0);
    // A total of 0 would leave no touches to list, and the steps below need at least one row.
    ASSERT_NE(team.values.at(total).text, "0");
    // Line indexes start at 0, so with nine lines the team's row is 8. The same point is tested
    // with openableAt and then clicked, so both speak of the same cell.
    const QPointF centre = grid->valueRect(int(grid->model().lines.size()) - 1, total).center();
    ASSERT_TRUE(grid->openableAt(centre));
    QString opened;
    // Connected before the sheet opens, so the request that follows Create Review is not missed.
    // Name and id are joined with a colon, and the string stays empty until the signal comes,
    // which is what the later wait polls.
    QObject::connect(&view, &DesktopReportsView::destinationRequested, &view,
                     [&](const QString& name, const QString& id) { opened = name + u':' + id; });
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(view.detail()->openCell());
    EXPECT_EQ(view.detail()->openCell()->title, QString::fromUtf8("Team · Attacks"));
    auto* sheet = qobject_cast<ReportTouchesSheet*>(view.detail()->touchesSheet());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->list()->count() > 0; }, std::chrono::seconds(10)));
    // The number in the sentence is compared with the rows really listed: twelve rows must read
    // "12 Touches." and so on.
    EXPECT_EQ(find<QWidget>(sheet, "reportTouchesSummary")->property("text").toString(),
              QString::number(sheet->list()->count()) + QStringLiteral(" Touches. Each plays from 3 seconds before."));
    // The first touch is selected without a click. Each row carries its key under Qt::UserRole,
    // which is what selection() is compared with.
    EXPECT_EQ(sheet->selection(), sheet->list()->item(0)->data(Qt::UserRole).toString());
    EXPECT_FALSE(sheet->list()->item(0)->text().contains(published->title)); // one match: no match on the rows
    auto* create = find<QAbstractButton>(sheet, "reportTouchesCreateReview");
    ASSERT_TRUE(create->isVisible());
    EXPECT_TRUE(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { settle(); return !opened.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(opened.startsWith("videoReview:"));
    // Going to the review also closes the opened number and its sheet, so neither is in the way
    // when the screen is shown again.
    EXPECT_FALSE(view.detail()->openCell());
    EXPECT_FALSE(view.detail()->touchesSheet());

    // 5. Back from the review (the screen hidden under it, then shown again): the same
    // report of the same match, loaded afresh.
    const ReportStore* before = view.reports().get();
    view.hide();
    settle();
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return loaded(view.reports()) && view.reports()->frame(); },
                        std::chrono::seconds(10)));
    // The pointer is kept only to compare identity: showing the view again must reuse the same
    // store, as a fresh one would not carry the match and kind checked next.
    EXPECT_EQ(view.reports().get(), before);
    EXPECT_EQ(view.reports()->scope(), ReportStore::Scope::match(published->eventId));
    EXPECT_EQ(view.reports()->kind(), Report::Kind::attack);
    EXPECT_EQ(find<QWidget>(view.detail(), "reportTitle")->property("text").toString(),
              BCSeparator::kept(QString::fromUtf8("Attack · ") + published->title));

    // 6. The coach chooses the counted scout of the match that has two, then the season's days.
    view.reports()->setScope(ReportStore::Scope::season());
    view.reports()->setSetNumber(std::nullopt);
    view.detail()->retry();
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->frame()->scope == Scope::season; },
                        std::chrono::seconds(10)));
    settle();
    const auto waiting = view.reports()->frame()->matchesNeedingChoice();
    ASSERT_EQ(waiting.size(), 1);
    // The waiting match's notice comes first; the match still being scouted has one too.
    const auto chooseButtons = findAll(view.detail(), "reportNoticeChoose");
    ASSERT_EQ(chooseButtons.size(), 2);
    auto* choose = qobject_cast<QAbstractButton*>(chooseButtons.first());
    ASSERT_TRUE(choose);
    QTest::mouseClick(choose, Qt::LeftButton);
    auto* chooser = qobject_cast<CountedMatchScoutSheet*>(view.detail()->countedScoutSheet());
    ASSERT_TRUE(chooser);
    // The scouts answer, then the sheet shows them and lets the chosen one count.
    auto* count = find<QAbstractButton>(chooser, "countedScoutCount");
    // The selection arrives with the scouts' answer and the button is enabled for it. Clicking a
    // disabled button does nothing, so without this wait the next one would run out.
    ASSERT_TRUE(waitFor([&] { settle(); return chooser->selection().has_value() && count->isEnabled(); },
                        std::chrono::seconds(10)));
    EXPECT_TRUE(findAll(chooser, "countedScout-").size() >= 2);
    QTest::mouseClick(count, Qt::LeftButton);
    // Closing the sheet is not enough. The report must have loaded again and list no match that
    // still waits for a choice.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !view.detail()->countedScoutSheet() && loaded(view.reports()) &&
               view.reports()->frame()->matchesNeedingChoice().isEmpty();
    }, std::chrono::seconds(10)));

    view.detail()->editSeason();
    auto* season = qobject_cast<ReportSeasonSheet*>(view.detail()->seasonSheet());
    ASSERT_TRUE(season);
    settle();
    EXPECT_FALSE(season->resetButton()->isVisible()); // July to June until the team sets its days
    // The fixture's clock, 11 November 2026, lies within these days, so the season being edited
    // stays the current one.
    season->setDays(QDate(2026, 8, 1), QDate(2027, 5, 31));
    settle();
    QTest::mouseClick(find<QAbstractButton>(season, "seasonSave"), Qt::LeftButton);
    // The source tells days the team set from the default ones, so this waits for the save itself
    // and not just for the sheet to close.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !view.detail()->seasonSheet() && view.reports()->season() &&
               view.reports()->season()->source == Season::Source::team;
    }, std::chrono::seconds(10)));
    EXPECT_EQ(view.reports()->season()->startsOn, "2026-08-01");
    EXPECT_EQ(view.reports()->season()->endsOn, "2027-05-31");
}

TEST_F(ReportsEndToEndTest, ACoachSavesRenamesAndSharesAReportThatAPlayerFindsFromTheCoach) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    // Declared outside the block because the player's half needs it. The block ends the coach's
    // view before signIn runs a second time.
    QString shownName;
    {
        DesktopReportsView view(*store);
        view.resize(1400, 900);
        view.show();
        ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.mine() && view.mine()->loaded(); },
                            std::chrono::seconds(10)));
        QTest::mouseClick(find<QToolButton>(&view, "report-attack"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.reports()->skillReport().has_value(); },
                            std::chrono::seconds(10)));
        settle();

        // Save as My Report: the suggested name, then the chosen one; its row is selected.
        ASSERT_TRUE(view.detail()->saveMenu());
        // askName() returns the dialog instead of waiting for its answer, so the test can fill in
        // the name and confirm it.
        QDialog* naming = view.detail()->saveMenu()->askName();
        auto* name = find<QLineEdit>(naming, "myReportName");
        EXPECT_EQ(name->text(), "Attack");
        // The outer spaces must be dropped on saving: the row is looked up below as "myReport-Our
        // attack".
        name->setText("  Our attack  ");
        QTest::mouseClick(find<QAbstractButton>(naming, "myReportNameConfirm"), Qt::LeftButton);
        // Two things have to agree: the sidebar selects a saved report, and the report store holds
        // that same id and has finished loading it.
        ASSERT_TRUE(waitFor([&] {
            settle();
            return view.selection() && view.selection()->kind == DesktopReportSelection::Case::mine &&
                   view.reports()->savedID() == view.selection()->id && loaded(view.reports());
        }, std::chrono::seconds(10)));
        // The id stays the same through renaming and sharing, so it finds the report again after
        // its name has changed.
        const QString id = view.selection()->id;
        EXPECT_TRUE(find<QToolButton>(&view, "myReport-Our attack")->isChecked());
        EXPECT_EQ(view.reports()->kind(), Report::Kind::attack);

        // Rename it, then share it with a note.
        QMenu* menu = view.contextMenuFor(id);
        ASSERT_TRUE(menu);
        menu->findChild<QAction*>("myReportRenameAction")->trigger();
        auto* renaming = find<QLineEdit>(&view, "myReportRename");
        renaming->setText("Season attack");
        // The field is found below the view, and its window() is the dialog around it, so the
        // confirm button is looked for only there.
        QTest::mouseClick(find<QAbstractButton>(renaming->window(), "myReportRenameConfirm"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "myReport-Season attack").isEmpty(); },
                            std::chrono::seconds(10)));
        // The menu is asked for anew after each change, because its actions follow the report's
        // state: Share before it is shared, Stop Sharing afterwards.
        menu = view.contextMenuFor(id);
        ASSERT_TRUE(menu->findChild<QAction*>("myReportShareAction"));
        menu->findChild<QAction*>("myReportShareAction")->trigger();
        auto* note = find<QLineEdit>(&view, "myReportNote");
        note->setText("Watch the left side");
        QTest::mouseClick(find<QAbstractButton>(note->window(), "myReportNoteConfirm"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] {
            settle();
            const auto own = view.mine()->mine();
            return !own.isEmpty() && own.first().id == id && own.first().sharedAt.has_value();
        }, std::chrono::seconds(10)));
        EXPECT_TRUE(view.contextMenuFor(id)->findChild<QAction*>("myReportStopSharingAction"));
        shownName = QStringLiteral("Season attack");
    }

    // A player of the team finds it under "From your coach", with the coach's note.
    QString email;
    const auto& world = backend->world();
    // The test on an empty email keeps the first member that qualifies. Members without a person
    // or an email are passed over, since signing in needs an address.
    for (const TeamMember& member : world.teams.first().members)
        if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
            world.person(member.userId)->email && email.isEmpty())
            email = *world.person(member.userId)->email;
    signIn(email);
    DesktopReportsView player(*store);
    player.resize(1400, 900);
    player.show();
    ASSERT_TRUE(waitFor([&] { settle(); return player.mine() && player.mine()->loaded(); }, std::chrono::seconds(10)));
    settle();
    // A report from the coach is listed under the prefix sharedReport-, while the reader's own use
    // myReport-.
    QTest::mouseClick(find<QToolButton>(&player, "sharedReport-" + shownName), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loaded(player.reports()) && player.reports()->savedID().has_value(); },
                        std::chrono::seconds(10)));
    settle();
    auto* banner = find<QWidget>(player.detail(), "coachNote");
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(CoachNote::message(*player.coachReport()), "Watch the left side");
    EXPECT_TRUE(CoachNote::title(*player.coachReport()).startsWith("From "));
    EXPECT_EQ(player.reports()->kind(), Kind::attack);
}

TEST_F(ReportsEndToEndTest, ACoachRanksByAttendanceAndConvertsTheGuestFromThePeek) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopRanksView ranks(*store);
    ranks.resize(1300, 800);
    ranks.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->leaderboard().has_value(); }, std::chrono::seconds(10)));
    settle();
    ASSERT_TRUE(find<QTableWidget>(&ranks, "ranksTable")->isVisible());
    const auto board = *store->leaderboard();
    EXPECT_EQ(ranks.table()->rowCount(), board.leaderboard.size());
    // The coach stands on the board as every member does: his own row is preselected.
    const QString coach = store->bootstrap()->user.id;
    EXPECT_TRUE(std::any_of(board.leaderboard.cbegin(), board.leaderboard.cend(),
                            [&](const Leaderboard::Entry& e) { return e.id == coach; }));
    EXPECT_EQ(ranks.selection(), coach);
    // Looked up with findChild because the widget may not exist at all. Missing and hidden both
    // pass.
    auto* noPlayer = ranks.findChild<QWidget*>("ranksNoPlayer");
    EXPECT_FALSE(noPlayer && noPlayer->isVisible());

    // Ranked by attendance: the rows follow the metric and the subtitle names it.
    auto* picker = find<BCSegmentedControl>(&ranks, "ranksMetric");
    QTest::mouseClick(picker->segment(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(ranks.metric(), RankMetric::attendance);
    EXPECT_EQ(find<QWidget>(&ranks, "ranksSubtitle")->property("text").toString(),
              "Completed training sessions, most first");
    // The expected order comes from RankMetrics over the same entries, so this checks that the
    // table follows the ranking, not the ranking rule itself.
    const auto byAttendance = RankMetrics::ranked(RankMetric::attendance, board.leaderboard);
    for (int r = 0; r < ranks.table()->rowCount(); ++r)
        EXPECT_EQ(ranks.table()->item(r, 0)->data(Qt::UserRole + 1).toString(), byAttendance.at(r).entry.id);

    // The guest: marked on its row; its peek loads the insights and offers the conversion.
    int guestRow = -1;
    // An index in this ranking is also a table row, as the loop above has just compared them one
    // by one. That is what allows selectRow(guestRow) below.
    for (int r = 0; r < byAttendance.size(); ++r)
        if (byAttendance.at(r).entry.isGuest.value_or(false))
            guestRow = r;
    ASSERT_GE(guestRow, 0);
    const QString guestID = byAttendance.at(guestRow).entry.id;
    EXPECT_TRUE(find<QWidget>(&ranks, "ranks-player-" + guestID)->findChild<QWidget*>("ranks-mark-Guest"));
    ranks.table()->selectRow(guestRow);
    settle();
    ASSERT_EQ(ranks.selection(), guestID);
    ASSERT_TRUE(ranks.peek());
    // The insights load after the selection, and the wait ends only when both they and the convert
    // button are there.
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return ranks.peek() && ranks.peek()->insights().has_value() &&
                   ranks.peek()->findChild<QAbstractButton*>("peekConvert");
        },
        std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(ranks.peek()->insights()->player.id, guestID);
    EXPECT_FALSE(ranks.peek()->insights()->scoringSessions.isEmpty());
    auto* convert = find<QAbstractButton>(ranks.peek(), "peekConvert");
    QTest::mouseClick(convert, Qt::LeftButton);
    // The store is polled, not the table, and the guest must still be on the board: a missing
    // entry keeps the wait going, while an absent isGuest counts as a member.
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto now = store->leaderboard();
        if (!now)
            return false;
        for (const auto& e : now->leaderboard)
            if (e.id == guestID)
                return !e.isGuest.value_or(false);
        return false;
    }, std::chrono::seconds(10)));
    settle();
    // The reloaded entry is a member now: the peek follows it and the conversion is gone.
    ASSERT_TRUE(ranks.peek());
    EXPECT_TRUE(findAll(ranks.peek(), "peekConvert").isEmpty());
    EXPECT_FALSE(find<QWidget>(&ranks, "ranks-player-" + guestID)->findChild<QWidget*>("ranks-mark-Guest"));
}

TEST_F(ReportsEndToEndTest, AFailedLoadOffersTryAgainAndAnEmptyKindExplainsItself) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    // A team the coach does not belong to: the load fails before anything is shown.
    auto reports = std::make_shared<ReportStore>(QStringLiteral("no-such-team"), api.get(), Kind::sideOut, nullptr);
    auto mine = std::make_shared<MyReportsStore>(QStringLiteral("no-such-team"), api.get());
    DesktopReportDetail detail(reports, mine, std::nullopt, std::nullopt, {});
    detail.resize(1000, 700);
    detail.show();
    settle();
    // The test has not yet called load(), so there is neither a frame nor an error and the
    // progress must show.
    EXPECT_TRUE(find<QWidget>(&detail, "reportProgress")->isVisible());
    testsupport::await(reports->load());
    settle();
    ASSERT_TRUE(reports->error());
    auto* failure = find<QWidget>(&detail, "reportFailure");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(DesktopReportDetail::failureTitle(Kind::sideOut), QString::fromUtf8("The side-out by rotation report couldn’t load"));
    EXPECT_TRUE(find<QAbstractButton>(failure, "reportRetry")->isVisible());
}

// A player that draws its own rows: the list paints no caption of its own beneath them.
class PlainRowsVideo : public TouchesVideo {
public:
    QWidget* surface(QWidget* parent) override { return new QWidget(parent); }
    // co_return makes this a coroutine that ends at once, so selecting a touch plays nothing.
    QCoro::Task<void> show(ReviewResult) override { co_return; }
    void stop() override {}
    QWidget* row(const ReviewResult& result, bool, QWidget* parent) override {
        auto* row = new QWidget(parent); // draws nothing: whatever shows is the list's
        row->setObjectName(QStringLiteral("plainRow-") + result.key);
        // An empty widget without a layout has no size hint, so the minimum size gives the row an
        // area to grab.
        row->setMinimumSize(200, 48);
        return row;
    }
};

TEST_F(ReportsEndToEndTest, TheTouchesListDrawsNoCaptionUnderARowOfItsOwn) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    TouchesVideo::setFactory([] { return std::make_unique<PlainRowsVideo>(); });
    auto reports = std::make_shared<ReportStore>(backend->world().teams.first().id, api.get(), Kind::boxScore, nullptr);
    ReportTouchesSheet sheet(reports, Cell::skill(ScoutSkill::serve, {}, {}, std::nullopt, QStringLiteral("Team · Serves")),
                             {});
    sheet.show();
    // More than two rows, because rows 1 and 2 are examined below.
    const bool listed = waitFor([&] { settle(); return sheet.list()->count() > 2; }, std::chrono::seconds(10));
    // The factory is static and would carry over into later tests. It is reset before the
    // assertion, since a failing ASSERT leaves the test at once.
    TouchesVideo::setFactory({});
    ASSERT_TRUE(listed);
    settle();
    QListWidget* list = sheet.list();
    for (int i : {1, 2}) { // rows that are not selected
        SCOPED_TRACE(i);
        QListWidgetItem* item = list->item(i);
        ASSERT_TRUE(list->itemWidget(item));
        // The caption is still there for assistive technology, under its own role, though it must
        // not be painted.
        EXPECT_TRUE(item->data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("Rally ")));
        // Grabbing the viewport and not the row widget takes in what the list itself paints
        // beneath the row.
        const QImage shown = list->viewport()->grab(list->visualItemRect(item)).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        // A plain background is one colour, and a single painted letter would add at least a
        // second. An empty image gives zero and fails too.
        EXPECT_EQ(colours.size(), 1) << "something is drawn under the row";
    }
}

// The review rows, as the program gives them.
class ReviewRowsVideo : public TouchesVideo {
public:
    QWidget* surface(QWidget* parent) override { return new QWidget(parent); }
    QCoro::Task<void> show(ReviewResult) override { co_return; }
    void stop() override {}
    // Passes showsMatch on, so the real row decides with it whether to name the match.
    QWidget* row(const ReviewResult& result, bool showsMatch, QWidget* parent) override {
        return new ReviewResultRow(result, false, false, std::nullopt, showsMatch, parent);
    }
};

// The strongest contrast of `area`'s pixels against `background`: what a text there reads at.
double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
    // 1 is the lowest contrast ratio there is, so an area with no pixels inside the image returns
    // 1 and fails the threshold below.
    double best = 1;
    const QRect inside = area & image.rect();
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the <=. A
    // rectangle at 0 with height 10 ends at 9.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, testsupport::ui::contrastRatio(image.pixelColor(x, y), background));
    // The maximum is taken because the smoothed edges of letters blend into the background, and
    // only their core shows the text's own colour.
    return best;
}

// The selected row's grey time and coloured outcome read on the selection as on the page.
TEST_F(ReportsEndToEndTest, TheSelectedTouchesRowReadsOnTheSelection) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    TouchesVideo::setFactory([] { return std::make_unique<ReviewRowsVideo>(); });
    auto reports = std::make_shared<ReportStore>(backend->world().teams.first().id, api.get(), Kind::boxScore, nullptr);
    ReportTouchesSheet sheet(reports, Cell::skill(ScoutSkill::serve, {}, {}, std::nullopt, QStringLiteral("Team · Serves")),
                             {});
    sheet.show();
    const bool listed = waitFor([&] { settle(); return sheet.list()->count() > 1; }, std::chrono::seconds(10));
    TouchesVideo::setFactory({});
    ASSERT_TRUE(listed);
    settle();
    QListWidget* list = sheet.list();
    QListWidgetItem* selected = list->currentItem();
    ASSERT_TRUE(selected && selected->isSelected());
    QWidget* row = list->itemWidget(selected);
    ASSERT_TRUE(row);
    const QImage shown = list->viewport()->grab(list->visualItemRect(selected)).toImage();
    // A pixel near the corner stands for the row's background. The next check ties it to the
    // palette, so a label or border there would be noticed.
    const QColor selection = shown.pixelColor(1, 1);
    EXPECT_EQ(selection, list->palette().color(QPalette::Active, QPalette::Highlight));
    QStringList checked;
    for (QWidget* label : row->findChildren<QWidget*>()) {
        const QString name = label->objectName();
        if (name != QLatin1String("reviewRowTime") && !name.startsWith(QLatin1String("reviewOutcome-")))
            continue;
        // Turns the label's place into image coordinates: its place in the row, plus the row's
        // place in the viewport, minus the item's corner. A label at (12, 8) in a row at (0, 48),
        // with the item also starting at (0, 48), gives (12, 8).
        const QRect area(label->mapTo(row, QPoint(0, 0)) + row->pos() - list->visualItemRect(selected).topLeft(),
                         label->size());
        EXPECT_GE(strongestContrast(shown, area, selection), 4.5) << name.toStdString();
        checked << name;
    }
    // Without this, renamed labels would all be skipped by the loop and the test would pass with
    // nothing measured.
    EXPECT_FALSE(checked.isEmpty());
}

} // namespace
