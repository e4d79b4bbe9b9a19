#pragma once
// The rewards part of a member's own card: rewards on offer for beating a best, the
// payouts received, and duty rewards for helping out. Shows what it is given.
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkRewards.h"

#include <QAbstractButton>
#include <QWidget>

class BCTextLabel;
class QVBoxLayout;

// An amount on a capsule: "+10 Team Points", "+10 tokens" (read aloud in full).
class RewardChip : public QWidget {
    Q_OBJECT
public:
    explicit RewardChip(PlayerCards::RewardAmount payment, QWidget* parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerCards::RewardAmount m_payment;
};

// Symbol tile, title and detail, and the chip; stacked without the tile at accessibility sizes.
class BenchmarkRewardLine : public QWidget {
    Q_OBJECT
public:
    BenchmarkRewardLine(const QString& symbol, const QString& title, const QString& detail,
                        PlayerCards::RewardAmount payment, QWidget* parent = nullptr);
    BCTextLabel* detailLabel() const { return m_detail; }
    QWidget* iconTile() const { return m_tile; }

private:
    BCTextLabel* m_detail;
    QWidget* m_tile = nullptr;
};

class ReceivedDutyRewardRow : public QWidget {
    Q_OBJECT
public:
    explicit ReceivedDutyRewardRow(const DutyRewards::Reward& reward, QWidget* parent = nullptr);
    static QString detail(const DutyRewards::Reward& reward, const QLocale& locale = QLocale());
};

class MyCardRewardsSection : public QWidget {
    Q_OBJECT
public:
    MyCardRewardsSection(PlayerCards::Rewards rewards, QList<PlayerCards::Benchmark> benchmarks,
                         QWidget* parent = nullptr);

    QString symbol(const QString& benchmarkID) const;
    static QString lastPaidText(const PlayerCards::Payout& payout, const QLocale& locale = QLocale());
    static QString payoutDetail(const PlayerCards::Payout& payout, const QLocale& locale = QLocale());

    bool showsAllPayouts() const { return m_showsAllPayouts; }
    bool showsAllDutyRewards() const { return m_showsAllDutyRewards; }
    void setShowsAllPayouts(bool on);
    void setShowsAllDutyRewards(bool on);

private:
    void rebuild();

    PlayerCards::Rewards m_rewards;
    QList<PlayerCards::Benchmark> m_benchmarks;
    bool m_showsAllPayouts = false;
    bool m_showsAllDutyRewards = false;
    QVBoxLayout* m_layout;
};
