#include "planner/desktop/DesktopCourtEditor.h"

#include "design/BCEnvironment.h"
#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/DiagramCourtLayer.h"
#include "planner/desktop/DiagramStatusLine.h"
#include "planner/desktop/DiagramToolbarCenter.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The court area: takes keyboard focus (mirrored into the state) and, until the court
// canvas fills it, paints the displayed phase's court layer.
class CourtArea : public QWidget {
public:
    CourtArea(DesktopDiagramState& state, std::function<void()> escape, QWidget* parent)
        : QWidget(parent), m_state(state), m_escape(std::move(escape)) {
        setObjectName(QStringLiteral("courtArea"));
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(320, 200);
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        m_state.setCourtFocused(true);
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_state.setCourtFocused(false);
        QWidget::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            m_escape();
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        QWidget::mousePressEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const auto phase = m_state.editor().displayedPhase();
        if (!phase)
            return;
        DiagramCourtLayer layer;
        layer.editor = &m_state.editor();
        layer.phase = *phase;
        // The landscape court: 15 m across (the height), the length plus 6 m along.
        const double length = m_state.editor().isHalfCourt() ? 9.0 : 18.0;
        const double s = std::min(height() / 15.0, width() / (length + 6.0));
        const QSizeF size((length + 6.0) * s, 15.0 * s);
        painter.translate((width() - size.width()) / 2, (height() - size.height()) / 2);
        layer.projection = DiagramProjection{size, true, CourtSpace{m_state.editor().isHalfCourt()}};
        layer.paint(painter, BCEnvironment::instance().colorScheme(this));
    }

private:
    DesktopDiagramState& m_state;
    std::function<void()> m_escape;
};

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QWidget* slot(const QString& name, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    new QVBoxLayout(widget);
    widget->layout()->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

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
    m_toolbar->layout()->addWidget(new DiagramToolbarCenter(*m_state, m_toolbar));
    m_toolbar->layout()->setAlignment(Qt::AlignHCenter);
    outer->addWidget(m_toolbar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    outer->addLayout(row, 1);

    m_navigator = slot(QStringLiteral("macPhaseNavigator"), this);
    m_navigator->setFixedWidth(232);
    row->addWidget(m_navigator);
    m_navigatorDivider = divider(QFrame::VLine, this);
    row->addWidget(m_navigatorDivider);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    m_court = new CourtArea(*m_state, [this] { handleEscape(); }, this);
    column->addWidget(m_court, 1);
    m_status = slot(QStringLiteral("diagramStatusLine"), this);
    m_status->layout()->setContentsMargins(14, 6, 14, 6);
    m_status->setAutoFillBackground(true);
    m_status->setBackgroundRole(QPalette::Button);
    m_status->layout()->addWidget(new DiagramStatusLine(*m_state, m_status));
    column->addWidget(m_status);
    m_movesDivider = divider(QFrame::HLine, this);
    column->addWidget(m_movesDivider);
    m_moves = slot(QStringLiteral("macMovesTimeline"), this);
    column->addWidget(m_moves);
    row->addLayout(column, 1);

    m_inspector = slot(QStringLiteral("macDiagramInspector"), this);
    m_inspector->setMinimumWidth(260);
    m_inspector->setMaximumWidth(360);
    row->addWidget(m_inspector);

    connect(m_state, &DesktopDiagramState::changed, this, &DesktopCourtEditor::layoutPanels);
    connect(&m_state->editor(), &DiagramEditor::changed, m_court, qOverload<>(&QWidget::update));
    connect(m_planner.get(), &TrainingPlannerStore::changed, m_court, qOverload<>(&QWidget::update));
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopCourtEditor::plannerChanged);
    connect(&m_state->editor(), &DiagramEditor::changed, this, &DesktopCourtEditor::editorChanged);
    m_seenPhaseID = m_planner->selectedPhaseID();
    m_seenBlocks = m_planner->blocks();
    m_seenSelection = m_state->editor().selection();
    m_seenPathID = m_state->editor().selectedPathID();
    layoutPanels();
}

DesktopCourtEditor::~DesktopCourtEditor() {
    DesktopDiagramRegistry::remove(this);
    if (m_planner)
        m_planner->bindUndoManager(nullptr);
}

