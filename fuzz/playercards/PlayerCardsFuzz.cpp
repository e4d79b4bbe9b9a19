// Hostile bytes into the player card, benchmark reward and duty reward decoders and the
// texts derived from them: a DecodeError is fine, anything else is a bug.
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkRewards.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/DutyRewards.h"

#include <QTimeZone>
#include <cstddef>
#include <cstdint>

namespace {

// The use sees only values that decoded in full. A DecodeError or EncodeError thrown inside it is
// swallowed as well; other exception types end the run.
template <class T, class Use> void tryDecode(QByteArrayView bytes, Use use) {
    try {
        const T value = coding::decode<T>(bytes, coding::wire());
        use(value);
        (void)coding::encode(value, coding::wire());
    } catch (const coding::DecodeError&) {
    } catch (const coding::EncodeError&) {
    }
}

void useBenchmark(const PlayerCards::Benchmark& benchmark) {
    (void)PlayerCards::formatValue(benchmark.floor, benchmark.unit);
    (void)PlayerCards::formatChange(benchmark.teamTarget - benchmark.floor, benchmark.unit);
    (void)benchmark.value(benchmark.name);
    if (benchmark.clubBenchmark)
        (void)benchmark.clubBenchmark->overrideChange(benchmark.floor, benchmark.teamTarget);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The types are tried on the same bytes in turn, so one input can reach several decoders; a
    // failed decode ends only its own call.
    tryDecode<PlayerCards::BenchmarkList>(bytes, [](const auto& list) {
        for (const auto& benchmark : list.benchmarks)
            useBenchmark(benchmark);
    });
    tryDecode<PlayerCards::BenchmarkResult>(bytes, [](const auto& result) { useBenchmark(result.benchmark); });
    // An empty use still tests something: the value is decoded and then encoded.
    tryDecode<PlayerCards::Catalog>(bytes, [](const auto&) {});
    tryDecode<PlayerCards::TeamClubBenchmarks>(bytes, [](const auto&) {});
    tryDecode<PlayerCards::Rewards>(bytes, [](const PlayerCards::Rewards& rewards) {
        for (const auto& rule : rewards.rewards)
            (void)rule.goalText();
        for (const auto& payout : rewards.payouts)
            (void)PlayerCards::formatChange(payout.value - payout.previousBest, payout.unit);
        (void)rewards.visibleDutyRewards(false);
    });
    // Both filters run over the same duties, and the fixed UTC zone keeps the result independent
    // of the machine's time zone.
    tryDecode<DutyRewards::List>(bytes, [](const DutyRewards::List& list) {
        (void)DutyRewards::days(list.duties, DutyRewards::Filter::rewarded, QTimeZone::utc());
        (void)DutyRewards::days(list.duties, DutyRewards::Filter::open, QTimeZone::utc());
    });
    tryDecode<DutyRewards::Given>(bytes, [](const auto&) {});
    // The text helpers get the raw bytes whatever the decoders said. Invalid UTF-8 becomes
    // replacement characters, so any input gives a string. No try surrounds these calls, so
    // whatever they throw ends the run.
    const QString text = QString::fromUtf8(bytes);
    (void)PlayerCards::valueFrom(text, QStringLiteral("s"));
    (void)PlayerCards::valueFrom(text, QString());
    (void)DutyRewards::normalizedNote(text);
    return 0;
}
