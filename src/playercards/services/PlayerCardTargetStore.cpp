/*
 * Keeps the team's overrides and the target picture of the shown benchmark in line with the
 * server. Loads and writes take a turn at a shared gate, and answers holding a benchmark's targets
 * go through apply(), which updates both properties. Loads turn failures into error text, while
 * writes throw to their caller.
 */
#include "playercards/services/PlayerCardTargetStore.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "playercards/BenchmarkValueText.h"

#include <QPointer>

PlayerCardTargetStore::PlayerCardTargetStore(MobileAPI* api, QString teamID, ErrorHandler onError, QObject* parent)
    : PlayerCardsStore(api, std::move(teamID), std::move(onError), parent) {}

QString PlayerCardTargetStore::targetsPath(const QString& teamID, const QString& benchmarkID) {
    return playerCardsPath(teamID) + QStringLiteral("/benchmarks/") + MobileAPI::pathSegment(benchmarkID) +
           QStringLiteral("/targets");
}

// An age-group scope with underAge 12 ends in /targets/age-groups/12. The empty result is what
// makes setTarget and removeTarget return without a request.
std::optional<QString> PlayerCardTargetStore::overridePath(const QString& teamID, const QString& benchmarkID,
                                                           const PlayerCards::TargetScope& scope) {
    using Kind = PlayerCards::TargetScope::Kind;
    if (scope.kind == Kind::position)
        return targetsPath(teamID, benchmarkID) + QStringLiteral("/positions/") + MobileAPI::pathSegment(scope.position);
    if (scope.kind == Kind::ageGroup)
        return targetsPath(teamID, benchmarkID) + QStringLiteral("/age-groups/") + QString::number(scope.underAge);
    return std::nullopt;
}

void PlayerCardTargetStore::apply(const PlayerCards::BenchmarkTargets& answer) {
    // The picture is the shown Benchmark's: a late answer for the one shown before (a save that
    // finished after the selection moved on) only updates the counts.
    if (m_shownBenchmark.isEmpty() || answer.benchmarkId == m_shownBenchmark)
        m_targets = answer;
    // Drops the answered benchmark's old overrides and appends the new ones at the end. With two
    // overrides for b1 and three for b2, an answer for b1 holding one leaves b2's three followed
    // by b1's one. An answer with no overrides just clears that benchmark's.
    QList<PlayerCards::TargetOverride> merged;
    for (const auto& entry : m_overrides.value())
        if (entry.benchmarkId != answer.benchmarkId)
            merged.append(entry);
    merged.append(answer.overrides);
    m_overrides = merged;
}

// Counts what is held locally, so it gives 0 until overrides have been loaded or an answer
// applied.
qsizetype PlayerCardTargetStore::overrideCount(const QString& benchmarkID) const {
    const auto all = m_overrides.value();
    return std::count_if(all.begin(), all.end(),
                         [&](const PlayerCards::TargetOverride& entry) { return entry.benchmarkId == benchmarkID; });
}

QCoro::Task<void> PlayerCardTargetStore::loadOverrides() {
    QPointer<PlayerCardTargetStore> self(this);
    std::exception_ptr failure;
    try {
        const QString path = playerCardsPath() + QStringLiteral("/targets");
        // The turn is held until the try block ends, so the answer is stored before the next
        // request starts. Waiting for it can outlast the store, hence the check that follows.
        const auto turn = co_await SerialGate::enter(m_turns);
        if (!self)
            co_return;
        const auto list = co_await getJson<PlayerCards::TargetOverrideList>(path);
        if (!self)
            co_return;
        m_overrides = list.overrides;
    } catch (...) {
        failure = std::current_exception();
    }
    // By now the turn has been released, so the error callback does not run while holding up the
    // queue.
    if (self && failure)
        fail(failure);
}

