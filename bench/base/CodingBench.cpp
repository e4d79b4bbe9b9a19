// Typed decode of a 1,000-element page against a bare parse of the same bytes.
// The "x_bare" counter is the typed time divided by the bare parse time.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

enum class EventType { training, game, other };
enum class Answer { going, maybe, notGoing };

struct Attendee {
    QString userId;
    Answer status = Answer::going;
    // Set only on the third attendee of each event; the other two leave the key out of the JSON
    // altogether.
    std::optional<QString> reason;
    bool operator==(const Attendee&) const = default;
    // Pairs each JSON key with a member pointer. Being static, the table takes no part in the
    // defaulted comparison above.
    static constexpr auto coding =
        coding::fields(coding::field("userId", &Attendee::userId), coding::field("status", &Attendee::status),
                       coding::field("reason", &Attendee::reason));
};

struct Event {
    QString id;
    QString teamId;
    QString title;
    EventType type = EventType::other;
    QDateTime startsAt;
    std::optional<QDateTime> endsAt;
    // Arrives as an explicit null on every fifth event, whereas endsAt is left out entirely when
    // it has no value, so the page holds both forms of an empty optional.
    std::optional<QString> location;
    qint64 maxAttendees = 0;
    bool cancelled = false;
    QList<Attendee> attendees;
    bool operator==(const Event&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &Event::id), coding::field("teamId", &Event::teamId),
        coding::field("title", &Event::title), coding::field("type", &Event::type),
        coding::field("startsAt", &Event::startsAt), coding::field("endsAt", &Event::endsAt),
        coding::field("location", &Event::location), coding::field("maxAttendees", &Event::maxAttendees),
        coding::field("cancelled", &Event::cancelled), coding::field("attendees", &Event::attendees));
};

} // namespace

// A template can't be specialized from inside an unrelated namespace, so the unnamed one is closed
// before these two tables and opened again after them.
template <> struct coding::Enum<EventType> {
    static constexpr std::array cases{std::pair{EventType::training, "TRAINING"},
                                      std::pair{EventType::game, "GAME"},
                                      std::pair{EventType::other, "OTHER"}};
};
template <> struct coding::Enum<Answer> {
    static constexpr std::array cases{std::pair{Answer::going, "YES"}, std::pair{Answer::maybe, "MAYBE"},
                                      std::pair{Answer::notGoing, "NO"}};
};

namespace {

// Builds the same bytes on every call, so the benchmarks that each call it work on equal input.
QByteArray page() {
    QByteArray json = "[";
    for (int i = 0; i < 1000; ++i) {
        if (i)
            json += ',';
        // Each arg() fills the lowest-numbered marker left, in all its places, so the calls must
        // keep the order of the numbers; %1 fills both id and title. Event 0 becomes a GAME on
        // 2026-03-01 with no endsAt, a null location, 12 places and cancelled true; event 1 a
        // TRAINING on 2026-03-02 with an endsAt, "Hall 1", 13 places and cancelled false. The
        // modulo 28 keeps the day between 01 and 28. The key "unused" matches no field of Event.
        json += QStringLiteral(R"({"id":"ev-%1","teamId":"team-7","title":"Training %1","type":"%2",)"
                               R"("startsAt":"2026-03-%3T18:30:00.000Z",%4"location":%5,"maxAttendees":%6,)"
                               R"("cancelled":%7,"unused":{"a":[1,2,3]},"attendees":[)")
                    .arg(i)
                    .arg(i % 3 == 0 ? "GAME" : "TRAINING")
                    .arg(1 + i % 28, 2, 10, QChar(u'0'))
                    .arg(i % 2 ? QStringLiteral(R"("endsAt":"2026-03-01T20:00:00Z",)") : QString())
                    .arg(i % 5 ? QStringLiteral("\"Hall %1\"").arg(i % 4) : QStringLiteral("null"))
                    .arg(12 + i % 6)
                    .arg(i % 17 == 0 ? "true" : "false")
                    .toUtf8();
        for (int a = 0; a < 3; ++a) {
            if (a)
                json += ',';
            // The reason fragment brings its own leading comma, so an empty string in its place
            // still leaves valid JSON.
            json += QStringLiteral(R"({"userId":"user-%1","status":"%2"%3})")
                        .arg(a)
                        .arg(a == 0   ? "YES"
                             : a == 1 ? "MAYBE"
                                      : "NO")
                        .arg(a == 2 ? QStringLiteral(R"(,"reason":"ill")") : QString())
                        .toUtf8();
        }
        json += "]}";
    }
    return json + "]";
}

// Mean seconds for one parse over 20 passes, including the release of each parsed document.
double bareSeconds(const QByteArray& json) {
    constexpr int reps = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

void BM_BareParse(benchmark::State& state) {
    const QByteArray json = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    state.SetBytesProcessed(state.iterations() * json.size());
}

void BM_TypedDecode(benchmark::State& state) {
    const QByteArray json = page();
    // Measured before the clock below starts, so the baseline parses don't count towards the typed
    // time.
    const double bare = bareSeconds(json);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto events = coding::decode<QList<Event>>(json, coding::wire());
        benchmark::DoNotOptimize(events);
    }
    // Read after the loop, when iterations() is the number of passes run. 60 ms over 20 passes is
    // 3 ms each; against a bare parse of 1 ms the counter shows 3.
    const double typed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         double(state.iterations());
    state.counters["x_bare"] = typed / bare;
    state.SetBytesProcessed(state.iterations() * json.size());
}

void BM_Encode(benchmark::State& state) {
    // Decoded once ahead of the loop, so only encoding is timed.
    const auto events = coding::decode<QList<Event>>(page(), coding::wire());
    for (auto _ : state)
        benchmark::DoNotOptimize(coding::encode(events, coding::wire()));
}

} // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
