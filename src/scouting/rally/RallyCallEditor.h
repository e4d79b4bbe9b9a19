#pragma once
// The sheet in which the coach types what happened in a rally that still needs touches,
// or corrects the words of its failed Rally Call, and sends them again.
#include "design/BCSheet.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QPointer>

class BCTextLabel;
class QPlainTextEdit;

class RallyCallEditor : public BCSheet {
    Q_OBJECT
public:
    RallyCallEditor(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyWithoutTouches rally,
                    QWidget* parent = nullptr);

    const ScoutingWorkspace::RallyWithoutTouches& rally() const { return m_rally; }
    QPlainTextEdit* wordsField() const { return m_words; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void send();
    void refreshSend();

    QPointer<ScoutingWorkspace> m_workspace;
    ScoutingWorkspace::RallyWithoutTouches m_rally;
    QPlainTextEdit* m_words;
};
