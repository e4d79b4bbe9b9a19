// The league screen offscreen, by identifier: its six displays, the ready league's sections,
// the matchday stepper across a reload, the team sheet, the options menu, the unlink and the
// link sheet with its search, steps and failures.
#include "base/DateFieldFormat.h"
#include "support/ScopedSystemZone.h"
#include "../../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "club/leagues/ui/LeagueLinkSheet.h"
#include "club/leagues/ui/LeagueResults.h"
#include "club/leagues/ui/LeagueTable.h"
#include "club/leagues/ui/LeagueView.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <string_view>
#include <QTest>
#include <QToolButton>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Runs the league screen against a fake transport, with a made-up league whose dates all hang on
// this fixed noon. Each test sets what the transport answers, shows the view, waits for the first
// load and then acts on widgets found by object name. Some tests bypass the transport and put a
// league straight into the store, which the view follows. Because loads finish later, an action is
// followed by settling or polling before the result is read, and a test that wants to see an
// intermediate state holds the reply back and releases it itself.
const QDateTime kLeagueNow(QDate(2026, 11, 10), QTime(12, 0), Qt::UTC);

// The number runs through both id and name, so viewTeam(4) is s4, "Team 4". Tests can therefore
// work out the expected texts from the numbers alone.
TeamLeague::TeamRef viewTeam(int i) {
    return TeamLeague::TeamRef{QStringLiteral("s%1").arg(i), QStringLiteral("Team %1").arg(i), std::nullopt};
}

// Six teams, own team s0 in 3rd place; matchdays 1..6, the first three played.
TeamLeague viewLeague() {
    TeamLeague league;
    league.status = TeamLeague::Status::ready;
    league.canManage = true;
    league.link = TeamLeague::Link{"s0", "Team 0", "L1", "Regional League", QString("2026/27"), 1, 1, 1};
    const qint64 points[] = {20, 18, 15, 12, 9, 3};
    // Maps rank to team number: order[2] is 0, which puts s0 third with 15 points. Team 1 leads
    // with 20 and Team 4 is fifth with 9. The gaps and places expected in the card and sheet tests
    // follow from these two arrays.
    const int order[] = {1, 2, 0, 3, 4, 5};
    for (int rank = 1; rank <= 6; ++rank) {
        TeamLeague::Row row;
        row.rank = rank;
        row.team = viewTeam(order[rank - 1]);
        row.points = points[rank - 1];
        row.matchesPlayed = 3;
        row.isOwn = order[rank - 1] == 0;
        league.table << row;
    }
    QList<TeamLeague::Match> matches;
    for (int day = 1; day <= 6; ++day)
        for (int pair = 0; pair < 3; ++pair) {
            TeamLeague::Match m;
            m.id = QStringLiteral("m%1-%2").arg(day).arg(pair);
            m.matchday = day;
            // Matchday 4 falls on kLeagueNow itself, matchday 3 a week before and matchday 5 a
            // week after. The pairs of a day start an hour apart, so m4-0 kicks off exactly now
            // and m4-2 two hours later.
            m.startsAt = kLeagueNow.addDays(7 * (day - 4)).addSecs(3600 * pair);
            m.hasTime = true;
            m.home = viewTeam(pair);
            // The away team is the home number shifted by the matchday: on day 3, pair 0 is Team 0
            // against Team 3. On day 6 the shift comes round to the home team itself, so Team 5
            // steps in. This is no real round robin: a team can play twice on one day, as s0 does
            // in m4-0 and m4-2.
            m.away = viewTeam((pair + day) % 6 == pair ? 5 : (pair + day) % 6);
            if (day <= 3)
                m.result = TeamLeague::Match::Result{3, 1, {"25:20", "20:25", "25:15", "25:10"}};
            matches << m;
        }
    league.matches = matches;
    // Derives the own team's lists from the same matches, so they cannot disagree. Days run
    // upwards, so prepending leaves the newest result first: m3-0, m2-0, m1-0. Upcoming keeps its
    // order and holds m4-0, m4-2, m5-0, m5-1 and m6-0.
    for (const TeamLeague::Match& m : matches) {
        if (!m.involves("s0"))
            continue;
        if (m.result)
            league.results.prepend(m.fixture("s0"));
        else
            league.upcoming << m.fixture("s0");
    }
    // Set independently of the 18 matches built above; it is the total in the "of 10 played"
    // subtitle.
    league.seasonMatches = 10;
    league.fetchedAt = kLeagueNow.addSecs(-600);
    return league;
}

