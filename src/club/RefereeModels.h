/*
 * Plain value types for the referee replies. Each struct pairs its members with their wire keys in
 * a static `coding` list, and each enum has a coding::Enum specialization pairing its values with
 * wire words. The larger replies nest their parts: a register holds licences with their holders, a
 * duty board holds matches whose duties may hold an assignee. Nothing is computed here; states,
 * counts and warnings are kept as received, while the editing inputs and screen texts are derived
 * from these values elsewhere.
 */
#pragma once
// The club's referee licences and duty board as the server sends them, and the signed-in
// member's own licences and duties. Days and times stay the texts the server sent.
#include "api/contracts/ClubOrganization.h"
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The order of declaration is a ranking: Referees::levelRank returns the plain integer, from 0 for
// j through 5 for bl to 6 for scorer. Inserting or moving a value changes every order built on
// that rank. The scorer comes last but is not a level a role may require, so minimumLevelChoices
// leaves it out.
enum class RefereeLicenceLevel { j, d, c, b, a, bl, scorer };
// Arrives with a licence and is counted as it stands; no code here works it out again from
// validUntil, so the two are not compared with each other.
enum class RefereeLicenceState { valid, refresherDue, expired };
// A new role needs a wire word in the table below and a case in Referees::label, which otherwise
// returns an empty text for it.
enum class RefereeDutyRole { firstReferee, secondReferee, scorer, lineJudge };
// Referees::text tests for levelTooLow and words everything else as an expiry, so a third value
// would need its own branch there.
enum class RefereeDutyWarning { levelTooLow, licenceExpires };

// These words are also seen by users: Referees::label shows them through coding::raw for every
// level but the scorer. Changing "BL" here would change both the wire form and the screen.
template <>
struct coding::Enum<RefereeLicenceLevel> {
    // std::pair turns each literal into a const char pointer, so "J" and "SCORER" give pairs of
    // the same type, which std::array needs to deduce its element type and size.
    static constexpr std::array cases{
        std::pair{RefereeLicenceLevel::j, "J"},   std::pair{RefereeLicenceLevel::d, "D"},
        std::pair{RefereeLicenceLevel::c, "C"},   std::pair{RefereeLicenceLevel::b, "B"},
        std::pair{RefereeLicenceLevel::a, "A"},   std::pair{RefereeLicenceLevel::bl, "BL"},
        std::pair{RefereeLicenceLevel::scorer, "SCORER"}};
};

// Like the other specializations, it has to stand before the first code that would instantiate
// coding::Enum for this type.
template <>
struct coding::Enum<RefereeLicenceState> {
    static constexpr std::array cases{std::pair{RefereeLicenceState::valid, "VALID"},
                                      std::pair{RefereeLicenceState::refresherDue, "REFRESHER_DUE"},
                                      std::pair{RefereeLicenceState::expired, "EXPIRED"}};
};

template <>
struct coding::Enum<RefereeDutyRole> {
    static constexpr std::array cases{std::pair{RefereeDutyRole::firstReferee, "FIRST_REFEREE"},
                                      std::pair{RefereeDutyRole::secondReferee, "SECOND_REFEREE"},
                                      std::pair{RefereeDutyRole::scorer, "SCORER"},
                                      std::pair{RefereeDutyRole::lineJudge, "LINE_JUDGE"}};
};

template <>
struct coding::Enum<RefereeDutyWarning> {
    static constexpr std::array cases{std::pair{RefereeDutyWarning::levelTooLow, "LEVEL_TOO_LOW"},
                                      std::pair{RefereeDutyWarning::licenceExpires, "LICENCE_EXPIRES"}};
};

// One licence of the signed-in member.
struct OwnRefereeLicence {
    // Identifies the licence, unlike `number`, which may be absent.
    QString id;
    RefereeLicenceLevel level = RefereeLicenceLevel::j;
    std::optional<QString> number;
    // A day as text, absent for a licence without expiry. It stays text so that it can be compared
    // and sent back unchanged; Referees::dayDate turns it into a date when one is needed.
    std::optional<QString> validUntil;
    RefereeLicenceState state = RefereeLicenceState::valid;

