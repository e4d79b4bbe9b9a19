#pragma once
// A scout library over the in-memory transport and a temporary folder, a draft
// of one match, and helpers that enter touches and describe logs compactly.
// The library's own sends are held, so the queue on disk stays as it was written.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLError.h"
#include "base/JsonFiles.h"
#include "scouting/library/DraftJournal.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "support/Await.h"
#include "scouting/library/LibraryFixture.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QJsonArray>
#include <atomic>
#include <deque>
#include <gtest/gtest.h>

namespace wsfx {

using testsupport::FakeReply;
using testsupport::FakeTransport;

inline const QString kApi = QStringLiteral("/api/mobile/");

inline ScoutLineup lineupOf(qint64 first) {
    ScoutLineup lineup;
    for (qint64 n = first; n < first + 6; ++n)
        lineup.slots_.append(ScoutPlayer{n, std::nullopt});
    return lineup;
}

// Own team home with players 1 to 8 (8 has no position), named after their numbers.
inline ScoutRecord workspaceRecord() {
    ScoutRecord r;
    r.homeName = QStringLiteral("Lions");
    r.awayName = QStringLiteral("Bears");
    r.rules = SetRules::standard();
    const QStringList positions{"SETTER", "OUTSIDE", "MIDDLE", "OPPOSITE", "OUTSIDE", "MIDDLE", "LIBERO"};
    for (qint64 n = 1; n <= 8; ++n) {
        ScoutRosterEntry entry;
        entry.player = ScoutPlayer{n, QStringLiteral("m%1").arg(n)};
        entry.firstName = QStringLiteral("P%1").arg(n);
        if (n <= positions.size())
            entry.position = positions.at(n - 1);
        r.roster.append(entry);
    }
    return r;
}

// A log from elsewhere whose second set starts before the rules end the first: set 1 stands
// at 11:12 when set 2 starts.
inline ScoutRecord setEndOverrunRecord() {
    ScoutRecord record = workspaceRecord();
    ScoutTouchInput ace;
    ace.id = QUuid::createUuid();
    ace.player = ScoutPlayer{1, QStringLiteral("m1")};
    ace.quality = ScoutQuality::perfect;
    record.actions = {ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home), ScoutingAction::touch(ace),
                      ScoutingAction::correctScore(10, 12),
                      ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::away)};
    return record;
}

// The log in short words: "set", "S#1+" (skill, side h/a, player, quality), "pt:h", ...
inline QString describe(const ScoutingAction& a) {
    if (a.is<ScoutingAction::StartSet>())
        return QStringLiteral("set");
    if (const auto* t = a.as<ScoutingAction::Touch>()) {
        static const char* skills = "SREABDF";
        static const char* qualities[] = {"#", "+", "!", "-", "/", "="};
        QString s = QChar(skills[int(t->input.skill)]);
        s += t->input.side == ScoutSide::home ? QStringLiteral("h") : QStringLiteral("a");
        if (t->input.player)
            s += QString::number(t->input.player->number);
        s += QLatin1String(qualities[int(t->input.quality)]);
        if (t->input.guessed && !t->input.guessed->isEmpty())
            s += QStringLiteral("?");
        return s;
    }
    if (const auto* p = a.as<ScoutingAction::AwardPoint>()) {
        QString s = p->winner == ScoutSide::home ? QStringLiteral("pt:h") : QStringLiteral("pt:a");
        if (p->rallyCall)
            s += QStringLiteral("@rc");
        if (p->held.value_or(false))
            s += QStringLiteral("(held)");
        return s;
    }
    if (a.is<ScoutingAction::EndSet>())
        return QStringLiteral("end");
    if (a.is<ScoutingAction::Substitute>())
        return QStringLiteral("sub");
    if (a.is<ScoutingAction::LiberoIn>())
        return QStringLiteral("libIn");
    if (a.is<ScoutingAction::LiberoOut>())
        return QStringLiteral("libOut");
    if (a.is<ScoutingAction::CorrectScore>())
        return QStringLiteral("score");
    return QStringLiteral("rot");
}

