/*
 * Holds a claim link as plain data with its coding keys; statusOf copies its three dates and
 * leaves out the token and pendingEmail.
 */
#pragma once
// The claim link of a roster place, with its token.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct TeamMemberClaimLink {
    QString token;
    QDateTime expiresAt;
    std::optional<QString> pendingEmail;
    // When isSameInvitation compares statuses, only the presence of this and of revokedAt counts,
    // not the dates themselves.
    std::optional<QDateTime> claimedAt;
    std::optional<QDateTime> revokedAt;
    bool operator==(const TeamMemberClaimLink&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("token", &TeamMemberClaimLink::token),
        coding::field("expiresAt", &TeamMemberClaimLink::expiresAt),
        coding::field("pendingEmail", &TeamMemberClaimLink::pendingEmail),
        coding::field("claimedAt", &TeamMemberClaimLink::claimedAt),
        coding::field("revokedAt", &TeamMemberClaimLink::revokedAt));
};
