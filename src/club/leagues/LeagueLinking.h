#pragma once
#include "base/coding/Coding.h"
#include "club/leagues/TeamLeague.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// What a coach needs to link the team to its league: the season's league catalogue
// (GET "teams/{team}/league/leagues"), one league's teams
// (GET "teams/{team}/league/leagues/{league}/teams") and the link body
// (PUT "teams/{team}/league/link", answered with the new TeamLeague).
namespace LeagueLinking {

struct Season {
    QString uuid;
    QString name;
    bool operator==(const Season&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("uuid", &Season::uuid), coding::field("name", &Season::name));
};

// Identity is `uuid`.
struct League {
    QString uuid;
    QString name;
    std::optional<QString> shortName;
    std::optional<QString> association;
    const QString& id() const { return uuid; }
    bool operator==(const League&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("uuid", &League::uuid), coding::field("name", &League::name),
        coding::field("shortName", &League::shortName), coding::field("association", &League::association));
};

struct Leagues {
    std::optional<Season> season;
    QList<League> leagues;
    static constexpr auto coding = coding::fields(coding::field("season", &Leagues::season),
                                                  coding::field("leagues", &Leagues::leagues));
};

struct Teams {
    QList<TeamLeague::TeamRef> teams;
    static constexpr auto coding = coding::fields(coding::field("teams", &Teams::teams));
};

// The link body; an absent season name is left out, not sent as null.
struct Request {
    QString leagueUuid;
    QString leagueName;
    std::optional<QString> seasonName;
    QString samsTeamUuid;
    qint64 promotionPlaces = 0;
    qint64 playoffPlaces = 0;
    qint64 relegationPlaces = 0;
    bool operator==(const Request&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("leagueUuid", &Request::leagueUuid), coding::field("leagueName", &Request::leagueName),
        coding::field("seasonName", &Request::seasonName),
        coding::field("samsTeamUuid", &Request::samsTeamUuid),
        coding::field("promotionPlaces", &Request::promotionPlaces),
        coding::field("playoffPlaces", &Request::playoffPlaces),
        coding::field("relegationPlaces", &Request::relegationPlaces));
};

inline size_t qHash(const Season& season, size_t seed = 0) {
    return qHashMulti(seed, season.uuid, season.name);
}

inline size_t qHash(const League& league, size_t seed = 0) {
    return qHashMulti(seed, league.uuid, league.name, league.shortName.has_value(),
                      league.shortName.value_or(QString()), league.association.has_value(),
                      league.association.value_or(QString()));
}

} // namespace LeagueLinking