    bool operator==(const OwnRefereeLicence&) const = default;
    // The list must follow the members it names, since a static member's initializer sees only
    // what is declared above it. Sharing the name `coding` with the namespace is no conflict: a
    // name before "::" is looked up among namespaces and types only.
    static constexpr auto coding = coding::fields(
        coding::field("id", &OwnRefereeLicence::id), coding::field("level", &OwnRefereeLicence::level),
        coding::field("number", &OwnRefereeLicence::number), coding::field("validUntil", &OwnRefereeLicence::validUntil),
        coding::field("state", &OwnRefereeLicence::state));
};

// The club's licence register.
struct RefereeLicences {
    // A present userId marks an account holder. Referees::inputOf then sends that identifier
    // alone; without it, name and e-mail are what describe the holder.
    struct Holder {
        std::optional<QString> userId;
        std::optional<QString> name;
        std::optional<QString> email;
        bool operator==(const Holder&) const = default;
        static constexpr auto coding = coding::fields(coding::field("userId", &Holder::userId),
                                                      coding::field("name", &Holder::name),
                                                      coding::field("email", &Holder::email));
    };
    // Declared after Holder because it contains one by value, which needs the complete type.
    struct Licence {
        QString id;
        Holder holder;
        QList<QString> teams;
        RefereeLicenceLevel level = RefereeLicenceLevel::j;
        std::optional<QString> number;
        // Absent means no expiry, which Referees::validUntilSortKey places after the dated
        // licences.
        std::optional<QString> validUntil;
        RefereeLicenceState state = RefereeLicenceState::valid;
        qint64 dutyCount = 0;
        bool operator==(const Licence&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Licence::id), coding::field("holder", &Licence::holder),
            coding::field("teams", &Licence::teams), coding::field("level", &Licence::level),
            coding::field("number", &Licence::number), coding::field("validUntil", &Licence::validUntil),
            coding::field("state", &Licence::state), coding::field("dutyCount", &Licence::dutyCount));
    };
    // Name may be absent, so the identifier is the only value certain to tell two people apart.
    struct Person {
        QString id;
        std::optional<QString> name;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name));
    };

    Club::Organization organization;
    bool canEdit = false;
    QList<Licence> licences;
    QList<Person> people;

    bool operator==(const RefereeLicences&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("organization", &RefereeLicences::organization), coding::field("canEdit", &RefereeLicences::canEdit),
        coding::field("licences", &RefereeLicences::licences), coding::field("people", &RefereeLicences::people));
};

// Another commitment of a licence holder at the time of a match.
struct RefereeDutyClash {
    // No member is optional here: a clash without a team has an empty `team`, and Referees::text
    // then leaves out the "with" part.
    QString title;
    QString team;
    QString time;
    bool operator==(const RefereeDutyClash&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("title", &RefereeDutyClash::title), coding::field("team", &RefereeDutyClash::team),
                       coding::field("time", &RefereeDutyClash::time));
};

