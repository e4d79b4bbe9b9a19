/*
 * Keeps one member's rewards and replaces them whole with each server answer. m_memberID names the
 * member whose rewards are held or awaited, and it decides whether a load's answer is still
 * wanted. Setting and removing a reward touch the store only after the server has answered.
 */
#include "playercards/services/BenchmarkRewardStore.h"

#include <QPointer>

BenchmarkRewardStore::BenchmarkRewardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QString BenchmarkRewardStore::rewardsPath(const QString& teamID, const QString& memberID) {
    return playerCardsPath(teamID) + QStringLiteral("/members/") + MobileAPI::pathSegment(memberID) +
           QStringLiteral("/rewards");
}

QCoro::Task<void> BenchmarkRewardStore::load(QString memberID) {
    // A reload of the same member keeps the old rewards on show until the answer comes. For
    // another member they are cleared before the ID changes, so the new ID is not seen beside the
    // previous member's rewards.
    if (m_memberID.value() != memberID)
        m_rewards = std::nullopt;
    m_memberID = memberID;
    // Store and member are passed as arguments, so they live in the coroutine's own frame and not
    // in the lambda object.
    auto read = [](BenchmarkRewardStore* store, QString member) -> QCoro::Task<void> {
        QPointer<BenchmarkRewardStore> guard(store);
        const QString path = rewardsPath(store->teamID(), member);
        const auto answer = co_await store->getJson<std::optional<PlayerCards::Rewards>>(path);
        // If "a" is asked for and then "b", a late answer for "a" finds "b" in m_memberID and is
        // dropped.
        if (guard && guard->m_memberID.value() == member)
            guard->m_rewards = answer;
    };
    auto operation = read(this, memberID);
    co_await perform(std::move(operation));
}

QCoro::Task<void> BenchmarkRewardStore::setReward(QString memberID, QString benchmarkID,
                                                  PlayerCards::RewardChoice choice) {
    QPointer<BenchmarkRewardStore> self(this);
    const QString path = rewardsPath(teamID(), memberID) + QLatin1Char('/') + MobileAPI::pathSegment(benchmarkID);
    const auto answer = co_await sendJson<PlayerCards::Rewards>(path, QStringLiteral("PUT"), choice);
    if (!self)
        co_return;
    // The ID is set as well, because a write may concern a member that was not loaded before. A
    // load still running for a different member then fails its ID check.
    m_memberID = memberID;
    m_rewards = answer;
}

QCoro::Task<void> BenchmarkRewardStore::removeReward(QString memberID, QString benchmarkID) {
    QPointer<BenchmarkRewardStore> self(this);
    const QString path = rewardsPath(teamID(), memberID) + QLatin1Char('/') + MobileAPI::pathSegment(benchmarkID);
    // The DELETE carries no body, but its answer is read as the full rewards, just as for a PUT.
    const auto answer = co_await getJsonWith<PlayerCards::Rewards>(path, QStringLiteral("DELETE"));
    if (!self)
        co_return;
    m_memberID = memberID;
    m_rewards = answer;
}
