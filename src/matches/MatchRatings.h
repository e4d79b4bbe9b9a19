/*
 * Holds the value types that carry match ratings to and from the server. Each struct pairs its
 * members with wire keys in a `coding` table and compares member by member. MatchRating is the
 * shared core: the viewer, the entries and the reply to a save all embed it, while saving goes
 * through MatchRatingRequest, whose table writes absent marks differently. Discipline ties the
 * mark fields to their labels, their wire names and the order they are shown in.
 */
#pragma once
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// One member's rating of one match: stars overall, optional marks per discipline.
// No ranges are checked here; whatever the server sends passes through.
struct MatchRating {
    // A new discipline also needs a field, an entry in allDisciplines, a wire name in coding::Enum
    // and a case in both switches of MatchRatings.cpp.
    enum class Discipline { serving, passing, setting, attacking, blocking, defense };
    // The order here is the order of disciplineSummary(). A discipline left out would never appear
    // there, even with a mark.
    static constexpr std::array allDisciplines{Discipline::serving,  Discipline::passing,
                                               Discipline::setting,  Discipline::attacking,
                                               Discipline::blocking, Discipline::defense};

    // "Serve", "Pass", "Set", "Att", "Blk", "Def".
    static QString shortLabel(Discipline discipline);

    // Not optional, so a rating without stars cannot be told from one of 0 here.
    qint64 overall = 0;
    // For this and the marks below, nullopt means not marked, which is different from a mark of 0.
    std::optional<qint64> serving;
    std::optional<qint64> passing;
    std::optional<qint64> setting;
    std::optional<qint64> attacking;
    std::optional<qint64> blocking;
    std::optional<qint64> defense;
    std::optional<QString> notes;
    std::optional<QDateTime> updatedAt;

    // The mark of the field named like `discipline`.
    std::optional<qint64> value(Discipline discipline) const;
    // Writable access to the same field; assigning std::nullopt clears the mark.
    std::optional<qint64>& value(Discipline discipline);
    // The marked disciplines on one line: "Serve 7 · Att 0"; empty without marks.
    QString disciplineSummary() const;

    // Compares updatedAt and notes too, so two ratings with equal marks but different times are
    // not equal.
    bool operator==(const MatchRating&) const = default;
    // The table is kept by hand: a member added above is not coded until it has a line here.
    static constexpr auto coding = coding::fields(
        coding::field("overall", &MatchRating::overall), coding::field("serving", &MatchRating::serving),
        coding::field("passing", &MatchRating::passing), coding::field("setting", &MatchRating::setting),
        coding::field("attacking", &MatchRating::attacking),
        coding::field("blocking", &MatchRating::blocking), coding::field("defense", &MatchRating::defense),
        coding::field("notes", &MatchRating::notes), coding::field("updatedAt", &MatchRating::updatedAt));
};

// The wire names of the disciplines. The specialization stands ahead of MatchRatings because
// Viewer codes a list of disciplines, and a specialization has to be declared before its first
// use.
template <> struct coding::Enum<MatchRating::Discipline> {
    static constexpr std::array cases{std::pair{MatchRating::Discipline::serving, "serving"},
                                      std::pair{MatchRating::Discipline::passing, "passing"},
                                      std::pair{MatchRating::Discipline::setting, "setting"},
                                      std::pair{MatchRating::Discipline::attacking, "attacking"},
                                      std::pair{MatchRating::Discipline::blocking, "blocking"},
                                      std::pair{MatchRating::Discipline::defense, "defense"}};
};

