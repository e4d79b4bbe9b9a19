#pragma once
// The desktop editor of one training block's court diagram: a toolbar slot on top, the
// navigator column (phases and bench) at the left, the court with its status line and
// moves timeline in the middle, and the inspector column at the right. It makes the
// block's DiagramEditor and shared state, keeps the court's keyboard focus in the state,
// publishes the state to the "Diagram" menu while shown, and drags bench players onto
// the court. The panels' own views fill their slots as they are built.
#include "planner/desktop/DesktopDiagramState.h"
#include "records/Event.h"

#include "base/async/TaskHandle.h"

#include <QPointer>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BCPopover;
class DiagramCourtCanvas;
class PlannerLiftedToken;
class QLineEdit;
class TrainingPlannerStore;

class DesktopCourtEditor : public QWidget {
    Q_OBJECT
public:
    DesktopCourtEditor(std::shared_ptr<TrainingPlannerStore> planner, Event event, std::function<void()> onClose,
                       QWidget* parent = nullptr);
    ~DesktopCourtEditor() override;

    DesktopDiagramState& state() const { return *m_state; }
    const Event& event() const { return m_event; }
    void close() const { if (m_onClose) m_onClose(); }

    static constexpr int navigatorWidth = 232;
    // The least width of the court's column beside the navigator and the inspector; below
    // it the navigator gives way.
    static constexpr int leastCourtColumn = 420;

    QWidget* navigatorSlot() const { return m_navigator; }
    // The court view (the drawn court) and the canvas around it.
    QWidget* courtArea() const { return m_court; }
    DiagramCourtCanvas* canvas() const { return m_canvas; }
    QWidget* statusLine() const { return m_status; }
    QWidget* movesSlot() const { return m_moves; }
    QWidget* inspectorSlot() const { return m_inspector; }
    QWidget* toolbarSlot() const { return m_toolbar; }
    std::optional<QPointF> liftLocation() const { return m_liftLocation; }
    PlannerLiftedToken* liftedToken() const { return m_liftedToken; }

    // The editor's undo stack: every planner edit while it is shown is one step "Edit".
    QUndoStack* undoStack() const { return m_undo; }

    // Escape on the court: stops a playback, else clears the selection and the gesture
    // and returns to the Select tool; with nothing chosen and the Select tool on, it leaves
    // the editor.
    void handleEscape();
    // The note editor: open for a note marker, then commit (the only way out; a text of
    // blanks keeps the note's text). While the editor shows, opening pops up the note
    // field; closing the popover in any way commits.
    std::optional<QString> editingNoteID() const { return m_editingNoteID; }
    QString noteText() const { return m_noteText; }
    void setNoteText(const QString& text) { m_noteText = text; }
    BCPopover* notePopover() const { return m_notePopover; }
    void openNoteEditor(const QString& markerID);
    void commitNoteEdit();

    // A window point over the laid-out court, in court coordinates; none elsewhere.
    std::optional<DrillContent::Point> courtPoint(QPointF windowPoint) const;
    // The bench drag: called while a player is dragged, and once on release.
    void beginBenchDrag(const QString& participantID, QPointF windowPoint);
    void endBenchDrag(const QString& participantID, QPointF windowPoint);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanels();
    void plannerChanged();
    void editorChanged();

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const Event m_event;
    const std::function<void()> m_onClose;
    DesktopDiagramState* m_state = nullptr;
    std::optional<QPointF> m_liftLocation;
    PlannerLiftedToken* m_liftedToken = nullptr;
    QUndoStack* m_undo = nullptr;
    TaskHandle m_participantsTask;
    std::optional<QString> m_editingNoteID;
    BCPopover* m_notePopover = nullptr;
    QLineEdit* m_noteField = nullptr;
    QString m_noteText;
    // What the change hooks compare against.
    std::optional<QString> m_seenPhaseID;
    QList<TrainingBlock> m_seenBlocks;
    QSet<QString> m_seenSelection;
    std::optional<QString> m_seenPathID;
    QWidget* m_toolbar = nullptr;
    QWidget* m_navigator = nullptr;
    QWidget* m_navigatorDivider = nullptr;
    DiagramCourtCanvas* m_canvas = nullptr;
    QWidget* m_court = nullptr;
    QWidget* m_status = nullptr;
    QWidget* m_movesDivider = nullptr;
    QWidget* m_moves = nullptr;
    QWidget* m_inspector = nullptr;
    // A panel that gives way to the court where the editor is too narrow for both.
    struct GivingWay {
        bool tight = false;
        bool gaveWay = false; // hidden for the court's room, not by the user
    };
    GivingWay m_navigatorRoom;
    GivingWay m_inspectorRoom;
};
