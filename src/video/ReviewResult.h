#pragma once
// One rally found for a review or a report number, with all its touches and which
// of them matched: what the review player plays and the result rows list.
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

struct ReviewTouch {
    bool ours = false;
    std::optional<qint64> playerNumber;
    std::optional<ScoutSkill> skill;
    std::optional<ScoutQuality> quality;
    std::optional<qint64> videoTimeMs;

    // The skill's letter ("?" without one) followed by the quality's symbol, if any.
    QString code() const {
        return (skill ? rawValue(*skill) : QStringLiteral("?")) + (quality ? rawValue(*quality) : QString());
    }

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

    // Where playback starts: 3 s before the first timed touch, never before 0.
    std::optional<qint64> startMs() const {
        for (const ReviewTouch& touch : touches)
            if (touch.videoTimeMs)
                return std::max<qint64>(0, *touch.videoTimeMs - 3000);
        return std::nullopt;
    }

    bool operator==(const ReviewResult&) const = default;
};
