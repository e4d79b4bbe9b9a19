// What one scouted match costs the line: a 1,000-touch match entered through the workspace
// at a real pace (a touch every few seconds, in bursts within a rally, a pause before each
// serve), on the journaled drafts the application keeps, against a server that answers
// each save with the whole draft as the backend does. The pace runs `timeScale` times
// faster than a bench's, and the library's waits before it queues typing are shortened
// alike; what a save costs to build, send and answer is not. Printed: the requests and the
// bytes sent beside the document's size, the saves per rally, the requests that were not
// saves, and how long after a rally's end the server had it (as live readers such as a
// Rally Check need: within a second).
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/SessionTokens.h"
#include "FiveSetScout.h"
#include "../SmokePass.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using testsupport::FakeReply;
using testsupport::FakeTransport;

bool g_failed = false;

struct Figures {
    int touches = 0;
    int rallies = 0;
    int saves = 0;
    int otherRequests = 0;
    qint64 bytesSent = 0;
    qint64 largestSave = 0;
    qint64 bytesAnswered = 0;
    qint64 documentBytes = 0;
    double medianArrivalMs = 0;
    double worstArrivalMs = 0;
    double enteredSeconds = 0; // at the bench's pace
};
std::optional<Figures> g_figures;

// The draft as the backend keeps it: each save becomes the active version and is answered whole.
struct DraftServer {
    std::optional<PrivateMatchScout> draft;
    QElapsedTimer* clock = nullptr;
    std::function<void(qsizetype actions, qint64 at)> arrived;
    qint64 answered = 0; // bytes of the answers

    FakeReply save(const HTTPRequest& request) {
        const QJsonObject body = FakeTransport::bodyObject(request);
        const auto save = coding::decodeJson<PrivateDraftSave>(QJsonValue(body), coding::wire());
        if (!draft) {
            draft = PrivateMatchScout{};
            draft->id = save.draftId;
            draft->authorId = QStringLiteral("u1");
            draft->teamId = QStringLiteral("t1");
            draft->eventId = QStringLiteral("e1");
            draft->createdAt = QDateTime::currentDateTimeUtc();
        }
        PrivateMatchScout::Version version;
        version.id = QUuid::createUuid();
        version.document = save.document;
        version.videoRecordingId = save.videoRecordingId;
        version.sourceDevice = save.sourceDevice;
        version.createdAt = QDateTime::currentDateTimeUtc();
        draft->activeVersion = version;
        draft->revision += 1;
        draft->mutationVersionId = version.id;
        draft->updatedAt = version.createdAt;
        if (arrived && save.document.appRecord)
            arrived(save.document.appRecord->actions.size(), clock->elapsed());
        FakeReply reply = FakeReply::json(200, coding::encodeJson(*draft, coding::wire()));
        answered += reply.body.size();
        return reply;
    }
};

// A bench's pause before an action, in ms: the first serve of a rally comes after a pause,
// its touches in bursts, a point at once.
std::chrono::milliseconds pauseBefore(const ScoutingAction& action, bool rallyStarts, quint32& seed) {
    seed = seed * 1664525u + 1013904223u;
    if (action.is<ScoutingAction::StartSet>())
        return std::chrono::milliseconds(20000);
    if (action.is<ScoutingAction::AwardPoint>())
        return std::chrono::milliseconds(800);
    if (rallyStarts)
        return std::chrono::milliseconds(3000 + seed % 3000);
    static constexpr int burst[] = {600, 900, 1500, 2500, 4000};
    return std::chrono::milliseconds(burst[(seed >> 8) % std::size(burst)]);
}

