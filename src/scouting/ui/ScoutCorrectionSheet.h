/*
 * Declares two sheets that edit the same workspace, which both hold by reference and which must
 * therefore outlive them. The main sheet opens the lineup sheet for one side and refreshes itself
 * when that one finishes.
 */
#pragma once
// "Fix score and rotation": the running set's score and serving team, either
// team's rotation, a retyped lineup (ScoutLineupFix) and ending the set by hand.
#include "design/BCSheet.h"
#include "scouting/ScoutSide.h"

#include <QPointer>
#include <optional>

class BCButton;
class BCFieldMessage;
class QLabel;
class QSpinBox;
class ScoutFormSection;
class ScoutLineupFields;
class ScoutSegmented;
class ScoutWorkspaceWatcher;
class ScoutingWorkspace;

class ScoutLineupFix : public BCSheet {
    Q_OBJECT
public:
    ScoutLineupFix(ScoutingWorkspace& workspace, ScoutSide side, QWidget* parent = nullptr);
    // Does nothing unless all six places are filled, and accepts the sheet if the workspace
    // reports no failure.
    void save();
    ScoutLineupFields* fields() const { return m_fields; }

private:
    void refresh();
    ScoutingWorkspace& m_workspace;
    const ScoutSide m_side;
    ScoutLineupFields* m_fields;
    BCFieldMessage* m_reason;
    QLabel* m_failure;
};

class ScoutCorrectionSheet : public BCSheet {
    Q_OBJECT
public:
    explicit ScoutCorrectionSheet(ScoutingWorkspace& workspace, QWidget* parent = nullptr);

    void saveScore();
    void rotate(ScoutSide side, bool forward);
    void endSet(ScoutSide winner);
    void fixLineup(ScoutSide side);
    ScoutLineupFix* lineupFix() const { return m_fix; }
    QString rotationLine(ScoutSide side) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void refresh();
    void refreshScore();
    std::optional<QString> scoreRefusal() const;

    ScoutingWorkspace& m_workspace;
    // Set once the score fields were filled from a running set; later showings then keep what was
    // typed.
    bool m_loaded = false;
    QSpinBox* m_home;
    QSpinBox* m_away;
    BCFieldMessage* m_scoreReason = nullptr;
    BCButton* m_saveScore = nullptr;
    ScoutSegmented* m_serving;
    // What refresh() needs of one team's section: whose it is, the part to hide and the line to
    // rewrite.
    struct SideRows {
        ScoutSide side;
        QWidget* content;
        QLabel* line;
    };
    QList<SideRows> m_sides;
    QLabel* m_failure;
    // Guarded because the lineup sheet deletes itself when closed.
    QPointer<ScoutLineupFix> m_fix;
    ScoutWorkspaceWatcher* m_watcher;
};
