#pragma once
// The centre of the court editor's toolbar: the tool picker while the navigator column
// shows (it lists the phases itself), else the phase control: previous phase, one
// segment per phase, duplicate phase.
#include "planner/store/DiagramEditor.h"

#include <QWidget>

class BCSegmentedControl;
class DesktopDiagramState;
class QHBoxLayout;
class BCButton;

class DiagramToolbarCenter : public QWidget {
    Q_OBJECT
public:
    explicit DiagramToolbarCenter(DesktopDiagramState& state, QWidget* parent = nullptr);

    BCSegmentedControl* toolPicker() const { return m_tools; }
    QWidget* phaseControl() const { return m_phaseRow; }
    BCSegmentedControl* phasePicker() const { return m_phases; }
    BCButton* previousButton() const { return m_previous; }
    BCButton* duplicateButton() const { return m_duplicate; }
    // A tool's symbol and the letter of its key in the "Diagram" menu.
    static QString toolSymbol(DiagramEditor::Tool tool);
    static QString toolLetter(DiagramEditor::Tool tool);
    // The text of a phase's segment: its number, a space and its label.
    static QString phaseTitle(int position, const QString& label);

private:
    void refresh();
    void rebuildPhases(const QStringList& ids, const QStringList& titles);

    DesktopDiagramState& m_state;
    BCSegmentedControl* m_tools = nullptr;
    QWidget* m_phaseRow = nullptr;
    QHBoxLayout* m_phaseLayout = nullptr;
    BCButton* m_previous = nullptr;
    BCSegmentedControl* m_phases = nullptr;
    BCButton* m_duplicate = nullptr;
    QStringList m_phaseIDs;
    QStringList m_phaseTitles;
};
