/*
 * Assembles the court editor's panels around one diagram state and links that state to the planner
 * store. The panels read and change the state by reference; its change signal comes back to set
 * which of them are visible, while the store's and the diagram editor's signals keep the selection
 * and the inspector's tab in step. Bench drags from the navigator and from the canvas meet in one
 * pair of methods, which turn window points into court points. Showing the editor binds its undo
 * stack to the store, and hiding it unbinds and clears that stack, so the two events must stay a
 * pair.
 */
#include "planner/desktop/DesktopCourtEditor.h"

#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/EditCommands.h"
#include "planner/desktop/DesktopDiagramInspector.h"
#include "planner/desktop/DesktopMovesTimeline.h"
#include "planner/desktop/DesktopPhaseNavigator.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramStatusLine.h"
#include "planner/desktop/DiagramToolbar.h"
#include "planner/desktop/PlannerPlayerAvatar.h"
#include "planner/store/TrainingPlannerStore.h"

#include "design/BCButton.h"
#include "design/BCPopover.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A named, margin-free container whose column layout is ready for one panel. Showing, hiding and
// width limits act on the container, so the panel inside needs no part in them.
QWidget* slot(const QString& name, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    new QVBoxLayout(widget);
    widget->layout()->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

// The state comes first because the panels below keep working on it by reference. The undo stack
// is only created here; it is bound when the editor is shown.
DesktopCourtEditor::DesktopCourtEditor(std::shared_ptr<TrainingPlannerStore> planner, Event event,
                                       std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_planner(std::move(planner)), m_event(std::move(event)), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("macCourtEditor"));
    auto editor = std::make_unique<DiagramEditor>(m_planner);
    editor->setTargetRadius(0.63);
    m_state = new DesktopDiagramState(std::move(editor), this);
    m_undo = new QUndoStack(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = slot(QStringLiteral("courtEditorToolbar"), this);
    m_toolbar->layout()->addWidget(new DiagramToolbar(*m_state, m_event, [this] { close(); }, m_toolbar));
    outer->addWidget(m_toolbar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    outer->addLayout(row, 1);

    m_navigator = slot(QStringLiteral("macPhaseNavigator"), this);
    m_navigator->layout()->addWidget(new DesktopPhaseNavigator(
        *m_state, [this](const QString& id, QPointF at) { beginBenchDrag(id, at); },
        [this](const QString& id, QPointF at) { endBenchDrag(id, at); }, m_navigator));
    m_navigator->setFixedWidth(navigatorWidth);
    row->addWidget(m_navigator);
    m_navigatorDivider = divider(QFrame::VLine, this);
    row->addWidget(m_navigatorDivider);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // The canvas reports through these hooks and holds no pointer to the editor. Its bench drags
    // enter the same two methods as the navigator's.
    DiagramCourtCanvas::Hooks hooks;
    hooks.editNote = [this](const QString& id) { openNoteEditor(id); };
    hooks.benchDrag = [this](const QString& id, QPointF at) { beginBenchDrag(id, at); };
    hooks.benchDrop = [this](const QString& id, QPointF at) { endBenchDrag(id, at); };
    hooks.escape = [this] { handleEscape(); };
    m_canvas = new DiagramCourtCanvas(*m_state, std::move(hooks), this);
    m_court = m_canvas->courtView();
    column->addWidget(m_canvas, 1);
    m_status = slot(QStringLiteral("diagramStatusLine"), this);
    // Replaces the zero margins the slot was made with.
    m_status->layout()->setContentsMargins(14, 6, 14, 6);
    m_status->setAutoFillBackground(true);
    m_status->setBackgroundRole(QPalette::Button);
    m_status->layout()->addWidget(new DiagramStatusLine(*m_state, m_status));
    column->addWidget(m_status);
    m_movesDivider = divider(QFrame::HLine, this);
    column->addWidget(m_movesDivider);
    m_moves = slot(QStringLiteral("macMovesTimeline"), this);
    m_moves->layout()->addWidget(new DesktopMovesTimeline(*m_state, 24, 160, m_moves));
    column->addWidget(m_moves);
    row->addLayout(column, 1);

    m_inspector = slot(QStringLiteral("macDiagramInspector"), this);
    // The same 260 and 360 return in resizeEvent, which computes with them as the inspector's
    // least and greatest width; change them together.
    m_inspector->setMinimumWidth(260);
    m_inspector->setMaximumWidth(360);
    m_inspector->layout()->addWidget(new DesktopDiagramInspector(*m_state, m_event, m_inspector));
    row->addWidget(m_inspector);

    connect(m_state, &DesktopDiagramState::changed, this, &DesktopCourtEditor::layoutPanels);
    // The state can ask for focus while the editor is hidden; the request is then dropped, and
    // showEvent focuses the canvas anyway.
    connect(m_state, &DesktopDiagramState::courtFocusWanted, this, [this] {
        if (isVisible())
            m_canvas->setFocus(Qt::MouseFocusReason);
    });
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopCourtEditor::plannerChanged);
    connect(&m_state->editor(), &DiagramEditor::changed, this, &DesktopCourtEditor::editorChanged);
    // The Edit menu's Undo and Redo take the road the toolbar's buttons take, so keys, menu
    // and buttons step through one history.
    TrainingPlannerStore* store = m_planner.get();
    // These callbacks hold plain pointers to the store and to this editor, so the destructor has
    // to take the entry out of the registry.
    DesktopUndoRegistry::add(this, {[store] { return store->canEdit() && !store->draft().undo.isEmpty(); },
                                    [store] { return store->canEdit() && !store->draft().redo.isEmpty(); },
                                    [this] { m_state->undo(); }, [this] { m_state->redo(); }, store});
    // Starts the comparisons from the present values, so that the first signal does not pass for a
    // change of phase or selection.
    m_seenPhaseID = m_planner->selectedPhaseID();
    m_seenBlocks = m_planner->blocks();
    m_seenSelection = m_state->editor().selection();
    m_seenPathID = m_state->editor().selectedPathID();
    layoutPanels();
}

// Both registries and the store let go first: the undo stack is a child of this editor and dies
// with it, so the store must not keep pointing at it. Only direct children are deleted by hand,
// since they delete their own; a recursive search would list widgets already gone.
DesktopCourtEditor::~DesktopCourtEditor() {
    DesktopDiagramRegistry::remove(this);
    DesktopUndoRegistry::remove(this);
    if (m_planner)
        m_planner->bindUndoManager(nullptr);
    // The panels go while the state they read and write is still there (a metres field
    // hands over what was typed as it goes).
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Keeps the selection valid when the phase or the plan changes.
void DesktopCourtEditor::plannerChanged() {
    const auto phase = m_planner->selectedPhaseID();
    const QList<TrainingBlock>& blocks = m_planner->blocks();
    // The store's signal also comes for other changes, and those leave the selection alone. The
    // new values are kept before pruning, so a signal raised by the pruning itself would find
    // nothing changed.
    const bool changed = phase != m_seenPhaseID || blocks != m_seenBlocks;
    m_seenPhaseID = phase;
    m_seenBlocks = blocks;
    if (changed)
        m_state->editor().pruneSelection();
}

// A marker or arrow selected: the inspector shows the Object tab.
void DesktopCourtEditor::editorChanged() {
    const auto selection = m_state->editor().selection();
    const auto path = m_state->editor().selectedPathID();
    // Other editor signals stop here, so a tab the user picked stays while the selection is the
    // same. Clearing the selection does not switch the tab either.
    if (selection == m_seenSelection && path == m_seenPathID)
        return;
    m_seenSelection = selection;
    m_seenPathID = path;
    if (!selection.isEmpty() || path)
        m_state->setInspectorTab(DesktopDiagramState::InspectorTab::object);
}

// Escape takes one step back at a time. During playback it only stops the playback; with markers
// selected or another tool on, it clears the selection and returns to the pointer tool; the next
// press then closes the editor.
void DesktopCourtEditor::handleEscape() {
    DiagramEditor& editor = m_state->editor();
    if (editor.isPlaying()) {
        editor.stopPlayback();
        return;
    }
    // Nothing chosen and the pointer tool on: Escape leaves the court editor, as Back does.
    if (editor.selection().isEmpty() && editor.tool() == DiagramEditor::Tool::select) {
        // Drops a half-done gesture before leaving.
        editor.cancelInteraction();
        close();
        return;
    }
    editor.clearSelection();
    if (editor.tool() != DiagramEditor::Tool::select)
        editor.setTool(DiagramEditor::Tool::select);
    editor.cancelInteraction();
}

// Records which note is edited and its text, then shows the popover. A hidden editor stops after
// the recording, as there is nothing to attach a popover to. A marker that is not found or has no
// label starts with an empty text.
void DesktopCourtEditor::openNoteEditor(const QString& markerID) {
    const auto marker = m_state->editor().marker(markerID);
    m_noteText = marker ? marker->label.value_or(QString()) : QString();
    m_editingNoteID = markerID;
    if (!isVisible())
        return;
    // Built once and used again for later notes; its handlers read the note's id when they run,
    // not when they are connected.
    if (!m_notePopover) {
        m_notePopover = new BCPopover(this);
        m_notePopover->setObjectName(QStringLiteral("diagramNotePopover"));
        auto* column = new QVBoxLayout(m_notePopover);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        m_noteField = new QLineEdit(m_notePopover);
        m_noteField->setObjectName(QStringLiteral("diagramNoteField"));
        m_noteField->setPlaceholderText(QStringLiteral("Note text"));
        m_noteField->setFixedWidth(240);
        column->addWidget(m_noteField);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* done = new BCButton(QStringLiteral("Done"), QString(), BCButton::Variant::primary, BCButton::Size::small,
                                  false, false, {}, m_notePopover);
        done->setObjectName(QStringLiteral("diagramNoteDone"));
        buttons->addWidget(done);
        column->addLayout(buttons);
        // textEdited fires for typing only, so filling the field from code below does not come
        // back through here.
        connect(m_noteField, &QLineEdit::textEdited, this, [this](const QString& text) { m_noteText = text; });
        connect(m_noteField, &QLineEdit::returnPressed, this, &DesktopCourtEditor::commitNoteEdit);
        connect(done, &BCButton::clicked, this, &DesktopCourtEditor::commitNoteEdit);
        // However the popover closes, the typing is kept.
        connect(m_notePopover, &BCPopover::dismissed, this, &DesktopCourtEditor::commitNoteEdit);
    }
    m_noteField->setText(m_noteText);
    m_noteField->selectAll();
    m_notePopover->popUp();
    m_noteField->setFocus(Qt::PopupFocusReason);
}

// Return, Done and the popover's dismissal all end here, and the first to arrive does the work.
// The id is cleared before the popover is hidden, so a dismissal raised by that hiding returns at
// once instead of writing the note twice.
void DesktopCourtEditor::commitNoteEdit() {
    if (!m_editingNoteID)
        return;
    // The copy without spaces and tabs only decides whether anything was typed. A text of two
    // spaces leaves the note as it was, while " press " is stored with its spaces.
    QString blanks = m_noteText;
    blanks.remove(QLatin1Char(' '));
    blanks.remove(QLatin1Char('\t'));
    const QString id = *m_editingNoteID;
    m_editingNoteID.reset();
    if (!blanks.isEmpty())
        m_state->editor().setNoteText(m_noteText, id);
    if (m_notePopover && m_notePopover->isVisible())
        m_notePopover->hide();
}

// Copies the state's flags to the widgets. It runs on every change of the state, so a panel is
// shown or hidden by setting its flag; a direct setVisible would be overwritten here.
void DesktopCourtEditor::layoutPanels() {
    const bool navigator = m_state->showsNavigator();
    m_navigator->setVisible(navigator);
    m_navigatorDivider->setVisible(navigator);
    m_status->setVisible(navigator); // the status line goes with the navigator
    m_movesDivider->setVisible(m_state->showsMoves());
    m_moves->setVisible(m_state->showsMoves());
    m_inspector->setVisible(m_state->showsInspector());
}

void DesktopCourtEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Too narrow for the navigator, the inspector and a court one can work on: the navigator
    // gives way (its tools, phases and bench then show over the court, as when it is hidden)
    // and comes back once there is room. What the user shows or hides meanwhile stays so
    // until the room changes again.
    // A panel that gave way, hidden while `tight`; shown again once the room is back unless
    // the user hid it meanwhile.
    const auto giveWay = [](bool tight, GivingWay& panel, bool shown, const std::function<void(bool)>& show) {
        // Acts only when the width crosses the limit, not on every resize, which is what lets the
        // user's own choice stand in between.
        if (tight == panel.tight)
            return;
        panel.tight = tight;
        if (tight && shown) {
            // Remembers that the width hid the panel, not the user. A panel already hidden at this
            // moment gets no mark and stays hidden when the room returns.
            panel.gaveWay = true;
            show(false);
        } else if (!tight) {
            if (panel.gaveWay && !shown)
                show(true);
            panel.gaveWay = false;
        }
    };
    // Both limits depend on the editor's width alone, not on what is showing, so hiding a panel
    // cannot push the width back over its limit and start a flicker. This limit is the larger of
    // the two, so the navigator goes before the inspector.
    giveWay(width() < navigatorWidth + 1 + 260 + leastCourtColumn, m_navigatorRoom, m_state->showsNavigator(),
            [this](bool on) { m_state->setShowsNavigator(on); });
    // Narrower still (the largest text beside a wide sidebar), the inspector gives way as well,
    // its toggle showing it again meanwhile: a court squeezed beside it was too small to place a
    // player on.
    giveWay(width() < 260 + leastCourtColumn, m_inspectorRoom, m_state->showsInspector(),
            [this](bool on) { m_state->setShowsInspector(on); });
    // A narrow editor keeps its room for the court: the inspector stays at its least width
    // until the court has room for a court of its own size.
    const int roomy = m_navigator->width() + 360 + 480;
    // With a navigator 200 wide the limit is 200 + 360 + 480 = 1040: at 1039 the inspector may be
    // 260 at most, which is also its minimum and so fixes its width; from 1040 on it may grow to
    // 360.
    const int widest = width() < roomy ? 260 : 360;
    if (m_inspector->maximumWidth() != widest)
        m_inspector->setMaximumWidth(widest);
}

// Runs at every showing and takes up again what hideEvent let go: the registry entry, the store's
// undo stack and the focus on the court.
void DesktopCourtEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    DesktopDiagramRegistry::add(this, m_state);
    m_state->setUndoManager(m_undo);
    m_planner->bindUndoManager(m_undo);
    m_canvas->setFocus(Qt::OtherFocusReason);
    m_state->setCourtFocused(true);
    // Loads the participants only when the store has none. The task holds its own share of the
    // store, so the store lives as long as the task does.
    if (m_planner->participants().isEmpty()) {
        std::shared_ptr<TrainingPlannerStore> planner = m_planner;
        m_participantsTask = TaskHandle([planner](CancellationToken) { return planner->loadParticipants(); });
    }
}

