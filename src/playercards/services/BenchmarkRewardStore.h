#pragma once
// One member's benchmark rewards in a team: the overview (rules, payouts, duty rewards),
// setting a rule for a benchmark and removing it.
#include "playercards/BenchmarkRewards.h"
#include "playercards/services/PlayerCardsStore.h"

class BenchmarkRewardStore : public PlayerCardsStore {
    Q_OBJECT
public:
    BenchmarkRewardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    std::optional<QString> memberID() const { return m_memberID.value(); }
    std::optional<PlayerCards::Rewards> rewards() const { return m_rewards.value(); }
    QBindable<std::optional<QString>> bindableMemberID() { return &m_memberID; }
    QBindable<std::optional<PlayerCards::Rewards>> bindableRewards() { return &m_rewards; }

    static QString rewardsPath(const QString& teamID, const QString& memberID);

    // Loads a member's overview with the busy flag and error text; another member's
    // overview disappears at once. An answer for a member no longer asked for is dropped.
    // Never throws.
    QCoro::Task<void> load(QString memberID);
    // The answer is the member's whole new overview. Both throw; the store is untouched
    // on failure.
    QCoro::Task<void> setReward(QString memberID, QString benchmarkID, PlayerCards::RewardChoice choice);
    QCoro::Task<void> removeReward(QString memberID, QString benchmarkID);

signals:
    void memberIDChanged();
    void rewardsChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(BenchmarkRewardStore, std::optional<QString>, m_memberID,
                               &BenchmarkRewardStore::memberIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(BenchmarkRewardStore, std::optional<PlayerCards::Rewards>, m_rewards,
                               &BenchmarkRewardStore::rewardsChanged)
};
