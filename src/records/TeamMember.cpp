/*
 * Reduces full invitations to their dates, chooses what a member's views show, and carries known
 * invitations over to a freshly loaded record. The statusOf overloads link these steps: they let a
 * full record be compared with a bare status. The remaining functions build and write the settings
 * marker for a team's setup.
 */
#include "records/TeamMember.h"

#include <QSettings>

InvitationStatus statusOf(const PlayerQRInvitation& invitation) {
    // The order must follow InvitationStatus's members: claimedAt and revokedAt share a type, so
    // swapping them would still compile.
    return {invitation.expiresAt, invitation.claimedAt, invitation.revokedAt};
}

InvitationStatus statusOf(const TeamMemberClaimLink& link) {
    return {link.expiresAt, link.claimedAt, link.revokedAt};
}

namespace {

// QSettings reads "/" as a group separator and "\" as an escape: keep both out of key parts.
QString settingsKeyPart(QString part) {
    // The percent sign must go first. Replaced last, "a/b" and "a%2Fb" would both end as
    // "a%252Fb"; this way the first gives "a%2Fb" and stays distinct.
    part.replace(QLatin1Char('%'), QStringLiteral("%25"));
    part.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    part.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return part;
}

} // namespace

QString TeamMember::displayName() const {
    if (user.name && !user.name->trimmed().isEmpty())
        return *user.name;
    if (user.email && !user.email->trimmed().isEmpty())
        return *user.email;
    return QStringLiteral("Team member");
}

std::optional<InvitationStatus> TeamMember::qrStatus() const {
    if (qrInvitation)
        return statusOf(*qrInvitation);
    return qrInvitationStatus;
}

std::optional<InvitationStatus> TeamMember::claimStatus() const {
    if (claimLink)
        return statusOf(*claimLink);
    return claimLinkStatus;
}

TeamMember TeamMember::keepingInvitations(const std::optional<TeamMember>& previous) const {
    TeamMember copy = *this;
    if (!previous)
        return copy;
    // The previous full invitation is kept only if this record's own status matches it. With no
    // fresh status, or one that has since gained a claim or revocation, it is not carried over.
    // The claim link below is judged independently.
    if (previous->qrInvitation && qrInvitationStatus &&
        statusOf(*previous->qrInvitation).isSameInvitation(*qrInvitationStatus))
        copy.qrInvitation = previous->qrInvitation;
    if (previous->claimLink && claimLinkStatus && statusOf(*previous->claimLink).isSameInvitation(*claimLinkStatus))
        copy.claimLink = previous->claimLink;
    return copy;
}

QString teamSetupKey(const QString& teamID, const QString& accountID) {
    // The account comes first in the key although the team is the first parameter.
    return QStringLiteral("teamSetup.") + settingsKeyPart(accountID) + QLatin1Char('.') + settingsKeyPart(teamID);
}

void markTeamSetup(const QString& teamID, const QString& accountID, QSettings& defaults) {
    // An empty account would give a key that every caller without an account shares for that team.
    if (accountID.isEmpty())
        return;
    defaults.setValue(teamSetupKey(teamID, accountID), QStringList());
}

BC_CODING_INSTANTIATE(TeamMember);