// Holds the replaceable league answer and the view under test. A test changes served or load to
// steer the next request; the view exists only after show().
class LeagueViewTest : public TeamData {
protected:
    std::optional<TeamLeague> served = viewLeague();
    // Reads served when a request arrives, not when the test starts, so a later change takes
    // effect on the next load. An empty served answers as offline.
    std::function<FakeReply(const HTTPRequest&)> load = [this](const HTTPRequest&) {
        return served ? FakeReply::text(200, coding::encode(*served, coding::wire())) : offline();
    };
    QWidget host;
    LeagueView* view = nullptr;

    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        signInAs("COACH");
        // The handler calls through the load member instead of copying it, so a test can replace
        // load at any time after SetUp. Both teams share the one answer.
        for (const QString team : {"t1", "t2"})
            transport->on("GET", kApi + "teams/" + team + "/league", [this](const HTTPRequest& r) { return load(r); });
    }
    // The order matters: dialogs close first, then the view goes while the store it refers to
    // still exists, and the base cleans up last. Replies still held are released in between; the
    // 20 rounds put a limit on this, since a release can lead to another held request.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        delete view;
        settle();
        for (int round = 0; round < 20 && transport->heldCount() > 0; ++round) {
            transport->release();
            settle();
        }
        TeamData::TearDown();
    }
    // Sets the clock before the view is shown, so that relative texts such as "Today" are reckoned
    // from kLeagueNow. It settles but does not wait for the league, so callers poll for the widget
    // they need. A second call overwrites the pointer, so the earlier view must be deleted first.
    LeagueView* show() {
        view = new LeagueView(*store);
        view->setNow([] { return kLeagueNow; });
        view->resize(700, 1400);
        view->show();
        settle();
        return view;
    }
    // Refreshes the view before reading the actions, so that the texts match the league now in the
    // store.
    QStringList menu() {
        view->refresh();
        QStringList items;
        for (QAction* a : view->optionsMenu()->actions())
            items << a->text();
        return items;
    }
    // findAll matches by prefix, so "league-matchday" would also hit "league-matchday-title"; the
    // comparison keeps exact names only. Visibility is judged relative to the view, which leaves
    // out widgets hidden inside it.
    bool visible(const QString& id) {
        const auto hits = findAll(view, id);
        return std::any_of(hits.begin(), hits.end(), [this, &id](QWidget* w) {
            return w->objectName() == id && w->isVisibleTo(view);
        });
    }
};

} // namespace

TEST_F(LeagueViewTest, LoadingThenTheLeagueOrItsFailure) {
    load = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{})); };
    show();
    EXPECT_TRUE(visible("league-loading"));
    EXPECT_EQ(menu(), QStringList{"Refresh"}) << "no league: Refresh alone";
    // Replacing load does not alter the reply already held, which still carries the empty object.
    // Only a request made after this point would be offline.
    load = [](const HTTPRequest&) { return offline(); };
    transport->release(); // the held answer does not decode: an error
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-load-error"); }));
    auto* recovery = find<RecoveryView>(view, "league-load-error");
    EXPECT_TRUE(store->leagueError().has_value());

    // The retry clears the error at once and shows the league when it comes.
    load = [this](const HTTPRequest&) { return held(FakeReply::text(200, coding::encode(*served, coding::wire()))); };
    recovery->retryPressed();
    settle();
    EXPECT_TRUE(visible("league-loading"));
    transport->release();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-next-match"); }));

    // A failed reload keeps the league under the refresh banner.
    load = [](const HTTPRequest&) { return offline(); };
    await(view->reload());
    settle();
    EXPECT_TRUE(visible("league-refresh-error"));
    EXPECT_TRUE(visible("league-table"));
}

