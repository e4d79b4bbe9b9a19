#pragma once
// One rally found for a review or a report number, with all its touches and which
// of them matched: what the review player plays and the result rows list.
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct ReviewTouch {
    bool ours = false;
    std::optional<qint64> playerNumber;
    std::optional<ScoutSkill> skill;
    std::optional<ScoutQuality> quality;
    std::optional<qint64> videoTimeMs;

    bool operator==(const ReviewTouch&) const = default;
};

struct ReviewResult {
    struct Score {
        qint64 us = 0;
        qint64 them = 0;
        bool operator==(const Score&) const = default;
    };

    QString key;
    QString scoutID;
    QString eventID;
    QString matchTitle;
    std::optional<QDateTime> matchDate;
    std::optional<QString> videoRecordingID;
    qint64 setNumber = 0;
    qint64 rallyNumber = 0;
    QList<ReviewTouch> touches;
    QList<qint64> matched; // positions in `touches` of the touches that matched
    std::optional<qint64> focus;
    std::optional<bool> won;
    std::optional<Score> score;

    bool operator==(const ReviewResult&) const = default;
};
