#pragma once
// The sheet that starts the next set: the first server, our six players by court
// position with an optional libero, and, when known, the opponent's six numbers.
// ScoutLineupFields, the six position rows of one side, lives here too.
#include "design/BCSheet.h"
#include "scouting/ScoutSide.h"

#include <QList>
#include <QSet>
#include <optional>

class BCFieldMessage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QFormLayout;
class ScoutFormSection;
class ScoutSegmented;
class ScoutingWorkspace;

using ScoutSixNumbers = QList<std::optional<qint64>>;

class ScoutLineupFields : public QWidget {
    Q_OBJECT
public:
    ScoutLineupFields(ScoutingWorkspace& workspace, ScoutSide side, ScoutSixNumbers numbers, QWidget* parent = nullptr);
    ScoutSixNumbers numbers() const { return m_numbers; }
    void setNumbers(const ScoutSixNumbers& numbers);
    QComboBox* picker(int position) const { return m_pickers.value(position - 1); }
    QLineEdit* field(int position) const { return m_fields.value(position - 1); }
    // A further row under the six, its label in the same column as theirs.
    void addRow(const QString& label, QWidget* field);
    // Why the six can't start a set yet (a position without a player, a number field that is
    // empty or no jersey number), or nothing.
    std::optional<QString> refusal() const;
    // Why a typed number is refused (one that reads as none, or past the highest), or nothing.
    std::optional<QString> typingRefusal() const;
    // Players the own side's pickers leave out (the set's libero off court), or nothing.
    void setWithheld(QSet<qint64> numbers);

Q_SIGNALS:
    void numbersChanged();

private:
    void rebuildPickers();

    ScoutingWorkspace& m_workspace;
    const ScoutSide m_side;
    const bool m_own;
    ScoutSixNumbers m_numbers;
    QList<QComboBox*> m_pickers;
    QList<QLineEdit*> m_fields;
    QFormLayout* m_form;
    QSet<qint64> m_withheld;
};

class ScoutSetupSheet : public BCSheet {
    Q_OBJECT
public:
    ScoutSetupSheet(ScoutingWorkspace& workspace, QWidget* parent = nullptr);

    bool canStart() const;
    void start();
    ScoutLineupFields* ownFields() const { return m_own; }
    ScoutLineupFields* opponentFields() const { return m_opponent; }

    // "Later": the chosen lineup is set aside for the next opening, not thrown away.
    void reject() override;
    // Nothing entered is lost on closing: "Later" keeps it with the scout.
    bool hasUnsavedInput() const override { return false; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prefill();
    void refresh();
    void rebuildLibero();
    std::optional<QString> matchOverRefusal() const;

    ScoutingWorkspace& m_workspace;
    ScoutSide m_ownSide;
    std::optional<qint64> m_libero;
    int m_liberoSlot = 6;
    bool m_loaded = false;
    ScoutSegmented* m_firstServer;
    ScoutLineupFields* m_own;
    ScoutLineupFields* m_opponent;
    QComboBox* m_liberoPicker;
    QComboBox* m_liberoSlotPicker;
    QWidget* m_liberoSlotRow;
    QCheckBox* m_knowsOpponent;
    QLabel* m_failure;
    BCFieldMessage* m_matchOverReason;
    BCFieldMessage* m_ownReason;
    BCFieldMessage* m_opponentReason;
};
