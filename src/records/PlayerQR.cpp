#include "records/PlayerQR.h"

#include <cstdlib>

bool InvitationStatus::isSameInvitation(const InvitationStatus& other) const {
    // Millisecond instants: "less than 0.01 s" is a difference of at most 9 ms.
    const qint64 apart = std::llabs(expiresAt.toMSecsSinceEpoch() - other.expiresAt.toMSecsSinceEpoch());
    return apart < 10 && claimedAt.has_value() == other.claimedAt.has_value() &&
           revokedAt.has_value() == other.revokedAt.has_value();
}

BC_CODING_INSTANTIATE(PlayerQRLanding);
BC_CODING_INSTANTIATE(PendingPlayerQRClaim);
BC_CODING_INSTANTIATE(PlayerQRInvitation);
BC_CODING_INSTANTIATE(InvitationStatus);
