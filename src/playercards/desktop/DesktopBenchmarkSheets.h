#pragma once
// The two form sheets of the card setup: the team's own floor and Target for a club
// Benchmark, and the definition of a team Benchmark (new or existing). Neither talks to
// the server; each hands its result to the save action it was given and stays open with
// the message when that fails.
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "playercards/Benchmark.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class BCTextLabel;
class BCFieldMessage;
class QCheckBox;
class QComboBox;
class QLineEdit;
class BCButton;
class QPushButton;

namespace benchmarksheets {
// A typed Floor or Target in `unit` (the one rule for typed numbers); none for a text that is
// no such number.
std::optional<double> typedValue(const QString& text, const QString& unit);
// The text a Floor or Target field starts with.
QString fieldText(double value);
// "Youth: Target 1:15, from 1:30. Enter the club’s value to follow the club again."
QString overrideFooter(const PlayerCards::Benchmark& benchmark, const std::optional<QString>& groupName);
// The definition a new Benchmark starts with, or an existing one's.
PlayerCards::Definition startDefinition(const std::optional<PlayerCards::Benchmark>& benchmark);
QString betterFooter(PlayerCards::Direction direction);
// Why typed Floor and Target can't be saved: a text that is no number, or the benchmark
// rule's refusal. None when they can.
std::optional<QString> valuesRefusal(bool floorTyped, bool targetTyped, bool higherIsBetter, const QString& unit,
                                     double floor, double target);
} // namespace benchmarksheets

class DesktopBenchmarkOverrideSheet : public BCSheet {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(PlayerCards::OverrideChange)>;
    DesktopBenchmarkOverrideSheet(PlayerCards::Benchmark benchmark, std::optional<QString> groupName, Save save,
                                  QWidget* parent = nullptr);

    QLineEdit* floorField() const { return m_floorField; }
    QLineEdit* targetField() const { return m_targetField; }
    BCButton* resetButton() const { return m_reset; }
    BCButton* saveButton() const { return m_save; }
    QString errorText() const;
    // Why the typed Floor and Target can't be saved (shown under the fields); empty when they can.
    QString refusalText() const;
    PlayerCards::OverrideChange change() const;
    void save();
    void resetToClub();
    bool hasUnsavedInput() const override;

private:
    void run(PlayerCards::OverrideChange change);
    void refresh();

    PlayerCards::Benchmark m_benchmark;
    Save m_saveAction;
    double m_floor;
    double m_target;
    bool m_floorTyped = true;
    bool m_targetTyped = true;
    bool m_saving = false;
    QLineEdit* m_floorField;
    QLineEdit* m_targetField;
    BCTextLabel* m_refusal;
    BCTextLabel* m_error;
    BCButton* m_reset;
    BCButton* m_save;
};

class DesktopBenchmarkEditor : public BCSheet {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(PlayerCards::Definition)>;
    DesktopBenchmarkEditor(QString title, PlayerCards::Definition definition, Save save, QWidget* parent = nullptr);

    PlayerCards::Definition definition() const { return m_definition; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* unitField() const { return m_unit; }
    QComboBox* recordedPicker() const { return m_recorded; }
    QComboBox* betterPicker() const { return m_better; }
    QLineEdit* floorField() const { return m_floorField; }
    QLineEdit* targetField() const { return m_targetField; }
    BCButton* saveButton() const { return m_save; }
    QString betterFooterText() const;
    QString recordedFooterText() const;
    QString errorText() const;
    // Why the typed Floor and Team Target can't be saved (shown under them); empty when they can.
    QString refusalText() const;
    void save();
    bool hasUnsavedInput() const override;

private:
    void readValues();
    void refresh();

    PlayerCards::Definition m_definition;
    // The definition as the sheet opened.
    PlayerCards::Definition m_opened;
    Save m_saveAction;
    bool m_saving = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    QComboBox* m_section = nullptr;
    QComboBox* m_recorded = nullptr;
    BCTextLabel* m_recordedFooter = nullptr;
    QComboBox* m_better = nullptr;
    QLineEdit* m_floorField = nullptr;
    QLineEdit* m_targetField = nullptr;
    bool m_floorTyped = true;
    bool m_targetTyped = true;
    BCFieldMessage* m_floorReason = nullptr;
    BCFieldMessage* m_targetReason = nullptr;
    QCheckBox* m_onCard = nullptr;
    BCTextLabel* m_betterFooter = nullptr;
    BCTextLabel* m_refusal = nullptr;
    BCTextLabel* m_error = nullptr;
    BCButton* m_save = nullptr;
};