TEST_F(LeagueViewTest, TheNotLinkedAndUnavailableStates) {
    const struct {
        TeamLeague::Status status;
        bool canManage;
        std::optional<TeamLeague::Reason> reason;
        const char* shown;
        QStringList items;
    } cases[] = {
        {TeamLeague::Status::unlinked, true, std::nullopt, "league-not-linked", {"Refresh", "Link SAMS team"}},
        {TeamLeague::Status::unlinked, false, std::nullopt, "league-not-linked", {"Refresh"}},
        {TeamLeague::Status::unavailable, false, TeamLeague::Reason::notConfigured, "league-not-configured", {"Refresh"}},
        {TeamLeague::Status::unavailable, false, TeamLeague::Reason::providerError, "league-unavailable", {"Refresh"}},
        {TeamLeague::Status::unavailable, false, std::nullopt, "league-unavailable", {"Refresh"}},
    };
    show();
    // Without this wait the first answer could arrive during the loop and overwrite a league set
    // by hand.
    ASSERT_TRUE(waitFor([&] { settle(); return store->league().has_value(); })) << "the first load has ended";
    for (const auto& c : cases) {
        TeamLeague league;
        league.status = c.status;
        league.canManage = c.canManage;
        league.reason = c.reason;
        store->setLeague(league);
        settle();
        EXPECT_TRUE(visible(c.shown)) << c.shown;
        EXPECT_EQ(menu(), c.items);
        // Counts the button instead of testing its visibility: only the first case, unlinked with
        // the right to manage, may have one at all.
        EXPECT_EQ(findAll(view, "league-link-button").size(), c.status == TeamLeague::Status::unlinked && c.canManage ? 1 : 0);
        EXPECT_FALSE(visible("league-header")) << "no link, no header";
    }
}

TEST_F(LeagueViewTest, AReadyLeagueShowsItsSections) {
    TeamLeague league = viewLeague();
    // Moves m4-0 from upcoming to awaiting, which makes m4-2 the next match. Four fixtures stay in
    // upcoming, so the list after the next match has three rows.
    TeamLeague::Fixture awaiting = league.upcoming.takeFirst();
    league.awaitingResult = QList<TeamLeague::Fixture>{awaiting};
    league.stale = true;
    served = league;
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-next-match"); }));
    EXPECT_TRUE(visible("league-header"));
    EXPECT_TRUE(visible("league-stale"));
    EXPECT_EQ(find<BCTextLabel>(view, "league-table-section-subtitle")->text(), "Choose a team for its results");
    EXPECT_EQ(menu(), (QStringList{"Refresh", "Change SAMS team", "Unlink SAMS team"}));
    // Your results: the fixture awaiting its result first.
    const QList<QWidget*> results = findAll(view, "league-result-");
    QStringList ids;
    // The prefix search also returns the score and set labels inside a result, whose names only
    // add a suffix. Dropping them leaves one name per result, in display order.
    for (QWidget* w : results)
        if (!w->objectName().endsWith("-sets") && !w->objectName().endsWith("-score"))
            ids << w->objectName();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.first(), "league-result-" + awaiting.id);
    EXPECT_EQ(findAll(view, "league-fixture-").size(), league.upcoming.size() - 1) << "After that skips the next match";

    // Without matches the rows cannot be chosen and the subtitle counts played matches.
    league.matches.reset();
    league.stale = false;
    store->setLeague(league);
    settle();
    EXPECT_TRUE(findAll(view, "league-row-").isEmpty());
    EXPECT_EQ(find<BCTextLabel>(view, "league-table-section-subtitle")->text(),
              QString("%1 of 10 played").arg(league.results.size() + 1));
    EXPECT_FALSE(visible("league-matchday")) << "no matches: no matchday block";

    league.table.clear();
    // With no upcoming fixture left, the season-done display takes the place of the next match
    // card.
    league.upcoming.clear();
    store->setLeague(league);
    settle();
    EXPECT_TRUE(visible("league-no-table"));
    EXPECT_TRUE(visible("league-season-done"));
    EXPECT_FALSE(visible("league-next-match"));
}

