// Onboarding diverts, the first team, team-setup markers and member takeover.
#include "store/AppStore.h"
#include "api/contracts/AccountReplies.h"
#include "store/AppStoreRequests.h"
#include "base/OneLineText.h"
#include "store/StoreSupport.h"

#include "records/TeamMember.h"

using namespace storesupport;

namespace {
// The teams this computer last saw the account in, by id, with their names.
QString knownTeamsKey(const QString& accountID) {
    // One entry per account, so that accounts used on the same computer do not mix: "a1" gives
    // "knownTeams.a1".
    return QStringLiteral("knownTeams.") + accountID;
}
} // namespace

// Finds left teams by comparing the stored id-to-name map with the teams given now. With t1
// "Lions" and t2 "Bears" stored and only t1 given, "Bears" joins the left teams and the map
// shrinks to t1. A second call with the same list adds nothing. An empty list means that the
// account has left all stored teams.
void AppStore::noteAccountTeams(const QString& accountID, const QList<Team>& teams) {
    if (accountID.isEmpty())
        return;
    QSettings& defaults = setupDefaults();
    const QVariantMap known = defaults.value(knownTeamsKey(accountID)).toMap();
    QStringList left = leftTeams();
    QVariantMap now;
    for (const Team& team : teams)
        now.insert(team.id, team.name);
    // Compared by id, so a renamed team does not count as left, but listed by name, so two left
    // teams of the same name appear once. An entry without a name is skipped.
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        const QString name = it.value().toString();
        if (!now.contains(it.key()) && !name.isEmpty() && !left.contains(name))
            left.append(name);
    }
    // A team it is in again is no longer one it left.
    for (const Team& team : teams)
        left.removeAll(team.name);
    defaults.setValue(knownTeamsKey(accountID), now);
    setLeftTeams(left);
}

// Drops the team from the stored map, so the next noteAccountTeams does not report it as left. An
// unknown id causes no write.
void AppStore::forgetKnownTeam(const QString& accountID, const QString& teamID) {
    QSettings& defaults = setupDefaults();
    QVariantMap known = defaults.value(knownTeamsKey(accountID)).toMap();
    if (known.remove(teamID) > 0)
        defaults.setValue(knownTeamsKey(accountID), known);
}

QCoro::Task<void> AppStore::enterOnboarding() {
    // Fetched before any state changes: if this throws, bootstrap, active team and phase stay as
    // they were.
    const auto identity = co_await guarded(apiGet<Identity>(QStringLiteral("auth/me")));
    // No team any more: any team this computer knew the account in, it has left.
    noteAccountTeams(identity.user.id.value_or(QString()), {});
    setBootstrap(std::nullopt);
    setActiveTeam(std::nullopt);
    setOnboardingEmail(identity.user.email);
    setPhase(Phase::onboarding);
}

QCoro::Task<void> AppStore::createTeam(QString name) {
    if (phase() != Phase::onboarding)
        throw APIError::accessDenied();
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("teamName"), oneLineText(name).trimmed());
    // The account may already coach a team (created from another device): the
    // bootstrap below then brings that team.
    QString createdTeamID;
    try {
        const Created created = co_await guarded(apiSend<Created>(QStringLiteral("onboarding"), QStringLiteral("POST"), body));
        createdTeamID = created.teamId;
    } catch (...) {
        // Just the 409 "AlreadyOnboarded" is swallowed, and createdTeamID then stays empty. Any
        // other failure leaves here, before the bootstrap is loaded.
        if (!isServerError(std::current_exception(), 409, QStringLiteral("AlreadyOnboarded")))
            throw;
    }
    co_await guarded(loadBootstrap());

    // The id from the reply wins. After "AlreadyOnboarded" there is none, so the team the
    // bootstrap made active is marked instead.
    QString markedTeamID = createdTeamID;
    if (markedTeamID.isEmpty()) {
        if (const auto team = activeTeam())
            markedTeamID = team->id;
    }
    if (markedTeamID.isEmpty() || !isCoach())
        co_return;
    const auto boot = bootstrap();
    markTeamSetup(markedTeamID, boot ? boot->user.id : QString(), setupDefaults());
    // The marker itself lives in the settings; raising the revision makes its change visible in
    // the store, as in forgetTeamSetup.
    setSetupRevision(setupRevision() + 1);
}

