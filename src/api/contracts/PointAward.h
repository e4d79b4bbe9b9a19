#pragma once
#include "base/coding/Coding.h"

#include <QString>
#include <optional>

// The Team Points one player received for one event, as the server records it. Every
// figure comes from the server; identity in lists is `userId`.
struct PointAward {
    QString userId;
    std::optional<qint64> rawPoints;
    qint64 appliedBonus = 0;
    qint64 finalPoints = 0;

    const QString& id() const { return userId; }

    bool operator==(const PointAward&) const = default;

    static constexpr auto coding = coding::fields(coding::field("userId", &PointAward::userId),
                                                  coding::field("rawPoints", &PointAward::rawPoints),
                                                  coding::field("appliedBonus", &PointAward::appliedBonus),
                                                  coding::field("finalPoints", &PointAward::finalPoints));
};
