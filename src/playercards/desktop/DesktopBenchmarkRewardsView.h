#pragma once
// A coach's editor of one member's benchmark rewards: per Test Day Benchmark a number of
// Team Points or Squad Tokens paid each time the member beats their best, with the payouts
// made so far. Every change is one request; the answer is the member's whole overview.
#include "design/BCRender.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkRewards.h"
#include "playercards/services/BenchmarkRewardStore.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class QMenu;
class QMessageBox;
class QToolButton;
class QVBoxLayout;

namespace benchmarkrewardsview {
// The first blank-separated word of the name, or the whole name when it has none.
QString firstName(const QString& memberName);
// Test Day Benchmarks in the given order that carry no reward yet.
QList<PlayerCards::Benchmark> unrewarded(const QList<PlayerCards::Benchmark>& benchmarks,
                                         const std::optional<PlayerCards::Rewards>& rewards);
} // namespace benchmarkrewardsview

class DesktopBenchmarkRewardsView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        std::optional<PlayerCards::Rewards> rewards;
        std::optional<QString> error;
        QList<PlayerCards::Benchmark> unrewarded;
        bool operator==(const Model&) const = default;
    };

    DesktopBenchmarkRewardsView(AppStore& store, QString memberID, QString memberName,
                                QList<PlayerCards::Benchmark> benchmarks, QWidget* parent = nullptr);
    ~DesktopBenchmarkRewardsView() override;

    Model model() const { return m_render.model(); }
    BenchmarkRewardStore* rewards() const { return m_rewards; }
    QToolButton* addMenuButton() const { return m_add; }
    QPointer<QMessageBox> alert() const { return m_alert; }

    void save(const QString& benchmarkID, PlayerCards::RewardKind kind, qint64 amount);
    void remove(const PlayerCards::Reward& reward);

private:
    void apply(const Model& model);
    QWidget* rewardRow(const PlayerCards::Reward& reward);
    QString loadKey() const;
    void perform(std::function<QCoro::Task<void>()> operation);

    AppStore& m_store;
    QString m_memberID;
    QString m_memberName;
    QList<PlayerCards::Benchmark> m_benchmarks;
    QPointer<BenchmarkRewardStore> m_rewards;
    QProperty<int> m_generation{0};
    BCViewTasks* m_tasks;
    QToolButton* m_add;
    QMenu* m_addMenu;
    QVBoxLayout* m_body;
    QPointer<QMessageBox> m_alert;
    BCRender<Model> m_render;
};
