/*
 * Tab titles double as the keys that find a tab again. Undo and redo try the window's stack first
 * and turn to the planner store when there is none or it has no step in that direction. Both
 * routes then prune the editor's selection, as a step can change what the diagram holds.
 */
#include "planner/desktop/DesktopDiagramState.h"

#include "planner/store/TrainingPlannerStore.h"

const QList<DesktopDiagramState::InspectorTab>& DesktopDiagramState::allTabs() {
    static const QList<InspectorTab> tabs{InspectorTab::object, InspectorTab::phase, InspectorTab::drill};
    return tabs;
}

QString DesktopDiagramState::title(InspectorTab tab) {
    switch (tab) {
    case InspectorTab::object:
        return QStringLiteral("Object");
    case InspectorTab::phase:
        return QStringLiteral("Phase");
    case InspectorTab::drill:
        return QStringLiteral("Drill");
    }
    return {};
}

// The match is exact, so "Phase" gives the phase tab while "phase" or an empty text gives none;
// rewording a title changes what is accepted here.
std::optional<DesktopDiagramState::InspectorTab> DesktopDiagramState::tab(const QString& rawValue) {
    for (const InspectorTab tab : allTabs())
        if (title(tab) == rawValue)
            return tab;
    return std::nullopt;
}

DesktopDiagramState::DesktopDiagramState(std::unique_ptr<DiagramEditor> editor, QObject* parent)
    : QObject(parent), m_editor(std::move(editor)) {}

DesktopDiagramState::~DesktopDiagramState() = default;

void DesktopDiagramState::setUndoManager(QUndoStack* stack) {
    if (m_undoManager.data() == stack)
        return;
    // A plain pointer, unlike the bindable panel flags, so changed() has to be emitted by hand.
    m_undoManager = stack;
    emit changed();
}

void DesktopDiagramState::undo() {
    if (m_undoManager && m_undoManager->canUndo()) {
        m_undoManager->undo();
        m_editor->pruneSelection();
        return;
    }
    // Also reached with a stack that is set but has nothing to undo; only this route hides the
    // undo pill.
    m_editor->planner().undo();
    m_editor->pruneSelection();
    m_editor->hideUndoPill();
    m_editor->pruneSelection();
}

void DesktopDiagramState::redo() {
    if (m_undoManager && m_undoManager->canRedo()) {
        m_undoManager->redo();
        m_editor->pruneSelection();
        return;
    }
    m_editor->planner().redo();
    m_editor->pruneSelection();
}
