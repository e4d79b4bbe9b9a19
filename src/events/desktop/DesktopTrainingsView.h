#pragma once
// The trainings screen of the desktop window: the team's coming trainings by week and
// the past ones below, the preview of the selected training's plan beside them, a
// coach's new training, and the full planner in place of the screen. It owns the plan
// store of the selected training: it makes it, hands it on, and saves and suspends it.
#include "base/async/Cancellation.h"
#include "events/desktop/TrainingPlanner.h"
#include "events/ui/EventEditorView.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "records/Event.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCViewTasks;
class EventEditorView;
class DesktopTrainingPreview;
class QListWidget;
class BCButton;
class QStackedWidget;

class DesktopTrainingsView : public QWidget {
    Q_OBJECT
public:
    DesktopTrainingsView(AppStore& store, PlannerSeam seam, QWidget* parent = nullptr);
    ~DesktopTrainingsView() override;

    std::optional<QString> selection() const { return m_selection; }
    // Selects a listed training; nothing (clicking empty space) keeps the selection.
    void select(const std::optional<QString>& trainingID);
    std::shared_ptr<TrainingPlanner> planner() const { return m_planner; }
    bool isPlanning() const { return m_planning; }
    void setPlanning(bool planning);
    std::optional<Event> selectedTraining() const;

    void newTraining();
    EventEditorView* editor() const { return m_editor; }
    DesktopTrainingPreview* preview() const { return m_preview; }
    QListWidget* list() const { return m_list; }

    // Saves a plan store's unsaved edits and suspends it. A cancellation of the caller
    // never stops it half way: it runs on by itself.
    static QCoro::Task<void> closePlanner(std::shared_ptr<TrainingPlanner> planner);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRender();
    void render();
    void discard(QWidget* page);
    void renderDetail();
    void teamChanged();
    QVariant previewKey() const;
    QCoro::Task<void> loadTrainings(CancellationToken token);
    QCoro::Task<void> preparePreview(CancellationToken token);

    AppStore& m_store;
    PlannerSeam m_seam;
    std::optional<QString> m_selection;
    std::shared_ptr<TrainingPlanner> m_planner;
    bool m_planning = false;
    bool m_renderQueued = false;
    bool m_syncingList = false;
    QString m_listShown;
    QPointer<EventEditorView> m_editor;
    QList<QPointer<QWidget>> m_discarded; // pages taken off the screen, not yet deleted

    BCViewTasks* m_tasks = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_plannerPage = nullptr;
    QListWidget* m_list = nullptr;
    BCButton* m_new = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_noSelection = nullptr;
    QWidget* m_loadingPlan = nullptr;
    DesktopTrainingPreview* m_preview = nullptr;
};
