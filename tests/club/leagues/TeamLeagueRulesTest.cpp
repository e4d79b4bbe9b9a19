// The rules the league screens derive from one answer: fixtures from the own side, the own
// row, matchdays and their order and date, zones, the race note, a team's matches, the
// labels; and the league date texts and the link sheet's search.
#include "club/leagues/LeagueDates.h"
#include "base/DateFieldFormat.h"
#include "support/ScopedSystemZone.h"
#include "club/leagues/LeagueSearch.h"
#include "club/leagues/TeamLeague.h"

#include <gtest/gtest.h>

namespace {

// The name is derived from the uuid, so team "o" is called "Team o" in the texts expected further
// down. No short name is set.
TeamLeague::TeamRef rulesTeam(const QString& uuid) {
    return TeamLeague::TeamRef{uuid, QStringLiteral("Team ") + uuid, std::nullopt};
}

// Without sets the match has no result, which is how these tests express an unplayed one, whatever
// its date. With sets, only the totals are filled and the list of single sets stays empty.
TeamLeague::Match rulesMatch(const QString& id, qint64 matchday, const QDateTime& start, const QString& home,
                             const QString& away, std::optional<std::pair<qint64, qint64>> sets = std::nullopt) {
    TeamLeague::Match m;
    m.id = id;
    m.matchday = matchday;
    m.startsAt = start;
    m.hasTime = true;
    m.home = rulesTeam(home);
    m.away = rulesTeam(away);
    if (sets)
        m.result = TeamLeague::Match::Result{sets->first, sets->second, {}};
    return m;
}

// Rank and points are set separately and nothing checks that they agree, so a test can place a
// team above another that has more points.
TeamLeague::Row rulesRow(qint64 rank, const QString& uuid, qint64 points, bool own = false) {
    TeamLeague::Row row;
    row.rank = rank;
    row.team = rulesTeam(uuid);
    row.points = points;
    row.isOwn = own;
    return row;
}

// The uuid is fixed to "own", so a league given this link treats that team as its own even while
// the table has no own row. The three arguments are place counts, not ranks.
TeamLeague::Link rulesLink(qint64 promotion, qint64 playoff, qint64 relegation) {
    return TeamLeague::Link{"own", "Own", "L", "League", std::nullopt, promotion, playoff, relegation};
}

// A fixed instant that the matches below are offset from, so their order never depends on the day
// the tests run.
const QDateTime kSaturday(QDate(2026, 10, 3), QTime(16, 0), Qt::UTC);

} // namespace

// The stored match counts from the home side. fixture() turns it round for the team asked about:
// 1:3 becomes 3:1 for the away team, and each set score is swapped as well.
TEST(TeamLeagueRules, AFixtureIsSeenFromTheOwnSide) {
    TeamLeague::Match away = rulesMatch("m", 1, kSaturday, "them", "own");
    // "bad" is not a score with two numbers. It has to come through the swap unchanged and keep
    // its place, so that the later sets stay in order.
    away.result = TeamLeague::Match::Result{1, 3, {"20:25", "25:23", "18:25", "bad", "10:25"}};
    away.venue = "Hall";
    away.city = "Town";
    const TeamLeague::Fixture mine = away.fixture("own");
    EXPECT_FALSE(mine.isHome);
    EXPECT_EQ(mine.opponent.uuid, "them");
    ASSERT_TRUE(mine.result);
    EXPECT_EQ(mine.result->setsOwn, 3);
    EXPECT_EQ(mine.result->setsOpponent, 1);
    EXPECT_TRUE(mine.result->won);
    EXPECT_EQ(mine.result->sets, (QStringList{"25:20", "23:25", "25:18", "bad", "25:10"}));
    EXPECT_EQ(mine.placeText(), "Hall, Town");

    const TeamLeague::Fixture theirs = away.fixture("them");
    EXPECT_TRUE(theirs.isHome);
    EXPECT_FALSE(theirs.result->won);
    EXPECT_EQ(theirs.result->sets.first(), "20:25");
    // A match of two other teams reads as an away match against the home team.
    const TeamLeague::Fixture other = away.fixture("nobody");
    EXPECT_FALSE(other.isHome);
    EXPECT_EQ(other.opponent.uuid, "them");

    // Both parts are absent here, and only then is there no place text. A part that is present but
    // empty still counts, and a single part stands without a comma.
    TeamLeague::Fixture place;
    EXPECT_EQ(place.placeText(), std::nullopt);
    place.city = "";
    EXPECT_EQ(place.placeText(), "") << "an empty text is present";
    place.venue = "Hall";
    place.city.reset();
    EXPECT_EQ(place.placeText(), "Hall");
}

