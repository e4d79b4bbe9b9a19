#pragma once
// The workspace's column from which a coach searches the drill library as they type,
// filters it by focus and adds a drill to the end of the plan. The first search goes out
// at once, later ones 0.2 s after the request last changed; an add outlives the column.
#include "base/async/Cancellation.h"
#include "design/BrindleTokens.h"
#include "planner/data/PlannerContracts.h"
#include "planner/data/TrainingRun.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BCTextLabel;
class BCViewTasks;
class QLayout;
class QLineEdit;
class QVBoxLayout;
class TrainingPlannerStore;
class BCWordFlow;

class DesktopDrillsSidebar : public QWidget {
    Q_OBJECT
public:
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    DesktopDrillsSidebar(std::shared_ptr<TrainingPlannerStore> planner, std::function<void(const QString&)> onAdded,
                         QWidget* parent = nullptr);
    ~DesktopDrillsSidebar() override;

    void setSleeper(Sleeper sleep) { m_sleep = std::move(sleep); }
    static BCColor dotColor(FocusStyle style);

    // The search's key: the text as typed, the chosen focus and the plan's block count.
    QString request() const;
    QList<PlannerContracts::LibraryDrill> drills() const;
    const std::optional<PlannerContracts::LibrarySearch>& result() const { return m_result; }
    bool failed() const { return m_failed; }
    std::optional<QString> adding() const { return m_adding; }
    // The drills clicked while another was being added, in click order.
    const QList<QString>& waitingAdds() const { return m_waitingAdds; }
    std::optional<QString> categoryID() const { return m_categoryID; }
    // "loading", "failed", "empty" or "list".
    QString state() const;

    void setQuery(const QString& query);
    // A chip's press: the category, or every focus again when it was chosen.
    void chooseCategory(const std::optional<QString>& categoryID);
    void add(const PlannerContracts::LibraryDrill& drill);
    QLineEdit* searchField() const { return m_field; }

signals:
    // Its least height changed with its width (its chips and footer wrap otherwise).
    void leastHeightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void holdWrappedLines();
    void scheduleRefresh();
    void refresh();
    void rebuildChips();
    void rebuildList();
    static QCoro::Task<void> runSearch(QPointer<DesktopDrillsSidebar> self, CancellationToken token);
    static QCoro::Task<void> runAdds(QPointer<DesktopDrillsSidebar> self, std::shared_ptr<TrainingPlannerStore> planner,
                                     std::function<void(const QString&)> onAdded);

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const std::function<void(const QString&)> m_onAdded;
    Sleeper m_sleep;
    QString m_query;
    std::optional<QString> m_categoryID;
    std::optional<PlannerContracts::LibrarySearch> m_result;
    bool m_failed = false;
    std::optional<QString> m_adding;
    // Clicks that came while an add ran, each added in its turn.
    QList<QString> m_waitingAdds;
    bool m_refreshQueued = false;

    BCViewTasks* m_tasks = nullptr;
    QLineEdit* m_field = nullptr;
    QWidget* m_chips = nullptr;
    // What stands above and below the list, which wraps with the width: the column is at least
    // as tall as they need at its width (a splitter gives heights by the least one alone).
    QLayout* m_header = nullptr;
    QWidget* m_listArea = nullptr;
    QWidget* m_footer = nullptr;
    BCWordFlow* m_chipFlow = nullptr;
    QVBoxLayout* m_list = nullptr;
    QString m_chipsKey;
    QString m_listKey;
};
