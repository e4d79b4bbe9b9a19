// Starting a match plan: the team's known opponents, the league's suggestion and the
// earlier plans of a match, and the start itself, which runs as one write of the event's plan.
#include "store/AppStore.h"
#include "scouting/PlayerMatchScout.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include "api/contracts/NonBlank.h"

using namespace storesupport;


// Guards and runs the writes that answer with a whole plan, and loads what a start needs.
// startMatchPlan builds the request body, sends it through sendMatchPlanStart inside
// writeMatchPlan, and then refreshes the opponents if needed. writeMatchPlan holds the event's
// write mark during the request and replaces the held plan with the reply. The methods that wait
// for the server compare the scope before and after, so a reply for an earlier scope is not
// stored. Failures are kept until the clean-up is done and then rethrown.
void AppStore::checkMatchPlanManage(const QString& eventID) const {
    const auto plans = matchPlans();
    const auto found = plans.constFind(eventID);
    // Before a first load there is no entry, so the coach role decides. Once there is one, its
    // canManage counts, even against the role.
    const bool allowed = found != plans.cend() ? found->canManage : isCoach();
    if (!allowed)
        throw APIError::accessDenied();
}

// The operation returns the plan as it stands after the write, and an empty optional means the
// event has no plan any more. It is not called when the right is missing or another write is
// running.
QCoro::Task<void> AppStore::writeMatchPlan(QString eventID, MatchPlanWrite operation) {
    checkMatchPlanManage(eventID);
    if (matchPlanWrites().contains(eventID))
        throw APIError::server(409, matchPlanBusy());
    editMatchPlanWrites([&](IdSet& set) { set.insert(eventID); });
    const QUuid captured = scope();
    std::exception_ptr failure;
    try {
        std::optional<MatchPlan> plan = co_await guarded(operation());
        if (scope() != captured)
            throw ScopeChanged();
        // An empty plan still gets an entry, with the manage right set, so that a new plan can be
        // started after a deletion.
        editMatchPlans([&](auto& map) { map.insert(eventID, MatchPlanContracts::Read{plan, true}); });
        // An error left by an earlier load no longer applies once the server has answered with the
        // plan.
        if (matchPlanErrors().contains(eventID))
            editMatchPlanErrors([&](IdMap<QString>& map) { map.remove(eventID); });
        storeOfflineMatchPlan(plan, eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before the throws below, or the event would stay busy and refuse further writes
    // with 409.
    endMatchPlanFlag(MatchPlanFlag::writes, eventID, captured);
    if (!failure)
        co_return;
    // A failure that arrives for a team no longer shown is no error of the screen now shown.
    if (scope() != captured)
        throw ScopeChanged();
    handleSessionExpiry(failure);
    std::rethrow_exception(failure);
}

// Replaces the list only on success; after a failure the old list and its loaded flag stay as they
// were.
QCoro::Task<void> AppStore::loadOpponents() {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    const QUuid captured = scope();
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/opponents");
    std::exception_ptr failure;
    try {
        auto answer = co_await guarded(apiGet<MatchPlanContracts::Opponents>(path));
        if (scope() == captured) {
            setOpponents(std::move(answer.opponents));
            setOpponentsLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A reply for an earlier scope was skipped above and ends quietly here, while a late failure
    // becomes ScopeChanged.
    if (!failure)
        co_return;
    if (scope() != captured)
        throw ScopeChanged();
    handleSessionExpiry(failure);
    std::rethrow_exception(failure);
}

// Needs both answers: if either request fails, the caller gets the error and no partial options.
QCoro::Task<MatchPlan::StartOptions> AppStore::loadMatchPlanStartOptions(QString eventID) {
    checkMatchPlanManage(eventID);
    const QString base = MatchPlan::apiPath(eventID);
    const QUuid captured = scope();
    // Both requests start now and run side by side; the suggestion is awaited first.
    QCoro::Task<MatchPlanContracts::Suggestion> suggestion =
        apiGet<MatchPlanContracts::Suggestion>(base + QStringLiteral("/opponent-suggestion"));
    QCoro::Task<MatchPlanContracts::CopySources> sources =
        apiGet<MatchPlanContracts::CopySources>(base + QStringLiteral("/copy-sources"));
    std::exception_ptr failure;
    MatchPlan::StartOptions options;
    try {
        // Since both are already running, replies taking 300 ms and 500 ms cost about 500 ms
        // together, not 800.
        MatchPlanContracts::Suggestion suggested = co_await guarded(std::move(suggestion));
        MatchPlanContracts::CopySources earlier = co_await guarded(std::move(sources));
        options.suggestion = std::move(suggested.suggestion);
        options.copySources = std::move(earlier.copySources);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (scope() != captured)
            throw ScopeChanged();
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
    if (scope() != captured)
        throw ScopeChanged();
    co_return options;
}

// writeMatchPlan accepts only a plan, so the source of the copy leaves through the shared pointer
// `copied`.
QCoro::Task<std::optional<MatchPlan>>
AppStore::sendMatchPlanStart(QString eventID, MatchPlanContracts::Start body,
                             std::shared_ptr<std::optional<MatchPlan::CopySource>> copied) {
    MatchPlanContracts::Started started = co_await guarded(
        m_api->requestWith<MatchPlanContracts::Started>(MatchPlan::apiPath(eventID), QStringLiteral("POST"), body));
    *copied = started.copiedFrom;
    std::optional<MatchPlan> plan = std::move(started.plan);
    co_return plan;
}

// Returns the plan that the new one was copied from, or nothing if the reply names none. A failed
// start throws before the opponents are touched.
QCoro::Task<std::optional<MatchPlan::CopySource>> AppStore::startMatchPlan(QString eventID,
                                                                           MatchPlan::OpponentChoice choice,
                                                                           QString matchNumber, bool startEmpty) {
    if (!m_api)
        throw CancelledError();
    MatchPlanContracts::Start body;
    const bool newOpponent = choice.kind == MatchPlan::OpponentChoice::Kind::newOpponent;
    // The body carries either a new opponent or the id of a known one, not both.
    if (newOpponent)
        body.opponent = MatchPlanContracts::Start::NewOpponent{choice.name, choice.samsTeamUuid};
    else
        body.opponentId = choice.id;
    // The number goes as typed, spaces included, unless there is nothing in it.
    if (nonBlank(matchNumber))
        body.matchNumber = matchNumber;
    // The field is set only for an empty start; otherwise it keeps its default.
    if (startEmpty)
        body.startEmpty = true;
    // Shared with the operation, which fills it while writeMatchPlan runs.
    auto copied = std::make_shared<std::optional<MatchPlan::CopySource>>();
    const MatchPlanWrite operation = [this, eventID, body, copied] { return sendMatchPlanStart(eventID, body, copied); };
    co_await guarded(writeMatchPlan(eventID, operation));
    // A new opponent joins the team's list: read it again (its failure leaves the old list).
    if (newOpponent)
        setOpponentsLoaded(false);
    // This also reads the list after a start with a known opponent if it had not been loaded
    // before.
    if (!opponentsLoaded()) {
        try {
            co_await guarded(loadOpponents());
        } catch (...) {
            // The plan is started either way; the list stays as it was.
        }
    }
    std::optional<MatchPlan::CopySource> result = *copied;
    co_return result;
}

// The evidence goes to the caller and is not kept in the store.
QCoro::Task<MatchPlanContracts::ScoutEvidence> AppStore::loadScoutEvidence(QString eventID) {
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/scout-evidence");
    const QUuid captured = scope();
    std::exception_ptr failure;
    MatchPlanContracts::ScoutEvidence evidence;
    try {
        evidence = co_await guarded(apiGet<MatchPlanContracts::ScoutEvidence>(path));
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the failure, so late success and late failure both end in ScopeChanged.
    if (scope() != captured)
        throw ScopeChanged();
    if (failure) {
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
    MatchPlanContracts::ScoutEvidence result = evidence;
    co_return result;
}

// Without an active team the list is empty and no request is sent.
QCoro::Task<QList<ScoutedMatch>> AppStore::loadScoutedMatches() {
    const auto team = activeTeam();
    if (!team)
        co_return QList<ScoutedMatch>();
    const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/scouted-matches");
    const QUuid captured = scope();
    std::exception_ptr failure;
    QList<ScoutedMatch> matches;
    // An empty optional sends the GET without a body.
    const std::optional<MobileAPI::StringBody> noBody;
    try {
        APIContracts::ScoutedMatches answer =
            co_await guarded(apiSend<APIContracts::ScoutedMatches>(path, QStringLiteral("GET"), noBody));
        matches = std::move(answer.matches);
    } catch (...) {
        failure = std::current_exception();
    }
    // Matches of the former team must not reach a caller that now shows another one.
    if (scope() != captured)
        throw ScopeChanged();
    if (failure) {
        handleSessionExpiry(failure);
        std::rethrow_exception(failure);
    }
    co_return matches;
}
