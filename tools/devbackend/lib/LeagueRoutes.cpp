// The league as the league service would publish it: the first team plays in a league of
// ten teams, one matchday a week around the demo day, and meets on each matchday the opponent
// its calendar has then; the matches before the day have results. The table, the team's fixtures and every match of the season follow
// from them. A coach may remove the link, and link the team again through the season's
// league catalogue: any team of a catalogue league, with the zones the coach chose.
#include "Routes.h"

#include "club/leagues/LeagueLinking.h"
#include "club/leagues/TeamLeague.h"

#include <algorithm>

namespace devbackend {

namespace {

// A link a coach made, as sent.
struct LeagueTeamLink {
    // The app's own team id, the key of both lists in LeagueState; the league's id for the chosen
    // team is request.samsTeamUuid.
    QString teamId;
    LeagueLinking::Request request;
    bool operator==(const LeagueTeamLink&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &LeagueTeamLink::teamId), coding::field("request", &LeagueTeamLink::request));
};

// The routes keep a team in at most one of the two lists, and at most once in each: linking takes
// it out of unlinked and replaces its earlier link, unlinking does the reverse. While both lists
// are empty, only "team-first" has a league, through the demo link built in leagueOf.
struct LeagueState {
    // Teams whose link a coach removed.
    QList<QString> unlinked;
    // Links made by a coach; they replace the demo link of their team.
    QList<LeagueTeamLink> links;
    bool operator==(const LeagueState&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("unlinked", &LeagueState::unlinked), coding::field("links", &LeagueState::links));
};

// Each row is id, name and association; a null association becomes an empty optional in
// catalogLeague. The ids are compared and converted as Latin-1, while the names and associations
// are read as UTF-8 because of the umlauts.
const char* const kLeagueCatalog[][3] = {
    {"sams-league-1", "Regional League North", "Northern Volleyball Association"},
    {"sams-league-2", "Regional League South", "Southern Volleyball Association"},
    {"sams-league-3", "Oberliga Süd", "Bayerischer Volleyball-Verband"},
    {"sams-league-4", "Landesliga Nord", nullptr},
};

// The position matters as much as the name: it forms the team's id ("sams-team-3" is Northside
// VC), sets its strength in leagueSeason and breaks ties in the table. Position 0 is the first
// team. The other names must match the text after " vs. " in the calendar's event titles, or those
// games are not found.
const char* const kLeagueTeams[] = {"Brindlecot VC",  "Falcons",       "Harbour Spikers", "Northside VC",
                                    "Red Lions",      "Valley Blockers", "Tigers",        "Eastbridge",
                                    "Riverside Owls", "Summit Smash"};
// Must equal the length of kLeagueTeams, and must stay even, since each matchday pairs off all
// teams with nobody resting.
constexpr int kLeagueTeamCount = 10;

// The id depends on the index alone, so a caller that only compares ids may pass an empty ownName.
// The index must lie within kLeagueTeams.
TeamLeague::TeamRef leagueTeam(int index, const QString& ownName) {
    const QString name = index == 0 ? ownName : QString::fromLatin1(kLeagueTeams[index]);
    return TeamLeague::TeamRef{QStringLiteral("sams-team-%1").arg(index), name, std::nullopt};
}

// A result of 3 sets to `loserSets`, decided by the hash of the match.
TeamLeague::Match::Result leagueResult(const QString& matchId, bool homeWins) {
    const quint32 roll = stableHash(matchId);
    // 0, 1 or 2, so the match ends 3:0, 3:1 or 3:2.
    const qint64 loserSets = roll % 3;
    QStringList sets;
    qint64 winner = 0;
    qint64 loser = 0;
    for (int set = 0; winner < 3; ++set) {
        // Once the loser has its sets, the winner takes all that remain; before that the sets
        // alternate by parity. The winner therefore cannot reach three sets before the loser has
        // exactly loserSets, and the set list always agrees with the final score. With roll 5
        // (loserSets 2) and a home win, the sets are 18:25, 25:21, 22:25, 25:23 and 15:13.
        const bool winnerTakes = loser == loserSets || (set + roll) % 2 == 0;
        // Between 2 and 7 points, taken from other bits of the hash for each set, so a set to 25
        // ends with 18 to 23 points for its loser.
        const qint64 margin = 2 + qint64((roll >> set) % 6);
        const qint64 deciding = winner == 2 && loser == 2 ? 15 : 25;
        const qint64 high = deciding;
        const qint64 low = deciding - margin;
        if (winnerTakes) {
            ++winner;
            // Sets are written home:away whoever won; ownFixture relies on this order when it
            // turns them round.
            sets << (homeWins ? QStringLiteral("%1:%2").arg(high).arg(low) : QStringLiteral("%1:%2").arg(low).arg(high));
        } else {
            ++loser;
            sets << (homeWins ? QStringLiteral("%1:%2").arg(low).arg(high) : QStringLiteral("%1:%2").arg(high).arg(low));
        }
    }
    return homeWins ? TeamLeague::Match::Result{3, loserSets, sets} : TeamLeague::Match::Result{loserSets, 3, sets};
}

// The first team's match on the calendar: the league plays it on that day, at that time.
struct LeagueCalendarGame {
    // The local day in the zone given to leagueCalendarGames, compared with the Saturday of a
    // matchday; a game on another weekday changes nothing in the season.
    QDate day;
    QDateTime startsAt;
    int opponent = 0; // index in kLeagueTeams
    bool home = true;
};

QList<LeagueCalendarGame> leagueCalendarGames(const DemoWorld& world, const QTimeZone& zone) {
    QList<LeagueCalendarGame> games;
    for (const Event& event : world.events) {
        if (event.teamId != u"team-first" || event.type != u"GAME")
            continue;
        // Starts at 1, as the own team cannot be its own opponent. An event whose title ends with
        // none of these names is left out.
        for (int i = 1; i < kLeagueTeamCount; ++i) {
            const QString name = QString::fromLatin1(kLeagueTeams[i]);
            // The title gives the opponent and the location gives the side: a game against the
            // Tigers at "Tigers Arena" is away, and one at any other location is at home.
            if (event.title.endsWith(QStringLiteral(" vs. ") + name))
                games.append({event.date.toTimeZone(zone).date(), event.date, i,
                              event.location != name + QStringLiteral(" Arena")});
        }
    }
    return games;
}

// The whole season: a double round robin by the circle method, matchday d on the Saturday
// of week d around the demo day. On a day the calendar has a match of the own team, the own
// team meets that opponent at that time (the two teams trade their pairings that matchday).
QList<TeamLeague::Match> leagueSeason(const QString& ownName, const QDateTime& now,
                                      const QList<LeagueCalendarGame>& calendar = {}) {
    QList<TeamLeague::Match> matches;
    const QDate today = now.date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this finds the Saturday of the current
    // Monday-to-Sunday week (on a Sunday, the day before) and goes back nine weeks. Matchday 10
    // thus falls in the current week, with nine matchdays before it and eight after.
    const QDate firstSaturday = today.addDays(6 - today.dayOfWeek()).addDays(-7 * 9);
    QList<int> circle;
    for (int i = 0; i < kLeagueTeamCount; ++i)
        circle << i;
    qint64 number = 1000;
    for (int round = 0; round < 2 * (kLeagueTeamCount - 1); ++round) {
        const int day = round % (kLeagueTeamCount - 1);
        QList<int> order{circle.first()};
        // Team 0 stays in place while the other nine move on by one each matchday; position i then
        // plays position 9 - i. Without a calendar game, team 0 meets team 9 on matchday 1, team 1
        // on matchday 2, and so on. After nine matchdays the order repeats for the return matches.
        for (int i = 0; i < kLeagueTeamCount - 1; ++i)
            order << circle.at(1 + (i + day) % (kLeagueTeamCount - 1));
        const QDate saturday = firstSaturday.addDays(7 * round);
        const QDateTime start(saturday, QTime(17, 0), Qt::UTC);
        const auto game = std::find_if(calendar.cbegin(), calendar.cend(),
                                       [&](const LeagueCalendarGame& g) { return g.day == saturday; });
        if (game != calendar.cend()) {
            // The own team is always first in the order, so its opponent is the last.
            const qsizetype at = order.indexOf(game->opponent);
            // The team that stood last takes the opponent's old place, so every team still plays
            // exactly once that matchday. If the opponent is already last, nothing changes.
            order.swapItemsAt(at, kLeagueTeamCount - 1);
        }
        for (int pair = 0; pair < kLeagueTeamCount / 2; ++pair) {
            int home = order.at(pair);
            int away = order.at(kLeagueTeamCount - 1 - pair);
            // Odd pairs swap sides in the first half and even pairs in the second, so the return
            // match of each scheduled pairing is played at the other team's home.
            if ((round >= kLeagueTeamCount - 1) != (pair % 2 == 1))
                std::swap(home, away);
            const bool own = game != calendar.cend() && pair == 0;
            if (own) {
                // Set after the swap above, because the calendar decides who is at home whatever
                // the half of the season.
                home = game->home ? 0 : game->opponent;
                away = game->home ? game->opponent : 0;
            }
            TeamLeague::Match match;
            // The id also feeds the hash behind the winner and the sets, so a change to its format
            // changes the results of the whole season.
            match.id = QStringLiteral("sams-match-%1-%2").arg(round + 1).arg(pair);
            match.matchNumber = ++number;
            match.matchday = round + 1;
            // The pairs start an hour apart from 17:00 UTC. On the demo Saturday itself, some
            // matches can therefore have a result while later ones are still to come.
            match.startsAt = own ? game->startsAt : start.addSecs(3600 * pair);
            match.hasTime = true;
            match.home = leagueTeam(home, ownName);
            match.away = leagueTeam(away, ownName);
            match.city = match.home.name;
            if (match.startsAt < now) {
                // Stronger teams (lower index) win more often; the own team is mid-table.
                const quint32 roll = stableHash(match.id + QStringLiteral("winner"));
                // Two draws from 0 to 4 out of one hash are added to the indexes, and the lower
                // sum wins, with a tie going to the home team. Home team 6 against away team 3
                // with roll 20 gives 6 + 0 against 3 + 4, a home win. A team five or more places
                // stronger cannot lose.
                const int homeStrength = (home == 0 ? 4 : home) + int(roll % 5);
                const int awayStrength = (away == 0 ? 4 : away) + int((roll / 5) % 5);
                match.result = leagueResult(match.id, homeStrength <= awayStrength);
            }
            matches.append(match);
        }
    }
    return matches;
}

// Counts only matches with a result, so before the first one all rows are zero and stay in the
// order of kLeagueTeams.
QList<TeamLeague::Row> leagueTable(const QList<TeamLeague::Match>& matches, const QString& ownName) {
    QList<TeamLeague::Row> rows;
    for (int i = 0; i < kLeagueTeamCount; ++i) {
        TeamLeague::Row row;
        row.team = leagueTeam(i, ownName);
        // Provisional: leagueOf sets this again from the link, which may name another team.
        row.isOwn = i == 0;
        rows.append(row);
    }
    // Every team of a match must have a row, as the search result is dereferenced unchecked; both
    // sides get their ids from leagueTeam. The references it returns stay valid because no row is
    // added while matches are counted.
    const auto rowOf = [&](const TeamLeague::TeamRef& team) -> TeamLeague::Row& {
        return *std::find_if(rows.begin(), rows.end(), [&](const TeamLeague::Row& r) { return r.team.uuid == team.uuid; });
    };
    for (const TeamLeague::Match& match : matches) {
        if (!match.result)
            continue;
        TeamLeague::Row& home = rowOf(match.home);
        TeamLeague::Row& away = rowOf(match.away);
        const qint64 h = match.result->setsHome;
        const qint64 a = match.result->setsAway;
        ++home.matchesPlayed;
        ++away.matchesPlayed;
        home.setWins += h;
        home.setLosses += a;
        away.setWins += a;
        away.setLosses += h;
        TeamLeague::Row& winner = h > a ? home : away;
        TeamLeague::Row& loser = h > a ? away : home;
        ++winner.wins;
        ++loser.losses;
        // A 3:2 gives two points to the winner and one to the loser; 3:0 and 3:1 give three and
        // none.
        const bool tieBreak = std::min(h, a) == 2;
        winner.points += tieBreak ? 2 : 3;
        loser.points += tieBreak ? 1 : 0;
    }
    // Points come first, then the set difference. The stable sort leaves teams equal in both in
    // the order of kLeagueTeams, so the same matches always give the same table.
    std::stable_sort(rows.begin(), rows.end(), [](const TeamLeague::Row& x, const TeamLeague::Row& y) {
        if (x.points != y.points)
            return x.points > y.points;
        return x.setWins - x.setLosses > y.setWins - y.setLosses;
    });
    // Ranks run on without sharing, even for teams with equal records.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].rank = i + 1;
    return rows;
}

// Tells a match from the side of one team. The caller must pass only matches of that team, since
// any other id would be taken for the away side.
TeamLeague::Fixture ownFixture(const TeamLeague::Match& match, const QString& ownUuid) {
    TeamLeague::Fixture fixture;
    fixture.id = match.id;
    fixture.matchNumber = match.matchNumber;
    fixture.startsAt = match.startsAt;
    fixture.hasTime = match.hasTime;
    fixture.isHome = match.home.uuid == ownUuid;
    fixture.opponent = fixture.isHome ? match.away : match.home;
    fixture.city = match.city;
    if (match.result) {
        const qint64 own = fixture.isHome ? match.result->setsHome : match.result->setsAway;
        const qint64 other = fixture.isHome ? match.result->setsAway : match.result->setsHome;
        QStringList sets;
        // Own points go first: an away team's "18:25" becomes "25:18".
        for (const QString& set : match.result->sets)
            sets << (fixture.isHome ? set : set.section(u':', 1, 1) + u':' + set.section(u':', 0, 0));
        fixture.result = TeamLeague::Fixture::Result{own, other, own > other, sets};
    }
    return fixture;
}

class LeagueArea : public AreaWith<LeagueState> {
public:
    QString name() const override { return QStringLiteral("league"); }

