// Bootstrap plus a 1,000-event, 20-page events load through the store over the
// in-memory transport, against the bare decode of the same bytes. The ratio of the
// two is printed at the end.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// A benchmark that found the code it measures broken fails the run (and so its smoke test),
// not only its own row.
bool g_failed = false;

constexpr int kPages = 20;
constexpr int kPerPage = 50;

QByteArray bootstrapBytes() {
    const QJsonObject team{{"id", "t1"},
                           {"name", "Team"},
                           {"membership", QJsonObject{{"role", "PLAYER"}, {"status", "ACTIVE"}}}};
    return QJsonDocument(QJsonObject{{"user", QJsonObject{{"id", "u1"}, {"isCoach", false}}},
                                     {"teams", QJsonArray{team}},
                                     {"currentSessionId", "s1"}})
        .toJson(QJsonDocument::Compact);
}

QList<QByteArray> pageBytes() {
    QList<QByteArray> pages;
    for (int p = 0; p < kPages; ++p) {
        QJsonArray events;
        for (int i = 0; i < kPerPage; ++i) {
            const int n = p * kPerPage + i;
            events.append(QJsonObject{
                {"id", QString("e%1").arg(n)},
                {"title", QString("Training %1").arg(n)},
                {"date",
                 QDateTime(QDate(2026, 3, 3), QTime(18, 0), Qt::UTC).addSecs(n * 3600).toString(Qt::ISODate)},
                {"type", "TRAINING"},
                {"teamId", "t1"},
                {"location", "Hall"},
                {"rsvps", QJsonArray{QJsonObject{{"status", "YES"}, {"userId", "u1"}}}}});
        }
        QJsonObject page{{"events", events}};
        if (p + 1 < kPages)
            page.insert("nextCursor", QString("c%1").arg(p + 1));
        pages.append(QJsonDocument(page).toJson(QJsonDocument::Compact));
    }
    return pages;
}

double storeNanos = 0;
double bareNanos = 0;

// The fake server's answers are built once, so the transport's own JSON writing is
// not counted as store or client work.
struct Server {
    QByteArray boot = bootstrapBytes();
    QList<QByteArray> pages = pageBytes();
    FakeReply config =
        FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
    FakeReply refreshed = FakeReply::json(200, QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}});

    // A signed-in client over a fresh transport; everything not routed answers 404 at once.
    std::shared_ptr<MobileAPI> client(std::shared_ptr<FakeTransport> transport) const {
        auto storage = std::make_shared<InMemoryTokenStorage>();
        storage->item = coding::encode(SessionTokens{"a", "r", QString("u1"), std::nullopt}, coding::file());
        transport->on("GET", "/api/mobile/auth/config", [this](const HTTPRequest&) { return config; });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token",
                      [this](const HTTPRequest&) { return refreshed; });
        transport->on("GET", "/api/mobile/bootstrap",
                      [this](const HTTPRequest&) { return FakeReply::text(200, boot); });
        transport->on("GET", "/api/mobile/events?*", [this](const HTTPRequest& r) {
            const QString query = r.url.query(QUrl::FullyEncoded);
            const int at = query.indexOf("cursor=c");
            return FakeReply::text(200, pages.at(at < 0 ? 0 : query.mid(at + 8).toInt()));
        });
        return std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage,
                                           transport);
    }
};

void BM_StoreBootstrapAndEvents(benchmark::State& state) {
    const Server server;
    QTemporaryDir support;
    for (auto _ : state) {
        state.PauseTiming();
        auto transport = std::make_shared<FakeTransport>();
        auto api = server.client(transport);
        auto store = std::make_unique<AppStore>(api, nullptr, nullptr, support.path());
        state.ResumeTiming();
        testsupport::await(store->start());
        state.PauseTiming();
        if (store->events().size() != kPages * kPerPage) {
            g_failed = true;
            state.SkipWithError("the store did not hold every event");
        }
        // Tearing down the store, client and transport is not part of the load.
        store.reset();
        api.reset();
        transport.reset();
        state.ResumeTiming();
    }
}

// What one typed read costs the client beyond its decode: the request through the
// transport alone, and the same request with its (tiny) answer decoded off the main
// thread, which adds the two thread hops.
struct Tiny {
    QString id;
    static constexpr auto coding = coding::fields(coding::field("id", &Tiny::id));
};

// A signed-in client whose "tiny" read answers {"id":"x"}.
std::shared_ptr<MobileAPI> tinyClient(const Server& server, const std::shared_ptr<FakeTransport>& transport) {
    transport->on("GET", "/api/mobile/tiny",
                  [](const HTTPRequest&) { return FakeReply::text(200, "{\"id\":\"x\"}"); });
    auto api = server.client(transport);
    testsupport::await(api->restoreSession());
    return api;
}

void BM_ClientSend(benchmark::State& state) {
    const Server server;
    auto transport = std::make_shared<FakeTransport>();
    auto api = tinyClient(server, transport);
    for (auto _ : state) {
        auto result = testsupport::await(api->send(QStringLiteral("tiny"), QStringLiteral("GET")));
        benchmark::DoNotOptimize(result);
        transport->requests.clear();
    }
}

void BM_ClientTypedGet(benchmark::State& state) {
    const Server server;
    auto transport = std::make_shared<FakeTransport>();
    auto api = tinyClient(server, transport);
    for (auto _ : state) {
        auto value = testsupport::await(api->get<Tiny>(QStringLiteral("tiny")));
        benchmark::DoNotOptimize(value);
        transport->requests.clear();
    }
}

void BM_BareDecode(benchmark::State& state) {
    const Server server;
    for (auto _ : state) {
        auto boot = coding::decode<APIContracts::Bootstrap>(server.boot, coding::wire());
        QList<APIContracts::Events> decoded;
        decoded.reserve(server.pages.size());
        for (const QByteArray& bytes : server.pages)
            decoded.append(coding::decode<APIContracts::Events>(bytes, coding::wire()));
        benchmark::DoNotOptimize(boot);
        benchmark::DoNotOptimize(decoded);
        // As on the store's side, freeing what was decoded is not part of the measure.
        state.PauseTiming();
        decoded.clear();
        boot = {};
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StoreBootstrapAndEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientSend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientTypedGet)->Unit(benchmark::kMicrosecond);

// Keeps the per-iteration wall times so the ratio can be printed: the single run's,
// or the median when --benchmark_repetitions asks for several.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            const double perIteration =
                run.iterations ? run.real_accumulated_time / double(run.iterations) : 0;
            const std::string name = run.run_name.function_name;
            double* slot = name == "BM_StoreBootstrapAndEvents" ? &storeNanos
                           : name == "BM_BareDecode"            ? &bareNanos
                                                                : nullptr;
            if (!slot)
                continue;
            if (aggregate || !m_sawMedian)
                *slot = perIteration;
            m_sawMedian = m_sawMedian || aggregate;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool m_sawMedian = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (bareNanos > 0 && storeNanos > 0)
        std::printf("store load / bare decode: %.2f\n", storeNanos / bareNanos);
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