TEST_F(LeagueViewTest, TheChosenMatchdaySurvivesAReload) {
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-matchday"); }));
    auto title = [this] { return find<BCSectionHeader>(view, "league-matchday-title")->title(); };
    EXPECT_EQ(title(), "Matchday 3") << "opens on the last played matchday";
    find<QAbstractButton>(view, "league-matchday-previous")->click();
    settle();
    find<QAbstractButton>(view, "league-matchday-previous")->click();
    settle();
    EXPECT_EQ(title(), "Matchday 1");
    EXPECT_FALSE(find<QAbstractButton>(view, "league-matchday-previous")->isEnabled());
    // The text after the first separator sums up the matchday. Matchday 1 has a result for all
    // three matches, hence "every result".
    EXPECT_EQ(find<BCTextLabel>(view, "league-matchday-date")->text().section(" · ", 1), "every result");

    await(view->reload());
    settle();
    EXPECT_EQ(title(), "Matchday 1") << "a new answer keeps the chosen matchday";

    // A matchday the new answer lacks: the title stays, the list is empty, next jumps to the second.
    TeamLeague fewer = viewLeague();
    fewer.matches->erase(std::remove_if(fewer.matches->begin(), fewer.matches->end(),
                                        [](const TeamLeague::Match& m) { return m.matchday == 1; }),
                         fewer.matches->end());
    // Goes straight into the store, so the view has to cope with a league that changes under its
    // chosen matchday.
    store->setLeague(fewer);
    settle();
    EXPECT_EQ(title(), "Matchday 1");
    EXPECT_TRUE(findAll(view, "league-match-m").isEmpty());
    EXPECT_TRUE(findAll(view, "league-matchday-date").isEmpty());
    find<QAbstractButton>(view, "league-matchday-next")->click();
    settle();
    // Matchdays 2 to 6 remain, so the second of them is 3; the step does not stop at 2.
    EXPECT_EQ(title(), "Matchday 3");

    // A team switch starts over on the new team's league.
    await(store->selectTeam(teamNamed("t2")));
    ASSERT_TRUE(waitFor([&] { settle(); return store->league().has_value(); }));
    EXPECT_EQ(sent("GET", "teams/t2/league"), 1) << "the league reloads for the new team";
    settle();
    EXPECT_EQ(title(), "Matchday 3");
    // The title alone proves little, since it already read "Matchday 3" before the switch. The
    // empty choice shows that it is now the default and not carried over from the other team.
    EXPECT_FALSE(view->chosenMatchday());
}

// Written as the calendar writes it, in every zone: no zone named on the league alone.
TEST_F(LeagueViewTest, TheNextMatchReadsTheCalendarsTimeWrittenTheCalendarsWay) {
    // This computer runs in UTC (an hour behind the league's Berlin in winter), then in Berlin.
    for (const bool inBerlin : {false, true}) {
        SCOPED_TRACE(inBerlin);
        // Must be in place before the view is built and last until the texts are compared, so that
        // the label and the expected time are written in the same zone.
        const testsupport::ScopedSystemZone computer(inBerlin ? "Europe/Berlin" : "UTC");
        show();
        ASSERT_TRUE(waitFor([&] { settle(); return visible("league-next-match"); }));
        const TeamLeague league = *store->league();
        // The next match is m4-0 at 12:00 UTC, which is 13:00 in Berlin in November, so the two
        // passes cover different local times.
        const QDateTime kickoff = league.upcoming.first().startsAt;
        const QString calendar = shortTimeText(kickoff);
        EXPECT_EQ(find<BCTextLabel>(view, "league-next-match-time")->text(), calendar);
        delete view;
        // Nulled because TearDown deletes view again, and because the next pass creates its own.
        view = nullptr;
    }
}

