#pragma once
// One team's Home Challenges: a member's list and logging a value on the player's side,
// the review queue and confirming or rejecting on the coach's side.
#include "playercards/HomeChallenge.h"
#include "playercards/services/PlayerCardsStore.h"

class HomeChallengeStore : public PlayerCardsStore {
    Q_OBJECT
public:
    HomeChallengeStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    QList<PlayerCards::HomeChallenge> challenges() const { return m_challenges.value(); }
    QList<PlayerCards::PendingHomeChallenge> pending() const { return m_pending.value(); }
    QBindable<QList<PlayerCards::HomeChallenge>> bindableChallenges() { return &m_challenges; }
    QBindable<QList<PlayerCards::PendingHomeChallenge>> bindablePending() { return &m_pending; }

    static QString memberPath(const QString& teamID, const QString& memberID);

    // Each throws to its caller; run through perform() for the busy flag and error text.
    QCoro::Task<void> load(QString memberID);
    // Logs a value, then reloads the member's list; returns the stored result.
    QCoro::Task<PlayerCards::HomeChallengeResult> log(QString memberID, QString benchmarkID, double value);
    QCoro::Task<void> loadPending();
    // Nothing is sent for an empty selection.
    QCoro::Task<void> review(QList<QString> resultIDs, PlayerCards::HomeChallengeDecision decision);
    QCoro::Task<void> confirmAll();

signals:
    void challengesChanged();
    void pendingChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(HomeChallengeStore, QList<PlayerCards::HomeChallenge>, m_challenges,
                               &HomeChallengeStore::challengesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomeChallengeStore, QList<PlayerCards::PendingHomeChallenge>, m_pending,
                               &HomeChallengeStore::pendingChanged)
};