// Keeps the selection valid when the phase or the plan changes.
void DesktopCourtEditor::plannerChanged() {
    const auto phase = m_planner->selectedPhaseID();
    const QList<TrainingBlock>& blocks = m_planner->blocks();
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
    if (selection == m_seenSelection && path == m_seenPathID)
        return;
    m_seenSelection = selection;
    m_seenPathID = path;
    if (!selection.isEmpty() || path)
        m_state->setInspectorTab(DesktopDiagramState::InspectorTab::object);
}

void DesktopCourtEditor::handleEscape() {
    DiagramEditor& editor = m_state->editor();
    if (editor.isPlaying()) {
        editor.stopPlayback();
        return;
    }
    editor.clearSelection();
    if (editor.tool() != DiagramEditor::Tool::select)
        editor.setTool(DiagramEditor::Tool::select);
    editor.cancelInteraction();
}

void DesktopCourtEditor::openNoteEditor(const QString& markerID) {
    const auto marker = m_state->editor().marker(markerID);
    m_noteText = marker ? marker->label.value_or(QString()) : QString();
    m_editingNoteID = markerID;
}

void DesktopCourtEditor::commitNoteEdit() {
    if (!m_editingNoteID)
        return;
    QString blanks = m_noteText;
    blanks.remove(QLatin1Char(' '));
    blanks.remove(QLatin1Char('\t'));
    if (!blanks.isEmpty())
        m_state->editor().setNoteText(m_noteText, *m_editingNoteID);
    m_editingNoteID.reset();
}

void DesktopCourtEditor::layoutPanels() {
    const bool navigator = m_state->showsNavigator();
    m_navigator->setVisible(navigator);
    m_navigatorDivider->setVisible(navigator);
    m_status->setVisible(navigator); // the status line goes with the navigator
    m_movesDivider->setVisible(m_state->showsMoves());
    m_moves->setVisible(m_state->showsMoves());
    m_inspector->setVisible(m_state->showsInspector());
}

void DesktopCourtEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    DesktopDiagramRegistry::add(this, m_state);
    m_state->setUndoManager(m_undo);
    m_planner->bindUndoManager(m_undo);
    m_court->setFocus(Qt::OtherFocusReason);
    m_state->setCourtFocused(true);
    if (m_planner->participants().isEmpty()) {
        std::shared_ptr<TrainingPlannerStore> planner = m_planner;
        m_participantsTask = TaskHandle([planner](CancellationToken) { return planner->loadParticipants(); });
    }
}

void DesktopCourtEditor::hideEvent(QHideEvent* event) {
    DesktopDiagramRegistry::remove(this);
    m_participantsTask.cancel();
    m_planner->bindUndoManager(nullptr);
    m_undo->clear();
    m_state->editor().stopPlayback();
    m_state->editor().cancelInteraction();
    QWidget::hideEvent(event);
}

std::optional<DrillContent::Point> DesktopCourtEditor::courtPoint(QPointF windowPoint) const {
    if (!m_court->isVisible())
        return std::nullopt; // not laid out yet
    const QRectF frame(m_court->mapTo(m_court->window(), QPoint(0, 0)), QSizeF(m_court->size()));
    if (frame.width() <= 0 || !frame.contains(windowPoint))
        return std::nullopt;
    const double s = std::max(frame.height() / 15.0, 0.0001);
    const double dx = (windowPoint.x() - frame.left()) / s;
    const double dy = (windowPoint.y() - frame.top()) / s;
    const double length = m_state->editor().isHalfCourt() ? 9.0 : 18.0;
    return DrillContent::Point{(12.0 - dy) / 9.0, (dx - 3.0) / length};
}

void DesktopCourtEditor::beginBenchDrag(const QString& participantID, QPointF windowPoint) {
    DiagramEditor& editor = m_state->editor();
    if (!editor.preview().liftedPlayerID)
        editor.liftPlayer(participantID);
    m_liftLocation = windowPoint;
    const auto point = courtPoint(windowPoint);
    editor.moveLiftedPlayer(point.value_or(DrillContent::Point{}), !point.has_value());
}

void DesktopCourtEditor::endBenchDrag(const QString& participantID, QPointF windowPoint) {
    DiagramEditor& editor = m_state->editor();
    if (editor.preview().liftedPlayerID == participantID) {
        if (const auto point = courtPoint(windowPoint))
            editor.placePlayer(participantID, *point, false);
        editor.endLift();
    }
    m_liftLocation.reset();
}
