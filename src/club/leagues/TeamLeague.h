#pragma once
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One team's league as the backend relays it from the league service: the link,
// its state, the table, the own team's fixtures and results and, when sent, every
// match of the league (GET/PUT/DELETE "teams/{team}/league…"). Never built locally.
struct TeamLeague {
    enum class Status { ready, unlinked, unavailable };
    enum class Reason { notConfigured, providerError };
    // Worked out on the device from the link's place counts; never coded.
    enum class Zone { promotion, playoff, relegation, none };

    struct Link {
        QString samsTeamUuid;
        QString teamName;
        QString leagueUuid;
        QString leagueName;
        std::optional<QString> seasonName;
        qint64 promotionPlaces = 0;
        qint64 playoffPlaces = 0;
        qint64 relegationPlaces = 0;
        bool operator==(const Link&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("samsTeamUuid", &Link::samsTeamUuid), coding::field("teamName", &Link::teamName),
            coding::field("leagueUuid", &Link::leagueUuid), coding::field("leagueName", &Link::leagueName),
            coding::field("seasonName", &Link::seasonName),
            coding::field("promotionPlaces", &Link::promotionPlaces),
            coding::field("playoffPlaces", &Link::playoffPlaces),
            coding::field("relegationPlaces", &Link::relegationPlaces));
    };

    // A team of the league; identity is `uuid`, compared as whole text.
    struct TeamRef {
        QString uuid;
        QString name;
        std::optional<QString> shortName;
        const QString& id() const { return uuid; }
        bool operator==(const TeamRef&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("uuid", &TeamRef::uuid), coding::field("name", &TeamRef::name),
                           coding::field("shortName", &TeamRef::shortName));
    };

    struct Row {
        qint64 rank = 0;
        TeamRef team;
        qint64 matchesPlayed = 0;
        qint64 wins = 0;
        qint64 losses = 0;
        qint64 points = 0;
        qint64 setWins = 0;
        qint64 setLosses = 0;
        bool isOwn = false;
        const QString& id() const { return team.uuid; }
        bool operator==(const Row&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("rank", &Row::rank), coding::field("team", &Row::team),
                           coding::field("matchesPlayed", &Row::matchesPlayed),
                           coding::field("wins", &Row::wins), coding::field("losses", &Row::losses),
                           coding::field("points", &Row::points), coding::field("setWins", &Row::setWins),
                           coding::field("setLosses", &Row::setLosses), coding::field("isOwn", &Row::isOwn));
    };

    // A match of the own team, seen from the own team.
    struct Fixture {
        struct Result {
            qint64 setsOwn = 0;
            qint64 setsOpponent = 0;
            bool won = false;
            QStringList sets; // "25:21", own points first
            bool operator==(const Result&) const = default;
            static constexpr auto coding =
                coding::fields(coding::field("setsOwn", &Result::setsOwn),
                               coding::field("setsOpponent", &Result::setsOpponent),
                               coding::field("won", &Result::won), coding::field("sets", &Result::sets));
        };