QCoro::Task<void> AppStore::checkForTeam() {
    if (phase() != Phase::onboarding || authenticating())
        co_return;
    setAuthenticating(true);
    setAuthError(std::nullopt);
    // Taken before the wait. A sign-out issues a new account scope, and a check from the old
    // session must not clear the guard or set the error of a newer sign-in.
    const QUuid account = accountScope();
    std::exception_ptr failure;
    try {
        co_await guarded(loadBootstrap());
    } catch (...) {
        failure = std::current_exception();
    }
    // Signed out while it waited: the reset released the guard.
    if (accountScope() != account)
        co_return;
    if (!failure) {
        // A load without an error does not prove there is a team: the phase decides, and if it is
        // still onboarding the account has none yet.
        if (phase() == Phase::onboarding)
            setAuthError(QStringLiteral("No team yet. Once your coach adds you, check again."));
    } else {
        handleSessionExpiry(failure);
        setAuthError(APIError::userMessage(failure));
    }
    setAuthenticating(false);
}

void AppStore::forgetTeamSetup(const QString& teamID) {
    const auto boot = bootstrap();
    // Uses the same fallback to an empty user id as createTeam, so marking and forgetting agree on
    // the user part.
    setupDefaults().remove(teamSetupKey(teamID, boot ? boot->user.id : QString()));
    setSetupRevision(setupRevision() + 1);
}

// Opens the settings on first use and keeps them for later calls. A default QSettings takes the
// application's organisation and name, so those must be set before the first call.
QSettings& AppStore::setupDefaults() {
    if (!m_setupDefaults)
        m_setupDefaults = std::make_shared<QSettings>();
    return *m_setupDefaults;
}

QCoro::Task<void> AppStore::loadMemberTakeover() {
    auto takeover = co_await guarded(apiGet<MemberTakeover>(QStringLiteral("auth/member-takeover")));
    setBootstrap(std::nullopt);
    setActiveTeam(std::nullopt);
    setMemberTakeover(std::move(takeover));
    setTakeoverError(std::nullopt);
    // Set last, once the takeover is stored, because confirmMemberTakeover needs both this phase
    // and a takeover to act on.
    setPhase(Phase::confirmingMember);
}

QCoro::Task<void> AppStore::confirmMemberTakeover() {
    // The confirming flag turns away a second call while the first still waits.
    if (phase() != Phase::confirmingMember || !memberTakeover() || takeoverConfirming())
        co_return;
    setTakeoverConfirming(true);
    setTakeoverError(std::nullopt);
    std::exception_ptr failure;
    try {
        // Confirm first, then load the bootstrap. If either fails, the takeover is kept, so the
        // person can try again while the phase is still confirmingMember.
        co_await guarded(m_api->confirmMemberTakeover());
        co_await guarded(loadBootstrap());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        setMemberTakeover(std::nullopt);
    } else {
        handleSessionExpiry(failure);
        // Handling an expired session may have changed the phase. The error is set only while the
        // confirmation is still pending, so it does not linger after a sign-out.
        if (phase() == Phase::confirmingMember)
            setTakeoverError(isServerStatus(failure, 404)
                                 ? QStringLiteral("This player profile is no longer waiting for you. Ask your coach for an invite link.")
                                 : APIError::userMessage(failure));
    }
    setTakeoverConfirming(false);
}

// Declining sends no refusal of its own; it signs out. It does nothing while a confirmation is
// running, so the two cannot overlap.
QCoro::Task<void> AppStore::declineMemberTakeover() {
    if (phase() != Phase::confirmingMember || takeoverConfirming())
        co_return;
    co_await guarded(signOut());
}