    // The pointer leads into state.links and holds only until that list changes.
    const LeagueTeamLink* linkOf(const QString& teamId) const {
        for (const LeagueTeamLink& link : state.links)
            if (link.teamId == teamId)
                return &link;
        return nullptr;
    }

    TeamLeague leagueOf(const DemoWorld& world, const DemoTeam& team, const QString& accountId,
                        const QDateTime& now, const QTimeZone& zone) const {
        TeamLeague league;
        // Set before the early return, so that an unlinked team's reply also tells whether this
        // account may link it.
        league.canManage = world.isCoach(team.id, accountId);
        const LeagueTeamLink* made = linkOf(team.id);
        // A removal is checked first and outweighs any link. Without a link from a coach, only
        // "team-first" falls back to the demo link.
        if (state.unlinked.contains(team.id) || (!made && team.id != u"team-first")) {
            league.status = TeamLeague::Status::unlinked;
            return league;
        }
        const QString ownName = QString::fromLatin1(kLeagueTeams[0]);
        league.status = TeamLeague::Status::ready;
        league.link = TeamLeague::Link{leagueTeam(0, ownName).uuid, ownName, QStringLiteral("sams-league-1"),
                                       QStringLiteral("Regional League North"), QStringLiteral("2026/27"), 1, 2, 2};
        // The team name is a placeholder here; the loop over the table replaces it with the name
        // of the row whose id is linked.
        if (made) {
            const LeagueLinking::Request& r = made->request;
            league.link = TeamLeague::Link{r.samsTeamUuid, ownName, r.leagueUuid, r.leagueName, r.seasonName,
                                           r.promotionPlaces, r.playoffPlaces, r.relegationPlaces};
        }
        // Every catalogue league plays the same demo season; the linked team is the own one.
        const QList<TeamLeague::Match> season = leagueSeason(ownName, now, leagueCalendarGames(world, zone));
        league.table = leagueTable(season, ownName);
        // A coach may have linked any of the ten teams: with "sams-team-3", the Northside VC row
        // becomes the own one and gives the link its name. The calendar still shapes the matches
        // of team 0, whichever team is linked.
        for (TeamLeague::Row& row : league.table) {
            row.isOwn = row.team.uuid == league.link->samsTeamUuid;
            if (row.isOwn)
                league.link->teamName = row.team.name;
        }
        for (const TeamLeague::Match& match : season) {
            if (match.home.uuid != league.link->samsTeamUuid && match.away.uuid != league.link->samsTeamUuid)
                continue;
            // The season runs by matchday, so prepending puts the latest result first, while
            // appending puts the next match first.
            if (match.result)
                league.results.prepend(ownFixture(match, league.link->samsTeamUuid));
            else
                league.upcoming.append(ownFixture(match, league.link->samsTeamUuid));
        }
        // Empty rather than unset: leagueSeason gives every match that has started a result, so
        // none can be waiting for one.
        league.awaitingResult = QList<TeamLeague::Fixture>();
        league.matches = season;
        // The linked team plays once on each matchday, so its results and upcoming matches
        // together add up to this 18.
        league.seasonMatches = 2 * (kLeagueTeamCount - 1);
        // Ten minutes ago, as if the data had been fetched from the league service a little
        // earlier.
        league.fetchedAt = now.addSecs(-600);
        return league;
    }