// Covers the list of matchdays, the one shown at the start, and the order of matches within a
// matchday. An unset match list gives no matchdays and no current one.
TEST(TeamLeagueRules, MatchdaysStartAtTheLastPlayedAndOrderTheOwnMatchFirst) {
    TeamLeague league;
    EXPECT_TRUE(league.matchdays().isEmpty());
    EXPECT_EQ(league.currentMatchday(), std::nullopt);
    // The list is out of order on purpose: the numbers come as 4, 2, 3, 1 and must be sorted.
    // Matchday 4 has no result, so 3 is the highest one played.
    league.matches = QList<TeamLeague::Match>{
        rulesMatch("b", 4, kSaturday.addDays(21), "x", "y"),
        rulesMatch("c", 2, kSaturday.addDays(7), "x", "y", std::pair{3, 0}),
        rulesMatch("a", 3, kSaturday.addDays(14), "x", "y", std::pair{3, 1}),
        rulesMatch("d", 1, kSaturday, "x", "y", std::pair{0, 3}),
    };
    EXPECT_EQ(league.matchdays(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(league.currentMatchday(), 3);
    // This changes the league's own matches in place, so the next call sees four matchdays and no
    // results at all.
    for (auto& m : *league.matches)
        m.result.reset();
    EXPECT_EQ(league.currentMatchday(), 1) << "without results the first matchday";

    // The own match first even when it starts last; then start, then id by code point.
    league.matches = QList<TeamLeague::Match>{
        rulesMatch(QString::fromUcs4(U"\U0001F600"), 5, kSaturday, "x", "y"),
        rulesMatch(QString(QChar(0xFFFF)), 5, kSaturday, "p", "q"),
        rulesMatch("own-game", 5, kSaturday.addSecs(7200), "z", "own"),
        rulesMatch("early", 5, kSaturday.addSecs(-3600), "r", "s"),
    };
    const auto idsOf = [](const QList<TeamLeague::Match>& list) {
        QStringList ids;
        for (const auto& m : list)
            ids << m.id;
        return ids;
    };
    // U+1F600 is stored as two UTF-16 units, the first of them 0xD83D. Comparing unit by unit
    // would put it before 0xFFFF; comparing code points puts it after. Both matches start at the
    // same moment, so the id alone decides.
    EXPECT_EQ(idsOf(league.matchesOnMatchday(5)), (QStringList{"early", QString(QChar(0xFFFF)), QString::fromUcs4(U"\U0001F600"),
                                                                "own-game"}))
        << "no own team: start order only; U+FFFF sorts before U+1F600";
    // Neither the table nor the matches mark an own team, so the link is the only source. Now
    // own-game moves ahead of early, although it starts three hours later.
    league.link = rulesLink(0, 0, 0);
    EXPECT_EQ(idsOf(league.matchesOnMatchday(5)).first(), "own-game") << "the link's team stands for the own team";
}

// The day with the most matches is picked first, then the earliest start within that day. A single
// match played ahead of the others therefore does not set the date.
TEST(TeamLeagueRules, AMatchdaysDateIsTheEarliestStartOnItsBusiestDay) {
    // Both times are built in the computer's zone and then converted to UTC, so Friday and
    // Saturday stay two separate local days wherever the test runs.
    const QDateTime friday = QDateTime(QDate(2026, 10, 2), QTime(19, 0)).toUTC();
    const QDateTime saturday = QDateTime(QDate(2026, 10, 3), QTime(15, 0)).toUTC();
    TeamLeague league;
    league.matches = QList<TeamLeague::Match>{
        rulesMatch("1", 1, saturday.addSecs(3600), "a", "b"), rulesMatch("2", 1, friday, "c", "d"),
        rulesMatch("3", 1, saturday, "e", "f"), rulesMatch("4", 1, saturday.addSecs(7200), "g", "h")};
    // Saturday has three matches and Friday one. The answer is match 3 at 15:00, neither the first
    // in the list nor the earliest of the matchday.
    EXPECT_EQ(league.dateOfMatchday(1), saturday);
    // Swapping match 4 for a second Friday match makes it two against two. Friday wins as the
    // earlier day, with its 19:00 start and not the 19:30 one.
    league.matches->removeLast();
    league.matches->append(rulesMatch("5", 1, friday.addSecs(1800), "g", "h"));
    EXPECT_EQ(league.dateOfMatchday(1), friday) << "a tie goes to the earlier day";
    EXPECT_EQ(league.dateOfMatchday(9), std::nullopt);
}

// Promotion and playoff places count down from rank 1, relegation places count up from the last
// row. The table must therefore hold all ten rows before a zone is asked for.
TEST(TeamLeagueRules, ZonesFollowTheLinksPlaceCounts) {
    // With 2, 2, 2 the zones are ranks 1 to 2, 3 to 4 and 9 to 10, so new ones start at 3, 5 and
    // 9. With 6, 0, 6 the counts overlap in ten rows: promotion keeps ranks 1 to 6 and relegation
    // gets the remaining four. Rank 1 never starts a new zone, as nothing stands above it.
    const struct {
        std::optional<TeamLeague::Link> link;
        const char* zones; // one letter per rank 1..10: P promotion, O playoff, R relegation, - none
        const char* newZones;
    } cases[] = {
        {rulesLink(2, 2, 2), "PPOO----RR", "--+-+---+-"},
        {rulesLink(0, 0, 0), "----------", "----------"},
        {std::nullopt, "----------", "----------"},
        {rulesLink(6, 0, 6), "PPPPPPRRRR", "------+---"},
    };
    for (const auto& c : cases) {
        TeamLeague league;
        league.link = c.link;
        for (int i = 1; i <= 10; ++i)
            league.table << rulesRow(i, QString::number(i), 0);
        QString zones;
        QString starts;
        // Each rank adds one letter to both strings, so a failure prints the whole table and shows
        // which rank is off.
        for (int rank = 1; rank <= 10; ++rank) {
            const TeamLeague::Zone z = league.zone(rank);
            zones += z == TeamLeague::Zone::promotion ? 'P' : z == TeamLeague::Zone::playoff ? 'O' : z == TeamLeague::Zone::relegation ? 'R' : '-';
            starts += league.startsNewZone(rank) ? '+' : '-';
        }
        EXPECT_EQ(zones, QString::fromLatin1(c.zones));
        EXPECT_EQ(starts, QString::fromLatin1(c.newZones));
    }
}

// The own team is fifth with 20 points in every case. An opponent ranked above is described by the
// points between them, one ranked below by the places between them.
TEST(TeamLeagueRules, TheRaceNoteSaysWhatTheNextMatchMeans) {
    const struct {
        qint64 opponentRank;
        qint64 opponentPoints;
        std::optional<QString> note;
    } cases[] = {
        {4, 20, QString("Level on points with Team o. A win puts you above them.")},
        {4, 21, QString("1 point behind Team o. A 3:0 or 3:1 win takes their place.")},
        {4, 22, QString("2 points behind Team o. A 3:0 or 3:1 win takes their place.")},
        {4, 24, QString("4 points behind Team o. A win closes the gap.")},
        {6, 10, QString("Team o sit 1 place below you. A win keeps them there.")},
        {8, 10, QString("Team o sit 3 places below you. A win keeps them there.")},
        {4, 18, std::nullopt}, // above with fewer points: no sentence
        {5, 20, std::nullopt}, // the same rank: no sentence
    };
    for (const auto& c : cases) {
        TeamLeague league;
        // The own row goes in first even when the opponent is ranked fourth, so the places must
        // come from the rank field and not from the position in the list.
        league.table = {rulesRow(5, "own", 20, true), rulesRow(c.opponentRank, "o", c.opponentPoints)};
        TeamLeague::Fixture next;
        next.opponent = rulesTeam("o");
        league.upcoming = {next};
        EXPECT_EQ(league.raceNote(), c.note) << c.opponentRank << " " << c.opponentPoints;
    }
    TeamLeague league;
    league.table = {rulesRow(5, "own", 20, true)};
    TeamLeague::Fixture next;
    // The opponent is prepared here but joins the league only after the first check, which needs
    // the upcoming list still empty.
    next.opponent = rulesTeam("missing");
    EXPECT_EQ(league.raceNote(), std::nullopt) << "no upcoming match";
    league.upcoming = {next};
    EXPECT_EQ(league.raceNote(), std::nullopt) << "an opponent missing from the table";
}

// Numbers ending in 11, 12 or 13 take "th", so 111 differs from 21 although both end in 1.
// Negative numbers take "th" too.
TEST(TeamLeagueRules, OrdinalsAndBadgeLetters) {
    const std::pair<qint64, const char*> ordinals[] = {{0, "0th"},     {1, "1st"},     {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                       {11, "11th"},   {12, "12th"},   {13, "13th"}, {21, "21st"}, {102, "102nd"},
                                                       {111, "111th"}, {113, "113th"}, {1003, "1003rd"}, {-1, "-1th"}};
    for (const auto& [n, text] : ordinals)
        EXPECT_EQ(TeamLeague::ordinal(n), QString::fromLatin1(text));
    // A short name of up to four characters is used in capitals; an empty one or one of five falls
    // back to the name. The name gives the first letter of at most three words, parted at spaces
    // and hyphens, so "TSG Blau-Weiss Nordstadt" stops at TBW. Capitals can lengthen a text: "ß"
    // becomes "SS". An emoji takes two UTF-16 units and must be kept whole.
    const struct {
        const char* name;
        std::optional<QString> shortName;
        const char* letters;
    } badges[] = {
        {"TSG Blau-Weiss Nordstadt", std::nullopt, "TBW"},
        {"Volley Club", QString(""), "VC"},
        {"Volley Club", QString("vcnb"), "VCNB"},
        {"Volley Club", QString("VCNBX"), "VC"},
        {"A-B", std::nullopt, "AB"},
        {"one two three four five", std::nullopt, "OTT"},
        {" - -- ", std::nullopt, ""},
        {"straße Ost", std::nullopt, "SO"},
        {"x", QString("ß"), "SS"},
        {"Élan 🏐 Club", std::nullopt, "É🏐C"},
    };
    // These texts hold letters outside ASCII, so they are read as UTF-8; the Latin-1 reading used
    // for the ordinals would garble them.
    for (const auto& b : badges)
        EXPECT_EQ(TeamLeague::badgeText(QString::fromUtf8(b.name), b.shortName), QString::fromUtf8(b.letters)) << b.name;
}

TEST(TeamLeagueRules, ATeamsMatchesAndTheGapToTheOwnTeam) {
    TeamLeague league;
    EXPECT_TRUE(league.resultsInvolving("a").isEmpty());
    EXPECT_TRUE(league.matchesAgainst("a").isEmpty()) << "no own row and no link";
    // past-open started before the others but has no result, which shows that played and pending
    // are told apart by the result and not by the date.
    league.matches = QList<TeamLeague::Match>{
        rulesMatch("late", 3, kSaturday.addDays(14), "a", "own", std::pair{3, 2}),
        rulesMatch("same1", 2, kSaturday, "a", "b", std::pair{3, 0}),
        rulesMatch("same2", 2, kSaturday, "c", "a", std::pair{1, 3}),
        rulesMatch("past-open", 1, kSaturday.addDays(-7), "a", "own"),
        rulesMatch("future", 4, kSaturday.addDays(30), "own", "a"),
    };
    const auto idsOf = [](const QList<TeamLeague::Match>& list) {
        QStringList ids;
        for (const auto& m : list)
            ids << m.id;
        return ids;
    };
    // Results run from the latest start to the earliest, pending matches the other way round. Both
    // take the team's home and away matches.
    EXPECT_EQ(idsOf(league.resultsInvolving("a")), (QStringList{"late", "same1", "same2"}));
    EXPECT_EQ(idsOf(league.pendingMatches("a")), (QStringList{"past-open", "future"}));
    league.link = rulesLink(0, 0, 0);
    // Played and open matches come in one list by start: seven days before kSaturday, then 14 and
    // 30 days after it.
    EXPECT_EQ(idsOf(league.matchesAgainst("a")), (QStringList{"past-open", "late", "future"})) << "the link names the own team";
    EXPECT_TRUE(league.matchesAgainst("own").isEmpty());
    // The link is enough to find the meetings, but a gap needs the own team's points, and those
    // exist only in an own row.
    EXPECT_EQ(league.pointsGapText("a"), std::nullopt) << "linked without an own row";

    // The second row for "a" has 1 point and must not be used. Against the own 29 points, 30 is
    // one ahead, 27 is two behind and 29 is level.
    league.table = {rulesRow(1, "a", 30), rulesRow(2, "own", 29, true), rulesRow(3, "b", 27), rulesRow(4, "c", 29),
                    rulesRow(5, "a", 1)};
    EXPECT_EQ(league.row("a")->points, 30) << "the first row of a team";
    EXPECT_EQ(league.pointsGapText("a"), "1 point ahead of you");
    EXPECT_EQ(league.pointsGapText("b"), "2 points behind you");
    EXPECT_EQ(league.pointsGapText("c"), "Level on points");
    EXPECT_EQ(league.pointsGapText("own"), std::nullopt);
    EXPECT_EQ(league.pointsGapText("zzz"), std::nullopt);
    // Two matches have "a" at home to "own". The one returned is late, which stands first in the
    // list and has a result, and not past-open.
    EXPECT_EQ(league.match("a", "own")->id, "late");
    EXPECT_EQ(league.match("own", "a")->id, "future") << "the order of the teams matters";
}

TEST(LeagueDates, RelativeDaysCountInThisComputersZone) {
    const testsupport::ScopedSystemZone computer("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    // In London it is still the 1st. Counting in that zone would call the match on the 2nd
    // "Tomorrow" and the one on the 1st "Today".
    const QDateTime now(QDate(2026, 12, 1), QTime(23, 30), QTimeZone("Europe/London")); // 00:30 on the 2nd in Berlin
    EXPECT_EQ(leagueRelativeDayText(QDateTime(QDate(2026, 12, 2), QTime(19, 0), berlin), now), "Today");
    // 00:10 is already twenty minutes past at this moment, yet it reads "Today": calendar days are
    // compared, not elapsed time. The day before gets no text.
    EXPECT_EQ(leagueRelativeDayText(QDateTime(QDate(2026, 12, 2), QTime(0, 10), berlin), now), "Today");
    EXPECT_EQ(leagueRelativeDayText(QDateTime(QDate(2026, 12, 3), QTime(19, 0), berlin), now), "Tomorrow");
    EXPECT_EQ(leagueRelativeDayText(QDateTime(QDate(2026, 12, 1), QTime(19, 0), berlin), now), std::nullopt);
    // From seven days on, only whole weeks count and the rest is dropped: 13 days is 1 week, 20
    // days is 2.
    const std::pair<int, const char*> ahead[] = {{6, "In 6 days"}, {7, "In 1 week"}, {13, "In 1 week"},
                                                 {14, "In 2 weeks"}, {20, "In 2 weeks"}, {21, "In 3 weeks"}};
    for (const auto& [days, text] : ahead)
        EXPECT_EQ(leagueRelativeDayText(QDateTime(QDate(2026, 12, 2).addDays(days), QTime(12, 0), berlin), now),
                  QString::fromLatin1(text));
    TeamLeague::Fixture fixture;
    fixture.startsAt = QDateTime(QDate(2026, 12, 5), QTime(18, 30), berlin);
    // The start still holds 18:30. The flag alone decides whether the time is written.
    fixture.hasTime = false;
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(leagueLongDateText(fixture, english), "Saturday, 5 December");
    fixture.hasTime = true;
    EXPECT_EQ(leagueLongDateText(fixture, english), "Saturday, 5 December at 18:30");
    // The value passed in reads 17:30 UTC, so 18:30 can only come from converting it to the
    // computer's zone.
    EXPECT_EQ(leagueTimeText(fixture.startsAt.toUTC(), english), "18:30") << "in this computer's zone";
}

// One instant reads the same as on the calendar: in this computer's zone, written the same
// way, whichever hour the league's own zone (Berlin) would read.
TEST(LeagueDates, TimesShowInThisComputersZoneWrittenAsTheCalendarWritesThem) {
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime kickoff(QDate(2027, 1, 2), QTime(16, 0), Qt::UTC);    // 17:00 in Berlin
    const QDateTime lateKickoff(QDate(2027, 1, 2), QTime(23, 30), Qt::UTC); // the 3rd in Berlin
    // This is 23:00 on the 2nd in Berlin and 17:00 in New York. The late kickoff falls on the 3rd
    // in Berlin only, hence "Tomorrow" there and "Today" in the other two zones.
    const QDateTime now(QDate(2027, 1, 2), QTime(22, 0), Qt::UTC);
    struct Case {
        const char* zone;
        QString time;
        QString longDate;
        QString lateDay;
        QString lateRelative;
    };
    const Case cases[] = {
        {"UTC", "16:00", "Saturday, 2 January at 16:00", "Sat, 2 Jan", "Today"},
        {"Europe/Berlin", "17:00", "Saturday, 2 January at 17:00", "Sun, 3 Jan", "Tomorrow"},
        {"America/New_York", "11:00", "Saturday, 2 January at 11:00", "Sat, 2 Jan", "Today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The zone holds for one round of the loop. The expected texts must be read while this
        // object is alive.
        const testsupport::ScopedSystemZone computer(c.zone);
        EXPECT_EQ(leagueTimeText(kickoff, english), c.time);
        // The calendar's time, written the calendar's way.
        EXPECT_EQ(leagueTimeText(kickoff, english), shortTimeText(kickoff, english));
        TeamLeague::Fixture fixture;
        fixture.startsAt = kickoff;
        fixture.hasTime = true;
        EXPECT_EQ(leagueLongDateText(fixture, english), c.longDate);
        EXPECT_EQ(leagueDayText(lateKickoff, english), c.lateDay);
        EXPECT_EQ(leagueRelativeDayText(lateKickoff, now), c.lateRelative);
    }
}

TEST(LeagueSearch, TermsMatchAnyFieldIgnoringCaseAndAccents) {
    using LeagueLinking::League;
    const QList<League> leagues{
        League{"1", "Oberliga Süd", std::nullopt, QString("Bayerischer Volleyball-Verband")},
        League{"2", "Regionalliga Nord", QString("RLN"), std::nullopt},
        League{"3", "Landesliga", std::nullopt, std::nullopt},
    };
    // Joins the uuids of the leagues found, in list order, so one text shows both which leagues
    // match and how they are sorted.
    const auto uuids = [&](const QString& query) {
        QStringList ids;
        for (const League& l : LeagueLinking::filteredLeagues(leagues, query, QLocale(QLocale::German)))
            ids << l.uuid;
        return ids.join(',');
    };
    EXPECT_EQ(uuids(" \t "), "1,2,3") << "blank: every league";
    EXPECT_EQ(uuids("sud"), "1") << "without the accent";
    EXPECT_EQ(uuids("NÖRD"), "2") << "with an accent and in capitals";
    // Every term has to be found, though not in the same field: all three names contain "liga",
    // but only the first league has "bayerischer" anywhere.
    EXPECT_EQ(uuids("liga   bayerischer"), "1") << "terms from different fields";
    EXPECT_EQ(uuids("rln liga"), "2");
    EXPECT_EQ(uuids("1"), "") << "the uuid is not searched";
    // The text stays one term with the tab in it, and no field contains that. A query made of
    // blanks only, tab included, has no terms and so keeps every league.
    EXPECT_EQ(uuids("liga\tnord"), "") << "a tab inside is no separator";
    EXPECT_EQ(LeagueLinking::searchTerms("  a  b "), (QStringList{"a", "b"}));
}