void BM_MatchAtARealPace(benchmark::State& state) {
    const int touches = smokepass::choose(1000, 120);
    const int timeScale = smokepass::choose(100, 400);
    for (auto _ : state) {
        QTemporaryDir folder;
        auto transport = std::make_shared<FakeTransport>();
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        QElapsedTimer clock;
        clock.start();
        DraftServer server;
        server.clock = &clock;
        transport->on("POST", "/api/mobile/events/*", [&](const HTTPRequest& r) { return server.save(r); });
        transport->on("PUT", "/api/mobile/match-scout-drafts/*", [&](const HTTPRequest& r) { return server.save(r); });
        auto storage = std::make_shared<InMemoryTokenStorage>();
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        auto api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")), std::nullopt, storage,
                                               transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        testsupport::await(api->restoreSession());
        MatchScoutDraftStore drafts(folder.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                    QStringLiteral("DEVICE-1"));
        drafts.useJournal();
        MatchScoutLibrary library(std::move(drafts), api, [](QUuid) { return std::optional<QString>(); });
        library.setRallyCallsAvailable(false);
        library.setQueueDelays(MatchScoutLibrary::queueDelay / timeScale, MatchScoutLibrary::queueAtLatest / timeScale);

        const ScoutRecord match = scoutOfTouches(touches);
        ScoutRecord empty = match;
        empty.actions.clear();
        const MatchScoutDraft draft =
            library.store().create(QStringLiteral("t1"), QStringLiteral("e1"), empty, std::nullopt, std::nullopt);
        ScoutingWorkspace workspace(draft, library);

        // When each rally ended (by the count of actions that ended it) and when the server had it.
        QList<std::pair<qsizetype, qint64>> ends;
        QList<double> arrivals;
        qsizetype known = 0;
        server.arrived = [&](qsizetype actions, qint64 at) {
            while (known < ends.size() && ends.at(known).first <= actions) {
                arrivals.append(double(at - ends.at(known).second));
                ++known;
            }
        };

        Figures figures;
        quint32 seed = 7;
        qsizetype next = 0;
        std::chrono::milliseconds entered{0};
        bool rallyStarts = true;
        QTimer pace;
        pace.setSingleShot(true);
        const auto schedule = [&] {
            if (next >= match.actions.size())
                return;
            const auto pause = pauseBefore(match.actions.at(next), rallyStarts, seed);
            entered += pause;
            pace.start(pause / timeScale);
        };
        QObject::connect(&pace, &QTimer::timeout, [&] {
            const ScoutingAction action = match.actions.at(next++);
            const auto before = ScoutingWorkspace::rallyMark(workspace.session().state());
            workspace.mutate([&] { workspace.session().append(action); });
            if (workspace.failure()) {
                g_failed = true;
                next = match.actions.size();
                return;
            }
            figures.touches += action.is<ScoutingAction::Touch>();
            rallyStarts = ScoutingWorkspace::rallyMark(workspace.session().state()) != before;
            if (rallyStarts && !action.is<ScoutingAction::StartSet>()) {
                ++figures.rallies;
                ends.append({next, clock.elapsed()});
            }
            schedule();
        });
        schedule();
        const bool done = testsupport::spinUntil(
            [&] {
                if (next < match.actions.size() || library.isBuildingAside() || library.syncing().contains(draft.id))
                    return false;
                if (!server.draft || !server.draft->activeVersion.document.appRecord)
                    return false;
                return server.draft->activeVersion.document.appRecord->actions == workspace.session().actions();
            },
            std::chrono::minutes(10));
        if (!done || workspace.failure()) {
            g_failed = true;
            state.SkipWithError("the match did not reach the server whole");
            return;
        }

        for (const HTTPRequest& request : transport->requests) {
            const bool save = request.method == u"PUT" || (request.method == u"POST" && request.url.path().contains(u"/events/"));
            if (!save) {
                if (!request.url.path().startsWith(u"/auth/") && !request.url.path().endsWith(u"/auth/config"))
                    ++figures.otherRequests; // signing in is not the match's
                continue;
            }
            ++figures.saves;
            const qint64 size = request.body ? request.body->size() : 0;
            figures.bytesSent += size;
            figures.largestSave = std::max(figures.largestSave, size);
        }
        figures.bytesAnswered = server.answered;
        figures.documentBytes = QJsonDocument(coding::encodeJson(server.draft->activeVersion.document, coding::wire()).toObject())
                                    .toJson(QJsonDocument::Compact)
                                    .size();
        std::sort(arrivals.begin(), arrivals.end());
        figures.medianArrivalMs = arrivals.isEmpty() ? 0 : arrivals.at(arrivals.size() / 2);
        figures.worstArrivalMs = arrivals.isEmpty() ? 0 : arrivals.last();
        figures.enteredSeconds = double(entered.count()) / 1000;
        state.counters["saves"] = figures.saves;
        state.counters["rallies"] = figures.rallies;
        state.counters["sent_kb"] = double(figures.bytesSent) / 1024;
        state.counters["document_kb"] = double(figures.documentBytes) / 1024;
        state.counters["worst_arrival_ms"] = figures.worstArrivalMs;
        g_figures = figures;
    }
}
BENCHMARK(BM_MatchAtARealPace)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (const auto& f = g_figures) {
        std::printf("%d touches in %d rallies, entered over %.0f min at a bench's pace:\n", f->touches, f->rallies,
                    f->enteredSeconds / 60);
        std::printf("  %d saves (%.2f per rally), %d other requests; %.1f MB sent, the largest save %.0f KB, "
                    "%.1f MB answered; the document %.0f KB\n",
                    f->saves, f->rallies ? double(f->saves) / f->rallies : 0.0, f->otherRequests,
                    double(f->bytesSent) / (1024 * 1024), double(f->largestSave) / 1024,
                    double(f->bytesAnswered) / (1024 * 1024), double(f->documentBytes) / 1024);
        std::printf("  a rally's end to the server: median %.0f ms, worst %.0f ms (goal: within 1000 ms)\n",
                    f->medianArrivalMs, f->worstArrivalMs);
    }
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
