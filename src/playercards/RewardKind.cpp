/*
 * Words reward amounts for display and hashes them for Qt's hash containers.
 */
#include "playercards/RewardKind.h"

#include <QHashFunctions>

namespace PlayerCards {

QString label(RewardKind kind) {
    switch (kind) {
    case RewardKind::teamPoints:
        return QStringLiteral("Team Points");
    case RewardKind::squadTokens:
        return QStringLiteral("Squad Tokens");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString RewardAmount::label() const {
    // Qualified because the member label() hides the free function of that name.
    return QLatin1Char('+') + QString::number(amount) + QLatin1Char(' ') + PlayerCards::label(kind);
}

QString RewardAmount::shortLabel() const {
    const QString name = kind == RewardKind::squadTokens ? QStringLiteral("tokens") : PlayerCards::label(kind);
    return QLatin1Char('+') + QString::number(amount) + QLatin1Char(' ') + name;
}

size_t qHash(const RewardAmount& amount, size_t seed) noexcept {
    // Takes in both members that == compares, so equal amounts hash alike.
    return qHashMulti(seed, int(amount.kind), amount.amount);
}

} // namespace PlayerCards
