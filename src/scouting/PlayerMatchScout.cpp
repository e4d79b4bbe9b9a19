#include "scouting/PlayerMatchScout.h"

#include <QStringList>

QString PlayerMatch::Scout::setScoreText() const {
    QStringList parts;
    parts.reserve(setScores.size());
    for (const auto& score : setScores)
        parts.append(QString::number(score.home) + u':' + QString::number(score.away));
    return parts.join(QStringLiteral(", "));
}
