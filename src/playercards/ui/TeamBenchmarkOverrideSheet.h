#pragma once
// The team's own Target and Floor of a Benchmark it inherits from its club group, or the
// way back to the club's values. Builds the change and hands it to the action it is given;
// talks to no store and asks its host to close once the action succeeds.
#include "playercards/Benchmark.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QWidget>
#include <functional>
#include <optional>

class BCButton;
class BCFieldMessage;
class BCTextLabel;
class QLineEdit;

class TeamBenchmarkOverrideSheet : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(PlayerCards::OverrideChange)>;

    TeamBenchmarkOverrideSheet(PlayerCards::Benchmark benchmark, std::optional<QString> groupName, Save save,
                               QWidget* parent = nullptr);

    // "Your team", with " · " and the unit when there is one.
    static QString headerText(const PlayerCards::Benchmark& benchmark);
    // The club's values and how to follow them again; none without a club layer.
    static std::optional<QString> footerText(const PlayerCards::Benchmark& benchmark,
                                             const std::optional<QString>& groupName);
    // What Save sends for the entered values: each part on its own, nothing without a club layer.
    static PlayerCards::OverrideChange change(const PlayerCards::Benchmark& benchmark, double floor, double target);
    // Whether "Reset to Club Value" is offered: a club layer with a team value.
    static bool offersReset(const PlayerCards::Benchmark& benchmark);
    // A number as a field shows it: up to three fraction digits, no grouping, "." as the point.
    static QString editText(double value);
    // A typed value in `unit` by the one rule for typed numbers; none for any other text.
    static std::optional<double> number(const QString& text, const QString& unit = QString());

    double floor() const { return m_floor; }
    double target() const { return m_target; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    QLineEdit* targetField() const { return m_targetField; }
    QLineEdit* floorField() const { return m_floorField; }

    // Why Save is greyed for the values typed (no number, out of range, the wrong way round).
    std::optional<QString> refusal() const;

    void pressSave();
    void pressReset();

signals:
    void dismissRequested();
    void savingChanged(bool saving);
    void refusalChanged(const std::optional<QString>& reason);

private:
    void submit(PlayerCards::OverrideChange change);
    void render();
    void showRefusal();

    PlayerCards::Benchmark m_benchmark;
    std::optional<QString> m_groupName;
    Save m_save;
    double m_floor;
    double m_target;
    bool m_saving = false;
    std::optional<QString> m_error;
    QLineEdit* m_targetField;
    QLineEdit* m_floorField;
    BCButton* m_reset = nullptr;
    BCFieldMessage* m_reason;
    BCTextLabel* m_errorLabel;
};
