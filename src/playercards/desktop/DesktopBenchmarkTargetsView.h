#pragma once
// Who gets which Target of one Benchmark: the team Target, Targets for single positions
// and age groups, and the Target the server resolved for each player. Every number comes
// from the stores; each change is one request whose answer replaces what is shown.
#include "design/BCRender.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class BCFieldMessage;
class BCViewTasks;
class DesktopCommitField;
class QLabel;
class QMessageBox;
class QToolButton;
class QVBoxLayout;

namespace benchmarktargetsview {
// The ages offered for age-group Targets, in order.
inline constexpr int ageGroups[] = {12, 14, 16, 18, 20, 23};
// The store's Targets when they are this Benchmark's.
std::optional<PlayerCards::BenchmarkTargets> currentTargets(const std::optional<PlayerCards::BenchmarkTargets>& held,
                                                            const QString& benchmarkID);
QStringList openPositions(const std::optional<PlayerCards::BenchmarkTargets>& current);
QList<int> openAgeGroups(const std::optional<PlayerCards::BenchmarkTargets>& current);
// "name · OH · 15 years · 2.45 m".
QString memberLine(const PlayerCards::BenchmarkTargets::MemberTarget& member, const QString& unit);
// "Lower is better · s".
QString directionLine(const PlayerCards::Benchmark& benchmark);
// "1 player", "3 players"; with a birth year when `ageGroup`.
QString reachText(const std::optional<qint64>& memberCount, bool ageGroup);
} // namespace benchmarktargetsview

// A Target value: shows the saved value, sends a changed one when committed (Return or
// leaving the field, once per edit), and shows the saved value again after a failure.
class DesktopTargetField : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<void>(double)>;
    DesktopTargetField(PlayerCards::Benchmark benchmark, double value, Save save, QWidget* parent = nullptr);

    DesktopCommitField* field() const { return m_field; }
    void setValue(double value);
    // Another Benchmark's Target: its unit, its rule and its value; nothing of the last one stays.
    void setBenchmark(const PlayerCards::Benchmark& benchmark, double value);
    void commit(const QString& text);
    // Only a failed save asks in a dialog; a typing mistake says why under the field.
    QPointer<QMessageBox> alert() const { return m_alert; }
    BCFieldMessage* reason() const { return m_reason; }

private:
    std::optional<QString> refusal(const QString& text) const;
    void showRefusal(const std::optional<QString>& refusal);

    PlayerCards::Benchmark m_benchmark;
    double m_value;
    Save m_save;
    DesktopCommitField* m_field;
    QLabel* m_unit;
    BCFieldMessage* m_reason;
    QPointer<QMessageBox> m_alert;
};

class DesktopBenchmarkTargetsView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        PlayerCards::Benchmark benchmark;
        std::optional<PlayerCards::BenchmarkTargets> targets;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };

    DesktopBenchmarkTargetsView(PlayerCards::Benchmark benchmark, PlayerCardStore* cards, PlayerCardTargetStore* targets,
                                QWidget* parent = nullptr);
    ~DesktopBenchmarkTargetsView() override;

    Model model() const { return m_render.model(); }
    void setBenchmark(const PlayerCards::Benchmark& benchmark);
    const PlayerCardTargetStore* targetStore() const { return m_targets; }
    DesktopTargetField* teamField() const { return m_teamField; }
    QToolButton* addPositionButton() const { return m_addPosition; }
    QToolButton* addAgeGroupButton() const { return m_addAgeGroup; }
    QPointer<QMessageBox> alert() const { return m_alert; }

    void addTarget(const PlayerCards::TargetScope& scope);
    void removeTarget(const PlayerCards::TargetScope& scope);
    QCoro::Task<void> saveTeamTarget(double value);

private:
    void apply(const Model& model);
    void perform(std::function<QCoro::Task<void>()> operation);
    QWidget* targetRow(const PlayerCards::TargetOverride& entry);

    QProperty<PlayerCards::Benchmark> m_benchmark;
    QPointer<PlayerCardStore> m_cards;
    QPointer<PlayerCardTargetStore> m_targets;
    BCViewTasks* m_tasks;
    QWidget* m_header;
    DesktopTargetField* m_teamField;
    QVBoxLayout* m_positions;
    QVBoxLayout* m_ageGroups;
    QVBoxLayout* m_members;
    QToolButton* m_addPosition;
    QToolButton* m_addAgeGroup;
    QWidget* m_error;
    QPointer<QMessageBox> m_alert;
    BCRender<Model> m_render;
};
