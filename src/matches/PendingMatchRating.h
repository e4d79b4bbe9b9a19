#pragma once
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

// A match the member still has to rate; identity is the match's id.
struct PendingMatchRating {
    struct Match {
        QString id;
        QString title;
        QDateTime date;
        std::optional<QString> location;
        QString teamId;

        // The opponent named by the title ("U18 vs. Falcons" → "Falcons"), or none.
        std::optional<QString> opponentName() const;
        // "today’s match", "yesterday’s match", "Saturday’s match" or "the Mar 5 match",
        // then " vs " and the opponent when the title names one. Days are counted in `zone`.
        QString phrase(const QDateTime& now, const QTimeZone& zone) const;

        bool operator==(const Match&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Match::id), coding::field("title", &Match::title),
                           coding::field("date", &Match::date), coding::field("location", &Match::location),
                           coding::field("teamId", &Match::teamId));
    };

    Match event;
    std::optional<QDateTime> blocksFrom;
    bool blocking = false;

    const QString& id() const { return event.id; }

    bool operator==(const PendingMatchRating&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("event", &PendingMatchRating::event),
                       coding::field("blocksFrom", &PendingMatchRating::blocksFrom),
                       coding::field("blocking", &PendingMatchRating::blocking));
};

namespace APIContracts {

// GET "teams/{team}/match-ratings/pending".
struct PendingMatchRatings {
    QList<PendingMatchRating> pending;
    std::optional<PendingMatchRating::Match> latest;
    bool operator==(const PendingMatchRatings&) const = default;
    static constexpr auto coding = coding::fields(coding::field("pending", &PendingMatchRatings::pending),
                                                  coding::field("latest", &PendingMatchRatings::latest));
};

} // namespace APIContracts
