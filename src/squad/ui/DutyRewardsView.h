#pragma once
// The coach's duty rewards board: the active team's duties of this season by day, under
// "Open" and "Rewarded", each open one with a "Reward" button that opens the reward sheet;
// a given reward shows a toast naming the member and the amount.
#include "design/BCFeedback.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "playercards/DutyRewards.h"
#include "playercards/services/DutyRewardStore.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCSegmentedControl;
class BCToastPresenter;
class BCViewTasks;
class QStackedWidget;
class QVBoxLayout;

class DutyRewardsView : public QWidget {
    Q_OBJECT
public:
    explicit DutyRewardsView(AppStore& store, QWidget* parent = nullptr);
    ~DutyRewardsView() override;

    DutyRewardStore* rewards() const { return m_rewards.value(); }
    DutyRewards::Filter filter() const { return m_filter.value(); }
    void setFilter(DutyRewards::Filter filter) { m_filter = filter; }
    std::optional<DutyRewards::Duty> rewarding() const { return m_rewarding.value(); }
    void reward(const DutyRewards::Duty& duty) { m_rewarding = duty; }
    std::optional<BCToast> toast() const { return m_toast.value(); }

    // Makes or keeps the active team's store and loads it; nothing without a team.
    QCoro::Task<void> load();
    // Reloads the current store only.
    QCoro::Task<void> refresh();
    // Gives the reward through the store and shows the toast; throws every failure, and
    // throws when there is no store, so the sheet never closes as if it had been given.
    QCoro::Task<void> give(DutyRewards::Duty duty, PlayerCards::RewardKind kind, qint64 amount, QString note);

    // "Open · 3".
    static QString filterLabel(DutyRewards::Filter filter, qsizetype count);
    // "Anna got +5 Squad Tokens".
    static QString toastMessage(const DutyRewards::Duty& duty, const DutyRewards::Reward& reward);

private:
    struct Model {
        enum class State { waiting, failed, loaded } state = State::waiting;
        QString error;
        DutyRewards::Filter filter = DutyRewards::Filter::open;
        qsizetype openCount = 0;
        qsizetype rewardedCount = 0;
        QList<DutyRewards::Day> days;
        bool operator==(const Model&) const = default;
    };
    Model compute() const;
    void apply(const Model& model);
    QWidget* boardBody(const Model& model);

    AppStore& m_store;
    std::unique_ptr<DutyRewardStore> m_owned;
    QProperty<DutyRewardStore*> m_rewards{nullptr};
    QProperty<DutyRewards::Filter> m_filter{DutyRewards::Filter::open};
    QProperty<std::optional<DutyRewards::Duty>> m_rewarding;
    QProperty<std::optional<BCToast>> m_toast;
    QStackedWidget* m_states = nullptr;
    QWidget* m_waiting = nullptr;
    QWidget* m_failedPage = nullptr;
    QVBoxLayout* m_failedColumn = nullptr;
    QWidget* m_recovery = nullptr;
    QString m_recoveryText;
    QWidget* m_boardPage = nullptr;
    BCSegmentedControl* m_filterControl = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QWidget* m_sectionsBody = nullptr;
    std::optional<Model> m_shown;
    BCViewTasks* m_tasks = nullptr;
    BCToastPresenter* m_toastPresenter = nullptr;
    BCRender<Model> m_render;
    BCPresentation<DutyRewards::Duty> m_sheet;
};
