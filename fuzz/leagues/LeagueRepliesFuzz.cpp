// Hostile bytes into the league decoders (the league answer, the catalogue, a league's teams,
// the team leaderboard) and everything the league screens derive from a decoded value: a
// DecodeError is fine, anything else is a bug.
#include "club/leagues/LeagueDates.h"
#include "club/leagues/LeagueLinking.h"
#include "club/leagues/LeagueSearch.h"
#include "club/leagues/RankMetric.h"
#include "club/leagues/TeamLeague.h"

#include <QLocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <class T, class Use> void tryDecode(QByteArrayView bytes, Use use) {
    try {
        const T value = coding::decode<T>(bytes, coding::wire());
        use(value);
        (void)coding::encode(value, coding::wire());
    } catch (const coding::DecodeError&) {
    }
}

void useTeam(const TeamLeague::TeamRef& team) {
    (void)TeamLeague::badgeText(team.name, team.shortName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tryDecode<TeamLeague>(bytes, [](const TeamLeague& league) {
        (void)league.raceNote();
        (void)league.completed();
        for (const qint64 day : league.matchdays()) {
            (void)league.matchesOnMatchday(day);
            (void)league.dateOfMatchday(day);
        }
        (void)league.currentMatchday();
        for (const TeamLeague::Row& row : league.table) {
            (void)TeamLeague::ordinal(row.rank);
            (void)league.zone(row.rank);
            (void)league.startsNewZone(row.rank);
            (void)league.resultsInvolving(row.team.uuid);
            (void)league.pendingMatches(row.team.uuid);
            (void)league.matchesAgainst(row.team.uuid);
            (void)league.pointsGapText(row.team.uuid);
            useTeam(row.team);
        }
        for (const TeamLeague::Fixture& fixture : league.upcoming) {
            (void)fixture.placeText();
            (void)leagueLongDateText(fixture, QLocale(QLocale::English));
            (void)leagueRelativeDayText(fixture.startsAt, fixture.startsAt.addDays(-3));
        }
        if (league.matches)
            for (const TeamLeague::Match& match : *league.matches) {
                (void)match.fixture(match.away.uuid);
                (void)league.match(match.home.uuid, match.away.uuid);
            }
    });
    tryDecode<LeagueLinking::Leagues>(bytes, [](const LeagueLinking::Leagues& catalog) {
        if (!catalog.leagues.isEmpty())
            (void)LeagueLinking::filteredLeagues(catalog.leagues, catalog.leagues.first().name, QLocale(QLocale::German));
    });
    tryDecode<LeagueLinking::Teams>(bytes, [](const LeagueLinking::Teams& teams) {
        for (const TeamLeague::TeamRef& team : teams.teams)
            useTeam(team);
    });
    tryDecode<Leaderboard>(bytes, [](const Leaderboard& board) {
        for (const RankMetric metric : RankMetrics::allCases)
            for (const RankMetrics::Ranked& ranked : RankMetrics::ranked(metric, board.leaderboard)) {
                if (ranked.rank < 1 || ranked.rank > board.leaderboard.size())
                    std::abort();
                (void)RankMetrics::valueText(metric, ranked.entry);
            }
    });
    return 0;
}
