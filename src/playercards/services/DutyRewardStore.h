#pragma once
// One team's duty rewards for the coach's duty board: every duty with its reward state,
// counts per filter, and giving a reward for one duty (the duty moves to Rewarded at once).
#include "playercards/DutyRewards.h"
#include "playercards/services/PlayerCardsStore.h"

class DutyRewardStore : public PlayerCardsStore {
    Q_OBJECT
public:
    DutyRewardStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    QList<DutyRewards::Duty> duties() const { return m_duties.value(); }
    bool loaded() const { return m_loaded.value(); }
    QBindable<QList<DutyRewards::Duty>> bindableDuties() { return &m_duties; }
    QBindable<bool> bindableLoaded() { return &m_loaded; }

    static QString path(const QString& teamID);

    // With the busy flag and error text; never throws.
    QCoro::Task<void> load();
    // Throws every failure; an answer that the duty was already rewarded reloads first.
    QCoro::Task<DutyRewards::Reward> give(DutyRewards::Duty duty, PlayerCards::RewardKind kind, qint64 amount,
                                          QString note);
    qsizetype count(DutyRewards::Filter filter) const;

signals:
    void dutiesChanged();
    void loadedChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(DutyRewardStore, QList<DutyRewards::Duty>, m_duties, &DutyRewardStore::dutiesChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DutyRewardStore, bool, m_loaded, false, &DutyRewardStore::loadedChanged)
};
