// Decoding a page of 1,000 events with the coding layer, against a bare QJsonDocument
// parse of the same bytes. The "typed/bare" counter is the ratio to read.
#include "base/coding/Coding.h"
#include "records/Event.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The static `coding` value pairs each JSON key with its member, and decode<EventPage> is given
// only this type. A renamed key here must be renamed in pageOf too.
struct EventPage {
    QList<Event> events;
    std::optional<QString> nextCursor;
    static constexpr auto coding =
        coding::fields(coding::field("events", &EventPage::events), coding::field("nextCursor", &EventPage::nextCursor));
};

// Joins the text by hand, with a comma before each event but the first. It has to stay valid JSON,
// because the runs time the parse and do not look at its result.
QByteArray pageOf(int count) {
    QByteArray json = R"({"nextCursor":"c2FtcGxl","events":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            json += ',';
        const QByteArray n = QByteArray::number(i);
        // The day 1 + i % 28 stays within 1 to 28: i = 0 gives 2025-09-01, i = 27 gives 28 and i =
        // 28 starts again at 01. Every third event is a GAME, beginning with i = 0.
        json += R"({"id":"evt-)" + n + R"(","title":"Training )" + n +
                R"(","description":"Serve receive, then six on six.","date":"2025-09-)" +
                QByteArray::number(1 + i % 28).rightJustified(2, '0') +
                R"(T16:30:00.250Z","type":")" + (i % 3 ? "TRAINING" : "GAME") +
                R"(","location":"Hall 2","teamId":"team-1","team":{"id":"team-1","name":"U18 Girls"},)"
                R"("rsvpReminderMinutesBefore":1440,"rsvps":[{"status":"YES","userId":"u1"},)"
                R"({"status":"MAYBE","userId":"u2"},{"status":"NO","userId":"u3"}])";
        // 100 of the 1,000 events carry a closure; the others leave the key out altogether.
        if (i % 10 == 0)
            json += R"(,"hallClosure":{"id":"c1","place":"Hall 2","reason":"Floor works","startsOn":"2025-09-01","endsOn":"2025-09-05"})";
        json += '}';
    }
    json += "]}";
    return json;
}

const QByteArray& page() {
    static const QByteArray bytes = pageOf(1000);
    return bytes;
}

void BM_BareParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(page()));
    state.SetBytesProcessed(int64_t(state.iterations()) * page().size());
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

void BM_TypedDecode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(coding::decode<EventPage>(page(), coding::wire()));
    state.SetBytesProcessed(int64_t(state.iterations()) * page().size());
}
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);

// Both in one loop, so the ratio comes from the same machine state.
void BM_TypedVersusBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // The braces start both sums at zero; a duration declared without them would hold no defined
    // value.
    Clock::duration bare{}, typed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(page()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(coding::decode<EventPage>(page(), coding::wire()));
        const auto t2 = Clock::now();
        bare += t1 - t0;
        typed += t2 - t1;
    }
    // A ratio of the summed times, not a mean of ratios: 10 ms bare and 25 ms typed give 2.5. A
    // bare sum of zero gives 0.0 instead of a division by zero.
    state.counters["typed/bare"] = bare.count() > 0 ? double(typed.count()) / double(bare.count()) : 0.0;
}
BENCHMARK(BM_TypedVersusBare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
