#pragma once
// The statistics behind the report routes: the published scouts (and the demo draft) as
// rallies of touches, and every report number computed from the rallies of the scouts
// that count, by the rules of ScoutCounting.h.
#include "base/coding/Coding.h"
#include "reports/ReportCell.h"
#include "reports/ReportFrame.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportSentenceReport.h"
#include "reports/ReportZones.h"
#include "records/TeamMember.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/PlayerMatchScout.h"

#include <QList>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace devbackend::reports {

struct DemoTouch {
    bool ours = true;
    std::optional<qint64> player; // the shirt number the scout gave the player in this match
    // The team member the scout recorded, as the scout names them (a member or user id);
    // a touch without one counts for the team only.
    std::optional<QString> person;
    ScoutSkill skill = ScoutSkill::serve;
    std::optional<ScoutQuality> quality;
    std::optional<qint64> startZone;
    std::optional<qint64> endZone;
    std::optional<qint64> videoTimeMs;

    bool operator==(const DemoTouch&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("ours", &DemoTouch::ours), coding::field("player", &DemoTouch::player),
        coding::field("person", &DemoTouch::person), coding::field("skill", &DemoTouch::skill), coding::field("quality", &DemoTouch::quality),
        coding::field("startZone", &DemoTouch::startZone), coding::field("endZone", &DemoTouch::endZone),
        coding::field("videoTimeMs", &DemoTouch::videoTimeMs));
};

struct DemoRally {
    qint64 setNumber = 1;
    qint64 rallyNumber = 1;
    std::optional<qint64> rotation; // the own team's
    bool weServed = false;
    bool decided = true; // false: the rally still waits for its point
    bool won = false;
    qint64 us = 0; // score after the rally
    qint64 them = 0;
    QList<DemoTouch> touches;

    bool operator==(const DemoRally&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("setNumber", &DemoRally::setNumber), coding::field("rallyNumber", &DemoRally::rallyNumber),
        coding::field("rotation", &DemoRally::rotation), coding::field("weServed", &DemoRally::weServed),
        coding::field("decided", &DemoRally::decided).orDefault(true), coding::field("won", &DemoRally::won),
        coding::field("us", &DemoRally::us), coding::field("them", &DemoRally::them),
        coding::field("touches", &DemoRally::touches));
};

// A player of the own team as one scout has them: the person, the number worn in that
// match and the name the scout shows.
struct ScoutedPlayer {
    QString person;
    std::optional<qint64> number;
    QString name; // empty: the scout names them by number only
    std::optional<QString> position;

    bool operator==(const ScoutedPlayer&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("person", &ScoutedPlayer::person), coding::field("number", &ScoutedPlayer::number),
        coding::field("name", &ScoutedPlayer::name), coding::field("position", &ScoutedPlayer::position));
};

struct DemoScout {
    Report::CandidateKind kind = Report::CandidateKind::scout;
    QString id;
    QString eventId;
    QString authorId;
    std::optional<QString> authorName;
    bool inProgress = false;
    PlayerMatch::Source source = PlayerMatch::Source::app;
    std::optional<QString> videoRecordingId;
    std::optional<bool> exactVideoTimes; // none: as it has a video
    std::optional<QList<Report::SetScore>> setScores; // none: as its rallies end
    QDateTime updatedAt;
    std::optional<qint64> publishedOrder; // when it was last published, in the world's order
    QList<ScoutedPlayer> players;
    QList<DemoRally> rallies;

    bool operator==(const DemoScout&) const = default;
    Report::Candidate candidate() const;
    static constexpr auto coding = coding::fields(
        coding::field("kind", &DemoScout::kind), coding::field("id", &DemoScout::id),
        coding::field("eventId", &DemoScout::eventId), coding::field("authorId", &DemoScout::authorId),
        coding::field("authorName", &DemoScout::authorName), coding::field("inProgress", &DemoScout::inProgress),
        coding::field("source", &DemoScout::source).orDefault(),
        coding::field("videoRecordingId", &DemoScout::videoRecordingId),
        coding::field("exactVideoTimes", &DemoScout::exactVideoTimes),
        coding::field("setScores", &DemoScout::setScores), coding::field("updatedAt", &DemoScout::updatedAt),
        coding::field("publishedOrder", &DemoScout::publishedOrder),
        coding::field("players", &DemoScout::players).orDefault(), coding::field("rallies", &DemoScout::rallies));
};

// A published scout as the reports count it: its touches from the own side's view, rally
// by rally, each rally with its winner (when it has one), serve and the own rotation.
// `goesOn`: a draft has gone on from it since it was published; it is then still being
// scouted while its record has not played the match to its end.
DemoScout publishedScout(const PlayerMatch::Scout& scout, const MatchScoutDocument& document, bool goesOn);

// A scout of `sets` sets (the last one cut short when `unfinished`) played by `own`, the
// same for the same seed.
QList<DemoRally> generateRallies(const QList<ScoutedPlayer>& own, quint32 seed, int sets, bool unfinished);

// One counted scout of a match, with what the reports need to show of its match.
struct CountedRallies {
    QString eventId;
    QString matchTitle;
    QDateTime matchDate;
    const DemoScout* scout = nullptr;
};

// The team as it is today, for the people the scouts recorded.
struct Roster {
    QList<TeamMember> members;
    // The member a scout's person names; none for someone no longer (or never) in the team.
    const TeamMember* member(const QString& person) const;
    // A person's row key: their member id, else the person as the scout names them.
    QString keyOf(const QString& person) const;
};

// The rallies a report counts: every counted scout's, within one set when given. A
// match's rows show its scout's names and numbers; a season's rows are the people.
struct Counted {
    QList<CountedRallies> scouts;
    std::optional<qint64> setNumber;
    Report::Scope scope = Report::Scope::season;
};

Report::BoxScore boxScore(const Counted& counted, const Roster& roster, Report::Frame frame);
Report::SkillReport skillReport(const Counted& counted, const Roster& roster, Report::Kind kind, Report::Frame frame);
// The sentence sent as query items; none when they do not make a sentence.
std::optional<Report::Sentence> sentenceFromQuery(const QUrlQuery& query);
Report::SentenceReport sentenceReport(const Counted& counted, const Roster& roster, const Report::Sentence& sentence,
                                      Report::Frame frame);
Report::PointDifferential pointDifferential(const Counted& counted, const Roster& roster, bool perSet,
                                            Report::Frame frame);
Report::SideOutReport sideOut(const Counted& counted, Report::Frame frame);
Report::DefenseReport defense(const Counted& counted, Report::Frame frame);
Report::ZoneMap zoneMap(const Counted& counted, const Roster& roster, Report::Kind skill,
                        const std::optional<QString>& player, Report::Scope scope);
// The rallies behind a cell's query; none when the query selects nothing known.
std::optional<Report::TouchList> touchList(const Counted& counted, const Roster& roster, const QUrlQuery& query,
                                           Report::Scope scope);

} // namespace devbackend::reports
