#include "planner/desktop/DesktopCourtEditor.h"

#include "design/BCEnvironment.h"
#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/DiagramCourtLayer.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The court area: takes keyboard focus (mirrored into the state) and, until the court
// canvas fills it, paints the displayed phase's court layer.
class CourtArea : public QWidget {
public:
    CourtArea(DesktopDiagramState& state, QWidget* parent) : QWidget(parent), m_state(state) {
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

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = slot(QStringLiteral("courtEditorToolbar"), this);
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
    m_court = new CourtArea(*m_state, this);
    column->addWidget(m_court, 1);
    m_status = slot(QStringLiteral("diagramStatusLine"), this);
    m_status->layout()->setContentsMargins(14, 6, 14, 6);
    m_status->setAutoFillBackground(true);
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
    layoutPanels();
}

DesktopCourtEditor::~DesktopCourtEditor() { DesktopDiagramRegistry::remove(this); }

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
    m_court->setFocus(Qt::OtherFocusReason);
}

void DesktopCourtEditor::hideEvent(QHideEvent* event) {
    DesktopDiagramRegistry::remove(this);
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