// The ratings of one match as the server shows them to the signed-in member
// (GET "events/{id}/match-rating" and the exclusion replies). An absent list and an
// empty one stay apart.
struct MatchRatings {
    struct EventInfo {
        QString id;
        QString title;
        QDateTime date;
        QString teamId;
        bool operator==(const EventInfo&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &EventInfo::id), coding::field("title", &EventInfo::title),
            coding::field("date", &EventInfo::date), coding::field("teamId", &EventInfo::teamId));
    };

    struct Person {
        QString id;
        QString name;
        std::optional<QString> image;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name),
                           coding::field("image", &Person::image));
    };

    // What the signed-in member may and must do for this match. The fields are taken as sent:
    // nothing here makes `rating` agree with `canRate`, or its marks with `disciplines`.
    struct Viewer {
        bool canRate = false;
        bool required = false;
        QList<MatchRating::Discipline> disciplines;
        std::optional<QString> position;
        std::optional<MatchRating> rating;
        std::optional<bool> excluded; // absent counts as not marked
        bool operator==(const Viewer&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("canRate", &Viewer::canRate), coding::field("required", &Viewer::required),
            coding::field("disciplines", &Viewer::disciplines), coding::field("position", &Viewer::position),
            coding::field("rating", &Viewer::rating), coding::field("excluded", &Viewer::excluded));
    };

    // One member's rating as others see it. Unlike the viewer's, its rating is not optional: an
    // entry exists only together with one.
    struct Entry {
        Person user;
        QString role; // "COACH" for a coach
        std::optional<QString> position;
        MatchRating rating;

        // Two entries of one member share an identity.
        const QString& id() const { return user.id; }

        bool operator==(const Entry&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("user", &Entry::user), coding::field("role", &Entry::role),
            coding::field("position", &Entry::position), coding::field("rating", &Entry::rating));
    };

    EventInfo event;
    bool open = false;
    Viewer viewer;
    // Not optional, unlike the three lists below, so for coaches an absent list cannot be told
    // from an empty one after decoding.
    QList<Entry> coachRatings;
    std::optional<QList<Entry>> playerRatings;
    std::optional<QList<Person>> pendingMembers;
    std::optional<QList<Person>> excludedMembers;

    bool operator==(const MatchRatings&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("event", &MatchRatings::event), coding::field("open", &MatchRatings::open),
        coding::field("viewer", &MatchRatings::viewer),
        coding::field("coachRatings", &MatchRatings::coachRatings),
        coding::field("playerRatings", &MatchRatings::playerRatings),
        coding::field("pendingMembers", &MatchRatings::pendingMembers),
        coding::field("excludedMembers", &MatchRatings::excludedMembers));
};

// Covers the same three fields as Person's equality, so equal persons hash alike. It sits in
// Person's own namespace, where Qt's hash containers find it by argument-dependent lookup.
inline size_t qHash(const MatchRatings::Person& person, size_t seed = 0) {
    // value_or() turns a missing image into the same text as an empty one; has_value() keeps the
    // two apart, as equality does.
    return qHashMulti(seed, person.id, person.name, person.image.value_or(QString()),
                      person.image.has_value());
}

namespace APIContracts {

// Saves the member's own rating (PUT "events/{id}/match-rating"). A cleared mark is
// sent as null so the server drops it; notes are always written, "" when none.
struct MatchRatingRequest {
    // The fields are filled by position in from(), so their order is part of the contract with it.
    qint64 overall = 0;
    std::optional<qint64> serving;
    std::optional<qint64> passing;
    std::optional<qint64> setting;
    std::optional<qint64> attacking;
    std::optional<qint64> blocking;
    std::optional<qint64> defense;
    QString notes;

    // Copies everything but updatedAt, which the request has no field for, and turns missing notes
    // into an empty string.
    static MatchRatingRequest from(const MatchRating& rating);

    bool operator==(const MatchRatingRequest&) const = default;
    // The marks carry nullWhenAbsent(), which MatchRating's own table lacks, so sending a
    // MatchRating in place of this type would not clear marks the same way.
    static constexpr auto coding =
        coding::fields(coding::field("overall", &MatchRatingRequest::overall),
                       coding::field("serving", &MatchRatingRequest::serving).nullWhenAbsent(),
                       coding::field("passing", &MatchRatingRequest::passing).nullWhenAbsent(),
                       coding::field("setting", &MatchRatingRequest::setting).nullWhenAbsent(),
                       coding::field("attacking", &MatchRatingRequest::attacking).nullWhenAbsent(),
                       coding::field("blocking", &MatchRatingRequest::blocking).nullWhenAbsent(),
                       coding::field("defense", &MatchRatingRequest::defense).nullWhenAbsent(),
                       coding::field("notes", &MatchRatingRequest::notes));
};

// The reply to a save: the rating as stored.
struct MatchRatingMutation {
    MatchRating rating;
    bool operator==(const MatchRatingMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("rating", &MatchRatingMutation::rating));
};

} // namespace APIContracts
