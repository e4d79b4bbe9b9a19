#pragma once
// What the desktop court editor and the application's "Diagram" menu share: the diagram
// editing model, which side panels show, the open inspector tab, whether the court has
// keyboard focus, and the window's undo stack, with the editor's undo and redo entry
// points. Main thread only.
#include "planner/store/DiagramEditor.h"

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QUndoStack>
#include <memory>
#include <optional>

class DesktopDiagramState : public QObject {
    Q_OBJECT
public:
    enum class InspectorTab { object, phase, drill };
    static const QList<InspectorTab>& allTabs();
    // The raw value, shown as the tab's title.
    static QString title(InspectorTab tab);
    // Exactly "Object", "Phase" or "Drill".
    static std::optional<InspectorTab> tab(const QString& rawValue);

    explicit DesktopDiagramState(std::unique_ptr<DiagramEditor> editor, QObject* parent = nullptr);
    ~DesktopDiagramState() override;

    DiagramEditor& editor() const { return *m_editor; }
    bool showsNavigator() const { return m_showsNavigator.value(); }
    void setShowsNavigator(bool on) { m_showsNavigator = on; }
    bool showsInspector() const { return m_showsInspector.value(); }
    void setShowsInspector(bool on) { m_showsInspector = on; }
    bool showsMoves() const { return m_showsMoves.value(); }
    void setShowsMoves(bool on) { m_showsMoves = on; }
    InspectorTab inspectorTab() const { return m_inspectorTab.value(); }
    void setInspectorTab(InspectorTab tab) { m_inspectorTab = tab; }
    bool courtFocused() const { return m_courtFocused.value(); }
    void setCourtFocused(bool on) { m_courtFocused = on; }
    // The window's undo stack; held weakly.
    QUndoStack* undoManager() const { return m_undoManager.data(); }
    void setUndoManager(QUndoStack* stack);

    // Through the window's undo stack when it can, else through the planner store.
    void undo();
    void redo();

    // A player put on the court from the bench: the court takes the keyboard, so that the
    // court's commands act on her, whatever the press on the bench gave the focus to.
    void placedFromBench() { emit courtFocusWanted(); }

signals:
    void changed();
    void courtFocusWanted();

private:
    const std::unique_ptr<DiagramEditor> m_editor;
    QPointer<QUndoStack> m_undoManager;
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DesktopDiagramState, bool, m_showsNavigator, true,
                                         &DesktopDiagramState::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DesktopDiagramState, bool, m_showsInspector, true,
                                         &DesktopDiagramState::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DesktopDiagramState, bool, m_showsMoves, false, &DesktopDiagramState::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DesktopDiagramState, InspectorTab, m_inspectorTab, InspectorTab::object,
                                         &DesktopDiagramState::changed)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DesktopDiagramState, bool, m_courtFocused, false,
                                         &DesktopDiagramState::changed)
};
