#pragma once
// The screen of one event, given only its identifier. It loads the event into the store
// when it appears and draws from the store: a loading line, the failure with a retry, or
// the event with the viewer's answer and its description.
#include "design/BCRender.h"
#include "records/Event.h"
#include "base/async/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

#include <QWidget>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;
class ResponseControls;
class ResponseSheetPresenter;
class EventEditorView;
class HallMoveSheet;
class QMenu;
class DisclosureButton;
class FeaturedEventView;
class MatchRatingsSection;
class QMessageBox;
class QToolButton;
namespace eventsui { class RecoveryBlock; }

class EventDetailView : public QWidget {
    Q_OBJECT
public:
    EventDetailView(AppStore& store, QString eventID, QWidget* parent = nullptr);

    struct Model {
        QString title;
        std::optional<Event> event; // the loaded detail's event
        bool training = false;
        std::optional<QString> error;
        std::optional<QString> teamName;
        std::optional<QString> description;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QString& eventID);

    const QString& eventID() const { return m_eventID; }
    // The refresh action: detail, then attendance, then what the event's type needs.
    QCoro::Task<void> refresh();

    // The coach's flows: the editor, the hall move and the deletion with its confirmation.
    void openEditor();
    void openHallMove();
    void confirmDelete();
    // The hall closure's cancel: the training's own question, then the same deletion.
    void confirmCancelTraining();
    void deleteEvent();
    bool isDeleting() const { return m_deleting; }
    std::optional<QString> deleteError() const { return m_deleteError; }
    EventEditorView* editor() const;
    HallMoveSheet* hallMoveSheet() const;
    QMessageBox* deleteQuestion() const;
    QMessageBox* cancelQuestion() const { return m_cancelQuestion.data(); }
    QToolButton* actionsButton() const { return m_actions; }
    FeaturedEventView* featuredEvent() const { return m_featured; }
    MatchRatingsSection* ratingsSection() const { return m_ratings; }
    // The actions of the "Event actions" menu, as it offers them now.
    QList<QAction*> eventActions() const;

    // The read-only plan of a loaded training, which the planner provides.
    using PlanPreviewBuilder = std::function<QWidget*(AppStore&, const Event&, QWidget* parent)>;
    static void setPlanPreviewBuilder(PlanPreviewBuilder builder);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Navigation the screen asks of the stack around it: a destination case name and the event.
    void destinationRequested(const QString& destination, const QString& eventID);
    // A screen that no navigation value names, pushed by a link of the match section:
    // "matchVideoImport", "matchScouts" or "matchSelfRatings".
    void screenRequested(const QString& screen, const QString& eventID);
    // The event is gone (deleted, or the team changed under the deletion).
    void dismissRequested();

private:
    class EventPart;
    void apply(const Model& model);
    // Bounds the event part's height while a training's plan fills the page under it.
    void boundEventPart();
    void applyExtras();
    void rebuildAttendees(const Event& event);
    static QCoro::Task<void> runDelete(QPointer<EventDetailView> self, AppStore* store, QString eventID);
    QCoro::Task<void> loadOnAppear(CancellationToken token);

    AppStore& m_store;
    QString m_eventID;
    BCViewTasks* m_tasks = nullptr;
    QWidget* m_loading = nullptr;
    eventsui::RecoveryBlock* m_loadError = nullptr;
    eventsui::RecoveryBlock* m_refreshError = nullptr;
    BCTextLabel* m_team = nullptr;
    // The card, the featured event, the hall closure note and the description, which scroll
    // inside their part above a training's plan when they would push its toolbar out of view.
    EventPart* m_eventPart = nullptr;
    // The page's viewport this screen is shown in, whose height the event part shares.
    QPointer<QWidget> m_shownIn;
    QWidget* m_card = nullptr;
    BCTextLabel* m_cardTitle = nullptr;
    BCTextLabel* m_cardWhen = nullptr;
    BCTextLabel* m_cardPlace = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    // The response sheet outlives the answer controls, which are made anew when the event turns
    // into another kind.
    ResponseSheetPresenter* m_responseSheets = nullptr;
    ResponseControls* m_controls = nullptr;
    QWidget* m_descriptionBlock = nullptr;
    BCTextLabel* m_description = nullptr;
    bool m_deleting = false;
    std::optional<QString> m_deleteError;
    QPointer<EventEditorView> m_editor;
    QPointer<HallMoveSheet> m_hallMove;
    QPointer<QMessageBox> m_deleteQuestion;
    QPointer<QMessageBox> m_cancelQuestion;
    // The last deletion was asked as the training's cancel: its retry asks that again.
    bool m_deletionCancelsTraining = false;
    QWidget* m_trainingBlock = nullptr;
    QVBoxLayout* m_trainingLayout = nullptr;
    QVBoxLayout* m_outer = nullptr; // the actions, the centred column and the room under it
    QWidget* m_planPreview = nullptr;
    QString m_planPreviewFor;
    QWidget* m_hallNote = nullptr;
    std::optional<HallClosureNote> m_hallNoteShown;
    bool m_hallNoteDecides = false;
    QVBoxLayout* m_columnLayout = nullptr;
    QWidget* m_matchSection = nullptr;
    DisclosureButton* m_matchPage = nullptr;
    QWidget* m_videoImportCard = nullptr;
    QWidget* m_scoutCard = nullptr;
    QWidget* m_ratingsHolder = nullptr;
    MatchRatingsSection* m_ratings = nullptr;
    QWidget* m_featuredHolder = nullptr;
    FeaturedEventView* m_featured = nullptr;
    QWidget* m_attendeesSection = nullptr;
    QVBoxLayout* m_attendeesLayout = nullptr;
    QWidget* m_coachTools = nullptr;
    eventsui::RecoveryBlock* m_deleteErrorBlock = nullptr;
    QWidget* m_deletingLine = nullptr;
    QToolButton* m_actions = nullptr;
    QMenu* m_actionsMenu = nullptr;
    BCRender<Model> m_render;
};