TEST_F(LeagueViewTest, TheOwnMatchLeadsItsMatchdayAndTheCardSaysWhatItMeans) {
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-next-match"); }));
    auto* card = find<LeagueNextMatchCard>(view, "league-next-match");
    const TeamLeague league = *store->league();
    EXPECT_EQ(card->accessibleName(), LeagueNextMatchCard::spokenLabel(league, league.upcoming.first()));
    // On matchday 4, pair 0 is Team 0 at home against team (0 + 4) % 6, so Team 4.
    EXPECT_TRUE(card->accessibleName().startsWith("Next match, home against Team 4"));
    EXPECT_EQ(find<BCTextLabel>(card, "league-next-match-relative")->text(), "Today");
    EXPECT_EQ(find<BCTextLabel>(card, "league-next-match-home-standing")->text(), "3rd · 15 pts");
    // Team 4 is fifth and the own team third, which gives the two places.
    EXPECT_EQ(find<BCTextLabel>(card, "league-next-match-race")->text(), "Team 4 sit 2 places below you. A win keeps them there.");
    EXPECT_TRUE(findAll(card, "league-next-match-place").isEmpty()) << "no venue, no city";

    auto* list = find<BCGroupedList>(view, "league-matchday-list");
    // The prefix can also match labels inside a row, so the cast below keeps only the rows
    // themselves before they are counted.
    const QList<QWidget*> rows = findAll(list, "league-match-m");
    QStringList rowIds;
    for (QWidget* w : rows)
        if (qobject_cast<LeagueScoreboardRow*>(w))
            rowIds << w->objectName();
    ASSERT_EQ(rowIds.size(), 3);
    EXPECT_EQ(rowIds.first(), "league-match-m3-0") << "the own match first";
    auto* own = qobject_cast<LeagueScoreboardRow*>(findAll(list, "league-match-m3-0").first());
    EXPECT_TRUE(own->property("ownMatch").toBool());
    EXPECT_EQ(own->accessibleName(), "Team 0 3, Team 3 1. Sets 25:20, 20:25, 25:15, 25:10");
}

TEST_F(LeagueViewTest, ATableRowOpensThatTeamsSheet) {
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-table"); }));
    auto* row = find<QAbstractButton>(view, "league-row-1");
    EXPECT_EQ(row->accessibleName(), "1st, Team 1, promotion place, 20 points, 3 played, sets 0 to 0");
    row->click();
    settle();
    ASSERT_TRUE(view->teamSheet());
    auto* sheet = view->teamSheet().data();
    EXPECT_EQ(sheet->title(), "Team 1");
    EXPECT_EQ(find<BCTextLabel>(sheet, "league-team-place")->text(), "1st · 20 pts · 0 won, 0 lost");
    EXPECT_TRUE(find<QWidget>(sheet, "league-against-you")->isVisibleTo(sheet)) << "Team 1 met the own team";
    // Team 1 has 20 points and the own team 15.
    EXPECT_EQ(find<BCTextLabel>(sheet, "league-points-gap")->text(), "5 points ahead of you");
    // Team 1 has four matches without a result: m4-1, m5-1, m5-2 and m6-1.
    EXPECT_LE(findAll(sheet, "league-coming-").size(), 4);
    sheet->confirmButton()->click();
    settle();
    // The pointer clears itself when the sheet goes, so null here means that the confirm button
    // really ended it.
    EXPECT_FALSE(view->teamSheet());

    // The own team's sheet has no meetings block.
    find<QAbstractButton>(view, "league-row-3")->click();
    settle();
    EXPECT_TRUE(findAll(view->teamSheet(), "league-against-you").isEmpty());
}

