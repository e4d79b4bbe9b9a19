// A coach's invite links and Player QR invitations of unclaimed roster members, and the
// reset that gives a claimed player without a confirmed e-mail a fresh invitation.
#include "store/AppStore.h"
#include "api/contracts/Success.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include "api/contracts/MemberContracts.h"
#include "base/async/Cancellation.h"

using namespace storesupport;


// Creates or revokes the invite link of an unclaimed player. The result is the new link, or empty
// after a revoke. Both cases share one apply step, which takes an empty link as the sign to clear
// the held one.
QCoro::Task<std::optional<TeamMemberClaimLink>> AppStore::writeClaimLink(QString memberID, ClaimLinkWrite write) {
    const QString path = rosterMemberPath(memberID, QStringLiteral("/claim-link"));
    const auto member = rosterMember(memberID);
    // No null check is needed: rosterMemberPath has just thrown if the member were missing, and
    // there is no wait in between.
    if (!member->isUnclaimedPlayer())
        throw APIError::accessDenied();
    if (rosterWrites().contains(memberID))
        throw APIError::server(409, QStringLiteral("An invite link change is already in progress."));
    // Only a link that could still be used can be revoked: not claimed, not revoked, and with an
    // expiry later than now. One that expires at this very moment is already refused.
    if (write == ClaimLinkWrite::revoke) {
        const auto status = member->claimStatus();
        if (!status || status->claimedAt || status->revokedAt || status->expiresAt <= now())
            throw APIError::accessDenied();
    }
    auto link = std::make_shared<std::optional<TeamMemberClaimLink>>();
    const std::function<QCoro::Task<void>()> request = [this, path, write, link]() -> QCoro::Task<void> {
        if (write == ClaimLinkWrite::create) {
            const APIContracts::ClaimMutation answer =
                co_await guarded(apiSend<APIContracts::ClaimMutation>(path, QStringLiteral("POST"), std::nullopt));
            *link = answer.claimLink;
        } else {
            co_await guarded(apiSend<APIContracts::Success>(path, QStringLiteral("DELETE"), std::nullopt));
            link->reset();
        }
    };
    const std::function<QCoro::Task<void>()> apply = [this, memberID, link]() -> QCoro::Task<void> {
        editRosterMember(memberID, [&](TeamMember& m) {
            // Must run before claimLink is replaced, since it reads the old link. If the shown
            // address equals the pending one of that link, it goes with the link; a different
            // address stays.
            if (m.claimLink && m.claimLink->pendingEmail && m.user.email == m.claimLink->pendingEmail)
                m.user.email.reset();
            m.claimLink = *link;
            // The status is derived from the link in the same edit, so the two can't disagree: no
            // link means no status.
            m.claimLinkStatus = *link ? std::optional(statusOf(**link)) : std::nullopt;
        });
        co_return;
    };
    co_await guarded(runRosterWrite(memberID, QStringLiteral("An invite link change is already in progress."), request,
                                    apply));
    std::optional<TeamMemberClaimLink> result = *link;
    co_return result;
}

// A create that succeeds but brings no link is reported as an invalid response, so callers always
// get a real one.
QCoro::Task<TeamMemberClaimLink> AppStore::createClaimLink(QString memberID) {
    const std::optional<TeamMemberClaimLink> link = co_await guarded(writeClaimLink(memberID, ClaimLinkWrite::create));
    if (!link)
        throw APIError::invalidResponse();
    TeamMemberClaimLink created = *link;
    co_return created;
}

