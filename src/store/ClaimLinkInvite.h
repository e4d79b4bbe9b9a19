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
    // The link waited through this person's sign-in: its place is offered to the account now
    // signed in, which takes it without a second sign-in.
    bool forAccount = false;
    // The signed-in account's claim of the place is under way.
    bool claiming = false;

    bool operator==(const ClaimLinkInvite&) const = default;
};
