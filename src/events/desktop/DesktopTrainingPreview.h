#pragma once
// The detail pane of the trainings screen: the training's header with the way into the
// planner, the hall closure with a coach's choices (move, another time or place, cancel)
// and a read-only preview of the plan: its time line and one card per block.
#include "events/desktop/TrainingPlanner.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/HallClosureNoteView.h"
#include "records/Event.h"

#include <QMessageBox>

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class EventEditorView;
class HallMoveSheet;
class QMessageBox;
class BCButton;
class QVBoxLayout;

class DesktopTrainingPreview : public QWidget {
    Q_OBJECT
public:
    DesktopTrainingPreview(AppStore& store, Event event, std::shared_ptr<TrainingPlanner> planner,
                       std::function<void()> open, QWidget* parent = nullptr);

    const Event& event() const { return m_event; }
    TrainingPlanner* planner() const { return m_planner.get(); }
    std::optional<QString> cancelError() const { return m_cancelError; }
    bool waitsForDetailToEdit() const { return m_editWanted; }

    void moveTraining();
    // The move sheet's "Other Time or Place…": the editor, once the training's detail is loaded.
    void otherTimeOrPlace();
    void confirmCancel();
    void cancelTraining();
    void retryPlan();
    // The plan's time line (the planner's own); without one the preview draws a plain one.
    using TimelineBuilder =
        std::function<QWidget*(const std::shared_ptr<TrainingPlanner>&, const QDateTime& start, QWidget* parent)>;
    void setTimelineBuilder(TimelineBuilder builder);

    HallMoveSheet* hallMoveSheet() const { return m_moveSheet; }
    EventEditorView* editor() const { return m_editor; }
    QMessageBox* cancelQuestion() const { return m_cancelQuestion; }
    BCButton* openButton() const { return m_open; }

private:
    void scheduleRender();
    void render();
    void rebuildPlan();
    void openEditorNow();
    void followEvent();
    void showPlace();
    void showClosure();
    static QCoro::Task<void> runCancel(QPointer<DesktopTrainingPreview> self, AppStore* store, QString eventID);

    AppStore& m_store;
    Event m_event;
    std::shared_ptr<TrainingPlanner> m_planner;
    std::function<void()> m_openAction;
    TimelineBuilder m_timelineBuilder;
    std::optional<QString> m_cancelError;
    bool m_editWanted = false;
    bool m_renderQueued = false;
    QString m_planShown;
    QPointer<HallMoveSheet> m_moveSheet;
    QPointer<EventEditorView> m_editor;
    QPointer<QMessageBox> m_cancelQuestion;

    BCViewTasks* m_tasks = nullptr;
    BCButton* m_open = nullptr;
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_when = nullptr;
    QWidget* m_placeLine = nullptr;
    BCTextLabel* m_place = nullptr;
    QWidget* m_closureHolder = nullptr;
    std::optional<HallClosureNote> m_closureShown;
    QWidget* m_answersLine = nullptr;
    BCTextLabel* m_answers = nullptr;
    QWidget* m_closure = nullptr;
    QWidget* m_cancelErrorLine = nullptr;
    BCTextLabel* m_cancelErrorText = nullptr;
    QWidget* m_editErrorLine = nullptr;
    BCTextLabel* m_editErrorText = nullptr;
    QWidget* m_plan = nullptr;
    QVBoxLayout* m_planLayout = nullptr;
};
