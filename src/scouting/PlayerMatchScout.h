/*
 * Value types for published scouts and scouted matches, each with a `coding` table that ties JSON
 * keys to members. The coding layer works from these tables, so a member without an entry there is
 * not exchanged. `Scout` is the shared core: lists hold it, and the detail types place its keys
 * beside their own.
 */
#pragma once
// A team member's view of what has been scouted: the published scouts of a
// match and the team's scouted matches, as the server lists them.
#include "base/coding/Coding.h"
#include "scouting/PlayerMatchSetScore.h"
#include "scouting/ScoutSide.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace PlayerMatch {

// A new case also needs its text in the `coding::Enum` specialisation below.
enum class Source { app, vsm, dvw };

struct Scout {
    struct Teams {
        QString home;
        QString away;
        bool operator==(const Teams&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("home", &Teams::home), coding::field("away", &Teams::away));
    };
    // The name may be missing, so display code has to cope with an identifier alone.
    struct Person {
        QString id;
        std::optional<QString> name;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name));
    };

    QString id;
    QString eventId;
    Source source = Source::app;
    // Absent when the scout does not say which of the two sides is the team's own.
    std::optional<ScoutSide> ownSide;
    Teams teams;
    Person scoutedBy;
    std::optional<QString> videoRecordingId;
    bool hasExactVideoTimes = false;
    QList<SetScore> setScores;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Compares the timestamps too, so two scouts that differ in `updatedAt` alone are unequal.
    bool operator==(const Scout&) const = default;

    // "25:20, 23:25"; empty without set scores.
    QString setScoreText() const;

    // MatchScoutDetail and ScoutDetail lay these keys flat beside "document", "reused" and
    // "statistics", so a new key here must not take one of those names.
    static constexpr auto coding = coding::fields(
        coding::field("id", &Scout::id), coding::field("eventId", &Scout::eventId),
        coding::field("source", &Scout::source), coding::field("ownSide", &Scout::ownSide),
        coding::field("teams", &Scout::teams), coding::field("scoutedBy", &Scout::scoutedBy),
        coding::field("videoRecordingId", &Scout::videoRecordingId),
        coding::field("hasExactVideoTimes", &Scout::hasExactVideoTimes),
        coding::field("setScores", &Scout::setScores), coding::field("createdAt", &Scout::createdAt),
        coding::field("updatedAt", &Scout::updatedAt));
};

// The array arrives inside an object under "scouts", not as the top-level value.
struct ScoutList {
    QList<Scout> scouts;
    bool operator==(const ScoutList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("scouts", &ScoutList::scouts));
};

} // namespace PlayerMatch

// Stands outside PlayerMatch because C++ wants a specialisation in a namespace that encloses the
// template.
template <> struct coding::Enum<PlayerMatch::Source> {
    static constexpr std::array cases{std::pair{PlayerMatch::Source::app, "app"},
                                      std::pair{PlayerMatch::Source::vsm, "vsm"},
                                      std::pair{PlayerMatch::Source::dvw, "dvw"}};
};

// A match of a team that has published scouts.
struct ScoutedMatch {
    QString id; // the event's identifier
    QString title;
    QDateTime date;
    std::optional<QString> location;
    // Received as a number of its own; the scouts themselves are not part of this type.
    qint64 scoutCount = 0;

    bool operator==(const ScoutedMatch&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &ScoutedMatch::id), coding::field("title", &ScoutedMatch::title),
        coding::field("date", &ScoutedMatch::date), coding::field("location", &ScoutedMatch::location),
        coding::field("scoutCount", &ScoutedMatch::scoutCount));
};

namespace APIContracts {
// Wraps the array in an object, as ScoutList does, here under "matches".
struct ScoutedMatches {
    QList<ScoutedMatch> matches;
    bool operator==(const ScoutedMatches&) const = default;
    static constexpr auto coding = coding::fields(coding::field("matches", &ScoutedMatches::matches));
};
} // namespace APIContracts
