/*
 * Builds the texts shown for a published scout and its touches from their stored values, with
 * nothing cached.
 */
#include "scouting/PlayerMatchScout.h"
#include "scouting/PlayerMatchTouches.h"

#include <QStringList>

QString PlayerMatch::Scout::setScoreText() const {
    QStringList parts;
    parts.reserve(setScores.size());
    for (const auto& score : setScores)
        parts.append(QString::number(score.home) + u':' + QString::number(score.away));
    return parts.join(QStringLiteral(", "));
}

QString PlayerMatch::Touch::id() const {
    // The scout is not part of the text, so touches of different scouts can share an identifier.
    return QString::number(setNumber) + u'-' + QString::number(rallyIndex) + u'-' + QString::number(touchIndex);
}

std::optional<QString> PlayerMatch::Touch::qualityLabel() const {
    if (!quality)
        return std::nullopt;
    return label(*quality, skill);
}