        QString id;
        std::optional<qint64> matchNumber;
        QDateTime startsAt;
        bool hasTime = false; // false: only the date of `startsAt` counts
        TeamRef opponent;
        bool isHome = false;
        std::optional<QString> venue;
        std::optional<QString> city;
        std::optional<Result> result;
        bool operator==(const Fixture&) const = default;
        // The venue and the city joined by ", ", or the one present; none without either.
        std::optional<QString> placeText() const;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Fixture::id), coding::field("matchNumber", &Fixture::matchNumber),
            coding::field("startsAt", &Fixture::startsAt), coding::field("hasTime", &Fixture::hasTime),
            coding::field("opponent", &Fixture::opponent), coding::field("isHome", &Fixture::isHome),
            coding::field("venue", &Fixture::venue), coding::field("city", &Fixture::city),
            coding::field("result", &Fixture::result));
    };

    // A match of the league between any two teams.
    struct Match {
        struct Result {
            qint64 setsHome = 0;
            qint64 setsAway = 0;
            QStringList sets; // home points first
            bool operator==(const Result&) const = default;
            static constexpr auto coding = coding::fields(coding::field("setsHome", &Result::setsHome),
                                                          coding::field("setsAway", &Result::setsAway),
                                                          coding::field("sets", &Result::sets));
        };

        QString id;
        std::optional<qint64> matchNumber;
        qint64 matchday = 0;
        QDateTime startsAt;
        bool hasTime = false;
        TeamRef home;
        TeamRef away;
        std::optional<QString> venue;
        std::optional<QString> city;
        std::optional<Result> result;
        bool operator==(const Match&) const = default;
        // The match seen from the team `ownTeamUuid`: set counts and set texts turned to
        // its side. A match it does not play reads as an away match against the home team.
        Fixture fixture(const QString& ownTeamUuid) const;
        bool involves(const QString& teamUuid) const { return home.uuid == teamUuid || away.uuid == teamUuid; }
        static constexpr auto coding = coding::fields(
            coding::field("id", &Match::id), coding::field("matchNumber", &Match::matchNumber),
            coding::field("matchday", &Match::matchday), coding::field("startsAt", &Match::startsAt),
            coding::field("hasTime", &Match::hasTime), coding::field("home", &Match::home),
            coding::field("away", &Match::away), coding::field("venue", &Match::venue),
            coding::field("city", &Match::city), coding::field("result", &Match::result));
    };

    Status status = Status::unlinked;
    bool canManage = false;
    std::optional<Link> link;
    QList<Row> table;
    QList<Fixture> upcoming;
    QList<Fixture> results;
    std::optional<QList<Fixture>> awaitingResult;
    std::optional<QList<Match>> matches;
    qint64 seasonMatches = 0;
    std::optional<QDateTime> fetchedAt;
    bool stale = false; // the backend's saved copy as of `fetchedAt`
    std::optional<Reason> reason;

    bool operator==(const TeamLeague&) const = default;

    // Rules the league screens derive from the answer; pure, worked out on each call.
    // The first row marked as the own team's.
    std::optional<Row> ownRow() const;
    // The own row's team id, else the link's team id, else none.
    std::optional<QString> ownTeamUuid() const;
    // The own row's team, else a team made of the link, else none.
    std::optional<TeamRef> ownTeam() const;
    // The distinct matchdays, ascending.
    QList<qint64> matchdays() const;
    // The last matchday with a result, else the first matchday, else none.
    std::optional<qint64> currentMatchday() const;
    // The own team's match first, then by start, then by id in code-point order.
    QList<Match> matchesOnMatchday(qint64 matchday) const;
    // The earliest start on the local calendar day that holds most of the matchday.
    std::optional<QDateTime> dateOfMatchday(qint64 matchday) const;
    std::optional<Match> match(const QString& homeUuid, const QString& awayUuid) const;
    // The own team's fixtures that are done: those awaiting a result, then the results.
    QList<Fixture> completed() const;
    Zone zone(qint64 rank) const;
    bool startsNewZone(qint64 rank) const;
    // One sentence on what the next match means for the table.
    std::optional<QString> raceNote() const;

    static QString ordinal(qint64 n);
    static QString badgeText(const QString& name, const std::optional<QString>& shortName);
    std::optional<Row> row(const QString& teamUuid) const;
    // Played matches of a team, newest first.
    QList<Match> resultsInvolving(const QString& teamUuid) const;
    // Matches of a team without a result, earliest first.
    QList<Match> pendingMatches(const QString& teamUuid) const;
    // Meetings of a team with the own team, earliest first.
    QList<Match> matchesAgainst(const QString& teamUuid) const;
    std::optional<QString> pointsGapText(const QString& teamUuid) const;

    static constexpr auto coding = coding::fields(
        coding::field("status", &TeamLeague::status), coding::field("canManage", &TeamLeague::canManage),
        coding::field("link", &TeamLeague::link), coding::field("table", &TeamLeague::table),
        coding::field("upcoming", &TeamLeague::upcoming), coding::field("results", &TeamLeague::results),
        coding::field("awaitingResult", &TeamLeague::awaitingResult),
        coding::field("matches", &TeamLeague::matches),
        coding::field("seasonMatches", &TeamLeague::seasonMatches),
        coding::field("fetchedAt", &TeamLeague::fetchedAt), coding::field("stale", &TeamLeague::stale),
        coding::field("reason", &TeamLeague::reason));
};

template <> struct coding::Enum<TeamLeague::Status> {
    static constexpr std::array cases{std::pair{TeamLeague::Status::ready, "ready"},
                                      std::pair{TeamLeague::Status::unlinked, "unlinked"},
                                      std::pair{TeamLeague::Status::unavailable, "unavailable"}};
};

template <> struct coding::Enum<TeamLeague::Reason> {
    static constexpr std::array cases{std::pair{TeamLeague::Reason::notConfigured, "notConfigured"},
                                      std::pair{TeamLeague::Reason::providerError, "providerError"}};
};

inline size_t qHash(const TeamLeague::TeamRef& team, size_t seed = 0) {
    return qHashMulti(seed, team.uuid, team.name, team.shortName.has_value(),
                      team.shortName.value_or(QString()));
}
