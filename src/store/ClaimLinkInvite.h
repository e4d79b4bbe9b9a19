#pragma once
// The state of one opened claim link (an invite to take over a player profile).
#include "records/PlayerQR.h"

#include <QString>
#include <optional>

struct ClaimLinkInvite {
    QString token;
    std::optional<PlayerQRLanding> landing;
    bool loading = false;
    std::optional<QString> error;
    // The link was reserved for the entered address: the code sign-in then only signs in.
    bool emailReserved = false;

    bool operator==(const ClaimLinkInvite&) const = default;
};