// The options open from the keyboard on their first item, where the arrows and Return act;
// opened by the pointer, on nothing.
TEST_F(LeagueViewTest, TheOptionsOpenedByTheKeysStartOnTheirFirstItem) {
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-table"); }));
    const std::pair<const char*, bool> cases[] = {{"Space", true}, {"Return", true}, {"pointer", false}};
    for (const auto& [how, highlighted] : cases) {
        SCOPED_TRACE(how);
        BCButton* options = view->optionsButton();
        QMenu* menu = view->optionsMenu();
        // Key events act on the focused button, and focus may have moved to the menu in the pass
        // before.
        options->setFocus();
        if (std::string_view(how) == "Space")
            QTest::keyClick(options, Qt::Key_Space);
        else if (std::string_view(how) == "Return")
            QTest::keyClick(options, Qt::Key_Return);
        else
            QTest::mouseClick(options, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->activeAction(), highlighted ? menu->actions().first() : nullptr);
        // Closed and settled before the next pass, or the wait for a visible menu would succeed on
        // the one still open.
        menu->close();
        settle();
    }
}

TEST_F(LeagueViewTest, AFailedUnlinkShowsItsAlertEachTime) {
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-table"); }));
    transport->on("DELETE", kApi + "teams/t1/league/link", [](const HTTPRequest&) { return serverError(500, "Boom"); });
    // The second round shows that dismissing the first alert leaves nothing behind that would keep
    // the next one from appearing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        view->confirmUnlink();
        settle();
        ASSERT_TRUE(view->alert());
        BCAlert::button(view->alert(), "Unlink")->click();
        ASSERT_TRUE(waitFor([&] { settle(); return view->unlinkError().has_value(); }));
        // alert() now returns the failure message, no longer the confirmation whose button was
        // clicked above.
        EXPECT_EQ(view->alert()->objectName(), "league-unlink-error");
        EXPECT_EQ(view->alert()->informativeText(), "That didn’t work. Refresh and try again.");
        BCAlert::button(view->alert(), "OK")->click();
        settle();
        // OK clears the error. If it stayed, the wait in the next round would be met by the old
        // failure.
        EXPECT_FALSE(view->unlinkError());
    }
    EXPECT_EQ(store->league()->status, TeamLeague::Status::ready) << "the league stays";
}

