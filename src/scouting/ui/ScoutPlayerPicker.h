#pragma once
// The entry bar's player menu: the players of the pending touch's team, those on
// court first; choosing one enters it, "No number" removes the player.
#include "design/BCButton.h"

class QMenu;
class ScoutingWorkspace;
class ScoutWorkspaceWatcher;

class ScoutPlayerPicker : public BCButton {
    Q_OBJECT
public:
    explicit ScoutPlayerPicker(ScoutingWorkspace& workspace, QWidget* parent = nullptr);
    // Rebuilds the menu from the workspace.
    void refresh();
    QMenu* playerMenu() const { return m_menu; }

private:
    ScoutingWorkspace& m_workspace;
    QMenu* m_menu;
};
