#pragma once
// The frame in which one training's plan is edited: it starts the store's load, shows
// progress or a failure with a retry, and hosts the training workspace once the plan is
// loaded. Leaving ends a running session first, pushes pending edits and suspends the
// store; edits that could not be written to this computer are only left after a prompt.
// A team switch closes it at once.
#include "base/async/Cancellation.h"
#include "planner/data/TrainingPlan.h"
#include "records/Event.h"

#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppStore;
class BCViewTasks;
class DesktopTrainingWorkspace;
class QLabel;
class QStackedWidget;
class BCButton;
class TrainingPlannerStore;

class DesktopPlannerView : public QWidget {
    Q_OBJECT
public:
    // `dismiss` takes the screen off its stack; the store is the caller's.
    DesktopPlannerView(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner, Event event,
                       std::function<void()> dismiss, QWidget* parent = nullptr);
    ~DesktopPlannerView() override;

    // "loading", "failed" or "workspace".
    QString state() const;
    bool exiting() const { return m_exiting; }
    void requestLeave();
    QCoro::Task<void> leave();
    QCoro::Task<void> retrySave();
    DesktopTrainingWorkspace* workspace() const { return m_workspace; }
    QMessageBox* unsavedPrompt() const { return m_prompt; }
    // "Thu, Dec 17, 7:00 PM": the subtitle under the training's title.
    static QString subtitle(const Event& event);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    static QCoro::Task<void> leaveTask(QPointer<DesktopPlannerView> self, std::shared_ptr<TrainingPlannerStore> planner);
    static QCoro::Task<void> retryTask(QPointer<DesktopPlannerView> self, std::shared_ptr<TrainingPlannerStore> planner);

    AppStore& m_app;
    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const Event m_event;
    const std::function<void()> m_dismiss;
    bool m_exiting = false;
    bool m_dismissed = false;
    BCViewTasks* m_tasks = nullptr;
    BCButton* m_back = nullptr;
    // The header over what loads: the way back, the training's title and its day. The workspace
    // names the training in its run sheet and leads back in its own toolbar, so it goes then.
    class QHBoxLayout* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    DesktopTrainingWorkspace* m_workspace = nullptr;
    QPointer<QMessageBox> m_prompt;
    QString m_shownError;
};

// The plan of a training on its event page: makes its own planner store (a fresh one each
// time it comes on screen and on a team switch), loads it and shows the workspace without
// a way back. Leaving pushes pending edits at once.
class TrainingPlanPreview : public QWidget {
    Q_OBJECT
public:
    TrainingPlanPreview(AppStore& app, Event event, QWidget* parent = nullptr);
    ~TrainingPlanPreview() override;

    // "loading", "failed" or "workspace".
    QString state() const;
    const std::shared_ptr<TrainingPlannerStore>& planner() const { return m_planner; }
    DesktopTrainingWorkspace* workspace() const { return m_workspace; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    static QCoro::Task<void> loadTask(QPointer<TrainingPlanPreview> self, CancellationToken token);

    AppStore& m_app;
    const Event m_event;
    std::shared_ptr<TrainingPlannerStore> m_planner;
    BCViewTasks* m_tasks = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    DesktopTrainingWorkspace* m_workspace = nullptr;
    TrainingPlannerStore* m_workspaceStore = nullptr;
    QString m_shownError;
};
