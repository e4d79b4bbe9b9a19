#pragma once
// The court editor's toolbar: the navigator toggle, the way back to the run sheet and the
// block's title and schedule at the leading edge; the tool picker or phase control in the
// middle; the save state, the previous-phase and moves toggles, undo and redo, Play and
// the inspector toggle at the trailing edge. It keeps no state: every control reads or
// calls the editor's shared state, its diagram editor and the planner store.
#include "records/Event.h"

#include <QWidget>
#include <functional>

class DesktopDiagramState;
class DiagramToolbarCenter;
class QHBoxLayout;
class QLabel;
class BCButton;

class DiagramToolbar : public QWidget {
    Q_OBJECT
public:
    DiagramToolbar(DesktopDiagramState& state, Event event, std::function<void()> leave, QWidget* parent = nullptr);

    // The block title's two lines.
    QString titleLine() const;
    QString subtitleLine() const;
    BCButton* button(const QString& objectNameOrTitle) const;
    QLabel* saveStatus() const { return m_saveStatus; }
    DiagramToolbarCenter* center() const { return m_center; }

    // Short of room, the back button shows only its chevron and the save state only its
    // symbol (both keep their texts as tool tips); the block's title lines give way first.
    bool isCompact() const { return m_compact; }
    // The tools or phases on a row of their own under the rest.
    bool hasTwoRows() const { return m_twoRows; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitToWidth();
    void setCompact(bool compact);
    // The back button's form alone: icon only, or with its text.
    void setBackCompact(bool compact);
    void setTwoRows(bool two);

    DesktopDiagramState& m_state;
    const Event m_event;
    std::function<void()> m_leave;
    DiagramToolbarCenter* m_center = nullptr;
    BCButton* m_navigator = nullptr;
    BCButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_saveStatus = nullptr;
    QLabel* m_saveIcon = nullptr;
    BCButton* m_ghosts = nullptr;
    BCButton* m_moves = nullptr;
    BCButton* m_undo = nullptr;
    BCButton* m_redo = nullptr;
    BCButton* m_play = nullptr;
    BCButton* m_inspector = nullptr;
    bool m_compact = false;
    bool m_twoRows = false;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_lower = nullptr;
    int m_centerIndex = 0;
    QWidget* m_titles = nullptr; // the block's title and its line under it
    int m_titlesIndex = 0;
    int m_smallest = 0;
    bool m_lastSaveFailed = false;
    bool m_saveIconSet = false;
};
