#pragma once
// The court editor's left column: the phases of the diagram, each with a small drawing,
// its number and its name (click to show it, double-click or "Rename…" to rename, a menu
// to duplicate, move and delete), the transition times between them, and below them the
// bench of players not yet on the court, who can be placed or dragged onto it.
#include "planner/data/PlannerContracts.h"
#include "planner/diagram/DrillContent.h"

#include <QWidget>
#include <functional>
#include <optional>

class DesktopDiagramState;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class BCButton;
class QVBoxLayout;

class DesktopPhaseNavigator : public QWidget {
    Q_OBJECT
public:
    using BenchHandler = std::function<void(const QString& participantID, QPointF windowPoint)>;

    DesktopPhaseNavigator(DesktopDiagramState& state, BenchHandler beginBenchDrag, BenchHandler endBenchDrag,
                          QWidget* parent = nullptr);

    // "3 · 1.4 s": the number of phases and the diagram's whole playing time.
    QString summary() const;
    // Seconds with one fraction digit in the locale, then " s".
    static QString durationText(qint64 milliseconds);
    // The row menu of a phase; false when none is offered.
    bool fillRowMenu(QMenu& menu, const QString& phaseID);
    void startRenaming(const QString& phaseID);
    void commitRename();
    // Gives the rename up, the name kept as it was, the keyboard back on the phase's row.
    void cancelRename();
    std::optional<QString> renamingID() const { return m_renamingID; }
    QLineEdit* nameField() const { return m_nameField; }
    BCButton* duplicateButton() const { return m_duplicate; }
    // Puts a bench player at the next free spot.
    void place(const QString& participantID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PhaseRow;

    int thumbnailWidth() const;
    PhaseRow* phaseRow(const QString& phaseID) const;
    // Puts the keyboard on the row of a phase.
    void focusPhase(const QString& phaseID);
    // Shows the phase `step` rows before or after the given one, the keyboard on its row.
    void stepPhase(const QString& fromPhaseID, int step);

    void refresh();
    void rebuildPhases();
    void rebuildBench();

    DesktopDiagramState& m_state;
    BenchHandler m_beginBenchDrag;
    BenchHandler m_endBenchDrag;
    std::optional<QString> m_renamingID;
    QString m_name;
    QScrollArea* m_phaseScroll = nullptr;
    QLabel* m_summary = nullptr;
    QVBoxLayout* m_phases = nullptr;
    BCButton* m_duplicate = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_benchCount = nullptr;
    QLabel* m_benchEmpty = nullptr;
    QVBoxLayout* m_chips = nullptr;
    QString m_phasesKey;
    QString m_benchKey;
    QList<DrillContent::Phase> m_seenPhases;
    QList<TrainingBlock::Assignment> m_seenAssignments;
    QList<PlannerContracts::Participant> m_seenBench;
};