// The club's referee duty board.
struct RefereeDuties {
    // Of these values only licenceId returns to the server when a match is edited; name, userId
    // and level are there for reading.
    struct Assignee {
        QString licenceId;
        std::optional<QString> userId;
        std::optional<QString> name;
        RefereeLicenceLevel level = RefereeLicenceLevel::j;
        bool operator==(const Assignee&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("licenceId", &Assignee::licenceId), coding::field("userId", &Assignee::userId),
            coding::field("name", &Assignee::name), coding::field("level", &Assignee::level));
    };
    // One role line of a match. An edit sends `id` back as dutyId, which ties the line to this
    // duty, whereas a line newly made on screen has none.
    struct Duty {
        QString id;
        RefereeDutyRole role = RefereeDutyRole::firstReferee;
        // Absent when no level is required. For a scorer, RefereedMatchInput ignores even a level
        // that is present.
        std::optional<RefereeLicenceLevel> minLevel;
        // Absent while nobody is assigned; the editing input then carries no licenceId.
        std::optional<Assignee> assignee;
        QList<RefereeDutyWarning> warnings;
        // Kept apart from `warnings` because it carries details of its own; Referees::warningTexts
        // puts it after them.
        std::optional<RefereeDutyClash> busy;
        // Absent and zero are different answers: no count was given, or the count is none.
        std::optional<qint64> qualifiedFree;
        bool operator==(const Duty&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Duty::id), coding::field("role", &Duty::role),
            coding::field("minLevel", &Duty::minLevel), coding::field("assignee", &Duty::assignee),
            coding::field("warnings", &Duty::warnings), coding::field("busy", &Duty::busy),
            coding::field("qualifiedFree", &Duty::qualifiedFree));
    };
    struct TeamRef {
        QString id;
        QString name;
        bool operator==(const TeamRef&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &TeamRef::id), coding::field("name", &TeamRef::name));
    };
    // Editing keeps just the identifier, as eventId; the team serves the match's detail line.
    struct LinkedEvent {
        QString id;
        QString title;
        std::optional<QString> team;
        bool operator==(const LinkedEvent&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &LinkedEvent::id), coding::field("title", &LinkedEvent::title),
                           coding::field("team", &LinkedEvent::team));
    };
    // Source of RefereedMatchInput's converting constructor. A member added here that users can
    // edit must also be copied there and written by its encode, or saving would not carry it.
    struct Match {
        QString id;
        // Day and time stay separate texts; Referees::startDate is what joins such a pair into one
        // local moment.
        QString date;
        QString time;
        QString title;
        std::optional<QString> hall;
        std::optional<LinkedEvent> event;
        std::optional<TeamRef> forTeam;
        QList<Duty> duties;
        bool operator==(const Match&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Match::id), coding::field("date", &Match::date), coding::field("time", &Match::time),
            coding::field("title", &Match::title), coding::field("hall", &Match::hall),
            coding::field("event", &Match::event), coding::field("forTeam", &Match::forTeam),
            coding::field("duties", &Match::duties));
    };
    // Unlike a LinkedEvent it has its own day and time, so Referees::label can describe it without
    // a match around it.
    struct MatchEvent {
        QString id;
        QString title;
        std::optional<QString> team;
        QString date;
        QString time;
        std::optional<QString> location;
        bool operator==(const MatchEvent&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &MatchEvent::id), coding::field("title", &MatchEvent::title),
            coding::field("team", &MatchEvent::team), coding::field("date", &MatchEvent::date),
            coding::field("time", &MatchEvent::time), coding::field("location", &MatchEvent::location));
    };

    Club::Organization organization;
    bool canEdit = false;
    QList<Match> matches;
    // Taken from the reply, not counted from `matches`, so changing the duties in memory does not
    // update it.
    qint64 openCount = 0;
    QList<MatchEvent> matchEvents;
    // An absent list and an empty one stay distinct, also when two boards are compared.
    std::optional<QList<TeamRef>> teams;

    bool operator==(const RefereeDuties&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("organization", &RefereeDuties::organization), coding::field("canEdit", &RefereeDuties::canEdit),
        coding::field("matches", &RefereeDuties::matches), coding::field("openCount", &RefereeDuties::openCount),
        coding::field("matchEvents", &RefereeDuties::matchEvents), coding::field("teams", &RefereeDuties::teams));
};

// One duty of the signed-in member.
struct OwnRefereeDuty {
    // Flat, with no match around it: day, time, title and hall stand beside the role, so
    // Referees::detailLine needs nothing else.
    QString id;
    RefereeDutyRole role = RefereeDutyRole::firstReferee;
    QString date;
    QString time;
    QString title;
    std::optional<QString> hall;
    bool operator==(const OwnRefereeDuty&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &OwnRefereeDuty::id), coding::field("role", &OwnRefereeDuty::role),
        coding::field("date", &OwnRefereeDuty::date), coding::field("time", &OwnRefereeDuty::time),
        coding::field("title", &OwnRefereeDuty::title), coding::field("hall", &OwnRefereeDuty::hall));
};

// The replies of "me/referee-licences" and "me/referee-duties".
struct OwnRefereeLicenceList {
    // The reply is an object with one key, not a bare list, hence this wrapper. It has no
    // comparison of its own; compare the lists inside.
    QList<OwnRefereeLicence> licences;
    static constexpr auto coding = coding::fields(coding::field("licences", &OwnRefereeLicenceList::licences));
};
struct OwnRefereeDutyList {
    QList<OwnRefereeDuty> duties;
    static constexpr auto coding = coding::fields(coding::field("duties", &OwnRefereeDutyList::duties));
};