inline QString describe(const QList<ScoutingAction>& log) {
    QStringList out;
    for (const auto& a : log)
        out.append(describe(a));
    return out.join(u' ');
}

inline QString score(const ScoutingWorkspace& ws) {
    const auto& c = ws.session().state().current;
    if (!c)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2 r%3").arg(c->homeScore).arg(c->awayScore).arg(c->rallyNumber);
}

// A touch of `side` entered through the workspace's input routing.
inline void enter(ScoutingWorkspace& ws, ScoutSide side, ScoutSkill skill, std::optional<qint64> player,
                  ScoutQuality quality) {
    ws.input(ScoutingInput::side(side));
    ws.input(ScoutingInput::skill(skill));
    if (player)
        ws.input(ScoutingInput::player(*player));
    ws.input(ScoutingInput::quality(quality));
    ws.input(ScoutingInput::confirm());
}

class WorkspaceTest : public ::testing::Test {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<MatchScoutLibrary> library;
    // Replies of POST match-scout-drafts/<id>/rally-calls, oldest first; empty: held.
    std::deque<FakeReply> rallyCallReplies;
    int rallyCallRequests = 0;
    QList<QJsonObject> rallyCallBodies;
    bool available = true;
    libfx::DraftServer server;
    bool serving = false;

    void SetUp() override {
        ASSERT_TRUE(support.isValid());
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // Scout saves are held: the queue on disk stays as the workspace wrote it.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            transport->on(method, kApi + "match-scout-drafts/*", [](const HTTPRequest&) {
                FakeReply held = FakeReply::json(503, QJsonObject{{"error", "Held"}});
                held.hold = true;
                return held;
            });
            transport->on(method, kApi + "events/*", [](const HTTPRequest&) {
                FakeReply held = FakeReply::json(503, QJsonObject{{"error", "Held"}});
                held.hold = true;
                return held;
            });
        }
        routeRallyCalls();
        transport->on("GET", kApi + "rally-calls",
                      [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"available", available}}); });
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl(QStringLiteral("https://api.example.test")), std::nullopt, storage,
                                          transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        makeLibrary();
    }
    // A request still held would never resume and would leak its waiting frames:
    // answer it once its owners are gone; the answer must end without them. A save whose
    // body a worker was still encoding is sent once the worker is done: let it go out
    // first, and answer what comes after the first answers too.
    void TearDown() override {
        library.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            transport->release();
            return transport->heldCount() == 0;
        }));
    }

    // Scout saves, publications and deletions answered by a small draft server.
    void serveDrafts() {
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            transport->on(method, kApi + "match-scout-drafts/*",
                          [this](const HTTPRequest& r) { return server.handle(r, QStringLiteral("t1")); });
            transport->on(method, kApi + "events/*", [this](const HTTPRequest& r) {
                if (r.url.path().endsWith("/match-scouts"))
                    return FakeReply::json(200, QJsonObject{{"scouts", QJsonArray()}});
                return server.handle(r, QStringLiteral("t1"));
            });
        }
        transport->on("DELETE", kApi + "match-scouts/*",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
        serving = true;
        routeRallyCalls();
    }

    void routeRallyCalls() {
        transport->on("POST", kApi + "match-scout-drafts/*", [this](const HTTPRequest& r) {
            if (!r.url.path().endsWith("/rally-calls")) {
                if (serving)
                    return server.handle(r, QStringLiteral("t1"));
                FakeReply held = FakeReply::json(503, QJsonObject{{"error", "Held"}});
                held.hold = true;
                return held;
            }
            ++rallyCallRequests;
            rallyCallBodies.append(FakeTransport::bodyObject(r));
            if (rallyCallReplies.empty()) {
                FakeReply held = FakeReply::json(503, QJsonObject{{"error", "Held"}});
                held.hold = true;
                return held;
            }
            FakeReply next = rallyCallReplies.front();
            rallyCallReplies.pop_front();
            return next;
        });
    }

    // The library's waits before it sends again end at once, cancelled, unless `sleep` is given.
    void makeLibrary(bool journaled = false, MatchScoutLibrary::Sleep sleep = {}) {
        MatchScoutDraftStore store(support.path(), QStringLiteral("https://api.example.test"), QStringLiteral("u1"),
                                   QStringLiteral("DEVICE-1"));
        if (journaled)
            store.useJournal();
        if (!sleep)
            sleep = [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> {
                throw CancelledError();
                co_return;
            };
        library = std::make_unique<MatchScoutLibrary>(
            std::move(store), api, [](QUuid) { return std::optional<QString>(); }, std::move(sleep));
        library->setRallyCallsAvailable(true);
    }

    // A journaled library whose disk refuses every write (the journal's lines and the whole
    // file's) while the flag handed back is set.
    std::shared_ptr<std::atomic<bool>> journaledOnAFullDisk() {
        library.reset();
        makeLibrary(true);
        auto full = std::make_shared<std::atomic<bool>>(false);
        library->store().journal()->beforeWrite = [full](const QString& path) {
            if (*full)
                throw FileError(path, QStringLiteral("No space left on device"));
        };
        return full;
    }

    MatchScoutDraft newDraft(ScoutRecord record = workspaceRecord()) {
        return library->store().create(QStringLiteral("t1"), QStringLiteral("e1"), record, std::nullopt, std::nullopt);
    }

    MatchScoutDraft stored(const MatchScoutDraft& draft) {
        for (const auto& d : library->store().drafts(draft.teamID, draft.eventID))
            if (d.id == draft.id)
                return d;
        ADD_FAILURE() << "draft not stored";
        return draft;
    }

    // A workspace whose Rally Call waits are recorded and end at once.
    std::unique_ptr<ScoutingWorkspace> open(const MatchScoutDraft& draft) {
        auto ws = std::make_unique<ScoutingWorkspace>(draft, *library);
        ws->sleep = [this](std::chrono::milliseconds d, CancellationToken token) -> QCoro::Task<void> {
            sleeps.append(d);
            token.throwIfCancelled();
            co_return;
        };
        return ws;
    }

    // A started set: own home 1-6 with #1 serving, the opponent's lineup as given.
    std::unique_ptr<ScoutingWorkspace> started(QList<qint64> away = {11, 12, 13, 14, 15, 16}) {
        auto ws = open(newDraft());
        ws->startSet({1, 2, 3, 4, 5, 6}, away, ScoutSide::home);
        return ws;
    }

    // The actions of the last queued save on disk; none when nothing was queued.
    std::optional<QList<ScoutingAction>> queuedLog(const MatchScoutDraft& draft) {
        const MatchScoutDraft d = stored(draft);
        if (!d.sync)
            return std::nullopt;
        for (qsizetype i = d.sync->pending.size() - 1; i >= 0; --i) {
            const auto& op = d.sync->pending.at(i);
            if (op.kind == MatchScoutDraftSync::Operation::Kind::save && op.document && op.document->appRecord)
                return op.document->appRecord->actions;
        }
        return std::nullopt;
    }

    QList<std::chrono::milliseconds> sleeps;
};

inline FakeReply rallyAnswer(const QJsonObject& body) {
    return FakeReply::json(200, body);
}

// A Rally Call's answer of one serve into the net by `side` ("own" or "opponent").
inline QJsonObject serveErrorAnswer(const char* side = "own", int player = 1) {
    const QJsonObject touch{{"word", 0},    {"side", side},    {"player", player},
                            {"skill", "S"}, {"quality", "="}, {"guessed", QJsonArray()}};
    return QJsonObject{{"touches", QJsonArray{touch}}};
}

} // namespace wsfx
