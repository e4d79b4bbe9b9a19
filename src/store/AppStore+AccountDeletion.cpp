// Deleting the signed-in account, a coached team or the empty club with the e-mailed
// code, a coached team's members and handing a team to another coach. Every failure
// reaches the calling screen; the store keeps no busy flag or error text for them.
#include "store/AppStore.h"
#include "api/contracts/AccountDeletionSummary.h"
#include "video/LocalVideoLibrary.h"
#include "video/MatchVideoStore.h"
#include "video/ReviewCopyDownloads.h"
#include "store/AppStoreRequests.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include "api/contracts/MemberContracts.h"
#include "base/async/Cancellation.h"
#include "planner/data/PlannerDraft.h"
#include "records/TeamMember.h"
#include "scouting/library/MatchScoutDraftStore.h"
#include <QDir>
#include <QSettings>

#include <QPointer>

using namespace storesupport;

namespace {

MobileAPI::StringBody deletionCodeBody(const QString& typed) {
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("code"), deletionCodeDigits(typed));
    return body;
}

} // namespace

QCoro::Task<QString> AppStore::sendDeletionCode() {
    const MobileAPI::StringBody empty;
    const APIContracts::DeletionCodeSent sent = co_await guarded(
        apiSend<APIContracts::DeletionCodeSent>(QStringLiteral("account/deletion-code"), QStringLiteral("POST"), empty));
    QString email = sent.email;
    co_return email;
}

QCoro::Task<AccountDeletionSummary> AppStore::accountDeletionSummary() {
    AccountDeletionSummary summary = co_await guarded(apiGet<AccountDeletionSummary>(QStringLiteral("account")));
    co_return summary;
}

QUrl AppStore::webURL() const {
    return m_api ? m_api->webURL() : QUrl();
}

QCoro::Task<void> AppStore::deleteAccount(QString code) {
    if (phase() != Phase::ready)
        throw APIError::accessDenied();
    const MobileAPI::StringBody body = deletionCodeBody(code);
    co_await guarded(apiSend<APIContracts::Deleted>(QStringLiteral("account"), QStringLiteral("DELETE"), body));
    co_await guarded(completeAccountDeletion());
}

QCoro::Task<void> AppStore::completeAccountDeletion() {
    const auto boot = bootstrap();
    const std::optional<QString> accountID = boot ? std::optional(boot->user.id) : std::nullopt;
    const QString origin = m_api ? m_api->baseURL().toString() : QString();
    if (m_api) {
        std::shared_ptr<MobileAPI> api = m_api;
        try {
            co_await guarded(api->signOut());
        } catch (...) {
            // The account is gone on the server: the stored tokens open nothing any more.
            reportError(std::current_exception());
        }
    }
    resetToSignedOut();
    if (accountID && !accountID->isEmpty()) {
        try {
            co_await guarded(forgetAccountOnThisComputer(*accountID, origin));
        } catch (...) {
            // Deleted on the server all the same: said, and the deletion stands.
            reportError(std::current_exception());
        }
    }
    setAuthError(std::nullopt);
    setAccountDeleted(true);
}

QCoro::Task<void> AppStore::forgetAccountOnThisComputer(QString accountID, QString origin) {
    // The account is gone on the server: what this computer kept of it only it could open.
    if (!origin.isEmpty()) {
        FilePlannerDraftStorage::removeAccountDrafts(m_matchScoutRoot, origin, accountID);
        QSettings installation; // its identity only, not the account's
        const MatchScoutDraftStore scouts(m_matchScoutRoot, origin, accountID,
                                          MatchScoutDraftStore::installationID(installation));
        QDir(scouts.accountFolder()).removeRecursively();
    }
    if (m_matchVideos)
        m_matchVideos->removeAccount(accountID);
    if (m_reviewCopies)
        m_reviewCopies->removeAccount(accountID);
    QSettings& defaults = setupDefaults();
    const QString setupPrefix = teamSetupKey(QString(), accountID);
    for (const QString& key : defaults.allKeys())
        if (key.startsWith(setupPrefix))
            defaults.remove(key);
    defaults.remove(QStringLiteral("guestRanksUnlocked.") + accountID);
    defaults.remove(QStringLiteral("knownTeams.") + accountID);
    // Last: it waits for the keyring, behind the sign-out's detaching of the session.
    if (m_localVideos)
        co_await guarded(m_localVideos->forgetAccount(accountID));
}

QCoro::Task<void> AppStore::deleteTeam(Team team, std::optional<QString> clubName, QString code) {
    const auto boot = bootstrap();
    if (!boot || !team.isCoach(boot->user.role))
        throw APIError::accessDenied();
    const QString path = QStringLiteral("teams/") + pathID(team.id);
    const MobileAPI::StringBody body = deletionCodeBody(code);
    const APIContracts::TeamDeleted done =
        co_await guarded(apiSend<APIContracts::TeamDeleted>(path, QStringLiteral("DELETE"), body));
    forgetTeamSetup(team.id);
    forgetKnownTeam(boot->user.id, team.id);
    if (done.organizationEmpty)
        setDeletedLastTeam(DeletedLastTeam{team.name, clubName});
    // The team is gone: a failed reload afterwards is no failed deletion. The window goes
    // to recovery, which loads the account again.
    std::exception_ptr reloadFailure;
    try {
        co_await guarded(loadBootstrap());
    } catch (...) {
        reloadFailure = std::current_exception();
    }
    if (reloadFailure) {
        if (storesupport::isCancelled(reloadFailure))
            std::rethrow_exception(reloadFailure);
        co_await guarded(recoveryFallback(reloadFailure));
    }
}

namespace {
// The bootstrap's team of that id when the account coaches it; accessDenied otherwise.
Team coachedTeam(const std::optional<APIContracts::Bootstrap>& boot, const QString& teamID) {
    if (!boot)
        throw APIError::accessDenied();
    for (const Team& team : boot->teams)
        if (team.id == teamID) {
            if (!team.isCoach(boot->user.role))
                throw APIError::accessDenied();
            return team;
        }
    throw APIError::accessDenied();
}
} // namespace

QCoro::Task<QList<TeamMember>> AppStore::fetchTeamMembers(QString teamID) {
    coachedTeam(bootstrap(), teamID);
    const QString path = QStringLiteral("teams/") + pathID(teamID) + QStringLiteral("/members");
    const APIContracts::Roster roster = co_await guarded(apiGet<APIContracts::Roster>(path));
    QList<TeamMember> members = roster.members;
    co_return members;
}

QCoro::Task<void> AppStore::makeCoach(TeamMember member, QString teamID) {
    coachedTeam(bootstrap(), teamID);
    const QString path =
        QStringLiteral("teams/") + pathID(teamID) + QStringLiteral("/members/") + pathID(member.userId);
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("role"), QStringLiteral("COACH"));
    co_await guarded(apiSend<APIContracts::RoleMade>(path, QStringLiteral("PATCH"), body));
    if (const auto active = activeTeam(); active && active->id == teamID) {
        setRosterVersion(QUuid::createUuid());
        co_await guarded(loadRoster());
    }
}

QCoro::Task<void> AppStore::deleteOrganization() {
    const MobileAPI::StringBody empty;
    co_await guarded(apiSend<APIContracts::Deleted>(QStringLiteral("organization"), QStringLiteral("DELETE"), empty));
    setDeletedLastTeam(std::nullopt);
    co_await guarded(loadBootstrap());
}
