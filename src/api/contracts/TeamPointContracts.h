#pragma once
#include "api/contracts/PointAward.h"
#include "api/contracts/TrainingPlayer.h"
#include "base/coding/Coding.h"

#include <QList>
#include <QString>

// Team Points and training groups. Every key is required and always written; the value
// limits are the store's to check before a request is built.
namespace APIContracts {

// GET "events/{event}/points".
struct PointAwards {
    QList<PointAward> awards;
    bool operator==(const PointAwards&) const = default;
    static constexpr auto coding = coding::fields(coding::field("awards", &PointAwards::awards));
};

// POST "events/{event}/points": 1 to 100 points for one player.
struct PointRequest {
    QString userId;
    qint64 points = 0;
    bool operator==(const PointRequest&) const = default;
    static constexpr auto coding = coding::fields(coding::field("userId", &PointRequest::userId),
                                                  coding::field("points", &PointRequest::points));
};

// PATCH "events/{event}/points": 0 to 100 points, a trimmed reason of 3 to 500
// characters and the final points the coach last saw.
struct PointCorrectionRequest {
    QString userId;
    qint64 points = 0;
    QString reason;
    qint64 expectedFinalPoints = 0;
    bool operator==(const PointCorrectionRequest&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("userId", &PointCorrectionRequest::userId),
                       coding::field("points", &PointCorrectionRequest::points),
                       coding::field("reason", &PointCorrectionRequest::reason),
                       coding::field("expectedFinalPoints", &PointCorrectionRequest::expectedFinalPoints));
};

// The award as stored after an award or a correction.
struct PointMutation {
    PointAward award;
    bool operator==(const PointMutation&) const = default;
    static constexpr auto coding = coding::fields(coding::field("award", &PointMutation::award));
};

// GET "events/{event}/teams".
struct GroupCandidates {
    QList<TrainingPlayer> players;
    bool operator==(const GroupCandidates&) const = default;
    static constexpr auto coding = coding::fields(coding::field("players", &GroupCandidates::players));
};

// POST "events/{event}/teams": groups of 2, 3 or 4 from 2 to 100 chosen players.
struct GroupRequest {
    qint64 groupSize = 0;
    QList<QString> userIds;
    bool operator==(const GroupRequest&) const = default;
    static constexpr auto coding = coding::fields(coding::field("groupSize", &GroupRequest::groupSize),
                                                  coding::field("userIds", &GroupRequest::userIds));
};

struct GroupGeneration {
    QList<TrainingGroup> groups;
    bool operator==(const GroupGeneration&) const = default;
    static constexpr auto coding = coding::fields(coding::field("groups", &GroupGeneration::groups));
};

} // namespace APIContracts
