#pragma once
#include "records/PlayerQR.h"
#include "base/coding/Coding.h"

#include <QString>
#include <optional>

// One signed-in session as the client holds it and mirrors it into the secret store.
struct SessionTokens {
    QString accessToken;
    QString refreshToken;
    std::optional<QString> verifiedAccountID;
    std::optional<PendingPlayerQRClaim> pendingPlayerQRClaim;

    bool operator==(const SessionTokens&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("accessToken", &SessionTokens::accessToken),
        coding::field("refreshToken", &SessionTokens::refreshToken),
        coding::field("verifiedAccountID", &SessionTokens::verifiedAccountID),
        coding::field("pendingPlayerQRClaim", &SessionTokens::pendingPlayerQRClaim));
};