TEST_F(LeagueViewTest, TheLinkSheetSearchesPicksATeamAndLinks) {
    // The status is left at its default, which the view treats as unlinked. With canManage set,
    // the link button appears.
    TeamLeague unlinked;
    unlinked.canManage = true;
    served = unlinked;
    transport->on("GET", kApi + "teams/t1/league/leagues", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{
            {"season", QJsonObject{{"uuid", "s"}, {"name", "2026/27"}}},
            {"leagues", QJsonArray{QJsonObject{{"uuid", "L1"}, {"name", "Regional League"}, {"association", "Nord-Verband"}},
                                   QJsonObject{{"uuid", "L2"}, {"name", "Oberliga Süd"}}}}});
    });
    // The routes call teams and link through references, so assigning a new function changes the
    // next answer without registering the route again.
    std::function<FakeReply()> teams = [] {
        return FakeReply::json(200, QJsonObject{{"teams", QJsonArray{QJsonObject{{"uuid", "s0"}, {"name", "Team 0"}}}}});
    };
    transport->on("GET", kApi + "teams/t1/league/leagues/L1/teams", [&teams](const HTTPRequest&) { return teams(); });
    std::optional<QJsonObject> linked;
    std::function<FakeReply()> link = [this] { return FakeReply::text(200, coding::encode(viewLeague(), coding::wire())); };
    transport->on("PUT", kApi + "teams/t1/league/link", [&](const HTTPRequest& r) {
        // Recorded before the answer is chosen, so a refused request is kept too, and the later
        // successful one overwrites it.
        linked = FakeTransport::bodyObject(r);
        return link();
    });
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return visible("league-link-button"); }));
    find<BCButton>(view, "league-link-button")->click();
    settle();
    ASSERT_TRUE(view->linkSheet());
    LeagueLinkSheet* sheet = view->linkSheet();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->shownLeagues().size() == 2; }));
    EXPECT_EQ(find<BCTextLabel>(sheet, "league-link-season")->text(), "Leagues of the 2026/27 SAMS season.");
    // Finds "Oberliga Süd": the search ignores case and the umlaut.
    sheet->searchField()->setText("sud");
    EXPECT_EQ(sheet->shownLeagues().size(), 1);
    sheet->searchField()->setText("  zzz ");
    EXPECT_TRUE(sheet->shownLeagues().isEmpty());
    EXPECT_TRUE(find<BCEmptyState>(sheet, "league-link-no-results")->titleLabel()->text().contains("  zzz "))
        << "the query as typed";
    // Each word is looked for separately, across name and association: "regional" is in "Regional
    // League" and "nord" in "Nord-Verband".
    sheet->searchField()->setText("regional nord");
    ASSERT_EQ(sheet->shownLeagues().size(), 1);

    // A failed team load offers a retry; the retry loads again.
    teams = [] { return serverError(503, "SamsUnavailable"); };
    find<QAbstractButton>(sheet, "league-link-league-L1")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->teamsError().has_value(); }));
    EXPECT_EQ(*sheet->teamsError(), "The league isn’t answering right now. Try again later.");
    teams = [] {
        return FakeReply::json(200, QJsonObject{{"teams", QJsonArray{QJsonObject{{"uuid", "s0"}, {"name", "Team 0"}}}}});
    };
    sheet->findChild<RecoveryView*>()->retryPressed();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(sheet, "league-link-team-s0").isEmpty(); }));
    find<QAbstractButton>(sheet, "league-link-team-s0")->click();
    settle();
    EXPECT_EQ(sheet->step(), 2);
    EXPECT_EQ(sheet->promotion()->value(), 0) << "no link to this league: zones start at 0";
    sheet->promotion()->setValue(9);
    EXPECT_EQ(sheet->promotion()->value(), 8) << "the steppers stop at 8";
    sheet->relegation()->setValue(2);

    link = [] { return serverError(409, "Conflict"); };
    sheet->link();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->linkError().has_value(); }));
    EXPECT_EQ(sheet->promotion()->value(), 8) << "the values stay after a failure";
    EXPECT_TRUE(find<BCTextLabel>(sheet, "league-link-error")->isVisibleTo(sheet));

    link = [this] { return FakeReply::text(200, coding::encode(viewLeague(), coding::wire())); };
    QPointer<LeagueLinkSheet> open(sheet);
    sheet->link();
    // Checked before any settling, so the error must be cleared within link() itself and not when
    // the answer arrives.
    EXPECT_FALSE(sheet->linkError()) << "the old sentence goes at once";
    ASSERT_TRUE(waitFor([&] { settle(); return !open || !open->isVisible(); }));
    ASSERT_TRUE(linked);
    // The season name was never typed in; it comes from the answer that listed the leagues.
    EXPECT_EQ((*linked)["seasonName"].toString(), "2026/27");
    EXPECT_EQ((*linked)["promotionPlaces"].toInt(), 8);
    EXPECT_EQ((*linked)["relegationPlaces"].toInt(), 2);
    // The GET route still serves the unlinked league, so the ready state can only come from the
    // answer to the PUT.
    EXPECT_EQ(store->league()->status, TeamLeague::Status::ready);
    settle();
    EXPECT_TRUE(visible("league-table"));
}
