#pragma once
// Our lineup and playing positions at the serve of one rally of a scout drafted
// from video; the rotation follows from that rally on.
#include "design/BCSheet.h"
#include "scouting/workspace/ScoutingWorkspace.h"

class BCFieldMessage;
class QComboBox;
class QLabel;

class ScoutDraftLineupSheet : public BCSheet {
    Q_OBJECT
public:
    ScoutDraftLineupSheet(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyCheck rally, QWidget* parent = nullptr);

    // Why Save is greyed, or nothing.
    std::optional<QString> refusal() const;
    bool canSave() const;
    void save();
    QList<std::optional<qint64>> numbers() const { return m_numbers; }
    QMap<qint64, QString> positions() const { return m_positions; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prefill();
    void rebuild();
    void refresh();

    ScoutingWorkspace& m_workspace;
    const ScoutingWorkspace::RallyCheck m_rally;
    QList<std::optional<qint64>> m_numbers;
    QMap<qint64, QString> m_positions;
    bool m_loaded = false;
    bool m_touched = false;
    QSet<qint64> m_withheld; // the set's libero: not one of the six
    QList<QComboBox*> m_players;
    QList<QComboBox*> m_roles;
    BCFieldMessage* m_refusal;
    QLabel* m_failure;
};
