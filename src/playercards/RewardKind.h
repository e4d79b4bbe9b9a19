#pragma once
// The two currencies a coach rewards with, and an amount of one of them. Benchmark
// rewards, duty rewards and league screens all speak of rewards in these terms.
#include "base/coding/Coding.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace PlayerCards {

enum class RewardKind { teamPoints, squadTokens };

// In the order reward pickers list them.
inline constexpr std::array<RewardKind, 2> allRewardKinds{RewardKind::teamPoints, RewardKind::squadTokens};

// "Team Points" or "Squad Tokens".
QString label(RewardKind kind);

struct RewardAmount {
    RewardKind kind = RewardKind::teamPoints;
    qint64 amount = 0;

    // "+10 Squad Tokens": no singular form, no digit grouping.
    QString label() const;
    // The same, with "tokens" for Squad Tokens: "+10 tokens".
    QString shortLabel() const;

    bool operator==(const RewardAmount&) const = default;

    static constexpr auto coding = coding::fields(coding::field("kind", &RewardAmount::kind),
                                                  coding::field("amount", &RewardAmount::amount));
};

size_t qHash(const RewardAmount& amount, size_t seed = 0) noexcept;

} // namespace PlayerCards

template <> struct coding::Enum<PlayerCards::RewardKind> {
    static constexpr std::array cases{std::pair{PlayerCards::RewardKind::teamPoints, "teamPoints"},
                                      std::pair{PlayerCards::RewardKind::squadTokens, "squadTokens"}};
};
