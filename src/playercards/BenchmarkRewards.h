#pragma once
// Benchmark reward rules: what a member earns for beating their best at a Test Day, the
// payouts made, and a member's whole reward overview (duty rewards included).
#include "base/coding/Coding.h"
#include "playercards/DutyRewards.h"
#include "playercards/RewardKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace PlayerCards {

// The body that sets a reward rule.
struct RewardChoice {
    RewardKind kind = RewardKind::teamPoints;
    qint64 amount = 0;

    bool operator==(const RewardChoice&) const = default;

    static constexpr auto coding = coding::fields(coding::field("kind", &RewardChoice::kind),
                                                  coding::field("amount", &RewardChoice::amount));
};

// One member's rule for one benchmark (at most one per benchmark).
struct Reward {
    QString benchmarkId;
    QString benchmarkName;
    QString unit;
    std::optional<double> personalBest;
    RewardKind kind = RewardKind::teamPoints;
    qint64 amount = 0;
    std::optional<QString> setBy;
    QDateTime updatedAt;

    const QString& id() const { return benchmarkId; }
    RewardAmount rewardAmount() const { return {kind, amount}; }
    // "Beat 12.4 s", or "Set your first result" before a first result.
    QString goalText() const;

    bool operator==(const Reward&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("benchmarkId", &Reward::benchmarkId), coding::field("benchmarkName", &Reward::benchmarkName),
        coding::field("unit", &Reward::unit), coding::field("personalBest", &Reward::personalBest),
        coding::field("kind", &Reward::kind), coding::field("amount", &Reward::amount),
        coding::field("setBy", &Reward::setBy), coding::field("updatedAt", &Reward::updatedAt));
};

struct Payout {
    QString id;
    QString benchmarkId;
    QString benchmarkName;
    QString unit;
    RewardKind kind = RewardKind::teamPoints;
    qint64 amount = 0;
    double value = 0;
    double previousBest = 0;
    QString testDayId;
    QDateTime paidAt;

    RewardAmount rewardAmount() const { return {kind, amount}; }

    bool operator==(const Payout&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &Payout::id), coding::field("benchmarkId", &Payout::benchmarkId),
        coding::field("benchmarkName", &Payout::benchmarkName), coding::field("unit", &Payout::unit),
        coding::field("kind", &Payout::kind), coding::field("amount", &Payout::amount),
        coding::field("value", &Payout::value), coding::field("previousBest", &Payout::previousBest),
        coding::field("testDayId", &Payout::testDayId), coding::field("paidAt", &Payout::paidAt));
};

// A member's reward overview: the answer of every reward request.
struct Rewards {
    struct Keys {
        static constexpr char rewards[] = "rewards";
        static constexpr char payouts[] = "payouts";
        static constexpr char dutyRewards[] = "dutyRewards";
    };

    QList<Reward> rewards;
    QList<Payout> payouts;
    QList<DutyRewards::Reward> dutyRewards;

    // The first rule of `benchmarkId` (exact match), or none.
    std::optional<Reward> reward(const QString& benchmarkId) const;
    // Every duty reward when `showingAll`, else the first three.
    QList<DutyRewards::Reward> visibleDutyRewards(bool showingAll) const;

    bool operator==(const Rewards&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field(Keys::rewards, &Rewards::rewards), coding::field(Keys::payouts, &Rewards::payouts),
                       coding::field(Keys::dutyRewards, &Rewards::dutyRewards).orDefault());
};

// What saving a Test Day pays in total.
struct PayoutTotals {
    qint64 teamPoints = 0;
    qint64 squadTokens = 0;

    // "+10 Team Points · +5 Squad Tokens on save"; none when nothing is paid.
    std::optional<QString> saveSummary() const;

    bool operator==(const PayoutTotals&) const = default;

    static constexpr auto coding = coding::fields(coding::field("teamPoints", &PayoutTotals::teamPoints),
                                                  coding::field("squadTokens", &PayoutTotals::squadTokens));
};

} // namespace PlayerCards

BC_CODING_EXTERN(PlayerCards::Rewards);