// Handles create, share, reset and revoke of a player's QR invitation. Reset has its own path
// segment; the others share one. The result is empty after a revoke.
QCoro::Task<std::optional<PlayerQRInvitation>> AppStore::writePlayerQR(QString memberID, PlayerQRAction action) {
    const bool reset = action == PlayerQRAction::reset;
    const QString segment = reset ? QStringLiteral("/qr-reset") : QStringLiteral("/qr-invitation");
    const QString path = rosterMemberPath(memberID, segment);
    const auto member = rosterMember(memberID);
    if (member->role != u"PLAYER" || member->user.isGuest)
        throw APIError::accessDenied();
    // Reset is the opposite case of the rest: it needs a claimed player whose e-mail is not
    // verified, while create, share and revoke need an unclaimed one. A claimed player with a
    // verified e-mail is refused for every action.
    if (reset ? (member->user.isUnclaimed || member->user.emailVerified) : !member->user.isUnclaimed)
        throw APIError::accessDenied();
    auto invitation = std::make_shared<std::optional<PlayerQRInvitation>>();
    const std::function<QCoro::Task<void>()> request = [this, path, action, invitation]() -> QCoro::Task<void> {
        if (!m_api)
            throw CancelledError();
        std::shared_ptr<MobileAPI> api = m_api;
        if (action == PlayerQRAction::revoke) {
            co_await guarded(apiSend<APIContracts::QRInvitationRevoked>(path, QStringLiteral("DELETE"), std::nullopt));
            invitation->reset();
        } else {
            // The flag is true for share alone. Create and reset both send false and differ by
            // their path.
            const APIContracts::QRInvitationIssue body{action == PlayerQRAction::share};
            const QString method = QStringLiteral("POST");
const QByteArray bytes = coding::encode(body, coding::wire());
            const HTTPResult result = co_await guarded(api->send(path, method, bytes));
            const auto answer = coding::decode<APIContracts::QRInvitationIssued>(result.data, coding::wire());
            *invitation = answer.qrInvitation;
        }
    };
    const std::function<QCoro::Task<void>()> apply = [this, memberID, reset, invitation]() -> QCoro::Task<void> {
        if (reset) {
            // The invitation is stored before the reload on purpose: fetchRoster hands the held
            // row to keepingInvitations, and without this line that row would not have the new
            // invitation.
            editRosterMember(memberID, [&](TeamMember& m) { m.qrInvitation = *invitation; });
            // Stays false if the reload fails, because fetchRoster keeps its error to itself and
            // sets the flag only on success. The reset still returns its invitation then.
            setRosterLoaded(false);
            co_await guarded(loadRoster());
            co_return;
        }
        editRosterMember(memberID, [&](TeamMember& m) {
            m.qrInvitation = *invitation;
            m.qrInvitationStatus = *invitation ? std::optional(statusOf(**invitation)) : std::nullopt;
        });
    };
    co_await guarded(runRosterWrite(memberID, QStringLiteral("A change to this member is already in progress."),
                                    request, apply));
    std::optional<PlayerQRInvitation> result = *invitation;
    co_return result;
}

namespace {
// Turns the optional result of writePlayerQR into a definite one for the three methods below. It
// takes over the task by value, so the write lives in this frame until it has finished.
QCoro::Task<PlayerQRInvitation> requiredInvitation(QCoro::Task<std::optional<PlayerQRInvitation>> write) {
    // outside the store
    const std::optional<PlayerQRInvitation> invitation = co_await std::move(write);
    if (!invitation)
        throw APIError::invalidResponse();
    PlayerQRInvitation issued = *invitation;
    co_return issued;
}
} // namespace

QCoro::Task<PlayerQRInvitation> AppStore::createPlayerQR(QString memberID) {
    co_return co_await guarded(requiredInvitation(writePlayerQR(memberID, PlayerQRAction::create)));
}

// Sends the same request as createPlayerQR apart from the share flag, and is likewise limited to
// unclaimed players.
QCoro::Task<PlayerQRInvitation> AppStore::sharePlayerQR(QString memberID) {
    co_return co_await guarded(requiredInvitation(writePlayerQR(memberID, PlayerQRAction::share)));
}

// Meant for a player who has already claimed the account. It returns after the roster reload has
// ended, not as soon as the invitation is issued.
QCoro::Task<PlayerQRInvitation> AppStore::resetPlayerQR(QString memberID) {
    co_return co_await guarded(requiredInvitation(writePlayerQR(memberID, PlayerQRAction::reset)));
}
