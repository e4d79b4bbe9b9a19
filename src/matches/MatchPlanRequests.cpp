/*
 * Builds the path of each match-plan call, awaits the MobileAPI client and unwraps one field of
 * the decoded reply. Event and team identifiers go through MobileAPI::pathSegment before they join
 * a path, and the event paths all grow from MatchPlan::apiPath. Calls with a body use requestWith;
 * duplicating, sharing and unsharing go through the local decoded helper, which sends no body and
 * decodes off the main thread.
 */
#include "matches/MatchPlanRequests.h"
#include "base/async/OffMainThread.h"

#include "api/MobileAPI.h"

// For the event "42" this gives "events/42/match-plan". Only the identifier is encoded; the
// slashes around it are added afterwards and stay separators.
QString MatchPlan::apiPath(const QString& eventID) {
    return QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/match-plan");
}

namespace MatchPlanRequests {

namespace {

// The arguments are taken by value because a coroutine keeps its parameters in its own frame while
// it is suspended. `api` is only a pointer, so the client has to outlive the call.
template <class T> QCoro::Task<T> decoded(MobileAPI* api, QString path, QString method) {
    // Named locals live in the coroutine's frame, so they are still there while send() is awaited.
    const std::optional<QByteArray> noBody;
    const MobileAPI::Headers none;
    HTTPResult result = co_await api->send(std::move(path), std::move(method), noBody, none);
    // The bytes move into the lambda, so the decoding on the other thread does not reach back into
    // `result`.
    auto decode = [data = std::move(result.data)] { return coding::decode<T>(data, coding::wire()); };
    co_return co_await offMainThread(std::move(decode));
}

} // namespace

QString cardPath(const QString& eventID, const QString& cardID) {
    return MatchPlan::apiPath(eventID) + QStringLiteral("/cards/") + MobileAPI::pathSegment(cardID);
}

QCoro::Task<MatchPlan::Card> createMatchPlanCard(MobileAPI* api, QString eventID, MatchPlan::CardInput input) {
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/cards");
    // `input` and `path` belong to this frame and last until the reply is in.
    MatchPlanContracts::CardResult answer =
        co_await api->requestWith<MatchPlanContracts::CardResult>(path, QStringLiteral("POST"), input);
    co_return answer.card;
}

QCoro::Task<MatchPlan::Card> duplicateMatchPlanCard(MobileAPI* api, QString eventID, QString cardID) {
    const QString path = cardPath(eventID, cardID) + QStringLiteral("/duplicate");
    MatchPlanContracts::CardResult answer =
        co_await decoded<MatchPlanContracts::CardResult>(api, path, QStringLiteral("POST"));
    co_return answer.card;
}

QCoro::Task<void> deleteMatchPlanCard(MobileAPI* api, QString eventID, QString cardID) {
    const QString path = cardPath(eventID, cardID);
    // Awaited although nothing is returned: an exception from the request reaches the caller this
    // way.
    co_await api->request<MatchPlanContracts::Deleted>(path, QStringLiteral("DELETE"));
}

QCoro::Task<QList<MatchPlan::Opponent>> matchPlanOpponents(MobileAPI* api, QString teamID) {
    const QString path = QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/opponents");
    MatchPlanContracts::Opponents answer =
        co_await api->request<MatchPlanContracts::Opponents>(path, QStringLiteral("GET"));
    co_return answer.opponents;
}

QCoro::Task<std::optional<MatchPlan::OpponentSuggestion>> matchPlanOpponentSuggestion(MobileAPI* api,
                                                                                     QString eventID) {
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/opponent-suggestion");
    MatchPlanContracts::Suggestion answer = co_await api->get<MatchPlanContracts::Suggestion>(path);
    // An empty optional is passed on as it is, so a caller has to handle a reply without a
    // suggestion.
    co_return answer.suggestion;
}

QCoro::Task<QList<MatchPlan::CopySource>> matchPlanCopySources(MobileAPI* api, QString eventID) {
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/copy-sources");
    MatchPlanContracts::CopySources answer =
        co_await api->request<MatchPlanContracts::CopySources>(path, QStringLiteral("GET"));
    co_return answer.copySources;
}

QCoro::Task<MatchPlan> updateMatchPlanNumber(MobileAPI* api, QString eventID, std::optional<QString> matchNumber) {
    const QString path = MatchPlan::apiPath(eventID);
    // An empty number is handed on inside the body; how it is written is up to Header's coding.
    const MatchPlanContracts::Header body{std::move(matchNumber)};
    MatchPlanContracts::Mutation answer =
        co_await api->requestWith<MatchPlanContracts::Mutation>(path, QStringLiteral("PATCH"), body);
    co_return answer.plan;
}

QCoro::Task<MatchPlan> shareMatchPlan(MobileAPI* api, QString eventID) {
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/share");
    MatchPlanContracts::Mutation answer =
        co_await decoded<MatchPlanContracts::Mutation>(api, path, QStringLiteral("POST"));
    co_return answer.plan;
}

QCoro::Task<MatchPlan> unshareMatchPlan(MobileAPI* api, QString eventID) {
    // The same path as for sharing: only the method, DELETE instead of POST, tells the two apart.
    const QString path = MatchPlan::apiPath(eventID) + QStringLiteral("/share");
    MatchPlanContracts::Mutation answer =
        co_await decoded<MatchPlanContracts::Mutation>(api, path, QStringLiteral("DELETE"));
    co_return answer.plan;
}

} // namespace MatchPlanRequests