QCoro::Task<void> PlayerCardTargetStore::loadTargets(QString benchmarkID) {
    QPointer<PlayerCardTargetStore> self(this);
    // Set before waiting for a turn, so answers still queued for the previous benchmark can no
    // longer replace the picture.
    m_shownBenchmark = benchmarkID;
    // Another benchmark's picture is cleared at once, while reloading the same one keeps it
    // visible until the new answer lands.
    if (m_targets.value() && m_targets.value()->benchmarkId != benchmarkID)
        m_targets = std::nullopt;
    bindableError().setValue(std::nullopt);
    std::exception_ptr failure;
    try {
        const QString path = targetsPath(teamID(), benchmarkID);
        const auto turn = co_await SerialGate::enter(m_turns);
        if (!self)
            co_return;
        const auto answer = co_await getJson<PlayerCards::BenchmarkTargets>(path);
        if (!self)
            co_return;
        apply(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure)
        fail(failure);
}

QCoro::Task<void> PlayerCardTargetStore::setTarget(PlayerCards::TargetScope scope, QString benchmarkID, double value) {
    QPointer<PlayerCardTargetStore> self(this);
    const auto chosen = overridePath(teamID(), benchmarkID, scope);
    if (!chosen)
        co_return;
    const QString path = *chosen;
    const PlayerCards::TargetValue body{value};
    // Taken before sending and kept until apply() is done, so answers are applied in the order of
    // their requests.
    const auto turn = co_await SerialGate::enter(m_turns);
    if (!self)
        co_return;
    const auto answer = co_await sendJson<PlayerCards::BenchmarkTargets>(path, QStringLiteral("PUT"), body);
    if (self)
        apply(answer);
}

QCoro::Task<void> PlayerCardTargetStore::saveTargetEdit(PlayerCards::TargetScope scope, QString benchmarkID,
                                                        std::optional<double> opened, double mine, fieldmerge::Asker ask) {
    QPointer<PlayerCardTargetStore> self(this);
    // Read past any load: the Targets as saved at this moment.
    const QString path = targetsPath(teamID(), benchmarkID);
    const auto now = co_await getJson<PlayerCards::BenchmarkTargets>(path);
    if (!self)
        throw CancelledError();
    // Stays empty when no override exists for this scope, which the merge treats as a value of its
    // own.
    std::optional<double> saved;
    for (const PlayerCards::TargetOverride& entry : now.overrides)
        if (entry.scope == scope)
            saved = entry.value;
    using Value = std::optional<double>;
    // The whole record is a single optional number, so the list has one field, named after the
    // scope.
    const QList<fieldmerge::Field<Value>> fields{
        {scope.title() + QStringLiteral(" Target"), [](const Value& a, const Value& b) { return a == b; },
         [](Value& into, const Value& from) { into = from; },
         [](const Value& v) { return v ? PlayerCards::formatNumber(*v) : QStringLiteral("no Target"); }}};
    const Value edited = mine;
    const std::optional<Value> settled = co_await fieldmerge::settle(fieldmerge::merge(fields, opened, edited, saved), std::move(ask));
    // Two optionals are nested here: the outer one is empty when the question was cancelled, the
    // inner one when the settled value is no target.
    if (!self || !settled)
        throw CancelledError();
    // Theirs kept, or nothing of this coach's left to send.
    if (*settled == saved || !*settled) {
        apply(now);
        co_return;
    }
    // Both levels are known to be filled here. Opened at 10, edited to 12 and still saved as 10,
    // this sends 12; had 12 been saved already, the branch above would have ended the call.
    co_await setTarget(scope, benchmarkID, **settled);
}

QCoro::Task<void> PlayerCardTargetStore::removeTarget(PlayerCards::TargetScope scope, QString benchmarkID) {
    QPointer<PlayerCardTargetStore> self(this);
    const auto chosen = overridePath(teamID(), benchmarkID, scope);
    if (!chosen)
        co_return;
    const QString path = *chosen;
    const auto turn = co_await SerialGate::enter(m_turns);
    if (!self)
        co_return;
    // The answer has the same form as after setting a target, so apply() handles both.
    const auto answer = co_await getJsonWith<PlayerCards::BenchmarkTargets>(path, QStringLiteral("DELETE"));
    if (self)
        apply(answer);
}
