#pragma once
// One duty on the coach's duty rewards board: who did which duty and where, its reward
// state, and for an open duty the "Reward" button; and the chip of a given reward.
#include "playercards/DutyRewards.h"
#include "playercards/RewardKind.h"

#include <QWidget>
#include <functional>
#include <optional>

class BCButton;
class BCTextLabel;
class DutyIconTile;
class QBoxLayout;

// "+5" with the Team Points or Squad Token symbol on a capsule in the kind's colours.
class DutyRewardAmountChip : public QWidget {
    Q_OBJECT
public:
    explicit DutyRewardAmountChip(PlayerCards::RewardAmount payment, QWidget* parent = nullptr);
    static QString symbol(PlayerCards::RewardKind kind);
    PlayerCards::RewardAmount payment() const { return m_payment; }
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerCards::RewardAmount m_payment;
};

class DutyRewardRow : public QWidget {
    Q_OBJECT
public:
    DutyRewardRow(DutyRewards::Duty duty, std::function<void()> reward, QWidget* parent = nullptr);

    // Who rewarded the duty ("By Coach Name", "Rewarded by another team"), or nothing.
    static std::optional<QString> statusLine(const DutyRewards::Duty& duty);

    const DutyRewards::Duty& duty() const { return m_duty; }
    BCButton* rewardButton() const { return m_button; }
    DutyRewardAmountChip* chip() const { return m_chip; }
    DutyIconTile* iconTile() const { return m_icon; }

private:
    void arrange();

    DutyRewards::Duty m_duty;
    QBoxLayout* m_outer = nullptr;
    DutyIconTile* m_icon = nullptr;
    BCButton* m_button = nullptr;
    DutyRewardAmountChip* m_chip = nullptr;
};
