/*
 * Holds two independent lists: the home challenges of one member and the team's results waiting
 * for a decision. Logging a value posts it and then reads the member's list again, while a review
 * takes the new pending list straight from its answer. Nothing is caught here, so a failed request
 * reaches the caller as an exception and leaves the list it would have replaced unchanged.
 */
#include "playercards/services/HomeChallengeStore.h"

#include <QPointer>

HomeChallengeStore::HomeChallengeStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QString HomeChallengeStore::memberPath(const QString& teamID, const QString& memberID) {
    return playerCardsPath(teamID) + QStringLiteral("/members/") + MobileAPI::pathSegment(memberID) +
           QStringLiteral("/home-challenges");
}

QCoro::Task<void> HomeChallengeStore::load(QString memberID) {
    QPointer<HomeChallengeStore> self(this);
    const QString path = memberPath(teamID(), memberID);
    const auto list = co_await getJson<PlayerCards::HomeChallengeList>(path);
    if (self)
        m_challenges = list.homeChallenges;
}

QCoro::Task<PlayerCards::HomeChallengeResult> HomeChallengeStore::log(QString memberID, QString benchmarkID,
                                                                       double value) {
    QPointer<HomeChallengeStore> self(this);
    const QString path = memberPath(teamID(), memberID);
    const PlayerCards::HomeChallengeEntry entry{benchmarkID, value};
    const auto logged = co_await sendJson<PlayerCards::LoggedHomeChallenge>(path, QStringLiteral("POST"), entry);
    // Without the store there is no list to refresh, and getJson is a member call, so the logged
    // result is returned at once.
    if (!self)
        co_return logged.homeChallenge;
    // The POST answer holds only the new result, so the full list needs this second request. An
    // exception from log can therefore come from either one.
    const auto list = co_await getJson<PlayerCards::HomeChallengeList>(path);
    if (self)
        m_challenges = list.homeChallenges;
    PlayerCards::HomeChallengeResult result = logged.homeChallenge;
    co_return result;
}

QCoro::Task<void> HomeChallengeStore::loadPending() {
    QPointer<HomeChallengeStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/home-challenges/pending");
    const auto answer = co_await getJson<PlayerCards::PendingHomeChallenges>(path);
    if (self)
        m_pending = answer.pending;
}

QCoro::Task<void> HomeChallengeStore::review(QList<QString> resultIDs, PlayerCards::HomeChallengeDecision decision) {
    // No request is sent for an empty list and m_pending stays as it is. confirmAll relies on this
    // when nothing is pending.
    if (resultIDs.isEmpty())
        co_return;
    QPointer<HomeChallengeStore> self(this);
    const QString path = playerCardsPath() + QStringLiteral("/home-challenges/review");
    const PlayerCards::HomeChallengeReview body{resultIDs, decision};
    const auto answer =
        co_await sendJson<PlayerCards::HomeChallengeReviewResult>(path, QStringLiteral("POST"), body);
    // The server's list replaces the held one whole, so results that came in since the last load
    // show up as well.
    if (self)
        m_pending = answer.pending;
}

// Confirms exactly the results held at the time of the call. With three held and a fourth that has
// reached only the server, three IDs are sent and the fourth is left undecided.
QCoro::Task<void> HomeChallengeStore::confirmAll() {
    QList<QString> ids;
    for (const auto& entry : m_pending.value())
        ids.append(entry.id());
    co_await review(ids, PlayerCards::HomeChallengeDecision::confirm);
}
