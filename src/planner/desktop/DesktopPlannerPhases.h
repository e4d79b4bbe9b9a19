#pragma once
// The strip of phase chips of the training workspace: the selected block's phases in
// order. A click shows a phase on the court (allowed to everyone, also while the plan
// runs); a double click, Return or the chip's menu renames it in place while the plan
// can be edited. A new selected block starts the strip afresh: a rename still open for
// the old block is dropped.
#include "planner/data/TrainingPlan.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QMenu;
class TrainingPlannerStore;

class PlannerPhaseChip : public QAbstractButton {
    Q_OBJECT
public:
    PlannerPhaseChip(QString phaseID, QString text, bool selected, QWidget* parent = nullptr);
    const QString& phaseID() const { return m_phaseID; }
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void renameRequested(); // a double click
    void activated();       // Return
    void contextMenuWanted(const QPoint& global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const QString m_phaseID;
    const bool m_selected;
};

class DesktopPlannerPhases : public QScrollArea {
    Q_OBJECT
public:
    explicit DesktopPlannerPhases(std::shared_ptr<TrainingPlannerStore> planner, QWidget* parent = nullptr);

    // "1  Serve", "2  Phase" for an unnamed phase.
    static QString chipText(int index, const DrillContent::Phase& phase);
    QList<DrillContent::Phase> phases() const;
    std::optional<QString> editingID() const { return m_editingID; }
    QLineEdit* editor() const { return m_editor; }
    PlannerPhaseChip* chip(const QString& phaseID) const;

    void select(const QString& phaseID);
    // Return on a chip: renames while the plan can be edited, else only selects.
    void activate(const QString& phaseID);
    void beginRename(const QString& phaseID);
    void commitRename();
    void cancelRename();
    // The chip's menu: one entry, "Rename phase", enabled while the plan can be edited.
    QMenu* contextMenuFor(const QString& phaseID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    // A rename ended from its field by the keyboard leaves the keyboard on the phase's chip.
    void focusChip(const QString& phaseID);
    void rebuild();

    const std::shared_ptr<TrainingPlannerStore> m_planner;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QPointer<QLineEdit> m_editor;
    std::optional<QString> m_blockID;
    std::optional<QString> m_editingID;
    QString m_name;
    QString m_key;
    bool m_refreshQueued = false;
    bool m_rebuilding = false;
};
