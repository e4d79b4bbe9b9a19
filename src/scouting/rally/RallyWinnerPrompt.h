#pragma once
// Asks who won a rally whose winner neither its Rally Call nor its touches settle, and
// gives the point to the side the coach picks.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QGroupBox>

class BCButton;
class BCTextLabel;

class RallyWinnerPrompt : public QGroupBox {
    Q_OBJECT
public:
    RallyWinnerPrompt(ScoutingWorkspace& workspace, ScoutingWorkspace::WinnerQuestion question,
                      QWidget* parent = nullptr);

    void setQuestion(const ScoutingWorkspace::WinnerQuestion& question);
    const ScoutingWorkspace::WinnerQuestion& question() const { return m_question; }
    QList<BCButton*> sideButtons() const { return m_buttons; }
    static QString accessibleLabel(const ScoutingWorkspace::WinnerQuestion& question);

private:
    void refresh();

    ScoutingWorkspace& m_workspace;
    ScoutingWorkspace::WinnerQuestion m_question;
    BCTextLabel* m_label;
    QList<BCButton*> m_buttons;
};
