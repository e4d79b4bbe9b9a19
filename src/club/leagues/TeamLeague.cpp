// The rules the league screens read from one league answer: the own team, matchdays, zones,
// the race note, a team's matches and the shared labels. Nothing here is kept or cached.
#include "club/leagues/TeamLeague.h"
#include "base/Counted.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>

namespace {

// Returns a reference to avoid copying the list. The static empty list gives it something lasting
// to refer to when the league has no matches; otherwise it points into `league` and must not
// outlive it.
const QList<TeamLeague::Match>& teamLeagueMatches(const TeamLeague& league) {
    static const QList<TeamLeague::Match> none;
    return league.matches ? *league.matches : none;
}

// The first user-perceived character of a text.
QString teamLeagueFirstGrapheme(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

// Counts what a reader sees as characters, so a letter with a combining accent is one. The finder
// returns -1 once past the end, which stops the loop; empty text gives 0.
qsizetype teamLeagueGraphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString teamLeagueCount(qint64 n, const char* noun) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(noun) + (n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

std::optional<QString> TeamLeague::Fixture::placeText() const {
    if (venue && city)
        return *venue + QStringLiteral(", ") + *city;
    if (venue)
        return venue;
    return city;
}

// Retells a neutral match from one team's side. The match must involve `ownTeamUuid`: whenever the
// home team is another one, the away side is taken as the own team.
TeamLeague::Fixture TeamLeague::Match::fixture(const QString& ownTeamUuid) const {
    Fixture fixture;
    fixture.isHome = home.uuid == ownTeamUuid;
    fixture.opponent = fixture.isHome ? away : home;
    fixture.id = id;
    fixture.matchNumber = matchNumber;
    fixture.startsAt = startsAt;
    fixture.hasTime = hasTime;
    fixture.venue = venue;
    fixture.city = city;
    if (result) {
        Fixture::Result turned;
        turned.setsOwn = fixture.isHome ? result->setsHome : result->setsAway;
        turned.setsOpponent = fixture.isHome ? result->setsAway : result->setsHome;
        for (const QString& set : result->sets) {
            const QStringList pieces = set.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            // Away, the set score is turned round, so "20:25" becomes "25:20". A text that does
            // not split into exactly two pieces is kept as it came.
            turned.sets << (!fixture.isHome && pieces.size() == 2 ? pieces.at(1) + QLatin1Char(':') + pieces.at(0) : set);
        }
        turned.won = turned.setsOwn > turned.setsOpponent;
        fixture.result = turned;
    }
    return fixture;
}

std::optional<TeamLeague::Row> TeamLeague::ownRow() const {
    for (const Row& entry : table)
        if (entry.isOwn)
            return entry;
    return std::nullopt;
}

// The table comes before the link, so both agree with ownRow() whenever a row is marked as own;
// the link helps only when there is none.
std::optional<QString> TeamLeague::ownTeamUuid() const {
    if (const auto own = ownRow())
        return own->team.uuid;
    if (link)
        return link->samsTeamUuid;
    return std::nullopt;
}

std::optional<TeamLeague::TeamRef> TeamLeague::ownTeam() const {
    if (const auto own = ownRow())
        return own->team;
    if (link)
        return TeamRef{link->samsTeamUuid, link->teamName, std::nullopt};
    return std::nullopt;
}

QList<qint64> TeamLeague::matchdays() const {
    QList<qint64> days;
    for (const Match& m : teamLeagueMatches(*this))
        days << m.matchday;
    // std::unique drops only neighbouring duplicates, so the sort has to come first: 3, 1, 3
    // becomes 1, 3, 3 and then 1, 3.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// The highest matchday with at least one result, even if other matches of that day or earlier ones
// are still open. Before the first result it is the lowest matchday, and without matches there is
// none.
std::optional<qint64> TeamLeague::currentMatchday() const {
    std::optional<qint64> lastPlayed;
    std::optional<qint64> first;
    for (const Match& m : teamLeagueMatches(*this)) {
        if (m.result && (!lastPlayed || m.matchday > *lastPlayed))
            lastPlayed = m.matchday;
        if (!first || m.matchday < *first)
            first = m.matchday;
    }
    return lastPlayed ? lastPlayed : first;
}

QList<TeamLeague::Match> TeamLeague::matchesOnMatchday(qint64 matchday) const {
    QList<Match> day;
    for (const Match& m : teamLeagueMatches(*this))
        if (m.matchday == matchday)
            day << m;
    const std::optional<QString> own = ownTeamUuid();
    // Own matches lead, then the start time decides, then the id. Without a known own team the
    // first test is skipped.
    std::stable_sort(day.begin(), day.end(), [&own](const Match& a, const Match& b) {
        if (own) {
            const bool ownA = a.involves(*own);
            const bool ownB = b.involves(*own);
            if (ownA != ownB)
                return ownA;
        }
        if (a.startsAt != b.startsAt)
            return a.startsAt < b.startsAt;
        // QString's operator< compares UTF-16 units; ids are ordered by code point.
        return a.id.toUcs4() < b.id.toUcs4();
    });
    return day;
}

// A matchday can spread over several dates, so the date with the most matches stands for it. With
// two matches on Saturday and four on Sunday, the answer is the earliest start on Sunday.
std::optional<QDateTime> TeamLeague::dateOfMatchday(qint64 matchday) const {
    const QList<Match> day = matchesOnMatchday(matchday);
    if (day.isEmpty())
        return std::nullopt;
    std::map<QDate, QList<QDateTime>> byDay; // ordered: the earliest day wins a tie
    for (const Match& m : day)
        byDay[m.startsAt.toLocalTime().date()] << m.startsAt;
    const QList<QDateTime>* chosen = nullptr;
    for (const auto& [date, starts] : byDay)
        if (!chosen || starts.size() > chosen->size())
            chosen = &starts;
    // `day` is not empty, so a date has been chosen. The minimum must be searched for, because
    // matchesOnMatchday() puts own matches ahead of earlier ones.
    return *std::min_element(chosen->begin(), chosen->end());
}

// Home and away are not interchangeable: the return match with the sides swapped is a different
// one.
std::optional<TeamLeague::Match> TeamLeague::match(const QString& homeUuid, const QString& awayUuid) const {
    for (const Match& m : teamLeagueMatches(*this))
        if (m.home.uuid == homeUuid && m.away.uuid == awayUuid)
            return m;
    return std::nullopt;
}

QList<TeamLeague::Fixture> TeamLeague::completed() const {
    // Matches still awaiting a result come first, then the results, each in the order sent;
    // nothing is sorted here.
    QList<Fixture> done = awaitingResult.value_or(QList<Fixture>());
    done << results;
    return done;
}

// Places are counted from the top for promotion and playoff and from the bottom for relegation.
// With 10 rows and 1, 2 and 2 places, rank 1 is promotion, 2 and 3 playoff, 9 and 10 relegation
// (above 10 - 2 = 8). In a short table where zones overlap, the upper zone wins because it is
// tested first.
TeamLeague::Zone TeamLeague::zone(qint64 rank) const {
    if (!link)
        return Zone::none;
    const qint64 p = link->promotionPlaces;
    const qint64 o = link->playoffPlaces;
    const qint64 r = link->relegationPlaces;
    if (rank <= p)
        return Zone::promotion;
    if (rank <= p + o)
        return Zone::playoff;
    // Without the test for r > 0, a rank beyond the number of rows would count as relegation even
    // with no relegation places.
    if (r > 0 && rank > qint64(table.size()) - r)
        return Zone::relegation;
    return Zone::none;
}

bool TeamLeague::startsNewZone(qint64 rank) const {
    // Rank 1 has no row above it to differ from. In a table of 10 with 1, 2 and 2 places, this
    // holds for ranks 2, 4 and 9.
    return rank >= 2 && link && zone(rank) != zone(rank - 1);
}

std::optional<QString> TeamLeague::raceNote() const {
    if (upcoming.isEmpty())
        return std::nullopt;
    const auto own = ownRow();
    if (!own)
        return std::nullopt;
    // The first upcoming fixture is taken as the next match, so the note relies on the order of
    // that list.
    const Fixture& next = upcoming.first();
    const auto them = row(next.opponent.uuid);
    if (!them)
        return std::nullopt;
    const QString& name = next.opponent.name;
    // A smaller rank is a higher place, so here the opponent stands above the own team.
    if (them->rank < own->rank) {
        // An opponent above with fewer points has no sentence: the texts would not be true.
        const qint64 gap = them->points - own->points;
        if (gap == 0)
            return QStringLiteral("Level on points with ") + name + QStringLiteral(". A win puts you above them.");
        // In volleyball's usual count a 3:0 or 3:1 win brings three points and the loser none, so
        // a gap of 2 turns into a lead of 1.
        if (gap == 1 || gap == 2)
            return teamLeagueCount(gap, "point") + QStringLiteral(" behind ") + name +
                   QStringLiteral(". A 3:0 or 3:1 win takes their place.");
        if (gap >= 3)
            return counted(gap, QStringLiteral("point"), QStringLiteral("points")) + QStringLiteral(" behind ") + name + QStringLiteral(". A win closes the gap.");
        return std::nullopt;
    }
    if (them->rank > own->rank)
        return name + QStringLiteral(" sit ") + teamLeagueCount(them->rank - own->rank, "place") +
               QStringLiteral(" below you. A win keeps them there.");
    return std::nullopt; // the same rank: no sentence
}

QString TeamLeague::ordinal(qint64 n) {
    const qint64 hundred = n % 100;
    const qint64 ten = n % 10;
    const char* suffix = "th";
    // The last two digits are checked before the last one, so 11 and 112 keep "th" while 21 gives
    // "21st" and 102 gives "102nd".
    if (hundred != 11 && hundred != 12 && hundred != 13) {
        if (ten == 1)
            suffix = "st";
        else if (ten == 2)
            suffix = "nd";
        else if (ten == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

// A short name of up to four visible characters is used whole. Otherwise the badge takes the first
// character of up to three words, with hyphens separating words too: "SV Blau-Weiss Nord" gives
// "SBW".
QString TeamLeague::badgeText(const QString& name, const std::optional<QString>& shortName) {
    if (shortName && !shortName->isEmpty() && teamLeagueGraphemeCount(*shortName) <= 4)
        return shortName->toUpper();
    QString letters;
    int words = 0;
    for (const QString& word : name.split(QRegularExpression(QStringLiteral("[ -]")), Qt::SkipEmptyParts)) {
        // The count is compared before it goes up, so three words pass and the fourth ends the
        // loop.
        if (words++ == 3)
            break;
        letters += teamLeagueFirstGrapheme(word);
    }
    return letters.toUpper();
}

std::optional<TeamLeague::Row> TeamLeague::row(const QString& teamUuid) const {
    for (const Row& entry : table)
        if (entry.team.uuid == teamUuid)
            return entry;
    return std::nullopt;
}

QList<TeamLeague::Match> TeamLeague::resultsInvolving(const QString& teamUuid) const {
    QList<Match> played;
    for (const Match& m : teamLeagueMatches(*this))
        if (m.result && m.involves(teamUuid))
            played << m;
    // Newest first, the reverse of pendingMatches() and matchesAgainst().
    std::stable_sort(played.begin(), played.end(), [](const Match& a, const Match& b) { return a.startsAt > b.startsAt; });
    return played;
}

// Only the missing result counts, not the clock: a match whose start has passed stays in the list
// until its result is there.
QList<TeamLeague::Match> TeamLeague::pendingMatches(const QString& teamUuid) const {
    QList<Match> pending;
    for (const Match& m : teamLeagueMatches(*this))
        if (!m.result && m.involves(teamUuid))
            pending << m;
    std::stable_sort(pending.begin(), pending.end(), [](const Match& a, const Match& b) { return a.startsAt < b.startsAt; });
    return pending;
}

QList<TeamLeague::Match> TeamLeague::matchesAgainst(const QString& teamUuid) const {
    const auto own = ownTeamUuid();
    // For the own team both tests below would be the same and return all its matches, so it is
    // turned away here.
    if (!own || *own == teamUuid)
        return {};
    QList<Match> meetings;
    for (const Match& m : teamLeagueMatches(*this))
        if (m.involves(teamUuid) && m.involves(*own))
            meetings << m;
    std::stable_sort(meetings.begin(), meetings.end(), [](const Match& a, const Match& b) { return a.startsAt < b.startsAt; });
    return meetings;
}

// Needs the own row in the table, since the link alone carries no points. The gap is told from the
// other team's side: 20 against 17 reads "3 points ahead of you".
std::optional<QString> TeamLeague::pointsGapText(const QString& teamUuid) const {
    const auto own = ownRow();
    if (!own || own->team.uuid == teamUuid)
        return std::nullopt;
    const auto them = row(teamUuid);
    if (!them)
        return std::nullopt;
    const qint64 d = them->points - own->points;
    if (d == 0)
        return QStringLiteral("Level on points");
    if (d > 0)
        return teamLeagueCount(d, "point") + QStringLiteral(" ahead of you");
    // `d` is negative here and is negated so that the text shows a positive count.
    return teamLeagueCount(-d, "point") + QStringLiteral(" behind you");
}
