/*
 * Maps each discipline to its short label and its mark, joins the marks into a summary line and
 * copies a rating into the request that saves it.
 */
#include "matches/MatchRatings.h"

#include <QStringList>

QString MatchRating::shortLabel(Discipline discipline) {
    switch (discipline) {
    case Discipline::serving:
        return QStringLiteral("Serve");
    case Discipline::passing:
        return QStringLiteral("Pass");
    case Discipline::setting:
        return QStringLiteral("Set");
    case Discipline::attacking:
        return QStringLiteral("Att");
    case Discipline::blocking:
        return QStringLiteral("Blk");
    case Discipline::defense:
        return QStringLiteral("Def");
    }
    // Reached only by a value outside the enumerators; the label is then empty.
    return {};
}

// Hands out the field itself, so a caller can set or clear the mark. Defense is also the answer
// for a value outside the enumerators.
std::optional<qint64>& MatchRating::value(Discipline discipline) {
    switch (discipline) {
    case Discipline::serving:
        return serving;
    case Discipline::passing:
        return passing;
    case Discipline::setting:
        return setting;
    case Discipline::attacking:
        return attacking;
    case Discipline::blocking:
        return blocking;
    case Discipline::defense:
        break;
    }
    return defense;
}

std::optional<qint64> MatchRating::value(Discipline discipline) const {
    // The cast lets both overloads share one switch; the mark is only read and copied.
    return const_cast<MatchRating*>(this)->value(discipline);
}

QString MatchRating::disciplineSummary() const {
    QStringList parts;
    for (const Discipline discipline : allDisciplines) {
        // Tests for presence, not for zero, so a mark of 0 is listed.
        if (const auto mark = value(discipline))
            parts << shortLabel(discipline) + u' ' + QString::number(*mark);
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

APIContracts::MatchRatingRequest APIContracts::MatchRatingRequest::from(const MatchRating& rating) {
    // Positional: the order must follow the request's fields, as swapped marks share a type and
    // would still compile.
    return {rating.overall,   rating.serving,  rating.passing, rating.setting,
            rating.attacking, rating.blocking, rating.defense, rating.notes.value_or(QString())};
}