    static std::optional<LeagueLinking::League> catalogLeague(const QString& uuid) {
        for (const auto& entry : kLeagueCatalog)
            if (uuid == QLatin1String(entry[0]))
                return LeagueLinking::League{QString::fromLatin1(entry[0]), QString::fromUtf8(entry[1]), std::nullopt,
                                             entry[2] ? std::optional<QString>(QString::fromUtf8(entry[2])) : std::nullopt};
        return std::nullopt;
    }

    // A coach of a team the account belongs to, or the refusal.
    static std::optional<ServerReply> refuseLinking(DevBackend* b, const DemoTeam* team, const QString& accountId) {
        // An unknown team is passed on as an empty id. The handlers dereference team as soon as
        // this returns nothing, so they depend on a refusal for that id.
        return nonCoachRefusal(b->world(), team ? team->id : QString(), accountId);
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "teams/{}/league", [this, b](Call& call) {
            const DemoTeam* team = b->world().team(call.param(0));
            // Any member may read the league, not only a coach; an unknown team and a team the
            // account is not in get the same reply.
            if (!team || !b->world().member(team->id, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(leagueOf(b->world(), *team, call.accountID, b->now(), b->zone()));
        });
        backend.on("DELETE", "teams/{}/league/link", [this, b](Call& call) {
            const DemoTeam* team = b->world().team(call.param(0));
            if (auto refused = refuseLinking(b, team, call.accountID))
                return *refused;
            // Dropping the link alone would bring back the demo link of "team-first", so the
            // removal is recorded too. The check keeps a repeated request from adding the id
            // twice.
            if (!state.unlinked.contains(team->id))
                state.unlinked.append(team->id);
            state.links.removeIf([team](const LeagueTeamLink& link) { return link.teamId == team->id; });
            return DevBackend::reply(leagueOf(b->world(), *team, call.accountID, b->now(), b->zone()));
        });
        backend.on("GET", "teams/{}/league/leagues", [b](Call& call) {
            const DemoTeam* team = b->world().team(call.param(0));
            if (auto refused = refuseLinking(b, team, call.accountID))
                return *refused;
            LeagueLinking::Leagues catalog;
            catalog.season = LeagueLinking::Season{QStringLiteral("sams-season-2026"), QStringLiteral("2026/27")};
            // The lookup cannot come back empty, as each id is taken from the same table it
            // searches.
            for (const auto& entry : kLeagueCatalog)
                catalog.leagues << *catalogLeague(QString::fromLatin1(entry[0]));
            return DevBackend::reply(catalog);
        });
        backend.on("GET", "teams/{}/league/leagues/{}/teams", [b](Call& call) {
            const DemoTeam* team = b->world().team(call.param(0));
            if (auto refused = refuseLinking(b, team, call.accountID))
                return *refused;
            // The league id is only checked for existence; every league lists the same ten teams
            // with the same ids.
            if (!catalogLeague(call.param(1)))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            LeagueLinking::Teams teams;
            for (int i = 0; i < kLeagueTeamCount; ++i)
                teams.teams << leagueTeam(i, QString::fromLatin1(kLeagueTeams[0]));
            return DevBackend::reply(teams);
        });
        backend.on("PUT", "teams/{}/league/link", [this, b](Call& call) {
            const DemoTeam* team = b->world().team(call.param(0));
            if (auto refused = refuseLinking(b, team, call.accountID))
                return *refused;
            const std::optional<LeagueLinking::Request> request = DevBackend::body<LeagueLinking::Request>(call.request);
            // All checks come before the first change to the state, so a refused request leaves
            // the present link as it was.
            if (!request || !catalogLeague(request->leagueUuid))
                return DevBackend::error(400, QStringLiteral("InvalidLink"));
            bool known = false;
            for (int i = 0; i < kLeagueTeamCount; ++i)
                known = known || leagueTeam(i, QString()).uuid == request->samsTeamUuid;
            // Zero places are accepted, for a league without such a zone.
            if (!known || request->promotionPlaces < 0 || request->playoffPlaces < 0 || request->relegationPlaces < 0)
                return DevBackend::error(400, QStringLiteral("InvalidLink"));
            // Needed for the new link to show at all, since leagueOf looks at unlinked before it
            // uses a link.
            state.unlinked.removeAll(team->id);
            // Removed before the append because linkOf returns the first match, and an older link
            // left in the list would hide the new one.
            state.links.removeIf([team](const LeagueTeamLink& link) { return link.teamId == team->id; });
            state.links.append(LeagueTeamLink{team->id, *request});
            return DevBackend::reply(leagueOf(b->world(), *team, call.accountID, b->now(), b->zone()));
        });
    }
};

} // namespace

std::unique_ptr<Area> makeLeagueArea() {
    return std::make_unique<LeagueArea>();
}

} // namespace devbackend
