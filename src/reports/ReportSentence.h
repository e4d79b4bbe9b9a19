#pragma once
// The filter sentence of the serve, reception and attack reports: whose touches,
// with which qualities, after which touch, grouped by what. A plain value; the
// report store sends it as query items and saved reports carry it as JSON.
#include "base/coding/Coding.h"
#include "reports/ReportKind.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

#include <QList>
#include <QString>
#include <optional>

namespace Report {

// Whose touch a sentence step is: "our" or "their".
enum class SentenceTeam { us, them };
// What one row of a sentence report stands for.
enum class SentenceGroup { player, match, set, startZone, endZone, rotation };

} // namespace Report

template <> struct coding::Enum<Report::SentenceTeam> {
    static constexpr std::array cases{std::pair{Report::SentenceTeam::us, "us"},
                                      std::pair{Report::SentenceTeam::them, "them"}};
};

template <> struct coding::Enum<Report::SentenceGroup> {
    static constexpr std::array cases{std::pair{Report::SentenceGroup::player, "player"},
                                      std::pair{Report::SentenceGroup::match, "match"},
                                      std::pair{Report::SentenceGroup::set, "set"},
                                      std::pair{Report::SentenceGroup::startZone, "startZone"},
                                      std::pair{Report::SentenceGroup::endZone, "endZone"},
                                      std::pair{Report::SentenceGroup::rotation, "rotation"}};
};

namespace Report {

// One item of a report query; an absent value is sent as "name=".
struct QueryItem {
    QString name;
    std::optional<QString> value;
    bool operator==(const QueryItem&) const = default;
};

struct Sentence {
    // The touch the counted touches follow.
    struct Step {
        using Team = SentenceTeam;

        Team team = Team::us;
        ScoutSkill skill = ScoutSkill::serve;
        QList<ScoutQuality> qualities; // empty: any quality

        bool operator==(const Step&) const = default;
        // "their serve # +", "our free ball".
        QString text() const;

        static constexpr auto coding = coding::fields(coding::field("team", &Step::team),
                                                      coding::field("skill", &Step::skill),
                                                      coding::field("qualities", &Step::qualities).orDefault());
    };

    using Group = SentenceGroup;

    Kind kind = Kind::boxScore;
    std::optional<QString> player;     // key of the one person counted; none: everyone
    std::optional<QString> playerName; // only for the read-out text
    QList<ScoutQuality> qualities;     // empty: no restriction
    std::optional<Step> after;
    Group groupBy = Group::player;

    Sentence() = default;
    explicit Sentence(Kind kind) : kind(kind) {}

    bool operator==(const Sentence&) const = default;

    // Asks for nothing beyond its kind (playerName and kind play no part).
    bool isPlain() const;
    // The groupings offered for the sentence's kind, in the order shown.
    QList<Group> groupChoices() const;
    // The sentence after the user picks another kind.
    Sentence with(Kind newKind) const;
    // The items of the sentence report's query, in order.
    QList<QueryItem> queryItems() const;
    // The sentence read out in words: "attacks of Ana with # + after their serve # by rotation".
    QString text() const;

    static constexpr auto coding = coding::fields(
        coding::field("kind", &Sentence::kind), coding::field("player", &Sentence::player),
        coding::field("playerName", &Sentence::playerName),
        coding::field("qualities", &Sentence::qualities).orDefault(), coding::field("after", &Sentence::after),
        coding::field("groupBy", &Sentence::groupBy).orDefault(Group::player));
};

constexpr std::array<Sentence::Group, 6> allGroups{Sentence::Group::player,    Sentence::Group::match,
                                                   Sentence::Group::set,       Sentence::Group::startZone,
                                                   Sentence::Group::endZone,   Sentence::Group::rotation};

// "player", "match", "set", "start Zone", "landing Zone", "rotation".
QString groupWord(Sentence::Group group);

size_t qHash(const Sentence::Step& step, size_t seed = 0);
size_t qHash(const Sentence& sentence, size_t seed = 0);

} // namespace Report
