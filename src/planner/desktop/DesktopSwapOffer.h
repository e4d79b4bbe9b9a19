#pragma once
// Offers, for one block of the plan, the library drills of its focus that fit tonight's
// players, and swaps the block's drill for the one the coach clicks. The new drill keeps
// the block's place (so its start time) and its duration. The host closes the panel when
// it calls `onDone`; a swap already started still finishes.
#include "base/async/Cancellation.h"
#include "planner/data/PlannerContracts.h"
#include "planner/data/TrainingPlan.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BCTextLabel;
class BCViewTasks;
class QStackedWidget;
class QVBoxLayout;
class TrainingPlannerStore;

class DesktopSwapOffer : public QWidget {
    Q_OBJECT
public:
    DesktopSwapOffer(std::shared_ptr<TrainingPlannerStore> planner, TrainingBlock block, QDateTime startsAt,
                     std::function<void()> onDone, QWidget* parent = nullptr);
    ~DesktopSwapOffer() override;

    QString title() const;
    QString subtitle() const;
    // The fitting drills, without the one the block was copied from.
    QList<PlannerContracts::LibraryDrill> candidates() const;
    // "failed", "loading", "list" or "none".
    QString state() const;
    std::optional<QString> swapping() const { return m_swapping; }
    void swap(const PlannerContracts::LibraryDrill& drill);

private:
    void refresh();
    static QCoro::Task<void> load(QPointer<DesktopSwapOffer> self, CancellationToken token);
    static QCoro::Task<void> runSwap(QPointer<DesktopSwapOffer> self, std::shared_ptr<TrainingPlannerStore> planner,
                                     QString blockID, QString drillID, std::function<void()> onDone);

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const TrainingBlock m_block;
    const QDateTime m_startsAt;
    const std::function<void()> m_onDone;
    std::optional<PlannerContracts::LibrarySearch> m_result;
    bool m_failed = false;
    std::optional<QString> m_swapping;
    BCViewTasks* m_tasks = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_failedPage = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_listPage = nullptr;
    BCTextLabel* m_nonePage = nullptr;
    QVBoxLayout* m_rows = nullptr;
    bool m_rowsBuilt = false;
};
