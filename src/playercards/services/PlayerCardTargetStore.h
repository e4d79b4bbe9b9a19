#pragma once
// A team's benchmark targets: every override of the team (for per-benchmark counts), the
// target picture of the benchmark being edited, and setting or removing an override for a
// position or an age group.
#include "base/FieldMerge.h"
#include "base/async/SerialGate.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/services/PlayerCardsStore.h"

#include <memory>

class PlayerCardTargetStore : public PlayerCardsStore {
    Q_OBJECT
public:
    PlayerCardTargetStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent = nullptr);

    QList<PlayerCards::TargetOverride> overrides() const { return m_overrides.value(); }
    std::optional<PlayerCards::BenchmarkTargets> targets() const { return m_targets.value(); }
    QBindable<QList<PlayerCards::TargetOverride>> bindableOverrides() { return &m_overrides; }
    QBindable<std::optional<PlayerCards::BenchmarkTargets>> bindableTargets() { return &m_targets; }

    static QString targetsPath(const QString& teamID, const QString& benchmarkID);
    // The path of one override; none for the team and club scopes, which have no override.
    static std::optional<QString> overridePath(const QString& teamID, const QString& benchmarkID,
                                               const PlayerCards::TargetScope& scope);

    // Requests go out one at a time, in the order they were asked for: every answer is the
    // server's whole picture after it, so an older answer landing last would undo a newer one.
    // Loads never throw: a failure goes to the error callback, then the error text (the
    // override list leaves an older text; the targets load clears it first).
    QCoro::Task<void> loadOverrides();
    // The Benchmark it loads becomes the shown one: from then on only its answers replace
    // `targets` (none until the first lands), whatever else is still on its way.
    QCoro::Task<void> loadTargets(QString benchmarkID);
    // Throw to the caller; the team and club scopes return at once without a request.
    QCoro::Task<void> setTarget(PlayerCards::TargetScope scope, QString benchmarkID, double value);
    // A Target as the view showed it (none for one being added) changed to `mine`, over the
    // Targets as saved now; a clash is asked with `ask` (cancelled: nothing is sent and the
    // call ends cancelled).
    QCoro::Task<void> saveTargetEdit(PlayerCards::TargetScope scope, QString benchmarkID, std::optional<double> opened,
                                     double mine, fieldmerge::Asker ask);
    QCoro::Task<void> removeTarget(PlayerCards::TargetScope scope, QString benchmarkID);

    qsizetype overrideCount(const QString& benchmarkID) const;

signals:
    void overridesChanged();
    void targetsChanged();

private:
    void apply(const PlayerCards::BenchmarkTargets& answer);

    const std::shared_ptr<SerialGate> m_turns = std::make_shared<SerialGate>();
    QString m_shownBenchmark;

    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardTargetStore, QList<PlayerCards::TargetOverride>, m_overrides,
                               &PlayerCardTargetStore::overridesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(PlayerCardTargetStore, std::optional<PlayerCards::BenchmarkTargets>, m_targets,
                               &PlayerCardTargetStore::targetsChanged)
};
