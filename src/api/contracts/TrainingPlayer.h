#pragma once
#include "base/coding/Coding.h"

#include <QList>
#include <QString>

// A player of a training who can be awarded points or put into a group.
struct TrainingPlayer {
    QString id; // the user identifier
    QString name;
    qint64 points = 0;

    bool operator==(const TrainingPlayer&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("id", &TrainingPlayer::id), coding::field("name", &TrainingPlayer::name),
                       coding::field("points", &TrainingPlayer::points));
};

// One generated training group.
struct TrainingGroup {
    qint64 id = 0;
    QList<TrainingPlayer> players;

    bool operator==(const TrainingGroup&) const = default;

    static constexpr auto coding = coding::fields(coding::field("id", &TrainingGroup::id),
                                                  coding::field("players", &TrainingGroup::players));
};
