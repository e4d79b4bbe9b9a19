#pragma once
// The court editor's right column: a tab control (Object, Phase, Drill) over a form that
// edits what is selected on the court, the current phase, or the block as a drill. The
// form is rebuilt when what it shows changes shape (another marker, another layout);
// otherwise its controls take the new values in place, so a field being typed in keeps
// its text until it loses the focus. Disabled below the tabs while the plan can't be edited.
#include "records/Event.h"

#include <QWidget>
#include <functional>

class BCSegmentedControl;
class DesktopDiagramState;
class QFormLayout;
class QLineEdit;
class QVBoxLayout;

class DesktopDiagramInspector : public QWidget {
    Q_OBJECT
public:
    DesktopDiagramInspector(DesktopDiagramState& state, Event event, QWidget* parent = nullptr);
    ~DesktopDiagramInspector() override;

    // "Usually Setter"-style names of position codes.
    static QString positionTitle(const QString& code);
    // Seconds typed into the transition field to milliseconds; none for what is no number.
    static std::optional<qint64> transitionMilliseconds(const QString& typed);
    // Why the typed seconds are no transition the diagram keeps (0.1 to 10 s); none when they are.
    static std::optional<QString> transitionRefusal(const QString& typed);
    // What the diagram will keep of typed seconds it takes but cannot keep as typed (it keeps
    // tenths: "2.55" is kept as 2.6), said before it stores them; none otherwise.
    static std::optional<QString> transitionKept(const QString& typed);
    // The seconds a stored transition shows as: every digit it holds ("2.6", "0.75").
    static QString transitionText(qint64 ms);
    BCSegmentedControl* tabs() const { return m_tabs; }
    QWidget* form() const { return m_form; }

private:
    void refresh();
    void rebuild();
    QString layoutKey() const;
    void buildObjectTab(QVBoxLayout* column);
    void buildPhaseTab(QVBoxLayout* column);
    void buildDrillTab(QVBoxLayout* column);
    // A text field that writes every keystroke and shows the stored text once it loses focus.
    // `kept` is what the store keeps of a typed text (trimmed, a blank one named): while the
    // field shows a text the store keeps as it holds, it is left as typed; when the store
    // holds another (an undo, a redo, another person's change) the field shows that, also
    // while it has the focus. It takes up to `limit` characters, as the store keeps them.
    QLineEdit* liveField(const QString& name, std::function<QString()> stored, std::function<void(const QString&)> write, qsizetype limit,
                         std::function<QString(const QString&)> kept, QWidget* parent);

    DesktopDiagramState& m_state;
    const Event m_event;
    BCSegmentedControl* m_tabs = nullptr;
    QWidget* m_form = nullptr;
    QVBoxLayout* m_column = nullptr;
    QString m_key;
    QList<std::function<void()>> m_refreshers;
};
