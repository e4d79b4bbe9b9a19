#pragma once
// What every report answer carries: whether it covers one match or the season, the
// season, the set, whether the viewer may choose scouts, and the season's matches with
// the state of their counting; and the records of choosing the scout that counts for a
// match and of setting the season's days.
#include "base/coding/Coding.h"
#include "reports/ReportKind.h"
#include "scouting/PlayerMatchScout.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace Report {

enum class Scope { match, season };

struct Season {
    enum class Source { sams, team, standard };

    QString name;
    QString startsOn; // "yyyy-MM-dd"
    QString endsOn;
    Source source = Source::standard;

    bool operator==(const Season&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("name", &Season::name), coding::field("startsOn", &Season::startsOn),
                       coding::field("endsOn", &Season::endsOn), coding::field("source", &Season::source));
};

struct SetScore {
    qint64 setNumber = 0;
    qint64 own = 0;
    qint64 opponent = 0;

    bool operator==(const SetScore&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("setNumber", &SetScore::setNumber), coding::field("own", &SetScore::own),
                       coding::field("opponent", &SetScore::opponent));
};

enum class CandidateKind { scout, draft };

struct Candidate {
    struct Person {
        QString id;
        std::optional<QString> name;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name));
    };

    CandidateKind kind = CandidateKind::scout;
    QString id;
    Person author;
    PlayerMatch::Source source = PlayerMatch::Source::app;
    bool inProgress = false;
    bool hasVideo = false;
    bool hasExactVideoTimes = false;
    qint64 touchCount = 0;
    QList<SetScore> setScores;
    QDateTime updatedAt;

    bool operator==(const Candidate&) const = default;
    // "the first set", or the latest set's score: "set 3 at 12:9".
    QString progressLabel() const;

    static constexpr auto coding = coding::fields(
        coding::field("kind", &Candidate::kind), coding::field("id", &Candidate::id),
        coding::field("author", &Candidate::author), coding::field("source", &Candidate::source),
        coding::field("inProgress", &Candidate::inProgress), coding::field("hasVideo", &Candidate::hasVideo),
        coding::field("hasExactVideoTimes", &Candidate::hasExactVideoTimes),
        coding::field("touchCount", &Candidate::touchCount), coding::field("setScores", &Candidate::setScores),
        coding::field("updatedAt", &Candidate::updatedAt));
};

struct Match {
    enum class Status { counted, needsChoice, unreadable, ownSideUnknown };

    QString eventId;
    QString title;
    QDateTime date;
    Status status = Status::counted;
    qint64 candidateCount = 0;
    std::optional<Candidate> counted;

    bool operator==(const Match&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("eventId", &Match::eventId), coding::field("title", &Match::title),
        coding::field("date", &Match::date), coding::field("status", &Match::status),
        coding::field("candidateCount", &Match::candidateCount), coding::field("counted", &Match::counted));
};

// Names one candidate.
struct Ref {
    CandidateKind kind = CandidateKind::scout;
    QString id;

    bool operator==(const Ref&) const = default;
    static constexpr auto coding = coding::fields(coding::field("kind", &Ref::kind), coding::field("id", &Ref::id));
};

struct CountedScout {
    QString eventId;
    QList<Candidate> candidates;
    std::optional<Ref> counted;
    bool chosen = false;
    bool canChoose = false;

    bool operator==(const CountedScout&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("eventId", &CountedScout::eventId), coding::field("candidates", &CountedScout::candidates),
        coding::field("counted", &CountedScout::counted), coding::field("chosen", &CountedScout::chosen),
        coding::field("canChoose", &CountedScout::canChoose));
};

// The body that saves a match's choice: {"kind": "scout", "id": …}, or {"kind": null}
// to leave the match out.
struct Choice {
    std::optional<Ref> ref;

    bool operator==(const Choice&) const = default;
    void encode(coding::Writer& w) const;
    // Read back by the development backend.
    static Choice decode(coding::Reader& r);
};

// The body that saves the team's season days; null for both returns to July to June.
struct SeasonDates {
    std::optional<QString> startsOn;
    std::optional<QString> endsOn;

    bool operator==(const SeasonDates&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("startsOn", &SeasonDates::startsOn).nullWhenAbsent(),
                       coding::field("endsOn", &SeasonDates::endsOn).nullWhenAbsent());
};

struct SeasonResult {
    Season season;
    bool operator==(const SeasonResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("season", &SeasonResult::season));
};

// The five fields every report answer carries, under the same keys in the same object.
struct Frame {
    Scope scope = Scope::season;
    Season season;
    std::optional<qint64> setNumber;
    bool canChooseScouts = false;
    QList<Match> matches;

    bool operator==(const Frame&) const = default;

    QList<Match> countedMatches() const;
    QList<Match> matchesNeedingChoice() const;
    // Counted matches whose counted scout is still being recorded.
    QList<Match> matchesStillBeingScouted() const;

    static constexpr auto coding = coding::fields(
        coding::field("scope", &Frame::scope), coding::field("season", &Frame::season),
        coding::field("setNumber", &Frame::setNumber), coding::field("canChooseScouts", &Frame::canChooseScouts),
        coding::field("matches", &Frame::matches));
};

// Season days: "yyyy-MM-dd" of a calendar date, and back (none when the text is not
// such a day). Days stay calendar dates, so no time zone can move them.
QString dayText(QDate day);
std::optional<QDate> dayFromText(const QString& text);

} // namespace Report

template <> struct coding::Enum<Report::Scope> {
    static constexpr std::array cases{std::pair{Report::Scope::match, "match"},
                                      std::pair{Report::Scope::season, "season"}};
};
template <> struct coding::Enum<Report::Season::Source> {
    static constexpr std::array cases{std::pair{Report::Season::Source::sams, "sams"},
                                      std::pair{Report::Season::Source::team, "team"},
                                      std::pair{Report::Season::Source::standard, "default"}};
};
template <> struct coding::Enum<Report::CandidateKind> {
    static constexpr std::array cases{std::pair{Report::CandidateKind::scout, "scout"},
                                      std::pair{Report::CandidateKind::draft, "draft"}};
};
template <> struct coding::Enum<Report::Match::Status> {
    static constexpr std::array cases{std::pair{Report::Match::Status::counted, "counted"},
                                      std::pair{Report::Match::Status::needsChoice, "needsChoice"},
                                      std::pair{Report::Match::Status::unreadable, "unreadable"},
                                      std::pair{Report::Match::Status::ownSideUnknown, "ownSideUnknown"}};
};
