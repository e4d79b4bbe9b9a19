#pragma once
// The entry bar of the scouting screen: team, skill, quality, player and zones of
// the touch being entered, a hint of what comes next, Confirm and a point without
// a touch; an edit line while a touch is corrected and an insert line while a
// forgotten rally is added. It keeps nothing: every click is one workspace call.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class BCButton;
class QMenu;
class ScoutEntryButton;
class ScoutPlayerPicker;
class ScoutWorkspaceWatcher;
class ScoutZonePickers;
class ScoutingWorkspace;

class ScoutInputPanel : public QWidget {
    Q_OBJECT
public:
    explicit ScoutInputPanel(ScoutingWorkspace& workspace, QWidget* parent = nullptr);

    // Redraws from the workspace at once (it also follows every change, queued).
    void refresh();

    // The two lines of the step hint.
    QString hintTitle() const;
    QString hintDetail() const;
    QMenu* pointMenu() const { return m_pointMenu; }

    // "Cancel" of the edit line, else "Done" of the insert line (the Escape key).
    void cancelKey();

    // Off while the set waits to be set up (decided by the screen); the bar's own
    // redraws keep it off until the screen says otherwise.
    void setEntryBlocked(bool blocked);

private:
    void cancelEdit();
    void placeHint();
    void sizeSides();
    void buildEditLine();
    void buildInsertLine();

    ScoutingWorkspace& m_workspace;
    ScoutWorkspaceWatcher* m_watcher;
    QWidget* m_editLine = nullptr;
    QLabel* m_editTitle = nullptr;
    QLabel* m_editMark = nullptr;
    QWidget* m_editMarkSymbol = nullptr;
    QLabel* m_suggested = nullptr;
    QWidget* m_suggestedSymbol = nullptr;
    QWidget* m_insertLine = nullptr;
    QLabel* m_insertTitle = nullptr;
    QLabel* m_insertOpen = nullptr;
    BCButton* m_insertDone = nullptr;
    QList<ScoutEntryButton*> m_sides;
    QWidget* m_hint = nullptr;
    QWidget* m_hintRow = nullptr;
    QHBoxLayout* m_entry = nullptr;
    QVBoxLayout* m_column = nullptr;
    QSpacerItem* m_entryGap = nullptr;
    QLabel* m_hintTitle = nullptr;
    QLabel* m_hintDetail = nullptr;
    ScoutPlayerPicker* m_playerPicker = nullptr;
    ScoutEntryButton* m_confirm = nullptr;
    QList<ScoutEntryButton*> m_qualities;
    QList<ScoutEntryButton*> m_skills;
    BCButton* m_pointButton = nullptr;
    QMenu* m_pointMenu = nullptr;
    ScoutZonePickers* m_zones = nullptr;
    bool m_entryBlocked = false;
};
