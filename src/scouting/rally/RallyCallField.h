#pragma once
// The coach types a Rally Call here and hands it to the workspace, or ends the Rally Call
// that voice input is hearing; a small spinner shows while Rally Calls become touches.
#include <QWidget>

class BCButton;
class BCPendingIndicator;
class QLineEdit;
class ScoutingWorkspace;

class RallyCallField : public QWidget {
    Q_OBJECT
public:
    explicit RallyCallField(ScoutingWorkspace& workspace, QWidget* parent = nullptr);

    QLineEdit* textField() const { return m_text; }
    // The text field holds the keyboard focus (the scouting screen keeps its keys off).
    bool isModalOpen() const { return m_focused; }

    void send();
    void closeHeard();

Q_SIGNALS:
    void modalOpenChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    ScoutingWorkspace& m_workspace;
    QLineEdit* m_text;
    BCPendingIndicator* m_progress;
    BCButton* m_send;
    BCButton* m_close;
    bool m_focused = false;
};