// Cancels a load still under way, and unbinds the undo stack before emptying it. Steps on this
// stack do not outlast a hiding. Playback and a half-done gesture end too, so neither goes on
// unseen.
void DesktopCourtEditor::hideEvent(QHideEvent* event) {
    DesktopDiagramRegistry::remove(this);
    m_participantsTask.cancel();
    m_planner->bindUndoManager(nullptr);
    m_undo->clear();
    m_state->editor().stopPlayback();
    m_state->editor().cancelInteraction();
    QWidget::hideEvent(event);
}

// Gives the court point under a window point, or nothing when the court is hidden, has no width or
// does not contain the point. The projection expects a point relative to the court's frame: with
// the frame at (300, 80), window point (450, 130) is passed on as (150, 50).
std::optional<DrillContent::Point> DesktopCourtEditor::courtPoint(QPointF windowPoint) const {
    if (!m_court->isVisible())
        return std::nullopt; // not laid out yet
    const QRectF frame = m_canvas->courtFrame();
    if (frame.width() <= 0 || !frame.contains(windowPoint))
        return std::nullopt;
    return m_canvas->projection().courtPoint(windowPoint - frame.topLeft());
}

// Called for every move of a bench drag, not just the first. The first call lifts the player;
// later ones find a player lifted and only move it.
void DesktopCourtEditor::beginBenchDrag(const QString& participantID, QPointF windowPoint) {
    DiagramEditor& editor = m_state->editor();
    if (!editor.preview().liftedPlayerID)
        editor.liftPlayer(participantID);
    m_liftLocation = windowPoint;
    const auto point = courtPoint(windowPoint);
    // Off the court there is no point to give, so a default one goes along with the flag that says
    // the pointer is outside.
    editor.moveLiftedPlayer(point.value_or(DrillContent::Point{}), !point.has_value());
    // The lifted token follows the pointer over the whole editor.
    if (!editor.preview().liftedPlayerID)
        return;
    if (!m_liftedToken) {
        // The token is made on the first move and kept until the drag ends. An id that no
        // participant has makes none, and the method stops.
        for (const auto& player : m_planner->participants())
            if (player.id == participantID)
                m_liftedToken = new PlannerLiftedToken(player, this);
        if (!m_liftedToken)
            return;
    }
    m_liftedToken->setOnCourt(point.has_value());
    // The token is a child of the editor, while the drag speaks in window coordinates.
    const QPoint at = mapFrom(window(), windowPoint.toPoint());
    // Centres the token across the pointer with its top edge 33 above it: 60 wide with the pointer
    // at (200, 100), it goes to (170, 67).
    m_liftedToken->move(at - QPoint(m_liftedToken->width() / 2, 33));
    m_liftedToken->show();
    m_liftedToken->raise();
}

// Places the player only if they are the one lifted and the release is over the court; elsewhere
// the drag ends without a placement.
void DesktopCourtEditor::endBenchDrag(const QString& participantID, QPointF windowPoint) {
    DiagramEditor& editor = m_state->editor();
    if (editor.preview().liftedPlayerID == participantID) {
        // The state hears of a placement only when the editor accepted it. The lift ends in either
        // case, after the attempt to place.
        if (const auto point = courtPoint(windowPoint); point && editor.placePlayer(participantID, *point, false))
            m_state->placedFromBench();
        editor.endLift();
    }
    m_liftLocation.reset();
    // Runs even when the lifted player was another or none, so no token is left on screen.
    // Detached, it is out of reach of the destructor's deletion of children and goes when the
    // event loop gets to it.
    if (m_liftedToken) {
        m_liftedToken->hide();
        m_liftedToken->setParent(nullptr);
        m_liftedToken->deleteLater();
        // The token shows one player, so the next drag has to build its own.
        m_liftedToken = nullptr;
    }
}
